// The operation window's life inside the real main window: opened from the menu,
// closed by its Exit, brought back to the front, and the doors to its schedules.

#include "core/childwindow.h"
#include "operations/frmoperation.h"
#include "support/mainwindowtest.h"
#include "support/screenharness.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

using namespace ScreenHarness;

namespace {

// Stands in for a schedule screen: keeps what it was handed.
class ScheduleProbe final : public ChildWindow {
    Q_OBJECT
public:
    // The kind is the one its factory was registered under, so a test can tell which button opened
    // the probe.
    explicit ScheduleProbe(const QString &screenKind) : kind(screenKind) { setMinimumSize(150, 100); }
    // Only a schedule hand-over is kept: it is copied into handed and accepted; any other
    // hand-over goes to the base class.
    bool receive(const HandOver &value) override
    {
        if (const auto *schedule = std::get_if<ScheduleHandOver>(&value)) {
            handed = *schedule;
            return true;
        }
        return ChildWindow::receive(value);
    }
    QString kind;
    // Stays default-constructed until a schedule hand-over arrives.
    ScheduleHandOver handed;
};

} // namespace

class TestOperationWindow : public MainWindowTest {
    Q_OBJECT

private:
    // Triggers the menu action by its object name, then settles the event loop so the new
    // subwindow is active before it is looked up.
    FrmOperation *openFromMenu()
    {
        m_window->findChild<QAction *>(QStringLiteral("mnuOperationCreation"))->trigger();
        settle();
        return activeScreen<FrmOperation>();
    }

private Q_SLOTS:
    // Each test gets a fresh main window and closes it afterwards, so windows left by one test
    // never reach the next.
    void init() { QVERIFY(openMainWindow()); }
    void cleanup() { closeMainWindow(); }

