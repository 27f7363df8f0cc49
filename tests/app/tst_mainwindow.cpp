#include "app/aboutbox.h"
#include "masterdata/frmsettings.h"
#include "search/frmglobalstatus.h"
#include "support/mainwindowtest.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

class TestMainWindow : public MainWindowTest {
    Q_OBJECT

private:
    QAction *command(const char *name) const
    {
        auto *action = m_window->findChild<QAction *>(QLatin1String(name));
        if (!action)
            qWarning("no command %s", name);
        return action;
    }
    template <class Screen>
    int windowsOf() const
    {
        int count = 0;
        for (QMdiSubWindow *sub : m_window->mdiArea()->subWindowList())
            if (qobject_cast<Screen *>(sub->widget()))
                ++count;
        return count;
    }
    void logOnAs(bool admin)
    {
        Globals().UserIsAdmin = admin ? QStringLiteral("yes") : QStringLiteral("no");
        Globals().UserFullName = QStringLiteral("Ada Admin");
    }

private Q_SLOTS:
    void init() { QVERIFY(openMainWindow()); }
    void cleanup() { closeMainWindow(); }

    void menusHaveTheirCaptionsInOrder()
    {
        QStringList menus;
        for (QAction *menu : m_window->menuBar()->actions()) {
            QStringList items;
            for (QAction *item : menu->menu()->actions())
                items << item->text();
            menus << menu->text() + QStringLiteral(": ") + items.join(QStringLiteral(" / "));
        }
        QCOMPARE(menus, (QStringList{
            QStringLiteral("File: ReLog On  / &Exit"),
            QStringLiteral("Definition: Item Category Creation / Client Creation"),
            QStringLiteral("Operation: Operation Creation / Global Search / Global Status"),
            QStringLiteral("Reports: Maintenance by Date / Type / Billing by Date / Status / Clients by Maintenance Type / Clients / Billing Performance"),
            QStringLiteral("Administration: Application Settings / Users / Billing Status / Maintenance Type"),
            QStringLiteral("Window: Tile &Horizontally / Tile &Vertically / &Arrange Icons / &Cascade"),
            QStringLiteral("Help: Documentation / Vexo mgt website / About"),
        }));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Vexo mgt"));
    }

    void startUpTitlesAndPlacesDashboard_data()
    {
        QTest::addColumn<QVariant>("company");
        QTest::addColumn<QString>("title");
        QTest::newRow("company set") << QVariant(QStringLiteral(" Acme Ltd ")) << QStringLiteral("Acme Ltd | Welcome: Ada Admin");
        QTest::newRow("company null") << QVariant() << QStringLiteral(" | Welcome: Ada Admin");
    }
    void startUpTitlesAndPlacesDashboard()
    {
        QFETCH(QVariant, company);
        QFETCH(QString, title);
        m_db->setSetting(QStringLiteral("CompanyName"), company);
        m_db->setSetting(QStringLiteral("Curr"), QStringLiteral("EUR"));
        logOnAs(true);
        m_window->completeStartUp();
        QCOMPARE(m_window->windowTitle(), title);
        QCOMPARE(Globals().AppCurrency, QStringLiteral("EUR"));
        QCOMPARE(windowsOf<FrmGlobalStatus>(), 1);
        QVERIFY(Globals().StatusFormShown);
        QWidget *frame = m_window->findChild<FrmGlobalStatus *>()->parentWidget();
        const QSize client = m_window->mdiArea()->viewport()->size();
        QCOMPARE(frame->geometry().bottomRight(), QPoint(client.width() - 1, client.height() - 1));
    }

    void startUpFailureShowsOnlyItsOwnMessage()
    {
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

    void reLogOnChangesOnlyTheUser()
    {
        m_db->setSetting(QStringLiteral("CompanyName"), QStringLiteral("Acme"));
        m_db->addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false, QStringLiteral("Carl"), QStringLiteral("Clerk"));
        logOnAs(true);
        m_window->completeStartUp();
        command("mnuAbout")->trigger();
        const QString path = m_db->path();
        QTimer::singleShot(0, this, [path] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>(QStringLiteral("ServerText"))->setText(path);
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("TxtUserName")), QStringLiteral("clerk"));
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("TxtPassword")), QStringLiteral("pw"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
        });
        command("mnuReLogOn")->trigger();
        QCOMPARE(Globals().UserFullName, QStringLiteral("Carl Clerk"));
        QCOMPARE(Globals().UserIsAdmin, QStringLiteral("no"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Acme | Welcome: Ada Admin"));
        QCOMPARE(windowsOf<FrmGlobalStatus>(), 1);
        QCOMPARE(windowsOf<FrmAbout>(), 1);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_fakes->messages.shown.isEmpty());

        // Cancel in that dialog ends the application.
        QTimer::singleShot(0, this, [] {
            QWidget *dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ExitForm")), Qt::LeftButton);
        });
        command("mnuReLogOn")->trigger();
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
        QCOMPARE(frame.topLeft(), QPoint(qMax(0, (client.width() - frame.width()) / 2),
                                         qMax(0, (client.height() - frame.height()) / 2)));
    }

    void administrationIsForAdministratorsOnly_data()
    {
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
        QCOMPARE(titles, (QStringList{QStringLiteral("Billing Status"), QStringLiteral("Maintenance Type")}));
    }

    void globalStatusIsSingleInstance()
    {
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
        QCOMPARE(int(m_window->mdiArea()->subWindowList().size()), 4);
        QCOMPARE(windowsOf<FrmAbout>(), 2);
    }

    void commandsNotBuiltYetDoNothing()
    {
        for (const char *name : {"mnuOperationCreation", "mnuMaintenanceReport",
                                 "mnuBillingReport", "mnuClientsByMaintenanceType", "mnuBillingPerformance"})
            command(name)->trigger();
        QVERIFY(m_window->mdiArea()->subWindowList().isEmpty());
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void helpOpensDocumentAndWebsite()
    {
        command("mnuDocumentation")->trigger();
        command("mnuWebsite")->trigger();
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
        // Rows come in code order: CompanyName, Curr, DBPath, LogoName.
        grid->item(0, 3)->setText(QStringLiteral("Acme's Pumps"));
        QTest::mouseClick(settings->findChild<QPushButton *>(QStringLiteral("Editbtn")), Qt::LeftButton);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Acmes Pumps | Welcome: Ada Admin"));
        QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
