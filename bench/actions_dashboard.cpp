// The status dashboard's ten-second refresh: how long until its figures are shown,
// and how long the window stops answering meanwhile.
#include "benchrunner.h"
#include "dashboardbench.h"

#include "search/frmglobalstatus.h"

#include <QElapsedTimer>
#include <memory>

// Keeps the event loop running while the dashboard reports a refresh, and returns the longest
// single hold of the loop in milliseconds.
double waitForDashboard(FrmGlobalStatus &status)
{
    return longestHoldWhile([&status] { return status.isRefreshing(); });
}

namespace {

// The one dashboard shared by both refresh actions. It is created by prepare and reset by finish,
// so a run can only dereference it between those two calls.
std::unique_ptr<FrmGlobalStatus> dashboard;

void openDashboard(BenchContext &)
{
    dashboard = std::make_unique<FrmGlobalStatus>();
    // Waits out the opening refresh so that each run times a later refresh alone.
    waitForDashboard(*dashboard);
}

void closeDashboard(BenchContext &)
{
    dashboard.reset();
}

qint64 rowsCounted(const BenchContext &context)
{
    return context.size.bills + context.size.maintenanceLines;
}

const int dashboardRefresh = registerBenchAction({
    .name = QStringLiteral("Dashboard refresh (until the figures are shown)"),
    .tables = {QStringLiteral("BillingD"), QStringLiteral("MaintenanceD")},
    .run = [](BenchContext &context) {
        dashboard->GlobalCalc();
        waitForDashboard(*dashboard);
        return rowsCounted(context);
    },
    .prepare = openDashboard,
    .finish = closeDashboard,
});

const int dashboardHold = registerBenchAction({
    .name = QStringLiteral("Dashboard refresh (longest the window is held)"),
    .tables = {QStringLiteral("BillingD"), QStringLiteral("MaintenanceD")},
    .run = [](BenchContext &context) {
        QElapsedTimer held;
        held.start();
        dashboard->GlobalCalc();
        // The time GlobalCalc itself keeps the caller before returning.
        const double starting = double(held.nsecsElapsed()) / 1e6;
        // The measure is the larger of the two. For example, a 3 ms start and a 40 ms longest hold
        // give 40.
        context.measuredMs = qMax(starting, waitForDashboard(*dashboard));
        return rowsCounted(context);
    },
    .prepare = openDashboard,
    .finish = closeDashboard,
});

} // namespace
