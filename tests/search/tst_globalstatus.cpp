/*
 * Tests the global status dashboard against a new database for each test function. Each test fills
 * bills and maintenance lines through the test database and sets the fake clock. It then builds
 * the form, waits for its background run to emit refreshed, and reads labels and grid cells by
 * object name. Other tests cover the ten-second timer, the StatusFormShown flag, ticks dropped
 * while a run is busy, windows closed mid-run, a swapped shared connection and failing queries.
 * One test checks that dashboardByTypeSql returns the same rows as the quoted statement over
 * several fixtures.
 */
#include "app/mainwindow.h"
#include "core/globals.h"
#include "core/grid.h"
#include "core/recordset.h"
#include "search/frmglobalstatus.h"
#include "support/databasetest.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// The grid's statement as first written: the latest line of each operation found
// again for every line of the table.
const QString kQuotedByType =
    QStringLiteral(" select top 2 code,id, ") +
    QStringLiteral(" (select count(*) from MaintenanceD where MaintenanceD.type=MaintenanceType.id and "
                   "MaintenanceD.line=(select max(a.line) from MaintenanceD as a where "
                   "a.irid=MaintenanceD.irid)) as totcount, ") +
    QStringLiteral(" (select sum(amount) from MaintenanceD where MaintenanceD.type=MaintenanceType.id and "
                   "MaintenanceD.line=(select max(a.line) from MaintenanceD as a where "
                   "a.irid=MaintenanceD.irid)) as totamount ") +
    QStringLiteral(" from MaintenanceType order by code ");

using Fixture = std::function<void(const TestDatabase &, const QDate &)>;

