#include "recordset.h"

#include "connection.h"
#include "dates.h"
#include "dberror.h"
#include "globals.h"
#include "jetsql.h"
#include "money.h"
#include "services.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Only "select * from T ..." sets can write back: they name one table and every column.
const QRegularExpression &updatableShape()
{
    // Group 1 is the table name and group 2 the rest of the statement: "select * from Items where
    // Id=3" gives "Items" and " where Id=3". The dot also matches line breaks, so a tail spread
    // over several lines is kept whole.
    static const QRegularExpression shape(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_][A-Za-z0-9_]*)\b(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return shape;
}

DbError badValue(const QString &column, const QVariant &value)
{
    return DbError(DbError::BadValue,
                   QStringLiteral("Data type mismatch: '%1' does not fit column %2.")
                       .arg(value.toString(), column));
}

// An invalid QDate becomes null, and a year outside Dates::kFirstYear..kLastYear is refused. Text
// goes through Dates::readTyped, where empty gives null and only a full day is accepted. Either
// way the column gets ISO text such as "2024-03-01".
QVariant toDateValue(const QString &column, const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate) {
        const QDate date = value.toDate();
        if (!date.isValid())
            return {};
        if (date.year() < Dates::kFirstYear || date.year() > Dates::kLastYear)
            throw badValue(column, value);
        return date.toString(Qt::ISODate);
    }
    const Dates::TypedDate typed = Dates::readTyped(value.toString(), true);
    if (typed.kind == Dates::TypedDate::Kind::Empty)
        return {};
    if (typed.kind != Dates::TypedDate::Kind::Day)
        throw badValue(column, value);
    return typed.date.toString(Qt::ISODate);
}

QVariant toNumberValue(const QString &column, const QVariant &value, bool money)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        // Money typed as text is read as the screens read it, digit by digit.
        if (money) {
            const std::optional<Money> amount = Money::parse(text);
            if (!amount)
                throw badValue(column, value);
            return amount->toDouble();
        }
    }
    bool ok = true;
    const double number = value.metaType().id() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                       : value.toDouble(&ok);
    if (!ok)
        throw badValue(column, value);
    if (money)
        return Money::fromDouble(number).toDouble();
    return number;
}

// Text is trimmed, so " 42 " gives 42, while "4.2" fails toLongLong and is refused. A bool gives 1
// or 0.
QVariant toIntegerValue(const QString &column, const QVariant &value)
{
    bool ok = true;
    qlonglong number = 0;
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        number = text.toLongLong(&ok);
    } else if (value.metaType().id() == QMetaType::Bool) {
        number = value.toBool() ? 1 : 0;
    } else {
        number = value.toLongLong(&ok);
    }
    if (!ok)
        throw badValue(column, value);
    return number;
}

// Only the listed spellings are taken, in any letter case and with "-1" also meaning true. Any
// other text throws. A value that is not text is stored as 1 or 0 by its truth.
QVariant toBooleanValue(const QString &column, const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text.isEmpty())
            return {};
        if (text == u"true" || text == u"yes" || text == u"1" || text == u"-1")
            return 1;
        if (text == u"false" || text == u"no" || text == u"0")
            return 0;
        throw badValue(column, value);
    }
    return value.toBool() ? 1 : 0;
}

// Converts a value handed over by a screen to what the column stores.
QVariant toStoredValue(const QString &column, const QString &declaredType, const QVariant &value)
{
    // Null or invalid input is stored as null whatever the column type.
    if (value.isNull() || !value.isValid())
        return {};
    // Matching is by prefix of the upper-cased declared type, so "decimal(10,2)" takes the money
    // path and "DATETIME" the date path. TEXT, VARCHAR and an empty declared type fall through to
    // plain text.
    const QString type = declaredType.toUpper();
    if (type.startsWith(u"DATE"))
        return toDateValue(column, value);
    if (type.startsWith(u"DECIMAL"))
        return toNumberValue(column, value, true);
    if (type.startsWith(u"REAL") || type.startsWith(u"DOUBLE"))
        return toNumberValue(column, value, false);
    if (type.startsWith(u"BOOLEAN"))
        return toBooleanValue(column, value);
    if (type.startsWith(u"INTEGER"))
        return toIntegerValue(column, value);
    return value.toString();
}

