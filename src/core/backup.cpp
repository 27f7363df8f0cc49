/*
 * Makes, rotates, lists, checks and restores copies of the program's SQLite database. Every copy
 * goes through copyInto, which runs the online backup from a source connection into a reserved
 * hidden file, checks the result and only then renames it to the target. backupInto wraps that for
 * automatic copies: it skips the copy when one was already taken that day, picks a unique
 * timestamped name, and then, holding the folder's manifest lock, records the copy, drops entries
 * whose files are gone and deletes what copiesToDelete picks. restore takes the live file out of
 * write-ahead logging under exclusive locking, keeps it as one more backup through backupInto,
 * writes the chosen copy over it and switches back. A mutex-guarded note holds the first failure
 * reported until it is taken.
 */
#include "backup.h"

#include "connection.h"
#include "dberror.h"
#include "schema.h"
#include "workfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace Backup {

namespace {

// Copy names are both written and parsed with this format, and takenFromName's pattern expects
// exactly these digits; changing one without the other hides older copies from listing and
// rotation.
const char *const kTimeFormat = "yyyy-MM-dd-HHmmss";
// Pages per step of a copy: small enough for a lively progress bar and a quick
// cancel, large enough that the steps cost nothing.
constexpr int kPagesPerStep = 256;

// Only the last suffix is dropped: "shop.data.sqlite" gives "shop.data".
QString baseName(const QString &databasePath)
{
    return QFileInfo(databasePath).completeBaseName();
}

// canonicalFilePath is empty for a file that does not exist yet, so a future target still gets a
// comparable absolute path.
QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    return resolved.isEmpty() ? info.absoluteFilePath() : resolved;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// One SQLite connection, closed however the work ends.
struct Handle {
    sqlite3 *db = nullptr;
    // Destroyed after the destructor has closed db.
    std::unique_ptr<DatabaseFileInUse> inUse;
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

// Masking the extended code with 0xff keeps the primary result code, e.g. SQLITE_IOERR_READ (266)
// becomes SQLITE_IOERR (10).
DbError engineFailure(sqlite3 *db, const QString &doing)
{
    return DbError(sqlite3_extended_errcode(db) & 0xff,
                   QStringLiteral("%1: %2.").arg(doing, QString::fromUtf8(sqlite3_errmsg(db))));
}

void openHandle(Handle &handle, const QString &path, int flags, const QString &doing)
{
    const QByteArray name = QFile::encodeName(path);
    handle.inUse = std::make_unique<DatabaseFileInUse>(path);
    // SQLite usually hands back a connection even when the open fails, so engineFailure can read
    // its message and the Handle destructor closes it.
    if (sqlite3_open_v2(name.constData(), &handle.db, flags, nullptr) != SQLITE_OK)
        throw engineFailure(handle.db, doing);
    // Waits up to 5000 ms on another connection's lock before a statement reports busy.
    sqlite3_busy_timeout(handle.db, 5000);
}

void exec(sqlite3 *db, const char *sql, const QString &doing)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw engineFailure(db, doing);
}

// The first column of the first row, as text; empty when there is no row.
QString firstValue(sqlite3 *db, const char *sql, bool *failed = nullptr)
{
    sqlite3_stmt *statement = nullptr;
    QString value;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    if (ok) {
        const int step = sqlite3_step(statement);
        // A NULL leaves the text empty, just like no row; failed only reports an error from
        // prepare or step.
        if (step == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        // SQLITE_DONE (no row) counts as success with an empty value.
        ok = step == SQLITE_ROW || step == SQLITE_DONE;
    }
    sqlite3_finalize(statement);
    if (failed)
        *failed = !ok;
    return value;
}

// A database of this program: its users and Settings tables and a version it knows.
bool isOurs(sqlite3 *db)
{
    bool failed = false;
    const QString tables = firstValue(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                          "AND lower(name) IN ('users', 'settings')", &failed);
    // A fresh file's user_version is 0 and fails the check, as does a version above
    // Schema::kVersion.
    const int version = firstValue(db, "PRAGMA user_version").toInt();
    // A file that is not a database makes the sqlite_master query fail, which also gives false.
    return !failed && tables.toInt() == 2 && version >= 1 && version <= Schema::kVersion;
}

// The live database, opened for reading through SQLite only. Read-write (but
// never created) so that the write-ahead log is read as the program writes it.
void openLive(Handle &source, const QString &databasePath)
{
    // SQLITE_OPEN_CREATE is left out so a wrong path fails instead of leaving an empty file
    // behind.
    openHandle(source, databasePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
               QStringLiteral("The database '%1' could not be opened").arg(native(databasePath)));
    if (!isOurs(source.db))
        throw DbError(SQLITE_NOTADB, QStringLiteral("The file '%1' is not a database of this program.")
                                         .arg(native(databasePath)));
}

QString folderSettingOf(sqlite3 *db)
{
    // Empty when the setting has no row or holds NULL, which folderFor turns into the default
    // folder.
    return firstValue(db, "SELECT value FROM Settings WHERE code = 'BackupFolder'").trimmed();
}

// Copies the source's main database into a new hidden file in the target's folder,
// checks it and renames it to target. The read transaction held across the steps
// keeps every page at one moment, however the other connections save meanwhile.
void copyInto(sqlite3 *source, const QString &target, bool replace, const ProgressHandler &progress)
{
    const QFileInfo targetInfo(target);
    const QString folder = targetInfo.absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw DbError(DbError::BadValue,
                      QStringLiteral("The folder '%1' could not be created.").arg(native(folder)));
    WorkFiles::removeLeftovers(folder);
    WorkFiles::Reserved temporary(folder, WorkFiles::backupPattern(targetInfo.completeBaseName()));
    {
        // Scoped so the copy's connection is closed before the file is renamed.
        Handle copy;
        openHandle(copy, temporary.path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                   QStringLiteral("The copy could not be written in '%1'").arg(native(folder)));
        // Autocommit means no transaction is open on the source; otherwise the caller's open
        // transaction already fixes the snapshot, and this code must not commit it.
        const bool ownTransaction = sqlite3_get_autocommit(source) != 0;
        if (ownTransaction) {
            exec(source, "BEGIN", QStringLiteral("The database could not be read"));
            // BEGIN is deferred, so no read snapshot exists until the first read; this query takes
            // it now, before any page is copied.
            firstValue(source, "SELECT count(*) FROM sqlite_master");
        }
        const auto endRead = [&] {
            if (ownTransaction)
                sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
        };
        // On failure the error sits on the destination connection, which is why copy.db is passed
        // to engineFailure.
        sqlite3_backup *backup = sqlite3_backup_init(copy.db, "main", source, "main");
        if (!backup) {
            endRead();
            throw engineFailure(copy.db, QStringLiteral("The copy could not be started"));
        }
        int step = SQLITE_OK;
        bool cancelled = false;
        try {
            do {
                step = sqlite3_backup_step(backup, kPagesPerStep);
                // A busy or locked step copied nothing; after a 50 ms pause the loop tries again.
                if (step == SQLITE_BUSY || step == SQLITE_LOCKED)
                    sqlite3_sleep(50);
                // Counts read after the step: with 1000 pages and 744 remaining after the first
                // step, progress gets (256, 1000).
                const qint64 total = sqlite3_backup_pagecount(backup);
                if (progress && (step == SQLITE_OK || step == SQLITE_DONE)
                    && !progress(total - sqlite3_backup_remaining(backup), total))
                    cancelled = true;
            } while (!cancelled && (step == SQLITE_OK || step == SQLITE_BUSY || step == SQLITE_LOCKED));
        } catch (...) {
            // The progress handler may throw; the backup and the read transaction are still ended
            // before the exception goes on.
            sqlite3_backup_finish(backup);
            endRead();
            throw;
        }
        // The outcome is judged from the last step's code.
        sqlite3_backup_finish(backup);
        endRead();
        // Checked before the step code, so a cancel returned on the final SQLITE_DONE step still
        // discards the copy.
        if (cancelled)
            throw DbError(SQLITE_INTERRUPT, QStringLiteral("The backup was cancelled; no copy was written."));
        if (step != SQLITE_DONE)
            throw DbError(step, QStringLiteral("The copy could not be written in '%1': %2.")
                                    .arg(native(folder), QString::fromUtf8(sqlite3_errstr(step))));
        // A copy stands alone: no write-ahead log is expected beside it.
        exec(copy.db, "PRAGMA journal_mode=DELETE", QStringLiteral("The copy could not be finished"));
        // quick_check returns a single "ok" row when the copy is sound; otherwise firstValue gives
        // the first problem reported.
        const QString check = firstValue(copy.db, "PRAGMA quick_check");
        if (check != u"ok")
            throw DbError(SQLITE_CORRUPT, QStringLiteral("The copy written in '%1' failed its check (%2); "
                                                         "it was not kept.")
                                              .arg(native(folder), check));
    }
    const QByteArray from = QFile::encodeName(temporary.path());
    const QByteArray to = QFile::encodeName(targetInfo.absoluteFilePath());
    // The automatic copies never replace a file; the user's own choice of a name does.
    const bool moved = replace ? std::rename(from.constData(), to.constData()) == 0
                               : QFile::rename(temporary.path(), targetInfo.absoluteFilePath());
    if (!moved)
        throw DbError(DbError::FileExists,
                      QStringLiteral("The copy could not be named '%1'.").arg(native(target)));
    // Reached only after a successful rename; every throw above leaves before it.
    temporary.release();
}

// The list of copies the program wrote in a folder, one "name<TAB>database" a line,
// kept under a lock so that two desks writing copies at once lose none.
class Manifest {
public:
    explicit Manifest(const QString &folder)
        : m_folder(folder), m_lock(QDir(folder).filePath(manifestName() + QStringLiteral(".lock")))
    {
        m_lock.setStaleLockTime(0);
        // Waits up to 10 seconds; the lock is held for the Manifest's whole life, from reading
        // through save, and QLockFile releases it when destroyed.
        if (!m_lock.tryLock(10000))
            throw DbError(DbError::BadValue, QStringLiteral("The list of backups in '%1' is in use.")
                                                 .arg(native(folder)));
        QFile file(path());
        // A missing list fails to open and gives no entries, so the first copy in a folder starts
        // a new list.
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                const qsizetype tab = line.indexOf(u'\t');
                // The '#' test skips the header line save writes; tab > 0 rejects lines with an
                // empty file name.
                if (!line.startsWith(u'#') && tab > 0)
                    m_entries << Entry{line.left(tab), line.mid(tab + 1)};
            }
        }
    }
    QString path() const { return QDir(m_folder).filePath(manifestName()); }

