#pragma once

#include "connection.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct sqlite3;

// The rows of one read-only statement, read forward one at a time on a connection
// of its own. A long list can so be read in slices between other work: no row is
// held in memory once read, and nothing stays open on the shared connection, whose
// transactions and log-ons go on undisturbed.
class ReadOnlyRowStream {
public:
    // Opens a read-only connection on the file and runs the Jet SQL statement with
    // values bound to its "?" in order, positioned before its first row; throws DbError.
    ReadOnlyRowStream(const QString &databasePath, const QString &jetSql, const QVariantList &values = {});
    ReadOnlyRowStream(const ReadOnlyRowStream &) = delete;
    ReadOnlyRowStream &operator=(const ReadOnlyRowStream &) = delete;

    // The position of a result column, letter case ignored; throws DbError when the
    // statement returns no such column.
    int column(const QString &name) const;
    // Moves to the next row; false once past the last. Throws DbError on a failure.
    bool next();
    // A column of the current row; NULL gives a null QVariant.
    QVariant value(int column) const { return m_query.value(column); }
    // The engine's connection, for sqlite3_interrupt from another thread.
    sqlite3 *engine() const;

private:
    // Declared in this order so that the statement ends before its connection closes.
    Connection m_connection;
    QSqlQuery m_query;
};

// One list row's cells made from a stream's current row.
using RowCells = std::function<QStringList(const ReadOnlyRowStream &)>;