// Embedded quotes are doubled, so a"b becomes "a""b".
QString quotedIdentifier(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

// An empty set counts as both BOF and EOF.
bool Recordset::atBof() const
{
    requireOpen();
    return m_rows.isEmpty() || m_position < 0;
}

bool Recordset::isEmpty() const
{
    requireOpen();
    return m_rows.isEmpty();
}

bool Recordset::atEof() const
{
    requireOpen();
    return m_rows.isEmpty() || m_position >= m_rows.size();
}

void Recordset::requireOpen() const
{
    if (!m_open)
        throw DbError(DbError::ClosedRecordset,
                      QStringLiteral("Operation is not allowed when the object is closed."));
}

// A row being added counts as current even though the position points at no cached row.
void Recordset::requireRow() const
{
    requireOpen();
    if (!m_adding && (m_position < 0 || m_position >= m_rows.size()))
        throw DbError(DbError::NoCurrentRow,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                     "deleted. Requested operation requires a current record."));
}

// When nothing was set, update() is not called and a pending addNew is dropped without an insert.
void Recordset::writePendingChanges()
{
    if (m_changed.contains(true))
        update();
    m_adding = false;
    m_pending.clear();
    m_changed.clear();
}

void Recordset::moveFirst()
{
    requireOpen();
    writePendingChanges();
    m_position = m_rows.isEmpty() ? -1 : 0;
}

// Stepping past the last row leaves the position at EOF. Only a further step from EOF throws.
void Recordset::moveNext()
{
    requireOpen();
    writePendingChanges();
    if (atEof())
        throw DbError(DbError::NoCurrentRow,
                      QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                     "deleted. Requested operation requires a current record."));
    ++m_position;
}

// The search ignores letter case and takes the first match. An unknown name throws.
int Recordset::columnIndex(const QString &column) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return i;
    throw DbError::unknownColumn(column);
}

// A staged value comes before the cached row. While adding, a column not yet set reads as null,
// not as the table default.
QVariant Recordset::value(const QString &column) const
{
    requireRow();
    const int index = columnIndex(column);
    if (m_adding || !m_pending.isEmpty())
        if (index < m_changed.size() && m_changed.at(index))
            return m_pending.at(index);
    if (m_adding)
        return {};
    return m_rows.at(m_position).at(index);
}

bool Recordset::isNull(const QString &column) const
{
    return value(column).isNull();
}

// A null column gives a null QString rather than the text of a null variant.
QString Recordset::text(const QString &column) const
{
    const QVariant v = value(column);
    return v.isNull() ? QString() : v.toString();
}

// Staged changes to the previous row are written before the new row is begun.
void Recordset::addNew()
{
    requireOpen();
    if (m_readOnly)
        throw DbError(DbError::NotUpdatable,
                      QStringLiteral("Current Recordset does not support updating."));
    writePendingChanges();
    m_adding = true;
    m_pending = QVariantList(m_columns.size());
    m_changed = QVector<bool>(m_columns.size(), false);
}

void Recordset::setValue(const QString &column, const QVariant &value)
{
    const int index = writableColumn(column);
    setPending(index, toStoredValue(m_columns.at(index), m_declaredTypes.value(index), value));
}

// Skips the type conversion, so the value goes to SQLite exactly as given.
void Recordset::setStoredValue(const QString &column, const QVariant &value)
{
    setPending(writableColumn(column), value);
}

// requireRow runs first, so writing at EOF fails with NoCurrentRow before the read-only check.
int Recordset::writableColumn(const QString &column) const
{
    requireRow();
    if (m_readOnly)
        throw DbError(DbError::NotUpdatable,
                      QStringLiteral("Current Recordset does not support updating."));
    return columnIndex(column);
}

// For an existing row the staging arrays are created on the first set, sized to every column.
void Recordset::setPending(int index, const QVariant &value)
{
    if (m_pending.isEmpty()) {
        m_pending = QVariantList(m_columns.size());
        m_changed = QVector<bool>(m_columns.size(), false);
    }
    m_pending[index] = value;
    m_changed[index] = true;
}

