#pragma once

#include "core/backup.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <functional>

class QWidget;

// The program's copies of its database, written one at a time on a worker thread,
// each on a connection of its own, so the window is never held. A failure is said
// once (a warning box) and never stops the save or the log-off that caused it.
class AutoBackup : public QObject {
    Q_OBJECT
public:
    static AutoBackup &instance();

    // After a successful log-on: the day's first copy of the file, and the count of
    // saves from which Exit judges whether the day had any.
    void loggedOn(const QString &databasePath);
    // Before the open file is left (an import, a log-on onto another file).
    void leaving(const QString &databasePath);
    // At the end of the program: a copy when anything was saved since the log-on;
    // waits for every copy to be written.
    void atExit();

    // Blocks until the queued copies are written, then says any failure.
    void waitForAll();
    // Waits, then starts afresh as at start-up (a test's next program run).
    void forgetSession();

    // Runs a task on the worker with a progress dialog and a Cancel button (shown
    // only when the task lasts); the events keep flowing meanwhile. Returns the
    // failure's text, or the empty text.
    static QString runWithProgress(QWidget *parent, const QString &label,
                                   const std::function<void(const Backup::ProgressHandler &)> &task);

private:
    AutoBackup();
    ~AutoBackup() override;
    void start(const QString &databasePath, Backup::When when);
    void failed(const QString &text);
    void sayFailures();

    QThreadPool m_worker;
    QMutex m_lock;
    QStringList m_failures;   // guarded by m_lock
    bool m_failureSaid = false;
    QString m_trackedPath;
    qint64 m_savesAtLogOn = 0;
    QString m_lastCopied;
    qint64 m_savesAtLastCopy = -1;
};
