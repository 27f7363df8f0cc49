/*
 * Queues database copies on a one-thread pool so they run in order, off the window's thread.
 * loggedOn takes the day's copy and records the save count, leaving and atExit ask for
 * unconditional copies, and start skips an unconditional copy of a file with no saves since its
 * last one. Failures raised on the worker are stored under m_lock and reported on the main thread
 * through a queued call, once per session; runWithProgress reuses the same worker.
 */
#include "app/autobackup.h"

#include "core/dberror.h"
#include "core/globals.h"
#include "core/services.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>

#include <atomic>
#include <memory>

namespace {

bool sameFile(const QString &one, const QString &other)
{
    return QFileInfo(one).absoluteFilePath() == QFileInfo(other).absoluteFilePath();
}

} // namespace

AutoBackup &AutoBackup::instance()
{
    static AutoBackup backups;
    return backups;
}

AutoBackup::AutoBackup()
{
    // One thread makes copies run one after another, in the order started.
    m_worker.setMaxThreadCount(1);
}

AutoBackup::~AutoBackup()
{
    // Waits for any running copy before the pool is destroyed.
    m_worker.waitForDone();
}

void AutoBackup::start(const QString &databasePath, Backup::When when)
{
    if (databasePath.isEmpty())
        return;
    // The same file with no save since its last copy needs no second one.
    const qint64 saves = DbConnection().changes();
    // DbConnection().changes() serves as the save count; a second Always copy of the same file at
    // the same count is skipped. Only Always copies record the file and count, so a once-a-day
    // copy never causes one to be skipped.
    if (when == Backup::When::Always && sameFile(databasePath, m_lastCopied) && saves == m_savesAtLastCopy)
        return;
    if (when == Backup::When::Always) {
        m_lastCopied = databasePath;
        m_savesAtLastCopy = saves;
    }
    m_worker.start([this, databasePath, when] {
        try {
            Backup::takeBackup(databasePath, when);
        } catch (const DbError &error) {
            failed(error.description());
        } catch (const std::exception &error) {
            failed(QString::fromLocal8Bit(error.what()));
        }
    });
}

void AutoBackup::failed(const QString &text)
{
    {
        const QMutexLocker locker(&m_lock);
        m_failures << text;
    }
    // failed runs on the worker thread, so the warning is queued to this object's thread instead
    // of shown here.
    QMetaObject::invokeMethod(this, [this] { sayFailures(); }, Qt::QueuedConnection);
}

void AutoBackup::sayFailures()
{
    QStringList failures;
    {
        const QMutexLocker locker(&m_lock);
        failures.swap(m_failures);
    }
    // Only the first failure of a session is shown; later ones are taken from the list and
    // dropped.
    if (failures.isEmpty() || m_failureSaid)
        return;
    m_failureSaid = true;
    showMessage(QStringLiteral("The automatic backup of the database could not be written:\r%1\r"
                               "Your work is saved in the database as usual. Check that the backup folder "
                               "(the BackupFolder setting) exists and has room.")
                    .arg(failures.first()),
                MsgIcon::Warning);
}

void AutoBackup::loggedOn(const QString &databasePath)
{
    const QString noted = Backup::takeNotedFailure();
    if (!noted.isEmpty())
        failed(noted);
    if (!sameFile(databasePath, m_trackedPath)) {
        m_trackedPath = databasePath;
        // The baseline is taken only when the file differs from the tracked one, so logging on
        // again to the same file keeps it.
        m_savesAtLogOn = DbConnection().changes();
    }
    start(databasePath, Backup::When::OncePerDay);
}

void AutoBackup::leaving(const QString &databasePath)
{
    start(databasePath, Backup::When::Always);
}

void AutoBackup::atExit()
{
    if (!m_trackedPath.isEmpty() && DbConnection().changes() > m_savesAtLogOn)
        start(m_trackedPath, Backup::When::Always);
    waitForAll();
}

void AutoBackup::waitForAll()
{
    m_worker.waitForDone();
    sayFailures();
}

void AutoBackup::forgetSession()
{
    waitForAll();
    m_failureSaid = false;
    m_trackedPath.clear();
    m_savesAtLogOn = 0;
    m_lastCopied.clear();
    // -1 matches no save count, so the next Always copy is not skipped.
    m_savesAtLastCopy = -1;
}

QString AutoBackup::runWithProgress(QWidget *parent, const QString &label,
                                    const std::function<void(const Backup::ProgressHandler &)> &task)
{
    QProgressDialog dialog(label, QStringLiteral("Cancel"), 0, 0, parent);
    dialog.setObjectName(QStringLiteral("BackupProgress"));
    dialog.setWindowTitle(QString::fromLatin1(kAppTitle));
    dialog.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the task lasts longer than half a second.
    dialog.setMinimumDuration(500);
    dialog.setAutoClose(false);
    // With auto-close and auto-reset off, reaching the maximum leaves the dialog as it is; it goes
    // when this function returns.
    dialog.setAutoReset(false);
    // Shared with the worker, which may outlive nothing here: the loop waits for it.
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [cancelled] { *cancelled = true; });
    QEventLoop loop;
    QString failure;
    QPointer<QProgressDialog> shown(&dialog);
    const Backup::ProgressHandler progress = [shown, cancelled](qint64 done, qint64 total) {
        // The handler runs on the worker, so the update is queued to the application's thread, and
        // the QPointer skips it once the dialog is gone.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [shown, done, total] {
            if (shown) {
                shown->setMaximum(int(qMin<qint64>(total, INT_MAX)));
                shown->setValue(int(qMin<qint64>(done, INT_MAX)));
            }
        }, Qt::QueuedConnection);
        return !*cancelled;
    };
    // The automatic copies share the worker, so this waits behind any under way.
    instance().m_worker.start([&] {
        QString text;
        try {
            task(progress);
        } catch (const DbError &error) {
            text = error.description();
        } catch (const std::exception &error) {
            text = QString::fromLocal8Bit(error.what());
        }
        QMetaObject::invokeMethod(&loop, [&loop, &failure, text] {
            failure = text;
            loop.quit();
        }, Qt::QueuedConnection);
    });
    loop.exec();
    return failure;
}
