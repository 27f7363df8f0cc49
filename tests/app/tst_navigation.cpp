// A window's life inside the main window: the child-window base (close control,
// centring, activation, Exit) and the find-or-create with its hand-over values.

#include "core/childwindow.h"
#include "support/mainwindowtest.h"

#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {

// A screen that only remembers what happened to it.
class ProbeScreen final : public ChildWindow {
    Q_OBJECT
public:
    // The fixed object name and the 200 by 120 minimum give every probe the same identity and a
    // frame at least that large.
    ProbeScreen()
    {
        setObjectName(QStringLiteral("ProbeScreen"));
        setMinimumSize(200, 120);
    }
    // Keeps only a line hand-over, storing it in shownLine and answering true. Any other
    // alternative of the variant goes to the base class, and that answer is returned as it stands.
    bool receive(const HandOver &value) override
    {
        if (const auto *line = std::get_if<ChildLineHandOver>(&value)) {
            shownLine = *line;
            return true;
        }
        return ChildWindow::receive(value);
    }
    // Counts calls to firstShown. The tests expect it to stay at 1 even after a minimise and
    // restore.
    int firstShowings = 0;
    // Counts calls to activated(). Opening a window must leave it at 0.
    int activations = 0;
    // The line on display when the window last became active.
    qint64 lineAtActivation = -1;
    // The last line hand-over received. It stays default-constructed until receive() takes one.
    ChildLineHandOver shownLine;

protected:
    void firstShown() override { ++firstShowings; }
    // Copying the line here lets a test tell whether the hand-over reached the window before or
    // after the activation ran.
    void activated() override
    {
        ++activations;
        lineAtActivation = shownLine.line;
    }
};

// The kind under which init() registers the probe factory.
const QString kProbe = QStringLiteral("test.probe");

} // namespace

// Each test gets a freshly opened main window with the probe kind registered, and closes it in
// cleanup(), so no window or count carries over between tests.
class TestNavigation : public MainWindowTest {
    Q_OBJECT

private:
    // Counts factory calls, so a test can tell a window that was found again from one that was
    // made anew.
    int m_made = 0;

    QMdiArea *area() const { return m_window->mdiArea(); }
    // The static_cast holds because the only factory registered for kProbe makes ProbeScreen. A
    // null result casts to null.
    ProbeScreen *probe(const HandOver &value = {}) const
    {
        return static_cast<ProbeScreen *>(m_window->openScreen(kProbe, value));
    }
    ProbeScreen *sharedProbe(const HandOver &value = {}) const
    {
        return static_cast<ProbeScreen *>(m_window->openSharedScreen(kProbe, value));
    }
    // Runs the events already waiting once, so work posted while showing or activating a window is
    // done before the checks.
    static void settle() { QCoreApplication::processEvents(); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(openMainWindow());
        // Reset per test because the factory lambda below keeps adding to it for the whole test.
        m_made = 0;
        m_window->registerScreen(kProbe, [this] {
            ++m_made;
            return new ProbeScreen;
        });
    }
    void cleanup() { closeMainWindow(); }

    void frameOffersACloseControlOnlyWhenTheScreenHasOne_data()
    {
        QTest::addColumn<bool>("hasCloseControl");
        QTest::newRow("closed by its Exit only") << false;
        QTest::newRow("with a close control") << true;
    }
    // The close button hint follows setHasCloseControl in both rows. The minimise button is
    // expected either way.
    void frameOffersACloseControlOnlyWhenTheScreenHasOne()
    {
        QFETCH(bool, hasCloseControl);
        auto *screen = new ProbeScreen;
        screen->setHasCloseControl(hasCloseControl);
        m_window->showChild(screen);
        QCOMPARE(bool(screen->subWindow()->windowFlags() & Qt::WindowCloseButtonHint), hasCloseControl);
        QVERIFY(screen->subWindow()->windowFlags() & Qt::WindowMinimizeButtonHint);
    }

    void firstShowingCentresOnceUnlessTheOpenerPlaces_data()
    {
        QTest::addColumn<bool>("centred");
        QTest::newRow("centred") << true;
        QTest::newRow("placed by the opener") << false;
    }
    void firstShowingCentresOnceUnlessTheOpenerPlaces()
    {
        QFETCH(bool, centred);
        auto *screen = new ProbeScreen;
        screen->setCentredOnFirstShow(centred);
        m_window->showChild(screen);
        settle();
        QMdiSubWindow *frame = screen->subWindow();
        const QSize client = area()->viewport()->size();
        // The centre is the viewport size less the frame size, halved on each axis. For a 600 by
        // 400 viewport and a 220 by 150 frame, middle is (190, 125).
        const QPoint middle((client.width() - frame->width()) / 2, (client.height() - frame->height()) / 2);
        // In the placed row the frame may sit anywhere except the exact centre.
        QCOMPARE(frame->pos() == middle, centred);
        QCOMPARE(screen->firstShowings, 1);

        // Minimised and restored, the window stays where the user put it.
        frame->move(7, 9);
        // A restore is a showing too. It must neither run firstShown again nor re-centre the frame
        // over the user's position.
        frame->showMinimized();
        settle();
        frame->showNormal();
        settle();
        QCOMPARE(frame->pos(), QPoint(7, 9));
        QCOMPARE(screen->firstShowings, 1);
    }

