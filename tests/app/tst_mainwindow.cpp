/*
 * Exercises the main MDI window through its menu commands on a test database. The MainWindowTest
 * base opens and closes the window, scripts log-on answers and records message boxes, and each
 * test opens a fresh window in init and closes it in cleanup. Local helpers count sub-windows by
 * screen type, turn words into scripted answers and build screens that hold unsaved typing. With
 * these, the tests check titles, menu captions, placement and tiling, and admin-only commands.
 * They also check that every way of closing windows or ending the program asks the same discard
 * question first, with Yes losing the typing and No keeping everything as it was.
 */
#include "app/aboutbox.h"
#include "core/detailgrid.h"
#include "core/handover.h"
#include "core/recordscreen.h"
#include "masterdata/clientcreation.h"
#include "masterdata/frmsettings.h"
#include "search/frmglobalstatus.h"
#include "support/detailgridharness.h"
#include "support/mainwindowtest.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include <optional>

class TestMainWindow : public MainWindowTest {
    Q_OBJECT

private:
    template <class Screen>
    int windowsOf() const
    {
        // Counts frames whose inner widget casts to Screen. qobject_cast gives null both for other
        // screen types and for a frame with no widget, so empty frames are never counted.
        int count = 0;
        for (QMdiSubWindow *sub : m_window->mdiArea()->subWindowList())
            if (qobject_cast<Screen *>(sub->widget()))
                ++count;
        return count;
    }
    // Leaves the log-in dialog by Cancel, or by Escape.
    void leaveLogOn(bool byEscape)
    {
        // The click or key is handed over for the next dialog that shows; the tests call this
        // before the command that brings up the log-in dialog.
        whenDialogShows([byEscape](QWidget *dialog) {
            if (byEscape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ExitForm")), Qt::LeftButton);
        });
    }
    // The first log-on to a database whose company name was never set up.
    FrmSettings *firstLogOn()
    {
        // Scripts a log-on to the test database and runs start-up, returning null when start-up
        // reports failure. Events are then processed so a settings screen opened by start-up is in
        // place before findChild looks for it.
        answerLogOn(m_db->path());
        if (!m_window->startUp())
            return nullptr;
        QCoreApplication::processEvents();
        return m_window->findChild<FrmSettings *>();
    }
    static void settle()
    {
        // Pending events run first, then deferred deletes, so frames closed through deleteLater
        // are really gone before the test counts frames or reads a QPointer.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An item category screen on its first row, put in the edit state with typing.
    RecordScreen *screenWithTyping()
    {
        // An item is added first so the screen has a row to edit. Clicking Edit and overwriting
        // the name leaves the screen in Edit with unsaved text; null comes back if no RecordScreen
        // appeared.
        m_db->addItem(QStringLiteral("Boiler"));
        command("mnuItemCreation")->trigger();
        QCoreApplication::processEvents();
        auto *screen = m_window->findChild<RecordScreen *>();
        if (!screen)
            return nullptr;
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("Editbtn")), Qt::LeftButton);
        screen->findChild<QLineEdit *>(QStringLiteral("TXTItemName"))->setText(QStringLiteral("Boiler 2"));
        return screen;
    }
    // The user's answers to the boxes in turn, as words: "No No".
    static QList<MsgAnswer> scripted(const QString &words)
    {
        // A word that is exactly Yes becomes Yes and any other word becomes No. Empty input gives
        // no answers, so the answer count doubles as the number of questions expected; "No No"
        // gives two No answers.
        QList<MsgAnswer> answers;
        for (const QString &word : words.split(u' ', Qt::SkipEmptyParts))
            answers << (word == u"Yes" ? MsgAnswer::Yes : MsgAnswer::No);
        return answers;
    }
    // A detail window opened as its opener opens it, on an operation whose first line
    // has a stored row under it; its first line's remark typed over and not saved when
    // typing is asked for.
    DetailGridScreen *detailWindow(const QString &kind, bool typing)
    {
        // One client, a main item, a spare item and one operation are created, with a stored row
        // of every detail kind on the operation's first line, so whichever kind is opened has data
        // under that line.
        const int client = m_db->addClient(QStringLiteral("Acme"));
        const int item = m_db->addItem(QStringLiteral("Boiler"));
        const int spare = m_db->addItem(QStringLiteral("Valve"), true);
        const int operation = m_db->addOperation(client, item);
        m_db->addMaintenance(operation, 1, 1, 10, QDate(2024, 1, 1), QDate(2024, 12, 31));
        m_db->addSparePart(operation, 1, 1, spare, 4);
        m_db->addBill(operation, 1, 1, 10, QDate(2024, 5, 1));
        m_db->addFollowUp(operation, 1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("called"));
        // Maintenance and billing schedules are opened with the operation, client and item; spare
        // parts and follow-up are opened as shared screens on the operation's first line.
        const bool schedule = kind == ScreenKinds::MaintenanceSchedule || kind == ScreenKinds::BillingSchedule;
        ChildWindow *opened = schedule ? m_window->openScreen(kind, ScheduleHandOver{operation, client, item})
                                       : m_window->openSharedScreen(kind, ChildLineHandOver{operation, 1});
        settle();
        auto *screen = qobject_cast<DetailGridScreen *>(opened);
        if (!screen || !typing)
            return screen;
        // Row 0 of the grid holds the headers, so the Remark column is searched there and its cell
        // in row 1, the stored row, is edited. Null comes back if no such column exists or every
        // edit attempt fails.
        for (int column = 0; column < screen->grid()->columnCount(); ++column) {
            if (screen->grid()->textMatrix(0, column) == u"Remark" &&
                DetailGridHarness::editCell(screen, 1, column, QStringLiteral("typed, not saved")))
                return screen;
        }
        return nullptr;
    }
    void verifyDiscardQuestion(const RecordedMessage &message) const
    {
        // Every discard question must have the same text, the question icon, Yes and No buttons,
        // and No as the default answer.
        QCOMPARE(message.text, QStringLiteral("Discard unsaved changes?"));
        QCOMPARE(message.icon, MsgIcon::Question);
        QCOMPARE(message.buttons, MsgButtons::YesNo);
        QCOMPARE(message.defaultAnswer, MsgAnswer::No);
    }

private Q_SLOTS:
    // A failed open stops the test before any command is triggered.
    void init() { QVERIFY(openMainWindow()); }
    void cleanup() { closeMainWindow(); }