    struct Entry {
        QString fileName;
        QString database;
    };
    // Matching is on the exact text stored by add, which backupInto always gives as the canonical
    // path.
    QList<Entry> entriesOf(const QString &database) const
    {
        QList<Entry> found;
        for (const Entry &entry : m_entries)
            if (entry.database == database)
                found << entry;
        return found;
    }
    void add(const QString &fileName, const QString &database) { m_entries << Entry{fileName, database}; }
    void remove(const QString &fileName)
    {
        // Removes every entry carrying that name, duplicates included.
        m_entries.removeIf([&](const Entry &entry) { return entry.fileName == fileName; });
    }
    void save()
    {
        // QSaveFile writes beside the list and replaces it only on commit, so a failed save leaves
        // the old list intact.
        QSaveFile file(path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            throw DbError(DbError::BadValue, QStringLiteral("The list of backups in '%1' could not be written.")
                                                 .arg(native(m_folder)));
        file.write("# Copies written by Vexo mgt: the only files its rotation deletes.\n");
        for (const Entry &entry : m_entries)
            file.write((entry.fileName + u'\t' + entry.database + u'\n').toUtf8());
        if (!file.commit())
            throw DbError(DbError::BadValue, QStringLiteral("The list of backups in '%1' could not be written.")
                                                 .arg(native(m_folder)));
    }

private:
    QString m_folder;
    QLockFile m_lock;
    QList<Entry> m_entries;
};

// A listed copy counts only when its name carries today's date and its file still exists, so a
// copy deleted by hand lets another one be written.
bool writtenToday(const Manifest &manifest, const QString &database, const QString &folder, const QDate &today)
{
    for (const Manifest::Entry &entry : manifest.entriesOf(database))
        if (takenFromName(database, entry.fileName).date() == today
            && QFileInfo::exists(QDir(folder).filePath(entry.fileName)))
            return true;
    return false;
}

QString backupInto(sqlite3 *source, const QString &databasePath, When when, const QString &folder,
                   const QDateTime &now, const ProgressHandler &progress)
{
    // The canonical path keys the manifest, so different spellings of the same database share one
    // set of entries.
    const QString database = canonical(databasePath);
    if (!QDir().mkpath(folder))
        throw DbError(DbError::BadValue,
                      QStringLiteral("The backup folder '%1' could not be created.").arg(native(folder)));
    if (when == When::OncePerDay) {
        // Scoped to this check, so the lock is released before the copy, which can be long, and is
        // taken again after it.
        const Manifest manifest(folder);
        if (writtenToday(manifest, database, folder, now.date()))
            return {};
    }
    QString name;
    // The first pass has an empty name and tries the plain name; when that file exists, "-2", then
    // "-3" and so on are tried.
    for (int sameSecond = 1; name.isEmpty() || QFileInfo::exists(QDir(folder).filePath(name)); ++sameSecond)
        name = copyName(databasePath, now, sameSecond);
    const QString target = QDir(folder).filePath(name);
    copyInto(source, target, false, progress);

    // Read again under the lock after the copy, so entries another desk added in the meantime are
    // kept when the list is saved.
    Manifest manifest(folder);
    manifest.add(name, database);
    QList<WrittenCopy> written;
    // entriesOf returns its own list, so removing entries from the manifest inside this loop is
    // allowed.
    for (const Manifest::Entry &entry : manifest.entriesOf(database)) {
        if (!QFileInfo::exists(QDir(folder).filePath(entry.fileName)))
            manifest.remove(entry.fileName);
        else
            written << WrittenCopy{entry.fileName, takenFromName(databasePath, entry.fileName)};
    }
    // Only copies the manifest lists are ever deleted; a copy whose removal fails stays listed and
    // is tried again next time.
    for (const QString &old : copiesToDelete(written, now))
        if (QFile::remove(QDir(folder).filePath(old)))
            manifest.remove(old);
    // Saved even when nothing was deleted, since the new copy must be recorded.
    manifest.save();
    return target;
}

} // namespace