    // Two operations with amounts 10 and 20 let the first window's amount show which record it
    // loaded: 10.00, the first one.
    void menuOpensANewWindowEachTimeAndExitLeavesNoFrame()
    {
        const int client = m_db->addClient(QStringLiteral("Acme Ltd"));
        const int item = m_db->addItem(QStringLiteral("Pump"));
        m_db->addOperation(client, item, 10);
        m_db->addOperation(client, item, 20);

        FrmOperation *first = openFromMenu();
        QVERIFY(first);
        QCOMPARE(first->windowTitle(), QStringLiteral("Operation Creation"));
        QCOMPARE(text(first, QStringLiteral("TXTAmount")), QStringLiteral("10.00"));
        // The frame has no close button, so Exit is the window's way out.
        QVERIFY(!(first->subWindow()->windowFlags() & Qt::WindowCloseButtonHint));
        FrmOperation *second = openFromMenu();
        QVERIFY(second && second != first);
        QCOMPARE(windowsOf<FrmOperation>().size(), 2);

        // The QPointer turns null only when the frame object is destroyed, so this proves Exit
        // removes the frame and does not just hide it.
        QPointer<QMdiSubWindow> frame = second->subWindow();
        click(second, QStringLiteral("Exitbtn"));
        settle();
        QVERIFY(frame.isNull());
        QCOMPARE(area()->subWindowList().size(), 1);
        click(first, QStringLiteral("Exitbtn"));
        settle();
        QVERIFY(area()->subWindowList().isEmpty());
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void scheduleButtonsHandOverTheOperation()
    {
        QList<ScheduleProbe *> opened;
        // The factories capture the list by reference, which stays valid because the list outlives
        // every press in this test.
        for (const QString &kind : {ScreenKinds::MaintenanceSchedule, ScreenKinds::BillingSchedule})
            m_window->registerScreen(kind, [kind, &opened] {
                opened << new ScheduleProbe(kind);
                return opened.last();
            });
        const int acme = m_db->addClient(QStringLiteral("Acme Ltd"));
        const int beta = m_db->addClient(QStringLiteral("Beta Co"));
        const int boiler = m_db->addItem(QStringLiteral("Boiler"));
        const int pump = m_db->addItem(QStringLiteral("Pump"));
        // Next moves from the first operation (Acme, Boiler) to the second (Beta, Pump), so the
        // hand-over must carry the ids of the record on screen, not the first one.
        m_db->addOperation(acme, boiler);
        const int operation = m_db->addOperation(beta, pump);

        FrmOperation *screen = openFromMenu();
        click(screen, QStringLiteral("NextBtn"));
        // Each press opens one more window, not modally.
        click(screen, QStringLiteral("cmdMaintenance"));
        click(screen, QStringLiteral("cmdMaintenance"));
        click(screen, QStringLiteral("cmdbilling"));
        settle();
        // Three presses give three probes, in the order pressed.
        QCOMPARE(opened.size(), 3);
        const QStringList kinds{opened.at(0)->kind, opened.at(1)->kind, opened.at(2)->kind};
        QCOMPARE(kinds, (QStringList{ScreenKinds::MaintenanceSchedule, ScreenKinds::MaintenanceSchedule,
                                     ScreenKinds::BillingSchedule}));
        for (ScheduleProbe *probe : opened) {
            QCOMPARE(probe->handed.operationId, operation);
            QCOMPARE(probe->handed.clientId, beta);
            QCOMPARE(probe->handed.itemId, pump);
            QVERIFY(probe->isVisible());
        }
        // Four frames: the operation window and the three probes.
        QCOMPARE(area()->subWindowList().size(), 4);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void comingBackToTheFrontRenewsTheMaintenanceStatus()
    {
        // An operation without maintenance lines shows an empty status.
        const int client = m_db->addClient(QStringLiteral("Acme Ltd"));
        const int item = m_db->addItem(QStringLiteral("Pump"));
        const int operation = m_db->addOperation(client, item);
        FrmOperation *screen = openFromMenu();
        auto *status = screen->findChild<QLabel *>(QStringLiteral("lblmstatus"));
        QCOMPARE(status->text(), QString());

        // Another window in front while the maintenance schedule gains a contract line.
        FrmOperation *other = openFromMenu();
        m_db->addMaintenance(operation, 1, 2, 0, QDate(2026, 1, 1), QDate(2027, 1, 1));
        // Confirms the second window is in front, so setting the first active is a real change of
        // activation that should refresh its label.
        QCOMPARE(area()->activeSubWindow(), other->subWindow());
        area()->setActiveSubWindow(screen->subWindow());
        // The maintenance line was added after the window opened, so this text can only come from
        // the refresh on activation.
        QCOMPARE(status->text(), QStringLiteral("Maintenance Contract - 01-01-2027"));

        // While a new operation is typed the cleared label stays empty, though the
        // screen still holds the id of the operation shown before.
        click(screen, QStringLiteral("Addbtn"));
        // Add clears the label.
        QCOMPARE(status->text(), QString());
        area()->setActiveSubWindow(other->subWindow());
        area()->setActiveSubWindow(screen->subWindow());
        // Activation after Add does not refill the label from the earlier operation id.
        QCOMPARE(status->text(), QString());
        click(screen, QStringLiteral("Exitbtn"));
        // Exit while adding leaves the label filled again.
        QCOMPARE(status->text().isEmpty(), false);
    }

    void handedOverOperationIsShownInTheSharedWindow()
    {
        // Amounts 1, 2 and 3 make the shown amount identify which operation was handed over.
        const int client = m_db->addClient(QStringLiteral("Acme Ltd"));
        const int item = m_db->addItem(QStringLiteral("Pump"));
        m_db->addOperation(client, item, 1);
        const int second = m_db->addOperation(client, item, 2);
        const int third = m_db->addOperation(client, item, 3);

        ChildWindow *shared = m_window->openSharedScreen(ScreenKinds::Operation, RecordHandOver{second, {}});
        settle();
        QVERIFY(qobject_cast<FrmOperation *>(shared));
        QCOMPARE(text(shared, QStringLiteral("TXTAmount")), QStringLiteral("2.00"));
        // A second hand-over returns the same window and reloads it with the new operation instead
        // of opening another.
        QCOMPARE(m_window->openSharedScreen(ScreenKinds::Operation, RecordHandOver{third, {}}), shared);
        QCOMPARE(text(shared, QStringLiteral("TXTAmount")), QStringLiteral("3.00"));
        QCOMPARE(text(shared, QStringLiteral("TxtClientName")), QStringLiteral("Acme Ltd"));
    }
};

// The moc include is needed because Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestOperationWindow)
#include "tst_operationwindow.moc"
