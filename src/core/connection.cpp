#include "connection.h"

#include "dberror.h"
#include "jetsql.h"
#include "schema.h"
#include "sqlitefunctions.h"
#include "statistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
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

// POSIX locks belong to the process: closing any descriptor of a database file drops
// every lock our connections hold on it, and another program closing the file then
// takes itself for the last user and deletes the live WAL, with the saves in it. So the
// file is never opened outside SQLite while a connection of ours has it open.
QMutex openFilesMutex;
QHash<QString, int> openFiles; // by filePathKey, the number of our connections on it

Connection::LockWaiter &lockWaiter()
{
    static Connection::LockWaiter waiter;
    return waiter;
}

QString filePathKey(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

DatabaseFileKind sniffFileKind(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return DatabaseFileKind::Missing;
    QFile file(path);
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

} // namespace

DatabaseFileKind databaseFileKind(const QString &path)
{
    QMutexLocker lock(&openFilesMutex);
    // SQLite already reads it as a database; looking again would drop our locks.
    if (openFiles.contains(filePathKey(path)))
        return DatabaseFileKind::Native;
    return sniffFileKind(path);
}

namespace {

void addUse(const QString &key)
{
    QMutexLocker lock(&openFilesMutex);
    ++openFiles[key];
}

void dropUse(const QString &key)
{
    QMutexLocker lock(&openFilesMutex);
    if (--openFiles[key] <= 0)
        openFiles.remove(key);
}

} // namespace

DatabaseFileInUse::DatabaseFileInUse(const QString &path) : m_key(filePathKey(path))
{
    addUse(m_key);
}

DatabaseFileInUse::~DatabaseFileInUse()
{
    dropUse(m_key);
}

void Connection::registerFile(const QString &key)
{
    addUse(key);
    m_fileKey = key;
}

void Connection::unregisterFile()
{
    if (m_fileKey.isEmpty())
        return;
    dropUse(m_fileKey);
    m_fileKey.clear();
}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &path, Access access)
{
    close();
    DatabaseFileKind kind;
    {
        // The look at the file and the registration are one step, so no other thread
        // opens a connection on the file between them.
        QMutexLocker lock(&openFilesMutex);
        const QString key = filePathKey(path);
        kind = openFiles.contains(key) ? DatabaseFileKind::Native : sniffFileKind(path);
        if (kind == DatabaseFileKind::Native) {
            ++openFiles[key];
            m_fileKey = key;
        }
    }
    switch (kind) {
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
    try {
        openFile(path, true, access);
    } catch (...) {
        unregisterFile();
        throw;
    }
}

void Connection::create(const QString &path)
{
    if (QFileInfo::exists(path))
        throw DbError(DbError::FileExists,
                      QStringLiteral("The file '%1' already exists.").arg(path));
    openNewFile(path);
}

void Connection::createInReserved(const QString &path)
{
    if (QFileInfo(path).size() != 0)
        throw DbError(DbError::FileExists, QStringLiteral("The file '%1' is not empty.").arg(path));
    openNewFile(path);
}

void Connection::openNewFile(const QString &path)
{
    close();
    registerFile(filePathKey(path));
    try {
        openFile(path, false);
    } catch (...) {
        unregisterFile();
        throw;
    }
}

void Connection::openFile(const QString &path, bool mustExist, Access access)
{
    const QString name = QStringLiteral("vexo-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A second copy of the program on the same file waits instead of failing.
        db.setConnectOptions(access == Access::ReadOnly
                                 ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY").arg(kBusyTimeoutMs)
                                 : QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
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
    if (m_name.isEmpty()) {
        unregisterFile();
        return;
    }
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
    // Only once SQLite has let go of the file may it be looked at again.
    unregisterFile();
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

QSqlQuery Connection::query(const QString &jetSql, const QVariantList &values)
{
    return queryNative(JetSql::toSqlite(jetSql), values);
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
    // Taking the lock first lets the save wait for it, and then nothing can fail
    // halfway for want of it.
    constexpr int kFirstTryMs = 30;
    bool taken = tryBeginImmediate(kFirstTryMs);
    if (!taken) {
        if (const LockWaiter &waiter = lockWaiter()) {
            taken = waiter([this] { return tryBeginImmediate(kFirstTryMs); });
        } else {
            taken = tryBeginImmediate(kBusyTimeoutMs - kFirstTryMs);
        }
    }
    if (!taken)
        throw DbError(DbError::Locked,
                      QStringLiteral("Another computer is saving to this database and has not finished yet. "
                                     "Nothing was saved; what you typed is still on the screen. Press Save "
                                     "again in a moment."));
    m_inTransaction = true;
}

void Connection::setLockWaiter(LockWaiter waiter)
{
    lockWaiter() = std::move(waiter);
}

bool Connection::tryBeginImmediate(int waitMs)
{
    requireOpen();
    QSqlDatabase db = database();
    auto *handle = *static_cast<sqlite3 *const *>(db.driver()->handle().constData());
    sqlite3_busy_timeout(handle, waitMs);
    QSqlQuery begin(db);
    const bool begun = begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QSqlError error = begin.lastError();
    begin.finish();
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    if (begun)
        return true;
    if ((error.nativeErrorCode().toInt() & 0xff) == SQLITE_BUSY)
        return false;
    throw engineError(error);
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
