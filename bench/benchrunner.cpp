/*
 * For each size and each registered action, the runner copies the generated database into a fresh
 * scratch folder, opens the shared connection and times the action's runs beside a floor. The
 * message and settings services are replaced with in-memory ones: no dialog waits for an answer,
 * and a Critical message marks the action failed. measure runs prepare, one untimed warm-up, the
 * timed runs and then the floor runs, and calls finish even after an exception. The runner then
 * resets the globals, settles events and closes its own read-only handle before printing the row.
 */
#include "benchrunner.h"

#include "core/globals.h"
#include "core/schema.h"
#include "core/services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

std::vector<BenchAction> &actions()
{
    // Function-local static, so actions registered from other files' static initialisers find the
    // vector already built, whatever order those files initialise in.
    static std::vector<BenchAction> all;
    return all;
}

// Peak resident memory since the last reset, in KiB (Linux).
void resetPeakMemory()
{
    // Writing 5 resets the process's peak resident size (VmHWM), so each run's peak is its own; if
    // the file can't be opened, the peak carries over from earlier runs.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

struct Figures {
    double median = 0;
    double worst = 0;
};

// Sorted copy: the median is the middle element, the upper one of an even count, and worst is the
// last. For example, 4, 1, 3, 2 sorts to 1, 2, 3, 4 and gives a median of 3 and a worst of 4.
// Needs at least one time.
Figures summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

// Row count of each table, through the engine directly so no screen code is involved.
qint64 rowCount(sqlite3 *db, const QString &table)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QStringLiteral("SELECT count(*) FROM %1").arg(table).toUtf8();
    qint64 rows = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        rows = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return rows;
}

// The floor: every row of the table stepped through once, nothing computed.
double bareScanMs(sqlite3 *db, const QString &table)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = QStringLiteral("SELECT * FROM %1").arg(table).toUtf8();
    QElapsedTimer timer;
    timer.start();
    // The prepare is inside the timing. Each stepped row is discarded, so the figure is reading
    // alone.
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
    sqlite3_finalize(statement);
    return double(timer.nsecsElapsed()) / 1e6;
}

class BenchMessageService : public MessageService {
public:
    MsgAnswer show(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &, MsgAnswer) override
    {
        // A notice such as "Data has been saved" is part of the action; an error is not.
        if (icon == MsgIcon::Critical)
            benchMessages() << text;
        // Answers at once as if the user agreed: Yes to a Yes/No question, Ok to anything else, so
        // no dialog blocks the run.
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
};

class BenchSettingsStore : public SettingsStore {
public:
    QString value(const QString &section, const QString &key) const override
    {
        // The key joins section and key with a slash; a key never set reads as an empty QString.
        return m_values.value(section + u'/' + key);
    }
    void setValue(const QString &section, const QString &key, const QString &value) override
    {
        m_values.insert(section + u'/' + key, value);
    }

private:
    QHash<QString, QString> m_values;
};

struct Row {
    QString size;
    QString action;
    Figures time;
    double floor = 0;
    qint64 rows = 0;
    qint64 peakKiB = 0;
    QString failure;
};

QString milliseconds(double ms)
{
    // Precision shrinks as the value grows: 250.4 prints as 250, 12.34 as 12.3, and 0.04567 as
    // 0.046.
    if (ms >= 100)
        return QString::number(ms, 'f', 0);
    return ms >= 1 ? QString::number(ms, 'f', 1) : QString::number(ms, 'f', 3);
}

void printRow(const Row &row)
{
    if (!row.failure.isEmpty()) {
        // A failed row leaves the figure cells empty but keeps all eight columns, so the table
        // stays aligned.
        std::printf("| %s | %s | failed: %s | | | | | |\n", qPrintable(row.size), qPrintable(row.action),
                    qPrintable(row.failure));
    } else {
        // The ratio is median over floor: a 30 ms median and a 12 ms floor print 2.5, and a zero
        // floor prints a dash. Peak KiB becomes MiB by integer division, so 1536 KiB shows as 1.
        std::printf("| %s | %s | %s | %s | %s | %s | %lld | %lld |\n", qPrintable(row.size),
                    qPrintable(row.action), qPrintable(milliseconds(row.time.median)),
                    qPrintable(milliseconds(row.time.worst)), qPrintable(milliseconds(row.floor)),
                    qPrintable(row.floor > 0 ? QString::number(row.time.median / row.floor, 'f', 1)
                                             : QStringLiteral("-")),
                    row.rows, row.peakKiB / 1024);
    }
    // Flushed after each row, so the table grows while later actions run, even when stdout is a
    // pipe.
    std::fflush(stdout);
}

QString databaseOf(const BenchSize &size, const QString &dataFolder)
{
    // Named by schema version: a file of an older schema would be upgraded on every
    // run's copy, and a newer program's file refused by an older one.
    const QString path = QDir(dataFolder).filePath(
        QStringLiteral("%1-v%2.sqlite").arg(size.name).arg(Schema::kVersion));
    // An existing file of this size and schema is reused; it is generated only when missing.
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "Generating the %s database in %s ...\n", qPrintable(size.name), qPrintable(path));
        QElapsedTimer timer;
        timer.start();
        QDir().mkpath(dataFolder);
        writeBenchDatabase(path, size);
        std::fprintf(stderr, "  done in %.1f s\n", double(timer.elapsed()) / 1000.0);
    }
    return path;
}

