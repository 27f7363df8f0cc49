/*
 * Reads one statement's result forward over DbConnection. The constructor runs the query and calls
 * next, so a stream starts on its first row, and m_onRow records whether a current row exists.
 * Lookups resolve names through the result's QSqlRecord and throw DbError for an unknown column,
 * or for reading when no row is current. DetailRows resolves its two parent-key columns once at
 * construction, so each atParent check reads by position.
 */
#include "rowstream.h"

#include "dberror.h"
#include "globals.h"

RowStream::RowStream(const QString &jetSql)
{
    m_query = DbConnection().query(jetSql);
    // Taken once from the query, so column names resolve even when the result has no rows.
    m_columns = m_query.record();
    next();
}

void RowStream::next()
{
    m_onRow = m_query.next();
}

int RowStream::columnIndex(const QString &column) const
{
    const int index = m_columns.indexOf(column);
    if (index < 0)
        throw DbError(DbError::UnknownColumn, QStringLiteral("Item cannot be found in the collection corresponding "
                                                             "to the requested name or ordinal (%1).")
                                                  .arg(column));
    return index;
}

QVariant RowStream::value(int index) const
{
    // Reading past the last row throws instead of returning an invalid QVariant.
    if (!m_onRow)
        throw DbError(DbError::NoCurrentRow, QStringLiteral("Either BOF or EOF is True, or the current record has "
                                                            "been deleted. Requested operation requires a current "
                                                            "record."));
    return m_query.value(index);
}

QVariant RowStream::value(const QString &column) const
{
    return value(columnIndex(column));
}

QString RowStream::text(const QString &column) const
{
    const QVariant stored = value(column);
    return stored.isNull() ? QString() : stored.toString();
}

DetailRows::DetailRows(const QString &jetSql, const QString &iridColumn, const QString &parentLineColumn)
    : RowStream(jetSql), m_irid(columnIndex(iridColumn)), m_parentLine(columnIndex(parentLineColumn))
{
}

bool DetailRows::atParent(qint64 irid, qint64 line) const
{
    if (atEnd())
        return false;
    const QVariant detailIrid = value(m_irid);
    const QVariant detailLine = value(m_parentLine);
    return !detailIrid.isNull() && !detailLine.isNull() && detailIrid.toLongLong() == irid &&
           detailLine.toLongLong() == line;
}