    void menusHaveTheirCaptionsInOrder()
    {
        QStringList menus;
        // Each menu is flattened to "Title: item / item" so that one compare checks the order of
        // menus and items and the exact captions, including & mnemonics and spacing as they stand.
        for (QAction *menu : m_window->menuBar()->actions()) {
            QStringList items;
            for (QAction *item : menu->menu()->actions())
                items << item->text();
            menus << menu->text() + QStringLiteral(": ") + items.join(QStringLiteral(" / "));
        }
        QCOMPARE(menus, (QStringList{
            QStringLiteral("File: ReLog On  / &Back Up Now... / &Restore... / &Exit"),
            QStringLiteral("Definition: Item Category Creation / Client Creation"),
            QStringLiteral("Operation: Operation Creation / Global Search / Global Status"),
            QStringLiteral("Reports: Maintenance by Date / Type / Billing by Date / Status / Clients by Maintenance Type / Clients / Billing Performance"),
            QStringLiteral("Administration: Application Settings / Users / Billing Status / Maintenance Type"),
            QStringLiteral("Window: Tile &Horizontally / Tile &Vertically / &Arrange Icons / &Cascade"),
            QStringLiteral("Help: Documentation / Vexo mgt website / About"),
        }));
        // With no log-on done yet, the title is the bare application name.
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Vexo mgt"));
    }

    void startUpTitlesAndPlacesDashboard_data()
    {
        QTest::addColumn<QVariant>("company");
        QTest::addColumn<QString>("title");
        // The company name is stored once with spaces around it and once as null. The expected
        // titles show it trimmed, and a null name leaves nothing before " | ".
        QTest::newRow("company set") << QVariant(QStringLiteral(" Acme Ltd ")) << QStringLiteral("Acme Ltd | Welcome: Ada Admin");
        QTest::newRow("company null") << QVariant() << QStringLiteral(" | Welcome: Ada Admin");
    }
    void startUpTitlesAndPlacesDashboard()
    {
        QFETCH(QVariant, company);
        QFETCH(QString, title);
        m_db->setSetting(QStringLiteral("CompanyName"), company);
        m_db->setSetting(QStringLiteral("Curr"), QStringLiteral("EUR"));
        // Start-up runs after an admin log-on; the currency setting must be copied into the
        // globals and one status screen opened.
        logOnAs(true);
        m_window->completeStartUp();
        QCOMPARE(m_window->windowTitle(), title);
        QCOMPARE(Globals().AppCurrency, QStringLiteral("EUR"));
        QCOMPARE(windowsOf<FrmGlobalStatus>(), 1);
        QVERIFY(Globals().StatusFormShown);
        QWidget *frame = m_window->findChild<FrmGlobalStatus *>()->parentWidget();
        const QSize client = m_window->mdiArea()->viewport()->size();
        // QRect::bottomRight is inclusive, so a frame flush with the corner ends one pixel inside
        // the viewport size, e.g. at 799,599 in an 800x600 viewport.
        QCOMPARE(frame->geometry().bottomRight(), QPoint(client.width() - 1, client.height() - 1));
    }