void Recordset::update()
{
    requireRow();
    if (m_readOnly)
        throw DbError(DbError::NotUpdatable,
                      QStringLiteral("Current Recordset does not support updating."));
    QStringList names;
    QVariantList values;
    for (int i = 0; i < m_changed.size(); ++i) {
        if (!m_changed.at(i))
            continue;
        names << m_columns.at(i);
        values << m_pending.at(i);
    }
    const QString table = quotedIdentifier(m_table);
    // Only the changed columns are written, in column order. With none changed, the row gets the
    // table defaults.
    if (m_adding) {
        QString sql;
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList quoted;
            for (const QString &name : names)
                quoted << quotedIdentifier(name);
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, quoted.join(u','), QStringList(names.size(), QStringLiteral("?")).join(u','));
        }
        // The prepared insert is reused only while the same columns are being set.
        if (!m_insert || m_insertSql != sql) {
            m_insert = std::make_shared<QSqlQuery>(m_connection->prepareNative(sql));
            m_insertSql = sql;
        }
        m_connection->runPrepared(*m_insert, values);
        // The new row is read back by the insert's rowid, so defaults and stored forms appear in
        // the cache.
        const qint64 rowId = m_insert->lastInsertId().toLongLong();
        m_insert->finish();
        if (!m_readBack)
            m_readBack = std::make_shared<QSqlQuery>(
                m_connection->prepareNative(QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(table)));
        m_connection->runPrepared(*m_readBack, {rowId});
        QVariantList stored;
        if (m_readBack->next())
            for (int i = 0; i < m_columns.size(); ++i)
                stored << m_readBack->value(i);
        m_readBack->finish();
        // The new row goes at the end of the cached rows whatever the query's order, and becomes
        // the current row.
        m_rows.append(stored);
        m_rowIds.append(rowId);
        m_position = int(m_rows.size()) - 1;
    } else if (!names.isEmpty()) {
        QStringList assignments;
        for (const QString &name : names)
            assignments << quotedIdentifier(name) + QStringLiteral("=?");
        // The rowid is bound last, to match the placeholder in the WHERE clause.
        values << m_rowIds.at(m_position);
        m_connection->executeNative(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(table, assignments.join(u',')), values);
        // The cache takes the staged values as written rather than reading the row again.
        for (int i = 0; i < m_changed.size(); ++i)
            if (m_changed.at(i))
                m_rows[m_position][i] = m_pending.at(i);
    }
    m_adding = false;
    m_pending.clear();
    m_changed.clear();
}

// Resets every member, so any later call except reopening throws ClosedRecordset.
void Recordset::close()
{
    *this = Recordset();
}

void openRecordset(Recordset &rs, Connection &connection, const QString &sql, bool readOnly,
                   const QVariantList &values)
{
    // Closed first, so a failure below leaves rs closed rather than holding the previous result.
    rs.close();
    const QString translated = JetSql::toSqlite(sql);
    Recordset opened;
    opened.m_connection = &connection;
    const QRegularExpressionMatch shape = updatableShape().match(translated);
    opened.m_readOnly = readOnly || !shape.hasMatch();
    QString statement = translated;
    if (!opened.m_readOnly) {
        opened.m_table = shape.captured(1);
        // rowid is put first so that each row can be found again for update().
        statement = QStringLiteral("select rowid, * from %1%2")
                        .arg(quotedIdentifier(opened.m_table), shape.captured(2));
        // Columns 1 and 2 of table_info hold each column's name and declared type.
        QSqlQuery info = connection.queryNative(
            QStringLiteral("PRAGMA table_info(%1)").arg(quotedIdentifier(opened.m_table)));
        while (info.next()) {
            opened.m_columns << info.value(1).toString();
            opened.m_declaredTypes << info.value(2).toString();
        }
    }
    QSqlQuery q = connection.queryNative(statement, values);
    const QSqlRecord record = q.record();
    // Skips the rowid column when reading an updatable set's values.
    const int first = opened.m_readOnly ? 0 : 1;
    if (opened.m_readOnly)
        for (int i = 0; i < record.count(); ++i)
            opened.m_columns << record.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(opened.m_columns.size());
        for (int i = first; i < first + opened.m_columns.size(); ++i)
            row << q.value(i);
        opened.m_rows.append(row);
        if (!opened.m_readOnly)
            opened.m_rowIds.append(q.value(0).toLongLong());
    }
    opened.m_open = true;
    // Starts on the first row, or at -1 when there are no rows.
    opened.m_position = opened.m_rows.isEmpty() ? -1 : 0;
    rs = std::move(opened);
}

// Runs on the shared connection. A failure leaves rs closed and shows the message instead of
// throwing, so callers test rs before using it.
void OpenRecordset(Recordset &rs, const QString &sql, bool ReadOnly)
{
    try {
        openRecordset(rs, DbConnection(), sql, ReadOnly);
    } catch (const DbError &error) {
        rs.close();
        showOpenFailure(error);
    }
}

// The message carries the error's number and description.
void showOpenFailure(const DbError &error)
{
    showMessage(QStringLiteral("An error occured while opening the connection:") + QString::number(error.number()) +
                    QStringLiteral(" - ") + error.description() + u'\r',
                MsgIcon::Critical, MsgButtons::Ok, QStringLiteral("Error"));
}
