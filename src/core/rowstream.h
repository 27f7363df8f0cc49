#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// The rows of one statement read forward, one at a time: for lists and pages that
// walk a result once, so that memory holds the current row only, however many
// rows the statement returns.
class RowStream {
public:
    // Runs the Jet statement on DbConnection, positioned on its first row. A failure
    // goes to the caller's error trap, whose box alone tells what went wrong.
    explicit RowStream(const QString &jetSql);

    bool atEnd() const { return !m_onRow; }
    void next();

    // Column values by case-insensitive name; a NULL column gives a null QVariant.
    QVariant value(const QString &column) const;
    // NULL gives the empty text.
    QString text(const QString &column) const;
    // A column's position, for reading it on every row without looking it up again.
    int columnIndex(const QString &column) const;
    QVariant value(int index) const;

private:
    QSqlQuery m_query;
    QSqlRecord m_columns;
    bool m_onRow = false;
};

// The detail rows (spare parts, follow-up calls) of every line of a printed list,
// read by one statement instead of one per line. The statement returns the details
// in the list's own order, then in their own line order, and names each detail's
// parent by the operation id and the parent's line number; a report walking its
// lines takes the details of each line as it comes to it. Opened while the list's
// own statement is still being read, it reads the same state of the file, so a
// save made meanwhile by another program cannot put the two out of step.
class DetailRows : public RowStream {
public:
    DetailRows(const QString &jetSql, const QString &iridColumn, const QString &parentLineColumn);

    // Whether the current detail belongs to the parent line (irid, line). Details of
    // a parent come together, so the report asks for each of its lines in turn.
    bool atParent(qint64 irid, qint64 line) const;

private:
    int m_irid;
    int m_parentLine;
};
