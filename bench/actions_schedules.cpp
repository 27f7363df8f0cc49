// The maintenance schedule of one operation, opened, saved unchanged and printed.
// Each action gets an operation of its own with the number of periods it names
// (every period with two spare parts), added before the runs and removed after.
#include "benchrunner.h"

#include "core/globals.h"
#include "maintenance/frmmaintenance.h"

#include <QPushButton>
#include <QSqlQuery>

#include <memory>

namespace {

// Each period gets this many spare parts, so a print covers periods × (1 + 2) rows.
constexpr int kPartsPerPeriod = 2;

// An operation of the first client and item category with that many periods.
qint64 addScheduledOperation(int periods)
{
    Connection &db = DbConnection();
    // All the inserts run in one transaction, committed only after the last spare part.
    db.beginTrans();
    // The client and item are the lowest ids in their tables, with zero amount and 'BENCH'
    // references.
    db.executeNative(QStringLiteral("INSERT INTO InvoiceReceipt (ClientID, ItemID, InvoiveRef, ReceiptRef, Amount, "
                                    "CreationDate) VALUES ((SELECT min(id) FROM Clients), (SELECT min(id) FROM item), "
                                    "'BENCH', 'BENCH', 0, '2024-01-01')"));
    QSqlQuery added = db.queryNative(QStringLiteral("SELECT max(id) FROM InvoiceReceipt"));
    // The highest id is taken as the row just inserted. If the query returns no row, the id is 0.
    const qint64 id = added.next() ? added.value(0).toLongLong() : 0;
    for (int line = 1; line <= periods; ++line) {
        db.executeNative(QStringLiteral("INSERT INTO MaintenanceD (IRID, Line, Type, Amount, FromDate, ToDate, Remark) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {id, line, 1 + line % 2, 10.5 + line, QStringLiteral("2024-01-01"),
                          QDate(2024, 1, 1).addDays(line).toString(Qt::ISODate), QStringLiteral("period remark")});
        // MID ties each part to its period's line. Prices are 2.25 × part, which gives 2.25 and
        // 4.5.
        for (int part = 1; part <= kPartsPerPeriod; ++part)
            db.executeNative(QStringLiteral("INSERT INTO MaintSPareParts (IRID, MID, Line, ItemID, Price, Remark) "
                                            "VALUES (?, ?, ?, (SELECT min(id) FROM item), ?, 'part remark')"),
                             {id, line, part, 2.25 * part});
    }
    db.commitTrans();
    return id;
}

void removeScheduledOperation(qint64 id)
{
    Connection &db = DbConnection();
    // Spare parts are deleted before periods, and both before the operation row. This runs without
    // a transaction.
    for (const char *table : {"MaintSPareParts", "MaintenanceD"})
        db.executeNative(QStringLiteral("DELETE FROM %1 WHERE IRID = ?").arg(QLatin1String(table)), {id});
    db.executeNative(QStringLiteral("DELETE FROM InvoiceReceipt WHERE id = ?"), {id});
}

// One per action, shared through a shared_ptr by that action's prepare, run and finish.
struct Schedule {
    qint64 operation = 0;
    DesktopService *previousDesktop = nullptr;
};

void click(const QWidget &screen, const char *button)
{
    screen.findChild<QPushButton *>(QLatin1String(button))->click();
}

qint64 lines(const FrmMaintenance &screen)
{
    return screen.grid()->rows() - 1;
}

// The untimed set-up of one action: its own operation, and no browser for prints.
BenchAction withSchedule(int periods, const QString &name, const std::function<qint64(qint64 operation)> &run)
{
    static NoBrowser noBrowser;
    auto schedule = std::make_shared<Schedule>();
    BenchAction action{.name = name,
                       .tables = {QStringLiteral("MaintenanceD"), QStringLiteral("MaintSPareParts")},
                       .run = {}};
    // The operation is read at call time, so each run sees the id that prepare stored.
    action.run = [schedule, run](BenchContext &) { return run(schedule->operation); };
    action.prepare = [schedule, periods](BenchContext &) {
        schedule->operation = addScheduledOperation(periods);
        schedule->previousDesktop = services().desktop;
        // Prints open no browser while the action runs. The previous service is kept for finish to
        // restore.
        services().desktop = &noBrowser;
    };
    action.finish = [schedule](BenchContext &) {
        // The desktop service is restored first, and then the operation added by prepare is
        // removed.
        services().desktop = schedule->previousDesktop;
        removeScheduledOperation(schedule->operation);
    };
    return action;
}

const int schedules = [] {
    // This registers two shown-and-saved actions, one with 5 periods and one with 500.
    for (int periods : {5, 500}) {
        registerBenchAction(withSchedule(
            periods, QStringLiteral("Maintenance schedule shown and saved (%1 periods)").arg(periods),
            [periods](qint64 operation) -> qint64 {
                FrmMaintenance screen;
                screen.receive(ScheduleHandOver{operation, 0, 0});
                screen.show();
                click(screen, "Editbtn");
                // A mismatch is logged rather than thrown, and the run still returns the lines it
                // counted.
                if (lines(screen) != periods)
                    benchMessages() << QStringLiteral("The schedule did not show its periods");
                return lines(screen);
            }));
    }
    const int periods = 500;
    registerBenchAction(withSchedule(
        periods,
        QStringLiteral("Maintenance schedule printed (%1 periods, %2 spare parts)").arg(periods).arg(periods * kPartsPerPeriod),
        [](qint64 operation) -> qint64 {
            // The print clicks Command2 without showing the screen. It returns a fixed count
            // rather than one read back, which for 500 periods is 500 × 3 = 1500.
            FrmMaintenance screen;
            screen.receive(ScheduleHandOver{operation, 0, 0});
            click(screen, "Command2");
            return qint64(periods) * (1 + kPartsPerPeriod);
        }));
    return 0;
}();

} // namespace
