#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class DbError;
class QSqlError;
class QSqlQuery;

// The shared connection onto one native (SQLite) database file. Statements are
// written in Jet SQL and translated before they run; every failure throws DbError.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    enum class Access { ReadWrite, ReadOnly };
    // Opens an existing native database file; refuses anything else. A read-only
    // connection reads beside the shared one (WAL lets readers run beside a writer).
    void open(const QString &path, Access access = Access::ReadWrite);
    // Creates and opens a new, empty file (no tables); used by schema creation and import.
    void create(const QString &path);
    // The same on an empty file reserved for it beforehand (WorkFiles::Reserved).
    void createInReserved(const QString &path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }

    // A statement without a result (delete, update, insert).
    void execute(const QString &jetSql);
    // A statement in SQLite's own dialect with bound values; for code that is not
    // speaking the screens' Jet SQL (schema, import, password updates).
    void executeNative(const QString &sql, const QVariantList &values = {});
    // Runs a translated statement and returns the active query positioned before the
    // first row; values are bound to its "?" in order.
    QSqlQuery query(const QString &jetSql, const QVariantList &values = {});
    QSqlQuery queryNative(const QString &sql, const QVariantList &values = {});
    // A statement in SQLite's dialect parsed once, for many runs with runPrepared: the
    // rows a save appends one by one.
    QSqlQuery prepareNative(const QString &sql);
    void runPrepared(QSqlQuery &prepared, const QVariantList &values);

    // One level, as the screens expect: a begin inside an open transaction is refused.
    // While another program holds the write lock, it waits through the lock waiter;
    // when that gives up it throws DbError::Locked and nothing has been written.
    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const { return m_inTransaction; }

    QSqlDatabase database() const;

    // How a save waits for another program's write lock. tryLock takes the lock (true)
    // or finds it still held (false), holding the caller for a few milliseconds at
    // most; the waiter returns whether the lock was taken before it gave up.
    using LockWaiter = std::function<bool(const std::function<bool()> &tryLock)>;
    // Without one, a save waits up to the busy timeout, as a program without a window.
    static void setLockWaiter(LockWaiter waiter);
    static constexpr int kBusyTimeoutMs = 5000;

    // Rows this object's connections have written, counted across reopenings; the
    // automatic backup compares it to tell whether anything was saved.
    qint64 changes() const;

private:
    bool tryBeginImmediate(int waitMs);
    void openFile(const QString &path, bool mustExist, Access access = Access::ReadWrite);
    // Opens a file that is not a database yet, counted as ours from the start.
    void openNewFile(const QString &path);
    void registerFile(const QString &key);
    void unregisterFile();
    void requireOpen() const;

    QString m_name;
    QString m_path;
    QString m_fileKey; // set while this connection counts as one of ours on the file
    bool m_inTransaction = false;
    bool m_readOnly = false;
    qint64 m_changesBefore = 0;
};

// Counts a connection opened on a database file through SQLite's own API, outside
// Connection, as one of ours while it lives, so that nothing in the process reads
// the file with plain file I/O meanwhile. Destroy it only after that connection closes.
class DatabaseFileInUse {
public:
    explicit DatabaseFileInUse(const QString &path);
    ~DatabaseFileInUse();
    DatabaseFileInUse(const DatabaseFileInUse &) = delete;
    DatabaseFileInUse &operator=(const DatabaseFileInUse &) = delete;

private:
    QString m_key;
};

// What a file holds, judged by its first bytes rather than its name. A file that a
// connection of this process has open is not read again (that would drop its locks).
enum class DatabaseFileKind { Missing, Native, Legacy, Other };
DatabaseFileKind databaseFileKind(const QString &path);

// A failure the engine reported through QtSql, with the engine's number and text.
DbError engineError(const QSqlError &error);
