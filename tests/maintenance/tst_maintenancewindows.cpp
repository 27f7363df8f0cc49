// The maintenance schedule and its one spare-parts window inside the real main
// window: opened from the operation screen, F3 on a period, closed and opened again,
// and the schedule reading its lines again when it comes back to the front.

#include "maintenance/frmmaintenance.h"
#include "maintenance/frmspareparts.h"
#include "operations/frmoperation.h"
#include "support/detailgridharness.h"
#include "support/mainwindowtest.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

using namespace ScreenHarness;
using namespace DetailGridHarness;

class TestMaintenanceWindows : public MainWindowTest {
    Q_OBJECT

private:
    // The schedule of the operation the operation screen shows, opened by its button.
    FrmMaintenance *openSchedule()
    {
        // The schedule is reached as a user reaches it: the menu action opens the operation
        // screen, NextBtn moves it to the next operation, and cmdMaintenance opens the schedule
        // for the operation then shown.
        m_window->findChild<QAction *>(QStringLiteral("mnuOperationCreation"))->trigger();
        settle();
        FrmOperation *operation = activeScreen<FrmOperation>();
        // Returning null leaves the failure to each test's own QVERIFY instead of crashing inside
        // this helper.
        if (!operation)
            return nullptr;
        click(operation, QStringLiteral("NextBtn"));
        click(operation, QStringLiteral("cmdMaintenance"));
        settle();
        return activeScreen<FrmMaintenance>();
    }

    // Ids handed back by the test database in init; the tests compare screen labels and grid cells
    // with them.
    int m_client = 0;
    int m_item = 0;
    int m_spare = 0;
    int m_operation = 0;

private Q_SLOTS:
    void init()
    {
        QVERIFY(openMainWindow());
        m_client = m_db->addClient(QStringLiteral("Acme Ltd"));
        m_item = m_db->addItem(QStringLiteral("Boiler"));
        m_spare = m_db->addItem(QStringLiteral("Valve"), true);
        // A first operation without maintenance lines comes before m_operation, which is why
        // openSchedule presses NextBtn before asking for the schedule.
        m_db->addOperation(m_client, m_item);
        m_operation = m_db->addOperation(m_client, m_item, 0, QStringLiteral("INV-2"));
        // Period 1 has type 1 and shows as Under Guarantee, period 2 has type 2 and shows as
        // Maintenance Contract; the grid shows amounts with two decimals and dates as dd-MM-yyyy.
        m_db->addMaintenance(m_operation, 1, 1, 10, QDate(2024, 1, 1), QDate(2024, 12, 31));
        m_db->addMaintenance(m_operation, 2, 2, 20, QDate(2025, 1, 1), QDate(2025, 12, 31));
        // One spare part, on period 2 only, so period 2's row reads # Used:1 and period 1's row
        // reads # Used:0.
        m_db->addSparePart(m_operation, 2, 1, m_spare, 4);
    }
    void cleanup() { closeMainWindow(); }

