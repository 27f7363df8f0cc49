#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

class Connection;
class DbError;
class QSqlQuery;

// The rows of one statement with a position. Updatable sets (opened on
// "select * from T ...") can append a row or change the current one and write it.
class Recordset {
public:
    bool isOpen() const { return m_open; }
    // Both true means the result is empty.
    bool atBof() const;
    bool atEof() const;
    bool isEmpty() const;
    int recordCount() const { return int(m_rows.size()); }

    void moveFirst();
    void moveNext();

    // Column values by case-insensitive name; a NULL column gives a null QVariant.
    QVariant value(const QString &column) const;
    bool isNull(const QString &column) const;
    // The value as text: NULL gives the empty text.
    QString text(const QString &column) const;
    // The columns as the statement named them.
    const QStringList &columnNames() const { return m_columns; }

    void addNew();
    // Text handed to a date column is read as "dd-MM-yyyy" (or ISO); text handed to a
    // number column is read as a number; money is kept to the cent.
    void setValue(const QString &column, const QVariant &value);
    // A value read from this column before, written back exactly as it was read.
    void setStoredValue(const QString &column, const QVariant &value);
    void update();
    void close();

private:
    friend void openRecordset(Recordset &, Connection &, const QString &, bool, const QVariantList &);

    // Moving off a changed row writes it first, so a change can never land on another row.
    void writePendingChanges();
    int columnIndex(const QString &column) const;
    int writableColumn(const QString &column) const;
    void setPending(int index, const QVariant &value);
    void requireOpen() const;
    void requireRow() const;

    bool m_open = false;
    bool m_readOnly = true;
    Connection *m_connection = nullptr;
    QString m_table;                  // updatable sets only
    QStringList m_columns;            // as the statement named them
    QStringList m_declaredTypes;      // of the table's columns, updatable sets only
    QVector<QVariantList> m_rows;
    QVector<qint64> m_rowIds;         // updatable sets only
    int m_position = -1;              // -1 before first, size() after last
    bool m_adding = false;
    QVariantList m_pending;           // values of the row being added or changed
    QVector<bool> m_changed;
    // Appends of one set name the same columns row after row: parsed once.
    QString m_insertSql;
    std::shared_ptr<QSqlQuery> m_insert;
    std::shared_ptr<QSqlQuery> m_readBack;
};

// Runs sql into rs on the given connection, values bound to its "?" in order; throws
// DbError on failure.
void openRecordset(Recordset &rs, Connection &connection, const QString &sql, bool readOnly,
                   const QVariantList &values = {});

// The shared-module operation the screens call: runs on DbConnection, and on failure
// shows "An error occured while opening the connection:..." and leaves rs closed.
void OpenRecordset(Recordset &rs, const QString &sql, bool ReadOnly = false);
// The message OpenRecordset shows, for a query run on another connection.
void showOpenFailure(const DbError &error);
