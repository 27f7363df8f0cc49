#include "connection.h"

#include "dberror.h"
#include "jetsql.h"
#include "schema.h"
#include "sqlitefunctions.h"
#include "statistics.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <sqlite3.h>

DbError engineError(const QSqlError &error)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    QString text = error.driverText();
    if (!error.databaseText().isEmpty())
        text = error.databaseText();
    return DbError(numeric ? code : 1, text.isEmpty() ? error.text() : text);
}

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    return *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
}

// The engine's own description of a file it cannot open.
DbError notADatabase(const QString &path)
{
    return DbError(SQLITE_NOTADB,
                   QStringLiteral("The file '%1' is not a database (%2).")
                       .arg(path, QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB))));
}

// Our files hold the users and Settings tables and carry a schema version this
// program knows; anything else is only read, never changed. Returns the version.
int requireOwnSchema(const QSqlDatabase &db, const QString &path)
{
    QSqlQuery query(db);
    int tables = 0;
    if (query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                  "AND lower(name) IN ('users', 'settings')"))
        && query.next())
        tables = query.value(0).toInt();
    query.finish();
    int version = 0;
    if (query.exec(QStringLiteral("PRAGMA user_version")) && query.next())
        version = query.value(0).toInt();
    query.finish();
    if (tables != 2 || version < 1)
        throw DbError(SQLITE_NOTADB, QStringLiteral("The file '%1' is not a database of this program (it "
                                                    "has no users and Settings tables).")
                                         .arg(path));
    if (version > Schema::kVersion)
        throw DbError(SQLITE_NOTADB,
                      QStringLiteral("The file '%1' was written by a newer version of this program.").arg(path));
    return version;
}

} // namespace

DatabaseFileKind databaseFileKind(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return DatabaseFileKind::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return DatabaseFileKind::Other;
    const QByteArray head = file.read(32);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")) || head.isEmpty())
        return head.isEmpty() ? DatabaseFileKind::Other : DatabaseFileKind::Native;
    // Jet 3 and Jet 4 files carry this id at offset 4 of their first page.
    if (head.size() >= 19 && head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB"))
        return DatabaseFileKind::Legacy;
    return DatabaseFileKind::Other;
}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &path, Access access)
{
    close();
    switch (databaseFileKind(path)) {
    case DatabaseFileKind::Missing:
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("Could not find file '%1'.").arg(path));
    case DatabaseFileKind::Legacy:
        throw DbError(DbError::LegacyFile,
                      QStringLiteral("The file '%1' is a Microsoft Access database. It must be "
                                     "imported before it can be used.")
                          .arg(path));
    case DatabaseFileKind::Other:
        throw notADatabase(path);
    case DatabaseFileKind::Native:
        break;
    }
    openFile(path, true, access);
}

void Connection::create(const QString &path)
{
    if (QFileInfo::exists(path))
        throw DbError(DbError::FileExists,
                      QStringLiteral("The file '%1' already exists.").arg(path));
    openFile(path, false);
}

void Connection::createInReserved(const QString &path)
{
    if (QFileInfo(path).size() != 0)
        throw DbError(DbError::FileExists, QStringLiteral("The file '%1' is not empty.").arg(path));
    openFile(path, false);
}

void Connection::openFile(const QString &path, bool mustExist, Access access)
{
    close();
    const QString name = QStringLiteral("vexo-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A second copy of the program on the same file waits instead of failing.
        db.setConnectOptions(access == Access::ReadOnly
                                 ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const DbError error = engineError(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw error;
        }
    }
    m_name = name;
    m_path = path;
    m_readOnly = access == Access::ReadOnly;
    try {
        QSqlDatabase db = database();
        registerUnicodeFunctions(handleOf(db));
        // Reading the schema is the first thing that fails on a file that is no database.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("PRAGMA schema_version")))
            throw mustExist ? notADatabase(path) : engineError(probe.lastError());
        probe.finish();
        // Switching to WAL changes the file; a file of another program is left as it was.
        const int version = mustExist ? requireOwnSchema(db, path) : Schema::kVersion;
        if (!m_readOnly && !probe.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            throw engineError(probe.lastError());
        probe.finish();
        // Only a writer brings an older file up to date; any known version reads the same.
        if (!m_readOnly)
            Schema::upgrade(*this, version);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        m_changesBefore = changes();
        if (m_inTransaction)
            db.rollback();
        else if (!m_readOnly)
            Statistics::optimiseBeforeClose(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
    m_path.clear();
    m_inTransaction = false;
}

bool Connection::isOpen() const
{
    return !m_name.isEmpty();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

qint64 Connection::changes() const
{
    return m_changesBefore + (isOpen() ? sqlite3_total_changes64(handleOf(database())) : 0);
}

void Connection::requireOpen() const
{
    if (!isOpen())
        throw DbError(DbError::NotOpen,
                      QStringLiteral("Operation is not allowed when the connection is closed."));
}

void Connection::execute(const QString &jetSql)
{
    QSqlQuery q = query(jetSql);
    Q_UNUSED(q);
}

QSqlQuery Connection::query(const QString &jetSql)
{
    return queryNative(JetSql::toSqlite(jetSql));
}

void Connection::executeNative(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = queryNative(sql, values);
    Q_UNUSED(q);
}

QSqlQuery Connection::queryNative(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = prepareNative(sql);
    runPrepared(q, values);
    return q;
}

QSqlQuery Connection::prepareNative(const QString &sql)
{
    requireOpen();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw engineError(q.lastError());
    return q;
}

void Connection::runPrepared(QSqlQuery &prepared, const QVariantList &values)
{
    requireOpen();
    for (int i = 0; i < values.size(); ++i)
        prepared.bindValue(i, values.at(i));
    if (!prepared.exec())
        throw engineError(prepared.lastError());
}

void Connection::beginTrans()
{
    requireOpen();
    if (m_inTransaction)
        throw DbError(SQLITE_ERROR, QStringLiteral("A transaction is already open."));
    // A deferred BEGIN takes the write lock only at the first write, after the save
    // has read; the engine then fails at once instead of waiting for another writer.
    // Taking the lock first makes the busy timeout apply.
    executeNative(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void Connection::commitTrans()
{
    requireOpen();
    if (!m_inTransaction)
        throw DbError(SQLITE_ERROR, QStringLiteral("No transaction is open."));
    if (!database().commit())
        throw engineError(database().lastError());
    m_inTransaction = false;
}

void Connection::rollbackTrans()
{
    if (!isOpen() || !m_inTransaction)
        return;
    m_inTransaction = false;
    if (!database().rollback())
        throw engineError(database().lastError());
}