    void activationRunsOnlyWhenTheUserBringsTheWindowBack()
    {
        ProbeScreen *first = probe();
        ProbeScreen *second = probe();
        settle();
        // Opening is the first showing, not an activation.
        QCOMPARE(first->activations, 0);
        QCOMPARE(second->activations, 0);
        QCOMPARE(area()->activeSubWindow(), second->subWindow());

        // Bringing back a window that is already active must not count a second time, as the
        // repeated call checks.
        area()->setActiveSubWindow(first->subWindow());
        QCOMPARE(first->activations, 1);
        area()->setActiveSubWindow(first->subWindow());
        QCOMPARE(first->activations, 1);

        // A modal box over the main window comes and goes: no child was chosen again.
        QDialog box(m_window.get());
        box.setModal(true);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.accept();
        // Puts the main window back in front and waits for it, so the counts are read after the
        // area has regained focus.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        settle();
        QCOMPARE(first->activations, 1);
        QCOMPARE(second->activations, 0);

        area()->setActiveSubWindow(second->subWindow());
        QCOMPARE(second->activations, 1);
        QCOMPARE(first->activations, 1);
    }

    void closeWindowLeavesNoFrameBehind()
    {
        ProbeScreen *screen = probe();
        QPointer<QMdiSubWindow> frame = screen->subWindow();
        screen->closeWindow();
        settle();
        // Pending deleteLater deletions are not run by processEvents alone. Sending the posted
        // DeferredDelete events deletes the frame, so the QPointer can be seen to be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(frame.isNull());
        QVERIFY(area()->subWindowList().isEmpty());
    }

    void sharedWindowIsFoundAgainAndShowsTheHandedOverLine()
    {
        // The hand-over fields read back below are irid (12 here) and line (1 here).
        ProbeScreen *shared = sharedProbe(ChildLineHandOver{12, 1});
        settle();
        QVERIFY(shared);
        QCOMPARE(shared->shownLine.irid, 12);
        QCOMPARE(shared->sharedKind(), kProbe);

        // Another window comes in front; the next request brings the same window back.
        ProbeScreen *other = probe();
        settle();
        QCOMPARE(area()->activeSubWindow(), other->subWindow());
        // The second request must return the same object rather than call the factory. m_made is 2
        // only because of the one shared window and `other`.
        QCOMPARE(sharedProbe(ChildLineHandOver{12, 3}), shared);
        QCOMPARE(m_made, 2);
        QCOMPARE(area()->subWindowList().size(), 2);
        QCOMPARE(area()->activeSubWindow(), shared->subWindow());
        QCOMPARE(shared->shownLine.line, 3);
        // Handed over before the activation, which therefore sees the new line.
        QCOMPARE(shared->activations, 1);
        QCOMPARE(shared->lineAtActivation, 3);
    }

    void minimisedSharedWindowIsRestored()
    {
        ProbeScreen *shared = sharedProbe();
        probe();
        settle();
        shared->subWindow()->showMinimized();
        settle();
        // A minimised shared window is found again and must also come back unminimised, visible
        // and active.
        QCOMPARE(sharedProbe(ChildLineHandOver{5, 2}), shared);
        QVERIFY(!shared->subWindow()->isMinimized());
        QVERIFY(shared->isVisible());
        QCOMPARE(area()->activeSubWindow(), shared->subWindow());
    }

    void closedSharedWindowIsMadeAnew()
    {
        ProbeScreen *shared = sharedProbe(ChildLineHandOver{1, 1});
        settle();
        shared->closeWindow();
        // Asked again before the closed frame is deleted.
        ProbeScreen *again = sharedProbe(ChildLineHandOver{2, 4});
        settle();
        QCOMPARE(m_made, 2);
        QCOMPARE(again->shownLine.irid, 2);
        // After the old frame is deleted, only the new window is left. An empty hand-over then
        // finds it again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(area()->subWindowList().size(), 1);
        QCOMPARE(sharedProbe(), again);
    }

