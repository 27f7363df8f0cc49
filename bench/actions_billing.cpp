// The billing schedule of one operation: shown and saved unchanged, and printed with
// the follow-up history of every bill.
#include "benchrunner.h"

#include "billing/frmbilling.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/grid.h"
#include "core/handover.h"

#include <QPushButton>
#include <QSqlQuery>
#include <QVariant>

#include <memory>

namespace {

// Calls on each bill, as a bill chased twice before it was paid.
constexpr int kCallsPerBill = 2;

// A new operation of the busiest client with that many bills, each with its calls,
// written before the runs so that the generated operations keep their own schedules.
qint64 addSchedule(int bills)
{
    Connection &db = DbConnection();
    db.beginTrans();
    db.executeNative(QStringLiteral("INSERT INTO InvoiceReceipt (ClientID, ItemID, OriginalItemNameRef, InvoiveRef, "
                                    "ReceiptRef, CreationDate, Amount) VALUES (1, 1, 'SN-1', 'INV-1', 'REC-1', "
                                    "'2024-01-01', 100)"));
    QSqlQuery last = db.queryNative(QStringLiteral("SELECT max(id) FROM InvoiceReceipt"));
    last.next();
    const qint64 operation = last.value(0).toLongLong();
    for (int line = 1; line <= bills; ++line) {
        db.executeNative(QStringLiteral("INSERT INTO BillingD (IRID, Line, status, Amount, DueDate, Remark) "
                                        "VALUES (?, ?, ?, ?, ?, ?)"),
                         {operation, line, line % 2 + 1, 100 + line, QStringLiteral("2024-06-01"),
                          QStringLiteral("Bill %1").arg(line)});
        for (int call = 1; call <= kCallsPerBill; ++call)
            db.executeNative(QStringLiteral("INSERT INTO BillingFollowup (IRID, BID, Line, CreationDate, "
                                            "FollowUpDate, Remark) VALUES (?, ?, ?, ?, ?, ?)"),
                             {operation, line, call, QStringLiteral("2024-06-02"), QStringLiteral("2024-06-09"),
                              QStringLiteral("Promised to pay")});
    }
    db.commitTrans();
    return operation;
}

void click(const QWidget &screen, const char *button)
{
    screen.findChild<QPushButton *>(QLatin1String(button))->click();
}

// Each size's schedule, made once before its runs.
struct ScheduleBench {
    int bills = 0;
    qint64 operation = 0;
    std::unique_ptr<frmBilling> screen;  // the print's window, shown before the runs
};

ScheduleBench fiveBills{.bills = 5, .operation = 0, .screen = {}};
ScheduleBench fiveHundredBills{.bills = 500, .operation = 0, .screen = {}};

std::unique_ptr<frmBilling> showSchedule(qint64 operation)
{
    auto screen = std::make_unique<frmBilling>();
    screen->receive(ScheduleHandOver{operation, 1, 1});
    screen->show();
    return screen;
}

qint64 linesShown(const frmBilling &screen, const ScheduleBench &bench)
{
    const int lines = screen.findChild<Grid *>(QStringLiteral("MGrid"))->rows() - 1;
    if (lines != bench.bills)
        benchMessages() << QStringLiteral("The schedule showed %1 of its %2 bills").arg(lines).arg(bench.bills);
    return lines;
}

// Opened on the operation (its header, statuses and bills read), then saved unchanged.
void registerShownAndSaved(ScheduleBench &bench)
{
    registerBenchAction({
        .name = QStringLiteral("Billing schedule shown and saved, %1 bills").arg(bench.bills),
        .tables = {QStringLiteral("BillingD"), QStringLiteral("BillingFollowup")},
        .run = [&bench](BenchContext &) -> qint64 {
            std::unique_ptr<frmBilling> screen = showSchedule(bench.operation);
            click(*screen, "Editbtn");
            return linesShown(*screen, bench);
        },
        .prepare = [&bench](BenchContext &) { bench.operation = addSchedule(bench.bills); },
    });
}

// The page of the bills with the follow-up history under each.
void registerPrint(ScheduleBench &bench)
{
    static NoBrowser noBrowser;
    static DesktopService *previous = nullptr;
    registerBenchAction({
        .name = QStringLiteral("Billing schedule print, %1 bills with %2 calls each").arg(bench.bills).arg(kCallsPerBill),
        .tables = {QStringLiteral("BillingD"), QStringLiteral("BillingFollowup")},
        .run = [&bench](BenchContext &) -> qint64 {
            click(*bench.screen, "Command2");
            return qint64(bench.bills) * (1 + kCallsPerBill);
        },
        .prepare =
            [&bench](BenchContext &) {
                bench.operation = addSchedule(bench.bills);
                bench.screen = showSchedule(bench.operation);
                previous = services().desktop;
                services().desktop = &noBrowser;
            },
        .finish =
            [&bench](BenchContext &) {
                bench.screen.reset();
                services().desktop = previous;
            },
    });
}

const int registered = [] {
    registerShownAndSaved(fiveBills);
    registerShownAndSaved(fiveHundredBills);
    registerPrint(fiveBills);
    registerPrint(fiveHundredBills);
    return 0;
}();

} // namespace