    void startUpFailureShowsOnlyItsOwnMessage()
    {
        // Renaming the table makes the settings unreadable for start-up. Exactly two messages must
        // follow, the title must stay bare, no status screen may open and the main window must
        // stay up.
        m_db->exec(QStringLiteral("ALTER TABLE Settings RENAME TO SettingsGone"));
        logOnAs(true);
        m_window->completeStartUp();
        const QStringList texts = m_fakes->messages.texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY(texts.at(0).startsWith(QStringLiteral("An error occured while opening the connection:")));
        QCOMPARE(texts.at(1), QStringLiteral("Error in connecting To Database"));
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Information);
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Vexo mgt"));
        QCOMPARE(windowsOf<FrmGlobalStatus>(), 0);
        QVERIFY(m_window->isVisible());
    }

    void reLogOnChangesTheUserAndTheTitle()
    {
        m_db->setSetting(QStringLiteral("CompanyName"), QStringLiteral("Acme"));
        m_db->addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false, QStringLiteral("Carl"), QStringLiteral("Clerk"));
        logOnAs(true);
        m_window->completeStartUp();
        command("mnuAbout")->trigger();
        // The clerk logs on to the same file while the about box is open. The user, admin flag and
        // title change, both windows stay open and no message is shown.
        answerLogOn(m_db->path(), QStringLiteral("clerk"), QStringLiteral("pw"));
        command("mnuReLogOn")->trigger();
        QCOMPARE(Globals().UserFullName, QStringLiteral("Carl Clerk"));
        QCOMPARE(Globals().UserIsAdmin, QStringLiteral("no"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Acme | Welcome: Carl Clerk"));
        QCOMPARE(windowsOf<FrmGlobalStatus>(), 1);
        QCOMPARE(windowsOf<FrmAbout>(), 1);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_fakes->messages.shown.isEmpty());

        // Cancel in that dialog ends the application.
        leaveLogOn(false);
        command("mnuReLogOn")->trigger();
        // Cancelling this time marks the log-in as failed and hides the main window.
        QVERIFY(Globals().LoginFailed);
        QVERIFY(!m_window->isVisible());
    }

    void screensOpenCentred_data()
    {
        QTest::addColumn<QString>("commandName");
        QTest::newRow("settings") << QStringLiteral("mnuSettings");
        QTest::newRow("about box") << QStringLiteral("mnuAbout");
        QTest::newRow("item categories") << QStringLiteral("mnuItemCreation");
        QTest::newRow("clients") << QStringLiteral("mnuClientCreation");
        QTest::newRow("operations") << QStringLiteral("mnuOperationCreation");
    }
    void screensOpenCentred()
    {
        QFETCH(QString, commandName);
        logOnAs(true);
        command(qPrintable(commandName))->trigger();
        QCoreApplication::processEvents();
        const QList<QMdiSubWindow *> windows = m_window->mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 1);
        const QSize client = m_window->mdiArea()->viewport()->size();
        const QRect frame = windows.first()->geometry();
        // The one new frame must sit at the centre of the viewport, clamped at 0 when larger. For
        // example, a 300-wide frame in a 1000-wide viewport starts at x 350.
        QCOMPARE(frame.topLeft(), QPoint(qMax(0, (client.width() - frame.width()) / 2),
                                         qMax(0, (client.height() - frame.height()) / 2)));
    }

    void administrationIsForAdministratorsOnly_data()
    {
        // The flag is matched exactly against yes, so capitalised Yes opens none of the four
        // windows, and a refusal shows no message.
        QTest::addColumn<QString>("isAdmin");
        QTest::addColumn<int>("windows");
        QTest::newRow("administrator") << QStringLiteral("yes") << 4;
        QTest::newRow("clerk") << QStringLiteral("no") << 0;
        QTest::newRow("capitalised flag is not yes") << QStringLiteral("Yes") << 0;
    }
    void administrationIsForAdministratorsOnly()
    {
        QFETCH(QString, isAdmin);
        QFETCH(int, windows);
        // The flag is set straight in the globals, with no log-on, before all four administration
        // commands are triggered.
        Globals().UserIsAdmin = isAdmin;
        for (const char *name : {"mnuSettings", "mnuUsers", "mnuBillingStatus", "mnuMaintenanceType"})
            command(name)->trigger();
        QCOMPARE(int(m_window->mdiArea()->subWindowList().size()), windows);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void codeTableWindowsKnowTheirTable()
    {
        logOnAs(true);
        command("mnuBillingStatus")->trigger();
        command("mnuMaintenanceType")->trigger();
        QStringList titles;
        for (QMdiSubWindow *sub : m_window->mdiArea()->subWindowList())
            titles << sub->widget()->windowTitle();
        // The two code-table windows are told apart only by their titles, which must follow the
        // order of opening.
        QCOMPARE(titles, (QStringList{QStringLiteral("Billing Status"), QStringLiteral("Maintenance Type")}));
    }

    void globalStatusIsSingleInstance()
    {
        // The status screen opens only once however often it is asked for. Closing it and flushing
        // deferred deletes clears StatusFormShown, after which the command opens it again.
        command("mnuGlobalStatus")->trigger();
        command("mnuGlobalStatus")->trigger();
        QCOMPARE(windowsOf<FrmGlobalStatus>(), 1);
        m_window->mdiArea()->subWindowList().first()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!Globals().StatusFormShown);
        command("mnuGlobalStatus")->trigger();
        QCOMPARE(windowsOf<FrmGlobalStatus>(), 1);
    }

    void eachCommandOpensANewWindow()
    {
        command("mnuItemCreation")->trigger();
        command("mnuItemCreation")->trigger();
        command("mnuAbout")->trigger();
        command("mnuAbout")->trigger();
        // Item creation and the about box give a new window on each trigger, so two of each make
        // four.
        QCOMPARE(int(m_window->mdiArea()->subWindowList().size()), 4);
        QCOMPARE(windowsOf<FrmAbout>(), 2);
    }

    void reportCommandsOpenANewReportEachTime_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("screen");
        QTest::newRow("maintenance") << QStringLiteral("mnuMaintenanceReport") << QStringLiteral("RptDueMaintenance");
        QTest::newRow("billing") << QStringLiteral("mnuBillingReport") << QStringLiteral("RptDueBilling");
        QTest::newRow("clients by type") << QStringLiteral("mnuClientsByMaintenanceType")
                                         << QStringLiteral("frmClientbyMaintType");
        QTest::newRow("billing performance") << QStringLiteral("mnuBillingPerformance")
                                             << QStringLiteral("RptBillingPerformance");
    }
    void reportCommandsOpenANewReportEachTime()
    {
        QFETCH(QString, command);
        QFETCH(QString, screen);
        // this-> is needed because the fetched QString named command hides the member function.
        this->command(command.toLatin1().constData())->trigger();
        this->command(command.toLatin1().constData())->trigger();
        const QList<QMdiSubWindow *> windows = m_window->mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 2);
        // Two triggers give two distinct widgets that carry the report's object name, and no
        // message is shown.
        QVERIFY(windows.at(0)->widget() != windows.at(1)->widget());
        for (QMdiSubWindow *window : windows)
            QCOMPARE(window->widget()->objectName(), screen);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void helpOpensDocumentAndWebsite()
    {
        command("mnuDocumentation")->trigger();
        command("mnuWebsite")->trigger();
        // Documentation opens the PDF under the app folder's Documents directory as a local file
        // URL, then the website command opens MainWindow::kWebsite, in that order.
        QCOMPARE(m_fakes->desktop.opened, (QList<QUrl>{
            QUrl::fromLocalFile(m_fakes->appFolder() + QStringLiteral("/Documents/VexoMGT.pdf")),
            QUrl(QString::fromLatin1(MainWindow::kWebsite))}));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void tilingPlacesWindowsWithoutOverlap()
    {
        command("mnuAbout")->trigger();
        command("mnuAbout")->trigger();
        const QList<QMdiSubWindow *> windows = m_window->mdiArea()->subWindowList();
        const int width = m_window->mdiArea()->viewport()->width();
        // With two about boxes, horizontal tiling gives the first the full viewport width at the
        // left with the second below it; vertical tiling then puts the first at the top with the
        // second to its right.
        command("mnuTileHorizontally")->trigger();
        QCOMPARE(windows[0]->geometry().left(), 0);
        QCOMPARE(windows[0]->width(), width);
        QVERIFY(windows[1]->geometry().top() >= windows[0]->geometry().bottom());
        command("mnuTileVertically")->trigger();
        QCOMPARE(windows[0]->geometry().top(), 0);
        QVERIFY(windows[1]->geometry().left() >= windows[0]->geometry().right());
    }

    void settingsSaveRenewsTitle()
    {
        logOnAs(true);
        m_window->completeStartUp();
        command("mnuSettings")->trigger();
        auto *settings = m_window->findChild<FrmSettings *>();
        QVERIFY(settings);
        auto *grid = settings->findChild<QTableWidget *>(QStringLiteral("MGrid"));
        // Rows come in code order: BackupFolder, CompanyName, Curr, DBPath, LogoName.
        grid->item(1, 3)->setText(QStringLiteral("Acme's Pumps"));
        QTest::mouseClick(settings->findChild<QPushButton *>(QStringLiteral("Editbtn")), Qt::LeftButton);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Acmes Pumps | Welcome: Ada Admin"));
        QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
    }

    void settingsExitClosesItsWindow_data()
    {
        QTest::addColumn<bool>("atFirstLogOn");
        QTest::addColumn<bool>("saveFirst");
        QTest::newRow("from the menu") << false << false;
        QTest::newRow("from the menu, after a save") << false << true;
        QTest::newRow("at the first log-on") << true << false;
        QTest::newRow("at the first log-on, after a save") << true << true;
    }
    void settingsExitClosesItsWindow()
    {
        QFETCH(bool, atFirstLogOn);
        QFETCH(bool, saveFirst);
        FrmSettings *settings = nullptr;
        if (atFirstLogOn) {
            settings = firstLogOn();
        } else {
            logOnAs(true);
            command("mnuSettings")->trigger();
            settings = m_window->findChild<FrmSettings *>();
        }
        QVERIFY(settings);
        // Frames other than settings are counted before Exit, so the compare shows that exactly
        // one frame went.
        const int others = int(m_window->mdiArea()->subWindowList().size()) - 1;
        if (saveFirst)
            QTest::mouseClick(settings->findChild<QPushButton *>(QStringLiteral("Editbtn")), Qt::LeftButton);
        QTest::mouseClick(settings->findChild<QPushButton *>(QStringLiteral("Exitbtn")), Qt::LeftButton);
        // Settling lets the deferred delete of the closed frame finish before frames are counted.
        settle();
        // No empty frame stays behind: every frame left holds its screen.
        QCOMPARE(windowsOf<FrmSettings>(), 0);
        QCOMPARE(int(m_window->mdiArea()->subWindowList().size()), others);
        for (QMdiSubWindow *sub : m_window->mdiArea()->subWindowList())
            QVERIFY(sub->widget());
    }

    void firstLogOnPutsTheSettingsInFront()
    {
        // A fixed 1280x800 window gives the MDI area room for the settings screen.
        m_window->resize(1280, 800);
        FrmSettings *settings = firstLogOn();
        QVERIFY(settings);
        QCOMPARE(windowsOf<FrmGlobalStatus>(), 1);
        QMdiArea *area = m_window->mdiArea();
        // The status screen is also open, yet settings must be the active frame and the top of the
        // stacking order, with focus in its grid at row 0, column 3.
        QCOMPARE(area->activeSubWindow(), settings->subWindow());
        QCOMPARE(area->subWindowList(QMdiArea::StackingOrder).last(), settings->subWindow());
        auto *grid = settings->findChild<QTableWidget *>(QStringLiteral("MGrid"));
        QCOMPARE(settings->focusWidget(), grid);
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(grid->currentColumn(), 3);
        // Both buttons lie inside the client area, where the user can reach them.
        for (const char *name : {"Editbtn", "Exitbtn"}) {
            auto *button = settings->findChild<QPushButton *>(QLatin1String(name));
            // The button's top-left is mapped into viewport coordinates, and the whole button
            // rectangle must fit inside the viewport.
            const QRect place(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
            QVERIFY2(area->viewport()->rect().contains(place), name);
        }
    }

    void secondWindowOfAScreenStepsAside_data()
    {
        QTest::addColumn<QString>("commandName");
        QTest::newRow("item categories") << QStringLiteral("mnuItemCreation");
        QTest::newRow("clients") << QStringLiteral("mnuClientCreation");
        QTest::newRow("settings") << QStringLiteral("mnuSettings");
        QTest::newRow("about box") << QStringLiteral("mnuAbout");
    }
    void secondWindowOfAScreenStepsAside()
    {
        QFETCH(QString, commandName);
        logOnAs(true);
        for (int i = 0; i < 3; ++i)
            command(qPrintable(commandName))->trigger();
        QCoreApplication::processEvents();
        const QList<QMdiSubWindow *> windows = m_window->mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 3);
        // Three triggers give three frames, each 10 pixels right of the last and lower by a
        // positive amount, the same step both times.
        const QPoint step = windows[1]->pos() - windows[0]->pos();
        QCOMPARE(step.x(), 10);
        QVERIFY(step.y() > 0);
        QCOMPARE(windows[2]->pos() - windows[1]->pos(), step);
    }

    void tilingNeverSqueezesAScreenBelowItsControls_data()
    {
        QTest::addColumn<QString>("commandName");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("horizontally") << QStringLiteral("mnuTileHorizontally") << true;
        QTest::newRow("vertically") << QStringLiteral("mnuTileVertically") << false;
    }
    void tilingNeverSqueezesAScreenBelowItsControls()
    {
        QFETCH(QString, commandName);
        QFETCH(bool, stacked);
        // Five client screens in a 1280x800 window must each keep at least their minimum size hint
        // once tiled, so the MDI area is expected to need a scroll bar in the tiling direction.
        m_window->resize(1280, 800);
        for (int i = 0; i < 5; ++i)
            command("mnuClientCreation")->trigger();
        QCoreApplication::processEvents();
        command(qPrintable(commandName))->trigger();
        QCoreApplication::processEvents();
        const QList<QMdiSubWindow *> windows = m_window->mdiArea()->subWindowList();
        QCOMPARE(windows.size(), 5);
        for (int i = 0; i < windows.size(); ++i) {
            const QSize least = windows[i]->widget()->minimumSizeHint();
            QVERIFY2(windows[i]->widget()->width() >= least.width(), qPrintable(QString::number(i)));
            QVERIFY2(windows[i]->widget()->height() >= least.height(), qPrintable(QString::number(i)));
            if (i > 0) {
                const QRect previous = windows[i - 1]->geometry();
                if (stacked)
                    QCOMPARE(windows[i]->geometry().top(), previous.bottom() + 1);
                else
                    QCOMPARE(windows[i]->geometry().left(), previous.right() + 1);
            }
        }
        QScrollBar *scroll = stacked ? m_window->mdiArea()->verticalScrollBar()
                                     : m_window->mdiArea()->horizontalScrollBar();
        QVERIFY(scroll->isVisible());
    }

    void reLogOnOntoAnotherFileClosesTheWindows_data()
    {
        // Columns give whether ReLog On picks the other file, whether the client screen holds
        // typing, the scripted answers, how many discard questions must appear and whether the
        // windows end up closed.
        QTest::addColumn<bool>("otherFile");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("closed");
        QTest::newRow("another file, nothing unsaved") << true << false << QString() << 0 << true;
        QTest::newRow("another file, typing discarded") << true << true << QStringLiteral("Yes") << 1 << true;
        // No keeps the dialog open on the old file; its Cancel then asks again before ending.
        QTest::newRow("another file, typing kept") << true << true << QStringLiteral("No No") << 2 << false;
        // On the same file no question is asked, and the windows stay open even with typing.
        QTest::newRow("the same file keeps the windows") << false << true << QString() << 0 << false;
    }
    void reLogOnOntoAnotherFileClosesTheWindows()
    {
        QFETCH(bool, otherFile);
        QFETCH(bool, typing);
        QFETCH(QString, answers);
        QFETCH(int, questions);
        QFETCH(bool, closed);
        m_db->setSetting(QStringLiteral("CompanyName"), QStringLiteral("Acme"));
        m_db->addClient(QStringLiteral("Alpha"));
        // A second database with its own company name and client is the target of the other-file
        // rows.
        const TestDatabase other(m_fakes->appFolder(), QStringLiteral("other"));
        other.setSetting(QStringLiteral("CompanyName"), QStringLiteral("Beta Ltd"));
        other.addClient(QStringLiteral("Bravo"));
        logOnAs(true);
        // The user name is overwritten after the log-on, so a title still showing it proves no new
        // log-on has taken effect yet.
        Globals().UserFullName = QStringLiteral("First User");
        m_window->completeStartUp();
        command("mnuClientCreation")->trigger();
        QCoreApplication::processEvents();
        auto *clients = m_window->findChild<ClientCreation *>();
        QVERIFY(clients);
        if (typing) {
            QTest::mouseClick(clients->findChild<QPushButton *>(QStringLiteral("Editbtn")), Qt::LeftButton);
            clients->findChild<QLineEdit *>(QStringLiteral("TxtCompanyName"))->setText(QStringLiteral("Alpha 2"));
        }
        // Answers are queued before the command, and each discard question takes the next one.
        m_fakes->messages.answers = scripted(answers);
        const QString target = otherFile ? other.path() : m_db->path();
        answerLogOn(target);
        command("mnuReLogOn")->trigger();
        settle();

        QCOMPARE(m_fakes->messages.shown.size(), questions);
        for (const RecordedMessage &message : m_fakes->messages.shown)
            verifyDiscardQuestion(message);
        QVERIFY(m_window->isVisible());
        QCOMPARE(windowsOf<ClientCreation>(), closed ? 0 : 1);
        QCOMPARE(windowsOf<FrmGlobalStatus>(), closed ? 0 : 1);
        if (closed) {
            QCOMPARE(DbConnection().path(), other.path());
            QCOMPARE(m_window->windowTitle(), QStringLiteral("Beta Ltd | Welcome: Ada Admin"));
            // The other file's first client is still its own, so nothing typed in the closed
            // screen was written there.
            QCOMPARE(other.scalar(QStringLiteral("SELECT CompanyName FROM Clients")).toString(), QStringLiteral("Bravo"));
        } else {
            // Kept windows stay on the file they show; the title names who is logged on:
            // the first user while the dialog still waits, the new one on the same file.
            QCOMPARE(DbConnection().path(), m_db->path());
            QCOMPARE(m_window->windowTitle(),
                     otherFile ? QStringLiteral("Acme | Welcome: First User") : QStringLiteral("Acme | Welcome: Ada Admin"));
            // The client screen is in Edit when it had typing and in Browse otherwise.
            QCOMPARE(clients->state(), typing ? RecordScreen::State::Edit : RecordScreen::State::Browse);
        }
    }

    void detailWindowsAskBeforeLosingTyping_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<bool>("closes");
        // Every window on its own Exit and on File > Exit; the other ways, which reach
        // the windows through the same question, on one schedule and one child window.
        const QStringList everyWindow{QStringLiteral("Exit button"), QStringLiteral("File > Exit")};
        const QStringList someWindows{QStringLiteral("frame closed"), QStringLiteral("main close control"),
                                      QStringLiteral("ReLog On")};
        for (const QString &kind : {ScreenKinds::MaintenanceSchedule, ScreenKinds::SpareParts,
                                    ScreenKinds::BillingSchedule, ScreenKinds::FollowUp}) {
            QStringList ways = everyWindow;
            // Only maintenance schedule and follow-up also get the frame, main close and ReLog On
            // ways. Every typing row has a Yes row that closes and a No row that keeps; for ReLog
            // On, No needs two answers.
            if (kind == ScreenKinds::MaintenanceSchedule || kind == ScreenKinds::FollowUp)
                ways << someWindows;
            for (const QString &way : std::as_const(ways)) {
                QTest::addRow("%s, %s, typing discarded", qPrintable(kind), qPrintable(way))
                    << kind << way << true << QStringLiteral("Yes") << true;
                // No keeps the log-in open on the old file; its Cancel then asks again.
                QTest::addRow("%s, %s, typing kept", qPrintable(kind), qPrintable(way))
                    << kind << way << true << QString(way == u"ReLog On" ? QStringLiteral("No No") : QStringLiteral("No"))
                    << false;
            }
            QTest::addRow("%s, Exit button, nothing unsaved", qPrintable(kind))
                << kind << QStringLiteral("Exit button") << false << QString() << true;
        }
        // One billing-schedule row covers ReLog On with nothing unsaved.
        QTest::newRow("ReLog On, nothing unsaved")
            << ScreenKinds::BillingSchedule << QStringLiteral("ReLog On") << false << QString() << true;
    }
    void detailWindowsAskBeforeLosingTyping()
    {
        QFETCH(QString, kind);
        QFETCH(QString, way);
        QFETCH(bool, typing);
        QFETCH(QString, answers);
        QFETCH(bool, closes);
        logOnAs(true);
        std::optional<TestDatabase> other;
        // Only ReLog On needs a second database. The optional stays empty for every other way, so
        // the final connection check falls back to the first file.
        if (way == u"ReLog On")
            other.emplace(m_fakes->appFolder(), QStringLiteral("other"));
        DetailGridScreen *screen = detailWindow(kind, typing);
        QVERIFY(screen);
        // Rows are captured before closing so a kept window can be shown to hold exactly the same
        // grid, typed remark included.
        const QStringList rows = ScreenHarness::gridRows(screen->grid());
        QCOMPARE(rows.join(u' ').contains(u"typed, not saved"), typing);
        // A QPointer becomes null when the frame is deleted, so after settling it shows whether
        // the frame really went.
        const QPointer<QMdiSubWindow> frame = screen->subWindow();
        QVERIFY(frame);
        m_fakes->messages.answers = scripted(answers);
        if (way == u"Exit button") {
            QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("Exitbtn")), Qt::LeftButton);
        } else if (way == u"frame closed") {
            frame->close();
        } else if (way == u"File > Exit") {
            command("mnuExit")->trigger();
        } else if (way == u"main close control") {
            m_window->close();
        } else {
            answerLogOn(other->path());
            command("mnuReLogOn")->trigger();
        }
        settle();

        // The number of discard questions must equal the number of answers scripted, which is zero
        // when nothing is unsaved.
        QCOMPARE(m_fakes->messages.shown.size(), scripted(answers).size());
        for (const RecordedMessage &message : m_fakes->messages.shown)
            verifyDiscardQuestion(message);
        // File > Exit and the main close control hide the main window only when the answer lets
        // the window close. A kept window must stay visible with the same screen and rows, and a
        // closed one on another way must be gone.
        const bool endsProgram = way == u"File > Exit" || way == u"main close control";
        QCOMPARE(m_window->isVisible(), !(endsProgram && closes));
        if (!closes) {
            QVERIFY(frame);
            QVERIFY(frame->isVisible());
            QCOMPARE(frame->widget(), screen);
            QCOMPARE(ScreenHarness::gridRows(screen->grid()), rows);
        } else if (!endsProgram) {
            QVERIFY(frame.isNull());
        }
        // No empty frame stays behind: every frame left holds its screen.
        for (QMdiSubWindow *sub : m_window->mdiArea()->subWindowList())
            QVERIFY(sub->widget());
        // The connection moves to the other file only on ReLog On rows that close; every other row
        // stays on the first file.
        QCOMPARE(DbConnection().path(), other && closes ? other->path() : m_db->path());
    }

    void endingTheProgramAsksBeforeLosingTyping_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<bool>("ends");
        // Four ways of ending are covered: Exit, the close control, and Cancel or Escape in the
        // ReLog On dialog, each with nothing unsaved, with Yes and with No.
        for (const QString &way : {QStringLiteral("Exit"), QStringLiteral("close control"),
                                  QStringLiteral("ReLog On Cancel"), QStringLiteral("ReLog On Escape")}) {
            QTest::addRow("%s, nothing unsaved", qPrintable(way)) << way << false << QString() << true;
            QTest::addRow("%s, typing discarded", qPrintable(way)) << way << true << QStringLiteral("Yes") << true;
            QTest::addRow("%s, typing kept", qPrintable(way)) << way << true << QStringLiteral("No") << false;
        }
    }
    void endingTheProgramAsksBeforeLosingTyping()
    {
        QFETCH(QString, way);
        QFETCH(bool, typing);
        QFETCH(QString, answers);
        QFETCH(bool, ends);
        logOnAs(true);
        RecordScreen *screen = screenWithTyping();
        QVERIFY(screen);
        // Without typing, the screen's Exit button takes it back to Browse while the screen stays
        // open, so ending the program then has nothing to ask about.
        if (!typing)
            QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("Exitbtn")), Qt::LeftButton);
        QCOMPARE(screen->state(), typing ? RecordScreen::State::Edit : RecordScreen::State::Browse);
        m_fakes->messages.answers = scripted(answers);
        if (way == u"Exit") {
            command("mnuExit")->trigger();
        } else if (way == u"close control") {
            m_window->close();
        } else {
            // For the ReLog On ways, Cancel or Escape is queued for the dialog before the command
            // that shows it.
            leaveLogOn(way.endsWith(u"Escape"));
            command("mnuReLogOn")->trigger();
        }
        QCOMPARE(m_fakes->messages.shown.size(), typing ? 1 : 0);
        if (typing)
            verifyDiscardQuestion(m_fakes->messages.last());
        QCOMPARE(m_window->isVisible(), !ends);
        // No keeps the program running, with the screen still in Edit and the typed name intact.
        if (!ends) {
            QCOMPARE(screen->state(), RecordScreen::State::Edit);
            QCOMPARE(screen->findChild<QLineEdit *>(QStringLiteral("TXTItemName"))->text(), QStringLiteral("Boiler 2"));
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
