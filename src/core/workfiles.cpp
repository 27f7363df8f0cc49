#include "workfiles.h"

#include "dberror.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WorkFiles {

namespace {

const char *const kJournals[] = {"-wal", "-shm", "-journal"};

void removeWithJournals(const QString &path)
{
    for (const char *suffix : kJournals)
        QFile::remove(path + QLatin1String(suffix));
    QFile::remove(path);
}

bool samePlace(int fd, const QString &path)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
        && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Empty (reserved, never filled) or an SQLite file: anything else of the same
// name is not ours and stays.
bool looksLikeOurs(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(16);
    return head.isEmpty() || head == QByteArrayLiteral("SQLite format 3\0");
}

} // namespace

QString importPattern(const QString &targetBaseName)
{
    return QStringLiteral(".%1-import-XXXXXX").arg(targetBaseName);
}

QString backupPattern(const QString &copyBaseName)
{
    return QStringLiteral(".%1-backup-XXXXXX").arg(copyBaseName);
}

QString newDatabasePattern()
{
    return QStringLiteral(".vexo-new-XXXXXX.sqlite");
}

Reserved::Reserved(const QString &folder, const QString &pattern)
{
    // A cleaner next door may take a file between its creation and its lock; the
    // lock is only ours once the name still leads to the file we locked.
    for (int attempt = 0; attempt < 10; ++attempt) {
        auto file = std::make_unique<QTemporaryFile>(folder + u'/' + pattern);
        file->setAutoRemove(false);
        if (!file->open())
            throw DbError(DbError::BadValue, QStringLiteral("Cannot write in the folder '%1': %2.")
                                                 .arg(QDir::toNativeSeparators(folder), file->errorString()));
        const int fd = int(file->handle());
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && samePlace(fd, file->fileName())) {
            m_path = file->fileName();
            m_file = std::move(file);
            return;
        }
    }
    throw DbError(DbError::BadValue, QStringLiteral("Cannot reserve a file in the folder '%1'.")
                                         .arg(QDir::toNativeSeparators(folder)));
}

Reserved::~Reserved()
{
    // The file goes before the lock, so no other run sees it unlocked.
    if (!m_released && !m_path.isEmpty())
        removeWithJournals(m_path);
    m_file.reset();
}

int removeLeftovers(const QString &folder)
{
    static const QRegularExpression ours(QStringLiteral(
        "^(\\..+-(?:import|backup)-[A-Za-z0-9]{6}|\\.vexo-new-[A-Za-z0-9]{6}\\.sqlite)(-wal|-shm|-journal)?$"));
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    int removed = 0;
    for (const QString &name : names) {
        const QRegularExpressionMatch match = ours.match(name);
        if (!match.hasMatch())
            continue;
        const QString main = dir.filePath(match.captured(1));
        if (match.hasCaptured(2)) {
            // A journal is removed with its database, or alone once that is gone.
            if (!QFileInfo::exists(main) && QFile::remove(dir.filePath(name)))
                ++removed;
            continue;
        }
        if (!looksLikeOurs(main))
            continue;
        const int fd = ::open(QFile::encodeName(main).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && samePlace(fd, main)) {
            removeWithJournals(main);
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

} // namespace WorkFiles
