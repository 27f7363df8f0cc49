// The automatic backup: a consistent copy of the whole database written on the
// worker with its own connection, while the window keeps handling its events.

#include "benchrunner.h"

#include "core/backup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace {

qint64 rowsCopied(const BenchContext &context)
{
    const BenchSize &size = context.size;
    return qint64(size.clients) + size.operations + size.maintenanceLines + size.sparePartLines + size.bills
        + size.followUps;
}

// Starts the copy as the program does and runs the loop until it is written; the
// longest the loop was held, starting included.
double backUp(const BenchContext &context)
{
    std::atomic_bool done{false};
    QString failure;
    QElapsedTimer held;
    held.start();
    QThread *worker = QThread::create([&] {
        try {
            Backup::takeBackup(context.databasePath, Backup::When::Always,
                               QDir(context.workFolder).filePath(QStringLiteral("backups")));
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
        }
        done = true;
    });
    worker->start();
    const double starting = double(held.nsecsElapsed()) / 1e6;
    const double longest = longestHoldWhile([&] { return !done; });
    worker->wait();
    delete worker;
    if (!failure.isEmpty())
        benchMessages() << failure;
    return qMax(starting, longest);
}

const int backupWritten = registerBenchAction({
    .name = QStringLiteral("Backup of the database (until written)"),
    .tables = {QStringLiteral("MaintenanceD")},
    .run = [](BenchContext &context) {
        backUp(context);
        return rowsCopied(context);
    },
    .runs = 3,
});

const int backupHold = registerBenchAction({
    .name = QStringLiteral("Backup of the database (longest the window is held)"),
    .tables = {QStringLiteral("MaintenanceD")},
    .run = [](BenchContext &context) {
        context.measuredMs = backUp(context);
        return rowsCopied(context);
    },
    .runs = 3,
});

} // namespace
