/*
 * Walks the result of one statement row by row and keeps only the current row. The constructor
 * runs the query, turns the operation-id and parent-line column names into indexes once, and moves
 * onto the first row. atParent compares the current row with a parent line, value and text read a
 * named column of that row, and next moves on. A caller tests atParent before it reads a detail
 * and calls next after it has taken one.
 */
#include "detailrows.h"

#include "dberror.h"
#include "globals.h"
#include "recordset.h"

#include <QSqlRecord>

namespace {

// Builds the error thrown for a column name that is not in the result, with the name put into the
// text so the message shows which one was asked for.
DbError unknownColumn(const QString &column)
{
    return DbError(DbError::UnknownColumn, QStringLiteral("Item cannot be found in the collection corresponding "
                                                          "to the requested name or ordinal (%1).")
                                               .arg(column));
}

} // namespace

DetailRows::DetailRows(const QString &jetSql, const QString &iridColumn, const QString &parentLineColumn)
{
    try {
        // A statement that fails to run is shown and then rethrown unchanged, so the caller's trap
        // still sees the same error.
        m_query = DbConnection().query(jetSql);
    } catch (const DbError &error) {
        showOpenFailure(error);
        throw;
    }
    m_columns = m_query.record();
    m_irid = columnIndex(iridColumn);
    m_parentLine = columnIndex(parentLineColumn);
    // Moves onto the first row so atParent and value work at once; an empty result leaves m_onRow
    // false.
    next();
}

int DetailRows::columnIndex(const QString &column) const
{
    const int index = m_columns.indexOf(column);
    if (index < 0)
        throw unknownColumn(column);
    return index;
}

bool DetailRows::atParent(qint64 irid, qint64 line) const
{
    // A NULL id or line never matches, even for a parent asked as 0, because toLongLong would
    // otherwise read NULL as 0.
    return m_onRow && !m_query.isNull(m_irid) && !m_query.isNull(m_parentLine) &&
           m_query.value(m_irid).toLongLong() == irid && m_query.value(m_parentLine).toLongLong() == line;
}

void DetailRows::next()
{
    m_onRow = m_query.next();
}

QVariant DetailRows::value(const QString &column) const
{
    // The column is checked before the row, so a wrong name is reported even past the last row.
    const int index = columnIndex(column);
    if (!m_onRow)
        throw DbError(DbError::NoCurrentRow, QStringLiteral("Either BOF or EOF is True, or the current record has "
                                                            "been deleted. Requested operation requires a current "
                                                            "record."));
    return m_query.value(index);
}

QString DetailRows::text(const QString &column) const
{
    const QVariant stored = value(column);
    return stored.isNull() ? QString() : stored.toString();
}
