// The clients-by-type list as a person meets it: a type chosen, the page written
// with each client holding the type once.

#include "reports/frmclientbymainttype.h"
#include "support/reportfixture.h"

#include <QFile>
#include <QtTest>

class TestClientsByType : public ReportTest {
    Q_OBJECT

private:
    // Each call goes through the menu entry, so every test works on a screen opened the way a user
    // opens it, placed in the main window's MDI area.
    frmClientbyMaintType *openReport()
    {
        return openFromMenu<frmClientbyMaintType>(QStringLiteral("mnuClientsByMaintenanceType"));
    }

private Q_SLOTS:
    // Each test starts from a newly opened report fixture and stops at once if it cannot be
    // opened; cleanup closes the main window so no screen outlives its test.
    void init() { QVERIFY(openReportFixture()); }
    void cleanup() { closeMainWindow(); }

    void opensWithNoTypeChosen()
    {
        frmClientbyMaintType *screen = openReport();
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Clients by Maintenance Type"));
        QCOMPARE(entries(screen, QStringLiteral("cmbtype")),
                 (QStringList{QStringLiteral("Extended Cover"), QStringLiteral("Maintenance Contract"),
                              QStringLiteral("Under Guarantee")}));
        // Index -1 means the combo starts with no type chosen, which the click on View below
        // relies on.
        QCOMPARE(screen->findChild<QComboBox *>(QStringLiteral("cmbtype"))->currentIndex(), -1);
        QCOMPARE(captionOf(screen, QStringLiteral("cmbtype")), QStringLiteral("Maintenance Type"));
        // The object names do not match the captions: "Exitbtn" is the View button and "Command2"
        // is Exit, so every click below goes by object name.
        QCOMPARE(button(screen, QStringLiteral("Exitbtn"))->text(), QStringLiteral("View"));
        QCOMPARE(button(screen, QStringLiteral("Command2"))->text(), QStringLiteral("E&xit"));

        // Nothing chosen: nothing happens.
        click(screen, QStringLiteral("Exitbtn"));
        // With no type chosen, View shows no message box and writes no report file; the press is
        // simply ignored.
        QVERIFY(messageTexts().isEmpty());
        QVERIFY(!QFile::exists(reportPath()));

        click(screen, QStringLiteral("Command2"));
        // The Exit click only schedules the window's deletion, so deferred deletes are flushed
        // before the sub-window list can be empty.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(area()->subWindowList().isEmpty());
    }

    // Each row pairs a type with the page expected for it; comparePrintedPage checks the written
    // report against that file, so a client holding the type several times must still appear once.
    void viewListsEachClientOnce_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("goldenFile");
        // Acme holds five guarantee periods over two operations; Gamma only an old one
        // followed by a contract.
        QTest::newRow("guarantee") << QStringLiteral("Under Guarantee") << QStringLiteral("clients-guarantee.htm");
        QTest::newRow("contract") << QStringLiteral("Maintenance Contract") << QStringLiteral("clients-contract.htm");
    }
    void viewListsEachClientOnce()
    {
        QFETCH(QString, type);
        QFETCH(QString, goldenFile);
        frmClientbyMaintType *screen = openReport();
        choose(screen, QStringLiteral("cmbtype"), type);
        click(screen, QStringLiteral("Exitbtn"));
        comparePrintedPage(goldenFile);
    }

    // "Extended Cover" is offered by the combo but held by no client, so View must answer with a
    // plain OK box without an icon, and neither write nor open a page.
    void typeHeldByNobodySaysSoAndWritesNoPage()
    {
        frmClientbyMaintType *screen = openReport();
        choose(screen, QStringLiteral("cmbtype"), QStringLiteral("Extended Cover"));
        click(screen, QStringLiteral("Exitbtn"));
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Nothing can be found")});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(m_fakes->desktop.opened.isEmpty());
    }
};

QTEST_MAIN(TestClientsByType)
#include "tst_clientsbytype.moc"
