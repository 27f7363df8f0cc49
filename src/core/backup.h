#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

// Copies of a database file and putting one back. The live file is only ever read
// through SQLite (its online backup API, on a connection of its own): reading it
// with plain file calls while a connection of this process has it open would drop
// that connection's locks. A copy is written under a hidden name beside its target
// and gets its name only once it is complete and checked.
namespace Backup {

// Told how far a copy has come; returning false cancels it.
using ProgressHandler = std::function<bool(qint64 pagesDone, qint64 pagesTotal)>;

// "NAME-YYYY-MM-DD-HHMMSS.sqlite", NAME being the database's file name without its
// extension; a second copy within the same second gets "-2", "-3"... before it.
QString copyName(const QString &databasePath, const QDateTime &taken, int sameSecond = 1);
// The time a copy's name carries, or an invalid time when fileName is no copy of it.
QDateTime takenFromName(const QString &databasePath, const QString &fileName);

// The folder of the automatic copies: the setting when set (relative to the
// database's folder), else "backups" beside the database.
QString folderFor(const QString &databasePath, const QString &folderSetting);

struct WrittenCopy {
    QString fileName;
    QDateTime taken;
};
// Which of the copies the program wrote go, as of now: every copy of the last 24
// hours stays, then the newest of each of the last 7 days, 4 weeks (ISO) and 12
// months that have copies. Copies dated after now stay (a clock put back).
QStringList copiesToDelete(const QList<WrittenCopy> &copies, const QDateTime &now);

// Writes a consistent copy of the database to target (a full file name; an existing
// file there is replaced only once the copy is complete). Throws DbError; a failure
// or a cancel leaves target as it was.
void writeCopy(const QString &databasePath, const QString &target, const ProgressHandler &progress = {});

enum class When { Always, OncePerDay };
// An automatic copy into the database's backup folder (the BackupFolder setting, or
// folder when given), recorded in the folder's list of copies the program wrote,
// followed by the rotation of those. OncePerDay writes nothing when a copy of the
// database was already written that day. Returns the new copy, or the empty text.
QString takeBackup(const QString &databasePath, When when = When::Always, const QString &folder = {},
                   const QDateTime &now = QDateTime::currentDateTime(), const ProgressHandler &progress = {});
// The same from a connection that is already open on the database (the schema
// upgrade, which runs before any other connection may read the file).
QString takeBackupFrom(sqlite3 *open, const QString &databasePath);

// A copy as the restore lists it.
struct CopyInfo {
    QString path;
    QDateTime taken;
    qint64 size = 0;
};
// The copies of the database in its backup folder, newest first.
QList<CopyInfo> listCopies(const QString &databasePath, const QString &folderSetting);

// Rows in the main tables of a copy, read from the copy; table name and count.
QList<QPair<QString, qint64>> countRows(const QString &copyPath);

// Whether the copy is an undamaged database of this program; the problem in plain
// words when not, else the empty text.
QString checkCopy(const QString &copyPath);

// Puts the copy in place of the database, after keeping the database as one more
// backup. Refuses (DbError) when the copy is damaged, when any other connection has
// the database open, or when the backup of the current file fails; in every refusal
// the database is left as it was. Returns the backup of the file it replaced.
QString restore(const QString &copyPath, const QString &databasePath, const QDateTime &now = QDateTime::currentDateTime());

// A failure of a copy made where nobody can be told at once (the schema upgrade
// inside the log-on); the window says it afterwards. Taking it clears it.
void noteFailure(const QString &text);
QString takeNotedFailure();

// The file that lists, in a backup folder, the copies the program wrote there.
QString manifestName();

} // namespace Backup