namespace {
// Process-wide and guarded by noteLock, so any thread can note a failure.
QMutex noteLock;
QString noted;
} // namespace

void noteFailure(const QString &text)
{
    const QMutexLocker locker(&noteLock);
    // The first note is kept; later ones are dropped until it is taken.
    if (noted.isEmpty())
        noted = text;
}

QString takeNotedFailure()
{
    const QMutexLocker locker(&noteLock);
    // Reads and clears in one locked step, so a note is reported only once.
    return std::exchange(noted, QString());
}

QString manifestName()
{
    return QStringLiteral(".vexo-backups");
}

QString copyName(const QString &databasePath, const QDateTime &taken, int sameSecond)
{
    QString name = baseName(databasePath) + u'-' + taken.toString(QString::fromLatin1(kTimeFormat));
    // sameSecond 1 adds nothing; 2 gives "NAME-…-2.sqlite".
    if (sameSecond > 1)
        name += u'-' + QString::number(sameSecond);
    return name + QStringLiteral(".sqlite");
}

QDateTime takenFromName(const QString &databasePath, const QString &fileName)
{
    // The base name is escaped so its dots match literally; group 1 holds the time, and a trailing
    // "-3" is accepted and ignored.
    const QRegularExpression pattern(
        u'^' + QRegularExpression::escape(baseName(databasePath))
        + QStringLiteral("-(\\d{4}-\\d\\d-\\d\\d-\\d{6})(?:-\\d+)?\\.sqlite$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return {};
    // Digits that form no real time, such as month 13, give an invalid value, so such a file is
    // not taken for a copy.
    return QDateTime::fromString(match.captured(1), QString::fromLatin1(kTimeFormat));
}

QString folderFor(const QString &databasePath, const QString &folderSetting)
{
    const QDir beside = QFileInfo(databasePath).absoluteDir();
    const QString setting = folderSetting.trimmed();
    // absoluteFilePath leaves an absolute setting as it is and joins a relative one to the
    // database's folder; cleanPath then resolves "..", e.g. "../bk" beside /data/app/db.sqlite
    // gives /data/bk.
    return QDir::cleanPath(setting.isEmpty() ? beside.filePath(QStringLiteral("backups"))
                                             : beside.absoluteFilePath(setting));
}

QStringList copiesToDelete(const QList<WrittenCopy> &copies, const QDateTime &now)
{
    QList<WrittenCopy> newestFirst = copies;
    // Stable, newest first, so in every period the first copy met is that period's newest.
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const WrittenCopy &a, const WrittenCopy &b) { return a.taken > b.taken; });
    QSet<QString> kept;
    for (const WrittenCopy &copy : newestFirst)
        if (!copy.taken.isValid() || copy.taken > now.addDays(-1))
            kept << copy.fileName;
    // The newest copy of each of the latest periods that have copies.
    const auto keepNewestOf = [&](int periods, const std::function<qint64(const QDate &)> &period) {
        QSet<qint64> seen;
        for (const WrittenCopy &copy : newestFirst) {
            if (!copy.taken.isValid())
                continue;
            const qint64 key = period(copy.taken.date());
            if (seen.contains(key))
                continue;
            // Tested after the seen check, so more copies of periods already counted are skipped;
            // only a new period beyond the limit ends the loop. With nine distinct days, the
            // eighth day's newest copy stops the day pass.
            if (seen.size() == periods)
                break;
            seen << key;
            kept << copy.fileName;
        }
    };
    // Julian day numbers give each calendar day a distinct key.
    keepNewestOf(7, [](const QDate &day) { return day.toJulianDay(); });
    keepNewestOf(4, [](const QDate &day) {
        int year = 0;
        // ISO week with its own ISO year, so a day near the new year joins the right week; year Y
        // week 53 gives the key Y*100+53.
        const int week = day.weekNumber(&year);
        return qint64(year) * 100 + week;
    });
    keepNewestOf(12, [](const QDate &day) { return qint64(day.year()) * 100 + day.month(); });
    // Built from the sorted list, so the names come newest first.
    QStringList doomed;
    for (const WrittenCopy &copy : newestFirst)
        if (!kept.contains(copy.fileName))
            doomed << copy.fileName;
    return doomed;
}