    void unsharedRequestsOpenANewWindowEachTime()
    {
        ProbeScreen *first = probe(ChildLineHandOver{1, 1});
        ProbeScreen *second = probe(ChildLineHandOver{1, 1});
        QVERIFY(first != second);
        QCOMPARE(m_made, 2);
        // An unshared window carries an empty shared kind, which is why the shared request below
        // cannot pick either one and makes a third window.
        QVERIFY(first->sharedKind().isEmpty());
        // An unshared window is never taken for the shared one.
        sharedProbe();
        QCOMPARE(m_made, 3);
    }

    void unknownKindOpensNothing()
    {
        // ignoreMessage must be set before the call that logs. The test fails if the critical
        // message is not logged.
        QTest::ignoreMessage(QtCriticalMsg, "No screen is registered for the kind test.none");
        QVERIFY(!m_window->openSharedScreen(QStringLiteral("test.none")));
        QVERIFY(area()->subWindowList().isEmpty());
    }

    // Uses the application's own factory for item categories. The RecordHandOver holds the row id
    // and name to show.
    void recordScreenOpensOnTheHandedOverRow()
    {
        const int first = m_db->addItem(QStringLiteral("Boiler"));
        const int second = m_db->addItem(QStringLiteral("Pump"));
        // The application's own factory, asked for a shared window.
        ChildWindow *items = m_window->openSharedScreen(ScreenKinds::ItemCategories,
                                                        RecordHandOver{second, QStringLiteral("Pump")});
        settle();
        QVERIFY(items);
        auto *name = items->findChild<QLineEdit *>(QStringLiteral("TXTItemName"));
        QCOMPARE(name->text(), QStringLiteral("Pump"));

        // Asking again with the first row returns the same window, refilled with that row's name.
        QCOMPARE(m_window->openSharedScreen(ScreenKinds::ItemCategories,
                                            RecordHandOver{first, QStringLiteral("Boiler")}),
                 items);
        QCOMPARE(name->text(), QStringLiteral("Boiler"));

        // While a row is being edited the typing is kept; the window still comes forward.
        QTest::mouseClick(items->findChild<QPushButton *>(QStringLiteral("Editbtn")), Qt::LeftButton);
        name->setText(QStringLiteral("Boiler 2"));
        QVERIFY(!items->receive(RecordHandOver{second, QStringLiteral("Pump")}));
        QCOMPARE(m_window->openSharedScreen(ScreenKinds::ItemCategories,
                                            RecordHandOver{second, QStringLiteral("Pump")}),
                 items);
        QCOMPARE(name->text(), QStringLiteral("Boiler 2"));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void realPickListsShowTheRegisteredDialog()
    {
        // The fake services are saved here and restored before any check, so a failing QVERIFY
        // cannot leave the real services installed for later tests.
        const Services fakes = services();
        installRealServices();
        QString filterSeen;
        // The lambda records the filter it was given, to prove pickFromList passes it through
        // unchanged.
        registerPickList(PickListKind::SparePartCategories, [&filterSeen](const QString &filter) {
            filterSeen = filter;
            return PickResult{true, 7, QStringLiteral("Filter cartridge")};
        });
        const PickResult result = pickFromList(PickListKind::SparePartCategories, QStringLiteral("filt"));
        // A list nobody provided answers as a cancel, so the caller keeps its state.
        QTest::ignoreMessage(QtCriticalMsg, "No pick list is registered for the kind 0");
        // No list is registered for Clients, so this pick must come back as not picked.
        const PickResult unprovided = pickFromList(PickListKind::Clients, QStringLiteral("a"));
        services() = fakes;
        QVERIFY(!unprovided.picked);
        QCOMPARE(filterSeen, QStringLiteral("filt"));
        QVERIFY(result.picked);
        QCOMPARE(result.id, 7);
        QCOMPARE(result.name, QStringLiteral("Filter cartridge"));
    }

    // An answer given with a filter matches only that filter, and each answer is used once. That
    // is why the second "ac" pick is a cancel. All four calls are recorded in order, the second
    // with filter "zz".
    void fakePickListsAnswerFromTheirTable()
    {
        FakePickLists &lists = m_fakes->pickLists;
        lists.answerPick(PickListKind::Clients, 4, QStringLiteral("Acme"), QStringLiteral("ac"));
        lists.answerPick(PickListKind::ItemCategories, 9, QStringLiteral("Pump"));
        // Kinds and filters choose the row; an unanswered pick list is a cancel.
        QCOMPARE(pickFromList(PickListKind::ItemCategories, QStringLiteral("p")).id, 9);
        QVERIFY(!pickFromList(PickListKind::Clients, QStringLiteral("zz")).picked);
        QCOMPARE(pickFromList(PickListKind::Clients, QStringLiteral("ac")).name, QStringLiteral("Acme"));
        QVERIFY(!pickFromList(PickListKind::Clients, QStringLiteral("ac")).picked);
        QCOMPARE(lists.requests.size(), 4);
        QCOMPARE(lists.requests.at(1).filter, QStringLiteral("zz"));
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