// One floor run: the action's own, or a bare scan of the largest table it reads.
double floorMs(const BenchAction &action, BenchContext &context, sqlite3 *db)
{
    if (action.floor) {
        QElapsedTimer timer;
        timer.start();
        action.floor(context);
        return double(timer.nsecsElapsed()) / 1e6;
    }
    QString largest;
    qint64 most = -1;
    for (const QString &table : action.tables) {
        const qint64 rows = rowCount(db, table);
        // Strict comparison: the first of equally large tables wins, and a table whose count
        // failed (-1) is never picked.
        if (rows > most) {
            most = rows;
            largest = table;
        }
    }
    return bareScanMs(db, largest);
}

Row measure(const BenchAction &action, BenchContext &context, sqlite3 *db)
{
    Row row{context.size.name, action.name, {}, 0, 0, 0, {}};
    try {
        openBenchConnection(context);
        if (action.prepare)
            action.prepare(context);
        // Cleared after prepare, so messages shown while preparing do not fail the action.
        benchMessages().clear();
        action.run(context);  // warms the cache as a user's second use would
        std::vector<double> times;
        for (int run = 0; run < action.runs; ++run) {
            resetPeakMemory();
            // Reset before each run, so an action that sets measuredMs reports its own figure and
            // any other action reports the elapsed time. For example, a run that takes 900 ms but
            // held the loop at most 40 ms records 40.
            context.measuredMs = -1;
            QElapsedTimer timer;
            timer.start();
            row.rows = action.run(context);
            const double elapsed = double(timer.nsecsElapsed()) / 1e6;
            times.push_back(context.measuredMs >= 0 ? context.measuredMs : elapsed);
            // Keeps the highest peak over all runs, not the last run's.
            row.peakKiB = qMax(row.peakKiB, peakMemoryKiB());
            // Events left by this run are handled outside its timing, not inside the next run's.
            settleEvents();
        }
        row.time = summarise(times);
        // Only the first message is reported, with its whitespace collapsed so it fits on one
        // table line.
        if (!benchMessages().isEmpty())
            row.failure = benchMessages().first().simplified();

        std::vector<double> floors;
        // At least three floor runs, or half the timed runs when that is more: 7 runs give 3
        // floors, and 10 give 5.
        for (int run = 0; run < qMax(3, action.runs / 2); ++run)
            floors.push_back(floorMs(action, context, db));
        row.floor = summarise(floors).median;
    } catch (const std::exception &error) {
        row.failure = QString::fromUtf8(error.what());
    }
    // Reached after an exception too, so services an action replaced in prepare are put back.
    if (action.finish)
        action.finish(context);
    return row;
}

} // namespace

int registerBenchAction(const BenchAction &action)
{
    actions().push_back(action);
    // Returns the count so far, which lets a file register from a static int's initialiser.
    return int(actions().size());
}

QStringList &benchMessages()
{
    static QStringList shown;
    return shown;
}

void settleEvents()
{
    // Deferred deletes are sent first because processEvents alone leaves deleteLater deletions
    // pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void openBenchConnection(const BenchContext &context)
{
    OpenConnection(context.databasePath);
    Globals().UserFullName = QStringLiteral("Ada O'Hara");
    Globals().UserIsAdmin = QStringLiteral("yes");
}

int runBenchmarks(const QStringList &sizes, const QString &dataFolder, const QString &only)
{
    installRealServices();
    // Static, so they outlive every action; assigned after installRealServices, they replace only
    // the message and settings services.
    static BenchMessageService messages;
    static BenchSettingsStore settings;
    services().messages = &messages;
    services().settings = &settings;

    std::printf("| Size | Action | Median ms | Worst ms | Floor ms | Ratio | Rows | Peak MiB |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
    int failures = 0;
    for (const QString &sizeName : sizes) {
        // An unknown name comes back with an empty name. The run then stops with 2, after rows of
        // earlier sizes were already printed.
        const BenchSize size = sizeNamed(sizeName);
        if (size.name.isEmpty()) {
            std::fprintf(stderr, "Unknown size '%s' (typical or large)\n", qPrintable(sizeName));
            return 2;
        }
        const QString generated = databaseOf(size, dataFolder);
        for (const BenchAction &action : actions()) {
            if (!only.isEmpty() && !action.name.contains(only, Qt::CaseInsensitive))
                continue;
            // Every action starts from the file as it was generated, never analysed:
            // an earlier action's close would otherwise leave statistics behind.
            QTemporaryDir work(QDir(dataFolder).filePath(QStringLiteral("run-XXXXXX")));
            // The scratch folder and the copy in it are deleted when work goes out of scope at the
            // end of the iteration.
            BenchContext context{size, work.filePath(QStringLiteral("company.sqlite")), work.path()};
            if (!QFile::copy(generated, context.databasePath)) {
                std::fprintf(stderr, "Cannot copy the %s database\n", qPrintable(size.name));
                return 2;
            }
            sqlite3 *db = nullptr;
            // A separate read-only handle on the same copy serves the floor's row counts and bare
            // scans, apart from the program's connection.
            sqlite3_open_v2(QFile::encodeName(context.databasePath).constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr);
            const Row row = measure(action, context, db);
            if (!row.failure.isEmpty())
                ++failures;
            // Clears globals set during the action, such as the user, before the next action opens
            // its own connection.
            resetGlobals();
            settleEvents();
            sqlite3_close(db);
            printRow(row);
        }
    }
    // 0 when every action succeeded, 1 when any failed.
    return failures == 0 ? 0 : 1;
}