    void operationButtonOpensTheScheduleOnItsOperation()
    {
        FrmMaintenance *schedule = openSchedule();
        QVERIFY(schedule);
        QCOMPARE(schedule->windowTitle(), QStringLiteral("Maintenance MGT"));
        QCOMPARE(label(schedule, QStringLiteral("lblinvoicebillingID")), QString::number(m_operation));
        QCOMPARE(label(schedule, QStringLiteral("lblclientid")), QString::number(m_client));
        QCOMPARE(label(schedule, QStringLiteral("lblitemid")), QString::number(m_item));
        QCOMPARE(text(schedule, QStringLiteral("txtinvoice")), QStringLiteral("INV-2"));
        QCOMPARE(gridRows(grid(schedule)),
                 (QStringList{QStringLiteral("1|Under Guarantee|10.00|01-01-2024|31-12-2024||# Used:0"),
                              QStringLiteral("2|Maintenance Contract|20.00|01-01-2025|31-12-2025||# Used:1")}));
        // The schedule's frame has no title-bar close button, so the test leaves through Exitbtn.
        QVERIFY(!(schedule->subWindow()->windowFlags() & Qt::WindowCloseButtonHint));

        // A QPointer turns null once the subwindow is deleted, so isNull shows that Exit destroyed
        // the frame rather than hiding it.
        QPointer<QMdiSubWindow> frame = schedule->subWindow();
        click(schedule, QStringLiteral("Exitbtn"));
        settle();
        QVERIFY(frame.isNull());
        // An empty list means the fake message service recorded no box at any point in the test.
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void f3OpensTheOneSparePartsWindowOnTheChosenPeriod()
    {
        FrmMaintenance *schedule = openSchedule();
        QVERIFY(schedule);
        // F3 on grid row 2, the 2025 period, opens spare parts for that period: lblMID reads 2 and
        // the one grid row lists Valve, quantity 4, with the spare's item id in the last column.
        pressKey(schedule, 2, Qt::Key_F3);
        settle();
        auto *parts = activeScreen<FrmSpareParts>();
        QVERIFY(parts);
        QCOMPARE(label(parts, QStringLiteral("lblIRID")), QString::number(m_operation));
        QCOMPARE(label(parts, QStringLiteral("lblMID")), QStringLiteral("2"));
        QCOMPARE(gridRows(grid(parts)), QStringList{QStringLiteral("1|Valve|4.00||%1").arg(m_spare)});

        // F3 on the other period, from a second schedule too, finds the same window.
        area()->setActiveSubWindow(schedule->subWindow());
        // Period 1 has no parts, so the same window object, now on period 1 with no Valve row,
        // shows that the window is reloaded rather than opened a second time.
        pressKey(schedule, 1, Qt::Key_F3);
        settle();
        QCOMPARE(activeScreen<FrmSpareParts>(), parts);
        QCOMPARE(label(parts, QStringLiteral("lblMID")), QStringLiteral("1"));
        QVERIFY(!gridRows(grid(parts)).join(u' ').contains(QStringLiteral("Valve")));
        // A ScheduleHandOver opens a second schedule on the same operation, client and item
        // without going through the operation screen.
        m_window->openScreen(ScreenKinds::MaintenanceSchedule, ScheduleHandOver{m_operation, m_client, m_item});
        settle();
        FrmMaintenance *second = activeScreen<FrmMaintenance>();
        QVERIFY(second && second != schedule);
        pressKey(second, 2, Qt::Key_F3);
        settle();
        QCOMPARE(activeScreen<FrmSpareParts>(), parts);
        // The count stays at one even though F3 came from a different schedule, so both schedules
        // share the single spare-parts window.
        QCOMPARE(windowsOf<FrmSpareParts>().size(), 1);
        QCOMPARE(gridRows(grid(parts)), QStringList{QStringLiteral("1|Valve|4.00||%1").arg(m_spare)});

        // Closed by its Exit, it is made anew by the next F3.
        QPointer<FrmSpareParts> closed = parts;
        click(parts, QStringLiteral("Exitbtn"));
        settle();
        QVERIFY(closed.isNull());
        QVERIFY(windowsOf<FrmSpareParts>().isEmpty());
        area()->setActiveSubWindow(second->subWindow());
        // With no spare-parts window left, this F3 has to build a new one, and it opens on period
        // 1.
        pressKey(second, 1, Qt::Key_F3);
        settle();
        QCOMPARE(windowsOf<FrmSpareParts>().size(), 1);
        QCOMPARE(label(activeScreen<FrmSpareParts>(), QStringLiteral("lblMID")), QStringLiteral("1"));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void scheduleReadsItsLinesAgainWhenActive()
    {
        FrmMaintenance *schedule = openSchedule();
        QVERIFY(schedule);
        pressKey(schedule, 1, Qt::Key_F3);
        settle();
        auto *parts = activeScreen<FrmSpareParts>();
        QVERIFY(parts);
        // An edit in the schedule that is not saved is read over on its return.
        grid(schedule)->setTextMatrix(2, 5, QStringLiteral("typed, not saved"));

        // The queued pick answers the next spare-part category pick with Valve, so the
        // double-click on the parts grid chooses it without a real list.
        m_fakes->pickLists.answerPick(PickListKind::SparePartCategories, m_spare, QStringLiteral("Valve"));
        doubleClickGrid(parts);
        pressKey(parts, 1, Qt::Key_F3);
        click(parts, QStringLiteral("Editbtn"));
        // The single message confirms that Editbtn stored the new part line on period 1.
        QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
        click(parts, QStringLiteral("Exitbtn"));
        settle();

        // Bringing the schedule to the front makes it read its lines again: row 1 now counts the
        // part just saved, and the unsaved text in row 2, column 5 is replaced by the stored empty
        // value.
        area()->setActiveSubWindow(schedule->subWindow());
        QCOMPARE(grid(schedule)->textMatrix(1, 6), QStringLiteral("# Used:1"));
        QCOMPARE(grid(schedule)->textMatrix(2, 5), QString());
    }

    void savedScheduleTakesThePartsAlongWithTheirPeriods()
    {
        FrmMaintenance *schedule = openSchedule();
        QVERIFY(schedule);
        // The queued Yes answers the confirmation that Delete on row 1 raises.
        m_fakes->messages.answers << MsgAnswer::Yes;
        pressKey(schedule, 1, Qt::Key_Delete);
        // After the save only the 2025 period is left, now numbered 1, and it still counts its one
        // part.
        click(schedule, QStringLiteral("Editbtn"));
        QCOMPARE(gridRows(grid(schedule)),
                 QStringList{QStringLiteral("1|Maintenance Contract|20.00|01-01-2025|31-12-2025||# Used:1")});
        // F3 on the renumbered row 1 finds the Valve part first stored under period 2, so the save
        // moved the parts along with their period.
        pressKey(schedule, 1, Qt::Key_F3);
        settle();
        auto *parts = activeScreen<FrmSpareParts>();
        QVERIFY(parts);
        QCOMPARE(gridRows(grid(parts)), QStringList{QStringLiteral("1|Valve|4.00||%1").arg(m_spare)});
    }
};

// QTEST_MAIN creates the QApplication the windows need and runs each private slot as a test, with
// init before it and cleanup after it.
QTEST_MAIN(TestMaintenanceWindows)
#include "tst_maintenancewindows.moc"
