// The billing windows' life inside the real main window: the operation screen's
// "Billing MGT" opening the schedule, F3 handing bills to the one follow-up window,
// closing and reopening it, and the schedule reloading when it is in front again.

#include "billing/frmbilling.h"
#include "billing/frmbillingfollowup.h"
#include "operations/frmoperation.h"
#include "support/detailgridharness.h"
#include "support/mainwindowtest.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

using namespace ScreenHarness;
using namespace DetailGridHarness;

// Drives the billing screens inside a real main window. init() creates one client, one item and
// one operation that each test builds on.
class TestBillingWindow : public MainWindowTest {
    Q_OBJECT

private:
    // Opens an unshared schedule for the operation, client and item. The result is null if some
    // other screen ends up in front.
    frmBilling *openSchedule(int operation)
    {
        m_window->openScreen(ScreenKinds::BillingSchedule, ScheduleHandOver{operation, m_client, m_item});
        settle();
        return activeScreen<frmBilling>();
    }
    // F3 on a line of a schedule brought to the front; the window in front afterwards.
    frmbillingfollowup *followUpOf(frmBilling *schedule, int row)
    {
        // Bringing the schedule forward first means the follow-up read afterwards is the one its
        // F3 put in front, not one that was already active.
        area()->setActiveSubWindow(schedule->subWindow());
        pressKey(schedule, row, Qt::Key_F3);
        settle();
        return activeScreen<frmbillingfollowup>();
    }
    // Bill n gets an amount of 10·n dated day n of May 2024, and one call dated day n of January
    // and February with the remark "call on bill n". For n = 2 that is 20.00 on 02-05-2024 and the
    // call "call on bill 2" on 02-01-2024 and 02-02-2024.
    void addBillsWithCalls(int operation, int bills)
    {
        for (int bill = 1; bill <= bills; ++bill) {
            m_db->addBill(operation, bill, 1, 10 * bill, QDate(2024, 5, bill));
            m_db->addFollowUp(operation, bill, 1, QDate(2024, 1, bill), QDate(2024, 2, bill),
                              QStringLiteral("call on bill %1").arg(bill));
        }
    }

    // Ids filled in by init() for every test.
    int m_client = 0;
    int m_item = 0;
    int m_operation = 0;

private Q_SLOTS:
    void init()
    {
        QVERIFY(openMainWindow());
        m_client = m_db->addClient(QStringLiteral("Acme Ltd"));
        m_item = m_db->addItem(QStringLiteral("Pump"));
        m_operation = m_db->addOperation(m_client, m_item);
    }
    void cleanup() { closeMainWindow(); }