void writeCopy(const QString &databasePath, const QString &target, const ProgressHandler &progress)
{
    // Also refuses names that start with the database path plus '-', which covers SQLite's own
    // "-wal", "-shm" and "-journal" files beside it.
    if (canonical(target) == canonical(databasePath)
        || QFileInfo(target).absoluteFilePath().startsWith(QFileInfo(databasePath).absoluteFilePath() + u'-'))
        throw DbError(DbError::FileExists, QStringLiteral("A backup cannot be written over the database itself."));
    Handle source;
    openLive(source, databasePath);
    copyInto(source.db, target, true, progress);
}

QString takeBackup(const QString &databasePath, When when, const QString &folder, const QDateTime &now,
                   const ProgressHandler &progress)
{
    Handle source;
    openLive(source, databasePath);
    // A given folder is made absolute and cleaned; otherwise the setting is read from the live
    // database.
    const QString into = folder.isEmpty() ? folderFor(databasePath, folderSettingOf(source.db))
                                          : QDir::cleanPath(QDir(folder).absolutePath());
    return backupInto(source.db, databasePath, when, into, now, progress);
}

QString takeBackupFrom(sqlite3 *open, const QString &databasePath)
{
    // Always writes, with the current time and no progress handler.
    return backupInto(open, databasePath, When::Always, folderFor(databasePath, folderSettingOf(open)),
                      QDateTime::currentDateTime(), {});
}

