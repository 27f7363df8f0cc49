#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// The detail rows (spare parts, follow-up calls) of every line of a printed list,
// read by one statement instead of one per line. The statement returns the details
// in the list's own order, then in their own line order, and names each detail's
// parent by the operation id and the parent's line number; a report walking its
// lines takes the details of each line as it comes to it. Only the current row is
// held, so memory does not grow with the number of details.
class DetailRows {
public:
    // Runs the Jet statement; a failure shows the message OpenRecordset shows and
    // then goes on to the caller's error trap.
    DetailRows(const QString &jetSql, const QString &iridColumn, const QString &parentLineColumn);

    // Whether the current detail belongs to the parent line (irid, line). Details of
    // a parent come together, so the report asks for each of its lines in turn.
    bool atParent(qint64 irid, qint64 line) const;
    void next();

    QVariant value(const QString &column) const;
    // NULL gives the empty text.
    QString text(const QString &column) const;

private:
    int columnIndex(const QString &column) const;

    QSqlQuery m_query;
    QSqlRecord m_columns;
    int m_irid = -1;
    int m_parentLine = -1;
    bool m_onRow = false;
};