// Renders each row of the four by-type columns as "code|id|totcount|totamount", in the recordset's
// order, so comparing two lists also compares row order. A NULL cell becomes "NULL", which keeps
// an empty sum apart from zero.
QStringList rawRows(const QString &sql)
{
    QStringList rows;
    Recordset rs;
    openRecordset(rs, DbConnection(), sql, true);
    for (; !rs.atEof(); rs.moveNext()) {
        QStringList cells;
        for (const char *column : {"code", "id", "totcount", "totamount"})
            cells << (rs.isNull(QLatin1String(column)) ? QStringLiteral("NULL")
                                                       : rs.value(QLatin1String(column)).toString());
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

// Registering the metatype lets QTest::addColumn<Fixture> carry a lambda as test data.
Q_DECLARE_METATYPE(Fixture)

class TestGlobalStatus : public DatabaseTest {
    Q_OBJECT

private:
    // A missing label returns a marker text instead of crashing, so QCOMPARE names the absent
    // widget in its failure output.
    static QString label(const QWidget &screen, const char *name)
    {
        const auto *found = screen.findChild<QLabel *>(QLatin1String(name));
        return found ? found->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    // Row 0 is the heading row, so the first entry is always the column titles; only the first
    // three columns are read.
    static QStringList gridRows(const QWidget &screen)
    {
        const auto *grid = screen.findChild<Grid *>(QStringLiteral("MyGrid"));
        QStringList rows;
        for (int row = 0; row < grid->rows(); ++row)
            rows << QStringList{grid->textMatrix(row, 0), grid->textMatrix(row, 1), grid->textMatrix(row, 2)}.join(u'|');
        return rows;
    }

    // The figures are read in the background; this waits until a run has ended.
    // The bound only keeps a broken build from hanging; a run takes milliseconds.
    static bool refreshed(FrmGlobalStatus &status)
    {
        // The spy records only emissions after it exists, so this catches the end of a run that is
        // still going or that starts later.
        QSignalSpy ended(&status, &FrmGlobalStatus::refreshed);
        return ended.wait(60000);
    }
    static void tick(FrmGlobalStatus &status)
    {
        // Invoking timeout directly runs the form's timer slot at once, without waiting for the
        // real interval.
        QMetaObject::invokeMethod(status.findChild<QTimer *>(QStringLiteral("Timer1")), "timeout");
    }

private Q_SLOTS:
    // Every test function gets its own database, fakes and shared connection, and cleanup resets
    // the globals.
    void init() { openDatabase(); }
    void cleanup() { closeDatabase(); }

    // With no lines, each type's sum is empty while its count is 0, and no error box may appear.
    void emptyDatabaseShowsZeroes()
    {
        FrmGlobalStatus status;
        QVERIFY(refreshed(status));
        QCOMPARE(label(status, "lblOT"), QStringLiteral("Total #:0 - Total Amount:0.00"));
        QCOMPARE(label(status, "LBLundb"), QStringLiteral("Total #:0 - Total Amount:0.00"));
        QCOMPARE(label(status, "lblundergarentee"), QStringLiteral("0"));
        QCOMPARE(label(status, "lblExpieredMaintenance"), QStringLiteral("0"));
        QCOMPARE(gridRows(status), (QStringList{QStringLiteral("Type Name|Total Number|Total Amount"),
                                                QStringLiteral("Maintenance Contract|0|"),
                                                QStringLiteral("Under Guarantee|0|")}));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // Each date is used as the fake "today", and every bill and period below is placed relative to
    // it.
    void figuresFollowTheBillsAndPeriods_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("day above 12") << QDate(2026, 12, 13);
        // Day and month could swap: the bill due tomorrow must still not count as due.
        QTest::newRow("day and month both below 13") << QDate(2026, 2, 3);
        // On 31 January, tomorrow falls in another month, so a comparison done on day numbers
        // alone would go wrong.
        QTest::newRow("last day of a month") << QDate(2026, 1, 31);
    }
    void figuresFollowTheBillsAndPeriods()
    {
        QFETCH(QDate, today);
        // The form reads its "today" from the fake clock, which makes the due and ended cases
        // exact.
        m_fakes->clock.date = today;
        Globals().AppCurrency = QStringLiteral("EUR");
        const int client = m_db->addClient(QStringLiteral("C"));
        const int item = m_db->addItem(QStringLiteral("I"));
        const int first = m_db->addOperation(client, item);
        const int second = m_db->addOperation(client, item);
        const int third = m_db->addOperation(client, item);
        m_db->addBill(first, 1, 1, 100.10, today);                 // due today: due
        m_db->addBill(first, 2, 1, 50.20, today.addDays(1));       // due tomorrow: outstanding only
        m_db->addBill(first, 3, 1, 0.01, today.addYears(-1));      // long overdue
        m_db->addBill(second, 1, 2, 999, today.addDays(-3));       // collected
        m_db->addBill(second, 2, QVariant(), 77, today.addDays(-3)); // no status: in no figure
        // first: line 1 guarantee then line 2 contract, both ended; only line 2 is current.
        m_db->addMaintenance(first, 1, 1, 10, today.addYears(-2), today.addYears(-1));
        m_db->addMaintenance(first, 2, 2, 20.5, today.addYears(-1), today);
        // second: one guarantee running on.
        m_db->addMaintenance(second, 1, 1, 30, today.addYears(-1), today.addDays(1));
        // third: a period without a type is counted nowhere.
        m_db->addMaintenance(third, 1, QVariant(), 40, today.addYears(-1), today.addDays(-1));
        // Un-collected bills without a due date or an amount: outstanding, never due
        // without a date, and nothing added to a sum without an amount.
        m_db->addBill(third, 1, 1, 5, QDate());
        m_db->addBill(third, 2, 1, 0, today);
        m_db->exec(QStringLiteral("UPDATE BillingD SET Amount = NULL WHERE IRID = ? AND Line = 2"), {third});
        // A contract without an end date never runs out; its latest line counts
        // under its type, adding no amount.
        const int fourth = m_db->addOperation(client, item);
        m_db->addMaintenance(fourth, 1, 2, 0, QDate(), QDate());
        m_db->exec(QStringLiteral("UPDATE MaintenanceD SET Amount = NULL WHERE IRID = ?"), {fourth});

        FrmGlobalStatus status;
        QVERIFY(refreshed(status));
        // Outstanding bills have status 1: 100.10 + 50.20 + 0.01 + 5 + NULL gives 5 bills and
        // 155.31. The collected bill and the bill without a status are left out.
        QCOMPARE(label(status, "lblOT"), QStringLiteral("Total #:5 - Total Amount:155.31"));
        // Due bills are the outstanding ones dated today or earlier: 100.10, 0.01 and the
        // NULL-amount bill give 3 bills and 100.11. The bill due tomorrow and the bill without a
        // date are left out.
        QCOMPARE(label(status, "LBLundb"), QStringLiteral("Total #:3 - Total Amount:100.11"));
        // Only the second operation's latest line is a type 1 period still running; it ends
        // tomorrow.
        QCOMPARE(label(status, "lblundergarentee"), QStringLiteral("1"));
        QCOMPARE(label(status, "lblExpieredMaintenance"), QStringLiteral("1"));
        QCOMPARE(gridRows(status), (QStringList{QStringLiteral("Type Name|Total Number|Total Amount"),
                                                QStringLiteral("Maintenance Contract|2|20.50"),
                                                QStringLiteral("Under Guarantee|1|30.00")}));
        QCOMPARE(label(status, "lblsyscurrency"), QStringLiteral("EUR"));
        QCOMPARE(label(status, "lbldateformat"), QStringLiteral("dd-MM-yyyy"));
    }

    // Each fixture fills the database and receives the fake clock's date; the test then runs both
    // statements on the same data.
    void byTypeStatementGivesTheQuotedRows_data()
    {
        QTest::addColumn<Fixture>("fixture");
        QTest::newRow("no maintenance lines") << Fixture([](const TestDatabase &, const QDate &) {});
        QTest::newRow("operations with and without lines") << Fixture([](const TestDatabase &db, const QDate &day) {
            const int client = db.addClient(QStringLiteral("C"));
            const int item = db.addItem(QStringLiteral("I"));
            db.addOperation(client, item);
            const int lined = db.addOperation(client, item);
            db.addOperation(client, item);
            db.addMaintenance(lined, 1, 1, 10.1, day.addYears(-1), day);
            db.addMaintenance(lined, 2, 2, 20.2, day, day.addYears(1));
        });
        QTest::newRow("NULL amounts and types") << Fixture([](const TestDatabase &db, const QDate &day) {
            const int client = db.addClient(QStringLiteral("C"));
            const int item = db.addItem(QStringLiteral("I"));
            const int first = db.addOperation(client, item);
            const int second = db.addOperation(client, item);
            const int third = db.addOperation(client, item);
            db.addMaintenance(first, 1, 1, 0, day, day);
            db.addMaintenance(second, 1, 1, 0, day, day);
            db.addMaintenance(second, 2, 2, 0, day, day);
            db.addMaintenance(third, 1, 2, 5, day, day);
            db.addMaintenance(third, 2, QVariant(), 6, day, day);  // latest without a type
            db.exec(QStringLiteral("UPDATE MaintenanceD SET Amount = NULL WHERE Amount = 0"));
        });
        QTest::newRow("ties on the latest line") << Fixture([](const TestDatabase &db, const QDate &day) {
            const int client = db.addClient(QStringLiteral("C"));
            const int item = db.addItem(QStringLiteral("I"));
            const int first = db.addOperation(client, item);
            const int second = db.addOperation(client, item);
            db.addMaintenance(first, 1, 1, 1.1, day, day);
            db.addMaintenance(first, 3, 2, 2.2, day, day);
            db.addMaintenance(first, 3, 2, 3.3, day, day);
            db.addMaintenance(first, 3, 1, 4.4, day, day);
            db.addMaintenance(second, 2, 2, 0.1, day, day);
            db.addMaintenance(second, 2, 2, 0.2, day, day);
        });
        QTest::newRow("lines without a number") << Fixture([](const TestDatabase &db, const QDate &day) {
            const int client = db.addClient(QStringLiteral("C"));
            const int item = db.addItem(QStringLiteral("I"));
            const int unnumbered = db.addOperation(client, item);
            const int mixed = db.addOperation(client, item);
            db.addMaintenance(unnumbered, 1, 1, 7, day, day);
            db.addMaintenance(mixed, 1, 2, 8, day, day);
            db.addMaintenance(mixed, 2, 1, 9, day, day);
            db.exec(QStringLiteral("UPDATE MaintenanceD SET Line = NULL WHERE IRID = ? OR (IRID = ? AND Line = 2)"),
                    {unnumbered, mixed});
        });
        // With top 2 ordered by code, which two types appear depends on how the codes that differ
        // only in case sort. Type 9 has no MaintenanceType row and so appears in no row.
        QTest::newRow("three types, two codes alike") << Fixture([](const TestDatabase &db, const QDate &day) {
            db.exec(QStringLiteral("INSERT INTO MaintenanceType (code) VALUES ('maintenance contract')"));
            const int added = db.scalar(QStringLiteral("SELECT max(id) FROM MaintenanceType")).toInt();
            const int client = db.addClient(QStringLiteral("C"));
            const int item = db.addItem(QStringLiteral("I"));
            db.addMaintenance(db.addOperation(client, item), 1, added, 9.99, day, day);
            db.addMaintenance(db.addOperation(client, item), 1, 2, 1, day, day);
            db.addMaintenance(db.addOperation(client, item), 4, 9, 1, day, day);  // type no row names
        });
    }
    void byTypeStatementGivesTheQuotedRows()
    {
        QFETCH(Fixture, fixture);
        fixture(*m_db, m_fakes->clock.date);
        // Both sides read the same database through the shared connection; any difference in rows,
        // order or NULLs fails the test.
        QCOMPARE(rawRows(dashboardByTypeSql()), rawRows(kQuotedByType));
    }

    // 'Annual Service' sorts before both seeded codes, so with only two rows shown 'Under
    // Guarantee' drops out of the grid.
    void onlyTheFirstTwoTypesByCodeAreShown()
    {
        m_db->exec(QStringLiteral("INSERT INTO MaintenanceType (code) VALUES ('Annual Service')"));
        FrmGlobalStatus status;
        QVERIFY(refreshed(status));
        QCOMPARE(gridRows(status), (QStringList{QStringLiteral("Type Name|Total Number|Total Amount"),
                                                QStringLiteral("Annual Service|0|"),
                                                QStringLiteral("Maintenance Contract|0|")}));
    }

    void timerRecomputesAndClosingClearsTheFlag()
    {
        // The form is made on the heap so the test can delete it and then check that the flag is
        // cleared.
        auto *status = new FrmGlobalStatus;
        QVERIFY(Globals().StatusFormShown);
        auto *timer = status->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 10000);
        QVERIFY(refreshed(*status));
        const int client = m_db->addClient(QStringLiteral("C"));
        m_db->addBill(m_db->addOperation(client, m_db->addItem(QStringLiteral("I"))), 1, 1, 5, m_fakes->clock.date);
        // A bill added after a run stays unseen until the next run, because the labels are not
        // read live.
        QCOMPARE(label(*status, "lblOT"), QStringLiteral("Total #:0 - Total Amount:0.00"));
        tick(*status);
        QVERIFY(refreshed(*status));
        QCOMPARE(label(*status, "lblOT"), QStringLiteral("Total #:1 - Total Amount:5.00"));
        delete status;
        QVERIFY(!Globals().StatusFormShown);
    }

    void tickWhileReadingStartsNoSecondRun()
    {
        FrmGlobalStatus status;
        // The run starts in the constructor, so the form is already busy here.
        QVERIFY(status.isRefreshing());
        tick(status);
        status.GlobalCalc();
        QSignalSpy ended(&status, &FrmGlobalStatus::refreshed);
        QVERIFY(ended.wait(60000));
        // The ticks during the run were dropped, not queued behind it.
        QVERIFY(!status.isRefreshing());
        QCoreApplication::processEvents();
        // After the events are processed, still only one refreshed signal has been emitted: the
        // tick and the direct GlobalCalc started nothing.
        QCOMPARE(ended.size(), 1);
    }

    void closingWhileReadingIsSafe()
    {
        auto *status = new FrmGlobalStatus;
        QVERIFY(status->isRefreshing());
        // Deleting the form while its background read is still busy is the case under test.
        delete status;
        // Nothing of the run that was cut short may reach the window that is gone.
        QCoreApplication::processEvents();
        QVERIFY(!Globals().StatusFormShown);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void closingOrExitingDuringARefreshInTheMainWindow_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::newRow("dashboard closed") << false;
        QTest::newRow("main window closed") << true;
    }
    void closingOrExitingDuringARefreshInTheMainWindow()
    {
        QFETCH(bool, exit);
        // The main window is owned by a unique_ptr so the exit branch can destroy it while the
        // dashboard's run is in flight.
        auto window = std::make_unique<MainWindow>();
        window->resize(1000, 700);
        window->show();
        window->openGlobalStatus();
        auto *status = window->findChild<FrmGlobalStatus *>();
        QVERIFY(status && status->isRefreshing());
        if (exit) {
            window->close();
            window.reset();
        } else {
            // Closing the MDI subwindow that holds the dashboard leaves the main window alive.
            window->mdiArea()->subWindowList().constFirst()->close();
        }
        // Closed widgets may be deleted later, so posted deferred deletes run here before the
        // checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(!Globals().StatusFormShown);
        QVERIFY(m_fakes->messages.shown.isEmpty());
        // Only in the branch that kept the main window does a second dashboard open, and it must
        // complete a run.
        if (window) {
            // The menu opens a new dashboard, which shows its figures.
            window->openGlobalStatus();
            QVERIFY(refreshed(*window->findChild<FrmGlobalStatus *>()));
        }
    }

    void logOnDuringReadingShowsTheNewFile()
    {
        FrmGlobalStatus status;
        // Another file with one outstanding bill replaces the shared connection
        // before the first file's figures arrive.
        TestDatabase other(m_fakes->appFolder(), QStringLiteral("other"));
        const int client = other.addClient(QStringLiteral("C"));
        other.addBill(other.addOperation(client, other.addItem(QStringLiteral("I"))), 1, 1, 7, m_fakes->clock.date);
        other.connectShared();
        QVERIFY(refreshed(status));
        // The expected figures are the other file's single 7.00 bill, which shows the run that
        // ends reports what the shared connection holds now.
        QCOMPARE(label(status, "lblOT"), QStringLiteral("Total #:1 - Total Amount:7.00"));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void tickDuringAnErrorMessageWaits()
    {
        FrmGlobalStatus status;
        QVERIFY(refreshed(status));
        m_db->exec(QStringLiteral("ALTER TABLE BillingD RENAME TO BillingGone"));
        int ticks = 0;
        // A renamed table makes the read fail. Each error box then ticks the timer, at most three
        // times, to imitate ticks arriving while a box is open.
        m_fakes->messages.onShow = [&](const RecordedMessage &) {
            // The timer fires while the user still looks at the box.
            if (ticks++ < 3)
                tick(status);
        };
        status.GlobalCalc();
        QVERIFY(refreshed(status));
        // The ticks fired while the boxes were showing started no run, so the failed run produced
        // only its two messages.
        QCOMPARE(m_fakes->messages.shown.size(), 2);
        QVERIFY(m_fakes->messages.texts().at(1).startsWith(QStringLiteral("Cannot continue this operation at this time,")));
        QVERIFY(!status.isRefreshing());
        // Once the box is answered, the next tick tries again.
        m_fakes->messages.onShow = nullptr;
        tick(status);
        QVERIFY(refreshed(status));
        // One more tick makes one more failing run, which adds two more messages for a total of
        // four.
        QCOMPARE(m_fakes->messages.shown.size(), 4);
    }

    void failingQueryKeepsEarlierFigures()
    {
        FrmGlobalStatus status;
        QVERIFY(refreshed(status));
        m_db->exec(QStringLiteral("ALTER TABLE MaintenanceD RENAME TO MaintenanceGone"));
        // With MaintenanceD gone, the run fails and the labels keep the values from the first run.
        status.GlobalCalc();
        QVERIFY(refreshed(status));
        QCOMPARE(label(status, "lblOT"), QStringLiteral("Total #:0 - Total Amount:0.00"));
        QCOMPARE(label(status, "lblundergarentee"), QStringLiteral("0"));
        // The open message, then the trap's message; nothing more.
        QCOMPARE(m_fakes->messages.shown.size(), 2);
        QVERIFY(m_fakes->messages.texts().at(0).startsWith(QStringLiteral("An error occured while opening the connection:")));
        QVERIFY(m_fakes->messages.texts().at(1).startsWith(QStringLiteral("Cannot continue this operation at this time,")));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot in order.
QTEST_MAIN(TestGlobalStatus)
#include "tst_globalstatus.moc"
