#include "lockwait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <exception>

bool waitForLockShowingProgress(const std::function<bool()> &tryLock)
{
    constexpr int kRetryMs = 100;
    constexpr qint64 kGiveUpMs = 30000;

    QProgressDialog dialog(QStringLiteral("Another computer is saving to this database.\n"
                                          "Waiting for it to finish…"),
                           QStringLiteral("&Cancel"), 0, 0, QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("LockWaitDialog"));
    dialog.setWindowTitle(QStringLiteral("Waiting"));
    // Nothing else may start a save or close a window while this one waits.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    // A short wait passes unseen; the first value starts the clock for showing it.
    dialog.setMinimumDuration(400);
    dialog.setValue(0);

    QEventLoop loop;
    QElapsedTimer waited;
    waited.start();
    bool taken = false;
    std::exception_ptr failure;
    QTimer retry;
    retry.setInterval(kRetryMs);
    QObject::connect(&retry, &QTimer::timeout, &loop, [&] {
        try {
            taken = tryLock();
        } catch (...) {
            failure = std::current_exception();
        }
        if (taken || failure || waited.elapsed() >= kGiveUpMs)
            loop.quit();
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    // Escape rejects the dialog without a cancel signal.
    QObject::connect(&dialog, &QDialog::rejected, &loop, &QEventLoop::quit);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    retry.start();
    loop.exec();
    retry.stop();
    QApplication::restoreOverrideCursor();
    if (failure)
        std::rethrow_exception(failure);
    return taken;
}