QList<CopyInfo> listCopies(const QString &databasePath, const QString &folderSetting)
{
    const QDir folder(folderFor(databasePath, folderSetting));
    QList<CopyInfo> copies;
    // The glob only preselects candidates; takenFromName drops any name that is not exactly a copy
    // name. Every such file in the folder is listed, whether or not the manifest records it.
    const QStringList names = folder.entryList({baseName(databasePath) + QStringLiteral("-*.sqlite")}, QDir::Files);
    for (const QString &name : names) {
        const QDateTime taken = takenFromName(databasePath, name);
        if (taken.isValid())
            copies << CopyInfo{folder.filePath(name), taken, QFileInfo(folder.filePath(name)).size()};
    }
    // Within one second, "-2" was written after the copy without a number.
    static const QRegularExpression sameSecond(QStringLiteral("-\\d{6}-(\\d+)\\.sqlite$"));
    const auto order = [](const CopyInfo &copy) {
        const QRegularExpressionMatch match = sameSecond.match(copy.path);
        // No suffix ranks as 1, so the "-2" copy sorts ahead of its unnumbered twin.
        return match.hasMatch() ? match.captured(1).toInt() : 1;
    };
    std::sort(copies.begin(), copies.end(), [&](const CopyInfo &a, const CopyInfo &b) {
        // Newer time first; within the same second, the higher suffix comes first.
        return a.taken != b.taken ? a.taken > b.taken : order(a) > order(b);
    });
    return copies;
}

