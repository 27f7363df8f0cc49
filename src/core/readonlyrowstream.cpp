/*
 * Runs one translated read-only statement on its own connection and hands back its rows as next
 * advances.
 */
#include "readonlyrowstream.h"

#include "dberror.h"
#include "jetsql.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

ReadOnlyRowStream::ReadOnlyRowStream(const QString &databasePath, const QString &jetSql,
                                     const QVariantList &values)
{
    // Translated before opening, so an untranslatable statement throws with no connection made.
    const QString statement = JetSql::toSqlite(jetSql);
    m_connection.open(databasePath, Connection::Access::ReadOnly);
    m_query = m_connection.queryNative(statement, values);
}

int ReadOnlyRowStream::column(const QString &name) const
{
    const int index = m_query.record().indexOf(name);
    if (index < 0)
        throw DbError::unknownColumn(name);
    return index;
}

bool ReadOnlyRowStream::next()
{
    if (m_query.next())
        return true;
    // QSqlQuery::next returns false both past the last row and on a failure; only the error tells
    // the two apart.
    if (m_query.lastError().isValid())
        throw engineError(m_query.lastError());
    // Done: the statement lets go of its read snapshot at once.
    m_query.finish();
    return false;
}

sqlite3 *ReadOnlyRowStream::engine() const
{
    // For the SQLite driver the handle is a QVariant holding the sqlite3 pointer.
    return *static_cast<sqlite3 *const *>(m_connection.database().driver()->handle().constData());
}