    void billingButtonOpensTheScheduleOnItsOperation()
    {
        const int beta = m_db->addClient(QStringLiteral("Beta Co"));
        const int boiler = m_db->addItem(QStringLiteral("Boiler"));
        // The second operation has a different client and item, so labels showing the wrong
        // operation would be caught.
        const int second = m_db->addOperation(beta, boiler, 0, QStringLiteral("INV-2"), QStringLiteral("REC-2"));
        m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 1, 1));
        m_db->addBill(second, 1, 2, 7.5, QDate(2024, 3, 1), QStringLiteral("second's bill"));

        m_window->findChild<QAction *>(QStringLiteral("mnuOperationCreation"))->trigger();
        settle();
        auto *operation = activeScreen<FrmOperation>();
        QVERIFY(operation);
        // After NextBtn the operation screen is expected to be on the second operation, so the
        // schedule must show Beta Co, Boiler and only that operation's bill.
        click(operation, QStringLiteral("NextBtn"));
        click(operation, QStringLiteral("cmdbilling"));
        settle();
        frmBilling *schedule = activeScreen<frmBilling>();
        QVERIFY(schedule);
        QCOMPARE(schedule->windowTitle(), QStringLiteral("Billing MGT"));
        QCOMPARE(label(schedule, QStringLiteral("lblinvoicebillingID")), QString::number(second));
        QCOMPARE(label(schedule, QStringLiteral("lblclientid")), QString::number(beta));
        QCOMPARE(label(schedule, QStringLiteral("lblitemid")), QString::number(boiler));
        QCOMPARE(text(schedule, QStringLiteral("txtclientname")), QStringLiteral("Beta Co"));
        QCOMPARE(text(schedule, QStringLiteral("txtitemcategory")), QStringLiteral("Boiler"));
        // Grid rows read line, state, amount to two places, date as dd-MM-yyyy, remark, and the
        // number of follow-up calls.
        QCOMPARE(gridRows(grid(schedule)), QStringList{QStringLiteral("1|Collected|7.50|01-03-2024|second's bill|# Used:0")});

        // Each press opens one more schedule.
        area()->setActiveSubWindow(operation->subWindow());
        click(operation, QStringLiteral("cmdbilling"));
        settle();
        QCOMPARE(windowsOf<frmBilling>().size(), 2);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void f3OpensTheOneFollowUpWindowOnTheChosenLine()
    {
        addBillsWithCalls(m_operation, 2);
        frmBilling *first = openSchedule(m_operation);
        QVERIFY(first);
        frmbillingfollowup *followUp = followUpOf(first, 2);
        QVERIFY(followUp);
        QCOMPARE(followUp->windowTitle(), QStringLiteral("Billing Follow-up"));
        // lblIRID is the operation and lblMID the bill line the window was given. The grid holds
        // only that bill's call.
        QCOMPARE(label(followUp, QStringLiteral("lblIRID")), QString::number(m_operation));
        QCOMPARE(label(followUp, QStringLiteral("lblMID")), QStringLiteral("2"));
        QCOMPARE(gridRows(grid(followUp)), QStringList{QStringLiteral("1|call on bill 2|02-01-2024|02-02-2024")});

        // A second schedule hands the same window another bill.
        frmBilling *second = openSchedule(m_operation);
        QVERIFY(second && second != first);
        // F3 on another schedule returns the same follow-up window and replaces its bill and calls
        // instead of opening a second window.
        QCOMPARE(followUpOf(second, 1), followUp);
        QCOMPARE(windowsOf<frmbillingfollowup>().size(), 1);
        QCOMPARE(label(followUp, QStringLiteral("lblMID")), QStringLiteral("1"));
        QCOMPARE(gridRows(grid(followUp)), QStringList{QStringLiteral("1|call on bill 1|01-01-2024|01-02-2024")});

        // Closed by its Exit, it is made anew by the next F3.
        QPointer<QMdiSubWindow> frame = followUp->subWindow();
        click(followUp, QStringLiteral("Exitbtn"));
        settle();
        QVERIFY(frame.isNull());
        QVERIFY(windowsOf<frmbillingfollowup>().isEmpty());
        frmbillingfollowup *again = followUpOf(first, 2);
        QVERIFY(again);
        QCOMPARE(windowsOf<frmbillingfollowup>().size(), 1);
        QCOMPARE(gridRows(grid(again)), QStringList{QStringLiteral("1|call on bill 2|02-01-2024|02-02-2024")});
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void scheduleReloadsWhenItIsInFrontAgain()
    {
        m_db->addBill(m_operation, 1, 1, 10, QDate(2024, 5, 1));
        frmBilling *schedule = openSchedule(m_operation);
        QVERIFY(schedule);
        // Typing the schedule never saved is dropped by the reload.
        grid(schedule)->setTextMatrix(1, 2, QStringLiteral("99"));
        frmbillingfollowup *followUp = followUpOf(schedule, 1);
        QVERIFY(followUp);
        QCOMPARE(grid(followUp)->rows(), 1);
        AppendGridLine(grid(followUp), 1);
        QVERIFY(editCell(followUp, 1, 1, QStringLiteral("promised to pay")));
        click(followUp, QStringLiteral("Editbtn"));
        QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
        // While the follow-up is in front, the schedule still shows the count from before the
        // save.
        QCOMPARE(grid(schedule)->textMatrix(1, 5), QStringLiteral("# Used:0"));

        click(followUp, QStringLiteral("Exitbtn"));
        settle();
        // Exit brings the schedule forward again, and that activation reloads it: the saved call
        // makes "# Used:1" and the typed 99 is dropped.
        QCOMPARE(activeScreen<frmBilling>(), schedule);
        QCOMPARE(gridRows(grid(schedule)), QStringList{QStringLiteral("1|Un-Collected|10.00|01-05-2024||# Used:1")});
    }

    void callsFollowTheirBillWhenALineIsDeleted()
    {
        addBillsWithCalls(m_operation, 3);
        frmBilling *schedule = openSchedule(m_operation);
        QVERIFY(schedule);
        // The queued Yes answers the delete confirmation. The save that follows shows its message
        // without needing an answer.
        m_fakes->messages.answers = {MsgAnswer::Yes};
        pressKey(schedule, 2, Qt::Key_Delete);
        click(schedule, QStringLiteral("Editbtn"));
        QCOMPARE(m_fakes->messages.texts(), (QStringList{QStringLiteral("Are you sure you want to Delete this line"),
                                                         QStringLiteral("Data has been saved")}));
        QCOMPARE(gridRows(grid(schedule)), (QStringList{QStringLiteral("1|Un-Collected|10.00|01-05-2024||# Used:1"),
                                                        QStringLiteral("2|Un-Collected|30.00|03-05-2024||# Used:1")}));
        // The old third bill's call is now under line 2; line 1 keeps its own.
        frmbillingfollowup *followUp = followUpOf(schedule, 2);
        QVERIFY(followUp);
        QCOMPARE(gridRows(grid(followUp)), QStringList{QStringLiteral("1|call on bill 3|03-01-2024|03-02-2024")});
        QCOMPARE(followUpOf(schedule, 1), followUp);
        QCOMPARE(gridRows(grid(followUp)), QStringList{QStringLiteral("1|call on bill 1|01-01-2024|01-02-2024")});
        QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingFollowup where Remark = 'call on bill 2'"))
                     .toInt(),
                 0);
    }

    void openFollowUpWindowFollowsItsBillWhenASaveMovesIt()
    {
        addBillsWithCalls(m_operation, 3);
        frmBilling *schedule = openSchedule(m_operation);
        QVERIFY(schedule);
        frmbillingfollowup *followUp = followUpOf(schedule, 3);
        QVERIFY(followUp);
        // Bill 1 leaves the schedule: the window's bill is line 2 now, and its call
        // is still the one shown and saved there.
        area()->setActiveSubWindow(schedule->subWindow());
        m_fakes->messages.answers = {MsgAnswer::Yes};
        pressKey(schedule, 1, Qt::Key_Delete);
        click(schedule, QStringLiteral("Editbtn"));
        QCOMPARE(label(followUp, QStringLiteral("lblMID")), QStringLiteral("2"));
        area()->setActiveSubWindow(followUp->subWindow());
        QCOMPARE(gridRows(grid(followUp)), QStringList{QStringLiteral("1|call on bill 3|03-01-2024|03-02-2024")});
        click(followUp, QStringLiteral("Editbtn"));
        QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(BID || ':' || Remark, ' ') from "
                                             "(select * from BillingFollowup order by BID, Line)"))
                     .toString(),
                 QStringLiteral("1:call on bill 2 2:call on bill 3"));
    }

    void callsOfABillRenumberedElsewhereAreNotSavedUnderAnother()
    {
        addBillsWithCalls(m_operation, 4);
        frmBilling *schedule = openSchedule(m_operation);
        QVERIFY(schedule);
        // Another copy of the program drops bill 1 while this schedule still shows it,
        // so the line numbered 3 is the old fourth bill now.
        for (const char *statement : {"delete from BillingFollowup where IRID = ? and BID = 1",
                                      "delete from BillingD where IRID = ? and Line = 1",
                                      "update BillingD set Line = Line - 1 where IRID = ?",
                                      "update BillingFollowup set BID = BID - 1 where IRID = ?"})
            m_db->exec(QString::fromLatin1(statement), {m_operation});
        frmbillingfollowup *followUp = followUpOf(schedule, 3);
        QVERIFY(followUp);
        AppendGridLine(grid(followUp), 1);
        // Row 2 is the appended line, below the one call already loaded.
        QVERIFY(editCell(followUp, 2, 1, QStringLiteral("meant for the third bill")));
        const QStringList typed = gridRows(grid(followUp));
        click(followUp, QStringLiteral("Editbtn"));
        QCOMPARE(m_fakes->messages.texts(),
                 QStringList{QStringLiteral("These lines were changed on another computer since you opened them. "
                                            "Your changes were not saved; close this window and open it again to "
                                            "see the stored lines.")});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Warning);
        // The rejected save keeps the user's typing in the grid, while the stored calls are left
        // as the other program wrote them.
        QCOMPARE(gridRows(grid(followUp)), typed);
        QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(BID || ':' || Remark, ' ') from "
                                             "(select * from BillingFollowup order by BID, Line)"))
                     .toString(),
                 QStringLiteral("1:call on bill 2 2:call on bill 3 3:call on bill 4"));
    }
};

QTEST_MAIN(TestBillingWindow)
#include "tst_billingwindow.moc"
