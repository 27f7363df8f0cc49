// The four reports: a year's Display (the statement and the grid's cells alone; and
// through the window: the wait for the first rows, the longest the window is held
// while the rest fills, and the wait until every row is in) and a year's Print with
// the sub-tables.
#include "benchrunner.h"

#include "core/datebox.h"
#include "core/grid.h"
#include "core/recordset.h"
#include "core/services.h"
#include "reports/frmclientbymainttype.h"
#include "reports/rptbillingperformance.h"
#include "reports/rptduebilling.h"
#include "reports/rptduemaintenance.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <memory>

namespace {

// The generated files run up to the day they were made; a year back from today.
DateRange lastYear()
{
    const QDate today = QDate::currentDate();
    return {today.addYears(-1).addDays(1), today};
}

// The fullest lists a user asks for: contracts (all periods but each operation's
// first) and collected bills.
constexpr qint64 kContract = 2;
constexpr qint64 kCollected = 2;

DueMaintenance::Filter maintenanceFilter()
{
    return {lastYear(), kContract};
}
DueBilling::Filter billingFilter(DueBilling::Mode mode)
{
    return {mode, lastYear(), kCollected};
}
BillingPerformance::Filter performanceFilter(std::optional<qint64> status)
{
    return {lastYear(), status, 2};
}

// Registers a print: rows counted before the runs, so the figure is the print's alone.
void registerPrint(const QString &name, const QStringList &tables, std::function<bool()> print,
                   std::function<qint64()> rows)
{
    auto counted = std::make_shared<qint64>(0);
    auto previous = std::make_shared<DesktopService *>(nullptr);
    static NoBrowser noBrowser;
    registerBenchAction({
        .name = name,
        .tables = tables,
        .run = [print, counted](BenchContext &) -> qint64 {
            if (!print())
                benchMessages() << QStringLiteral("Nothing printed");
            return *counted;
        },
        .prepare = [rows, counted, previous](BenchContext &) {
            *counted = rows();
            *previous = services().desktop;
            services().desktop = &noBrowser;
        },
        .finish = [previous](BenchContext &) { services().desktop = *previous; },
        .runs = 3,
    });
}

// What a run of a report window measures after the fields are set.
enum class WindowMeasure {
    FirstScreenful,  // Display clicked until the first rows are painted
    LongestHeld,     // the longest the window is held while the rest fills
    EveryRowIn,      // Display clicked until the last row is in the grid
};

// Each run opens a report window, sets its fields as a user would and presses
// Display; the window is new, as the search's are, so that no run pays for taking
// down the lines the one before left.
template <class Screen>
void registerWindowDisplay(const QString &name, const QStringList &tables, std::function<void(Screen &)> setFields)
{
    static const struct {
        WindowMeasure measure;
        const char *described;
    } kMeasures[] = {{WindowMeasure::FirstScreenful, " (window, first screenful shown)"},
                     {WindowMeasure::LongestHeld, " (window, longest held while the rest fills)"},
                     {WindowMeasure::EveryRowIn, " (window, until every row is in)"}};
    for (const auto &measured : kMeasures) {
        registerBenchAction({
            .name = name + QLatin1String(measured.described),
            .tables = tables,
            .run = [setFields, measure = measured.measure](BenchContext &context) -> qint64 {
                Screen screen;
                screen.show();
                setFields(screen);
                settleEvents();
                auto *grid = screen.template findChild<Grid *>(QStringLiteral("MyGrid"));
                QElapsedTimer timer;
                timer.start();
                screen.template findChild<QPushButton *>(QStringLiteral("Exitbtn"))->click();
                grid->viewport()->repaint();
                if (measure == WindowMeasure::FirstScreenful)
                    context.measuredMs = double(timer.nsecsElapsed()) / 1e6;
                const double held = longestHoldWhile([&screen] { return screen.isFilling(); });
                if (measure == WindowMeasure::LongestHeld)
                    context.measuredMs = held;
                else if (measure == WindowMeasure::EveryRowIn)
                    context.measuredMs = double(timer.nsecsElapsed()) / 1e6;
                return grid->rowCount();
            },
            .runs = 3,
        });
    }
}

void setRange(QWidget &screen)
{
    const DateRange range = lastYear();
    screen.findChild<DateBox *>(QStringLiteral("TXTFromDate"))->setDate(range.from);
    screen.findChild<DateBox *>(QStringLiteral("TXTDueDate"))->setDate(range.to);
}

void chooseCode(QWidget &screen, const QString &list, qint64 id)
{
    auto *box = screen.findChild<QComboBox *>(list);
    box->setCurrentIndex(box->findData(id));
}

const QStringList maintenanceTables{QStringLiteral("MaintenanceD"), QStringLiteral("MaintSPareParts")};
const QStringList billingTables{QStringLiteral("BillingD"), QStringLiteral("BillingFollowup")};

const int maintenance = [] {
    registerBenchAction({
        .name = QStringLiteral("Report maintenance, a year of contracts (statement and cells)"),
        .tables = maintenanceTables,
        .run = [](BenchContext &) -> qint64 { return DueMaintenance::gridLines(maintenanceFilter()).size(); },
        .runs = 3,
    });
    registerWindowDisplay<RptDueMaintenance>(
        QStringLiteral("Report maintenance, a year of contracts"),
        maintenanceTables, [](RptDueMaintenance &screen) {
            setRange(screen);
            chooseCode(screen, QStringLiteral("cmbtype"), kContract);
        });
    registerPrint(QStringLiteral("Report maintenance print, a year of contracts with spare parts"), maintenanceTables,
                  [] { return DueMaintenance::print(maintenanceFilter(), true); },
                  [] { return qint64(DueMaintenance::gridLines(maintenanceFilter()).size()); });
    return 0;
}();

const int billing = [] {
    for (const DueBilling::Mode mode : {DueBilling::Mode::DueDate, DueBilling::Mode::FollowUpDate}) {
        const QString described = mode == DueBilling::Mode::DueDate
                                      ? QStringLiteral("a year of collected bills by due date")
                                      : QStringLiteral("a year of calls on collected bills");
        registerBenchAction({
            .name = QStringLiteral("Report billing, ") + described + QStringLiteral(" (statement and cells)"),
            .tables = billingTables,
            .run = [mode](BenchContext &) -> qint64 { return DueBilling::gridLines(billingFilter(mode)).size(); },
            .runs = 3,
        });
        registerWindowDisplay<RptDueBilling>(
            QStringLiteral("Report billing, ") + described,
            billingTables, [mode](RptDueBilling &screen) {
                setRange(screen);
                chooseCode(screen, QStringLiteral("cmbstatus"), kCollected);
                screen.findChildren<QRadioButton *>(QStringLiteral("optduedate"))
                    .at(mode == DueBilling::Mode::DueDate ? 0 : 1)
                    ->setChecked(true);
            });
        registerPrint(QStringLiteral("Report billing print, ") + described, billingTables,
                      [mode] { return DueBilling::print(billingFilter(mode)); },
                      [mode] { return qint64(DueBilling::gridLines(billingFilter(mode)).size()); });
    }
    return 0;
}();

const int performance = [] {
    registerBenchAction({
        .name = QStringLiteral("Report billing performance, a year, 2 calls or more (statement and cells)"),
        .tables = billingTables,
        .run = [](BenchContext &) -> qint64 {
            return BillingPerformance::gridLines(performanceFilter(kCollected)).size();
        },
        .runs = 3,
    });
    registerWindowDisplay<RptBillingPerformance>(
        QStringLiteral("Report billing performance, a year, 2 calls or more"),
        billingTables, [](RptBillingPerformance &screen) {
            setRange(screen);
            chooseCode(screen, QStringLiteral("cmbstatus"), kCollected);
            screen.findChild<QComboBox *>(QStringLiteral("CmbNumber"))->setEditText(QStringLiteral("2"));
        });
    registerPrint(QStringLiteral("Report billing performance print, a year, 2 calls or more"), billingTables,
                  [] { return BillingPerformance::print(performanceFilter(std::nullopt)); },
                  [] { return qint64(BillingPerformance::gridLines(performanceFilter(std::nullopt)).size()); });
    return 0;
}();

const int clientsByType = [] {
    registerPrint(QStringLiteral("Report clients by maintenance type, contracts"),
                  {QStringLiteral("MaintenanceD"), QStringLiteral("Clients")},
                  [] { return ClientsByMaintenanceType::print(kContract, QStringLiteral("Maintenance Contract")); },
                  [] {
                      Recordset clients;
                      OpenRecordset(clients, ClientsByMaintenanceType::statement(kContract), true);
                      return qint64(clients.recordCount());
                  });
    return 0;
}();

} // namespace