QList<QPair<QString, qint64>> countRows(const QString &copyPath)
{
    // A table the copy lacks makes the count query fail, and the table is reported as -1.
    static const char *const tables[] = {"Clients", "InvoiceReceipt", "MaintenanceD", "BillingD"};
    Handle copy;
    openHandle(copy, copyPath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
               QStringLiteral("The copy '%1' could not be read").arg(native(copyPath)));
    QList<QPair<QString, qint64>> counts;
    for (const char *table : tables) {
        bool failed = false;
        const QString count = firstValue(copy.db, QByteArray("SELECT count(*) FROM ").append(table).constData(),
                                         &failed);
        counts << qMakePair(QString::fromLatin1(table), failed ? qint64(-1) : count.toLongLong());
    }
    return counts;
}

QString checkCopy(const QString &copyPath)
{
    // isFile also rejects a folder at that path.
    if (!QFileInfo(copyPath).isFile())
        return QStringLiteral("The file '%1' does not exist.").arg(native(copyPath));
    Handle copy;
    const QByteArray name = QFile::encodeName(copyPath);
    // Opened directly instead of through openHandle so that a failure comes back as text rather
    // than an exception.
    if (sqlite3_open_v2(name.constData(), &copy.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return QStringLiteral("The file '%1' cannot be read: %2.").arg(native(copyPath), copy.error());
    bool failed = false;
    // integrity_check reads the whole file, unlike the quick_check run after writing; a sound file
    // gives a single "ok" row.
    const QString check = firstValue(copy.db, "PRAGMA integrity_check", &failed);
    if (failed || check != u"ok")
        return QStringLiteral("The file '%1' is damaged (%2).")
            .arg(native(copyPath), failed ? copy.error() : check);
    if (!isOurs(copy.db))
        return QStringLiteral("The file '%1' is not a database of this program.").arg(native(copyPath));
    return {};
}

QString restore(const QString &copyPath, const QString &databasePath, const QDateTime &now)
{
    if (canonical(copyPath) == canonical(databasePath))
        throw DbError(DbError::BadValue, QStringLiteral("The backup and the database are the same file."));
    const QString problem = checkCopy(copyPath);
    if (!problem.isEmpty())
        throw DbError(SQLITE_CORRUPT, problem + QStringLiteral(" Nothing was restored."));

    Handle target;
    openLive(target, databasePath);
    // No waiting: any lock held elsewhere makes the steps below fail at once instead of after a
    // delay.
    sqlite3_busy_timeout(target.db, 0);
    // Leaving the write-ahead log needs the file to itself: any other connection,
    // of this program or another, keeps it from happening, and the exclusive mode
    // keeps everyone else out until the copy is in.
    const auto inUse = [&] {
        return DbError(SQLITE_BUSY, QStringLiteral("The database '%1' is in use by another program or desk; "
                                                   "close it there first. Nothing was restored.")
                                        .arg(native(databasePath)));
    };
    // In exclusive locking mode, locks this connection takes are kept until it closes, so nobody
    // else gets in between the backup and the restore.
    exec(target.db, "PRAGMA locking_mode=EXCLUSIVE", QStringLiteral("The database could not be locked"));
    if (firstValue(target.db, "PRAGMA journal_mode=DELETE") != u"delete")
        throw inUse();
    // Takes the exclusive lock, which the locking mode then keeps after the commit.
    if (sqlite3_exec(target.db, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw inUse();
    // Waiting is allowed again for the backup and restore steps, which run only on this
    // connection.
    sqlite3_busy_timeout(target.db, 5000);

    // The connection is in autocommit here, so copyInto opens its own read transaction on it; if
    // that backup throws, the database has not been touched.
    const QString kept = backupInto(target.db, databasePath, When::Always,
                                    folderFor(databasePath, folderSettingOf(target.db)), now, {});

    Handle copy;
    openHandle(copy, copyPath, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
               QStringLiteral("The backup '%1' could not be read").arg(native(copyPath)));
    // Written through the engine, page by page in one transaction: a crash halfway
    // leaves the database as it was.
    sqlite3_backup *backup = sqlite3_backup_init(target.db, "main", copy.db, "main");
    if (!backup)
        throw engineFailure(target.db, QStringLiteral("The backup could not be put in place"));
    // -1 copies every page in a single step.
    const int step = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE)
        throw DbError(step, QStringLiteral("The backup could not be put in place: %1. The database was left "
                                           "as it was.")
                                .arg(QString::fromUtf8(sqlite3_errstr(step))));
    // The exclusive lock lasts until target is destroyed when this function returns.
    exec(target.db, "PRAGMA journal_mode=WAL", QStringLiteral("The restored database could not be finished"));
    return kept;
}

} // namespace Backup
