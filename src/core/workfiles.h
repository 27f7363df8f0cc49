#pragma once

#include <QString>
#include <memory>

class QTemporaryFile;

// Files that a task (an import, a new database) builds beside its target under a
// hidden name and renames into place when it is done. A run that is killed leaves
// its file behind; the next run into the same folder removes it.
namespace WorkFiles {

// A new, empty file of a unique name in folder, made from pattern (its "XXXXXX"
// becomes random letters). It is locked for as long as the object lives, so that
// a run next door knows it is in use. Unless released, the file and its journal
// files are removed when the object goes.
class Reserved {
public:
    // Throws DbError (BadValue) when the folder cannot be written.
    Reserved(const QString &folder, const QString &pattern);
    ~Reserved();
    Reserved(const Reserved &) = delete;
    Reserved &operator=(const Reserved &) = delete;

    QString path() const { return m_path; }
    // The file was renamed into place: nothing is to be removed.
    void release() { m_released = true; }

private:
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_path;
    bool m_released = false;
};

// Patterns of the hidden names, for Reserved and for removeLeftovers.
QString importPattern(const QString &targetBaseName); // ".company-import-XXXXXX"
QString newDatabasePattern(); // ".vexo-new-XXXXXX.sqlite"
QString backupPattern(const QString &copyBaseName); // ".NAME-backup-XXXXXX"
// Bytes that the longest journal name adds to a database file's name.
inline constexpr int kLongestJournalSuffix = 8; // "-journal"

// Removes from folder the hidden files of killed runs (with their -wal, -shm and
// -journal files) that no running process holds. Returns how many were removed.
int removeLeftovers(const QString &folder);

} // namespace WorkFiles
