#pragma once

#include "largedb.h"

#include "core/services.h"

#include <QString>
#include <QStringList>
#include <functional>

// What an action runs against: one generated database of one size.
struct BenchContext {
    BenchSize size;
    QString databasePath;
    QString workFolder;  // scratch files of this size, removed after the run
    // Set by an action whose figure is not its own duration (how long the window
    // was held, say); otherwise the runner times the whole run.
    double measuredMs = -1;
};

// One user action, measured by the database work behind it through the code its
// screen runs. Each action registers itself once (see BENCH_ACTION); the runner
// times it at every size, beside its floor. A file of actions registers each with
//     static const int clientShown = registerBenchAction({.name = ..., .tables = ..., .run = ...});
struct BenchAction {
    QString name;
    // Tables the action reads; the floor is a bare full scan of the one with the most rows.
    QStringList tables;
    // The action itself; returns the rows involved (what the action read or wrote).
    std::function<qint64(BenchContext &)> run;
    // Untimed, once per size before the runs, with the shared connection open
    // (generating an input file, opening a window to refresh).
    std::function<void(BenchContext &)> prepare = {};
    // Untimed, after the runs, before the connection closes.
    std::function<void(BenchContext &)> finish = {};
    // A floor of the action's own, for an action that reads no table of the database.
    std::function<void(BenchContext &)> floor = {};
    int runs = 7;
};

int registerBenchAction(const BenchAction &action);

// The shared connection onto the context's database, as a log-on leaves it.
void openBenchConnection(const BenchContext &context);
// Lets queued events (results of background work, deferred deletes) run.
void settleEvents();
// Error messages shown during the current run; an action that shows one has failed.
QStringList &benchMessages();

// Stands in for the desktop while a print is timed: the page is written in full,
// only the browser is not opened.
class NoBrowser : public DesktopService {
public:
    void openUrl(const QUrl &) override {}
};

// Runs every registered action at each size and prints the table.
int runBenchmarks(const QStringList &sizes, const QString &dataFolder, const QString &only);
