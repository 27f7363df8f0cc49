// The maintenance report as a person meets it: opened from the Reports menu, its
// dates checked, its periods listed and printed, a line opened in its schedule.

#include "reports/rptduemaintenance.h"
#include "support/reportfixture.h"
#include "support/screenharness.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

class TestDueMaintenance : public ReportTest {
    Q_OBJECT

private:
    // Each call opens a new report window from the menu entry.
    RptDueMaintenance *openReport() { return openFromMenu<RptDueMaintenance>(QStringLiteral("mnuMaintenanceReport")); }
    static QCheckBox *spareParts(QWidget *screen)
    {
        return screen->findChild<QCheckBox *>(QStringLiteral("chkSpareParts"));
    }
    // Types the dates, picks the type (none when empty) and presses Display.
    static void display(QWidget *screen, const QString &from, const QString &to, const QString &type)
    {
        typeDate(screen, QStringLiteral("TXTFromDate"), from);
        typeDate(screen, QStringLiteral("TXTDueDate"), to);
        choose(screen, QStringLiteral("cmbtype"), type);
        click(screen, QStringLiteral("Exitbtn"));
    }
    // Type names exactly as the combo lists them, so choose() can find them.
    static const QString guarantee() { return QStringLiteral("Under Guarantee"); }
    static const QString contract() { return QStringLiteral("Maintenance Contract"); }

private Q_SLOTS:
    void init() { QVERIFY(openReportFixture()); }
    void cleanup() { closeMainWindow(); }

    void menuOpensANewReportEachTime()
    {
        RptDueMaintenance *first = openReport();
        RptDueMaintenance *second = openReport();
        // Two menu presses give two distinct windows, neither reused.
        QVERIFY(first && second && first != second);
        QCOMPARE(area()->subWindowList().size(), 2);
        QCOMPARE(second->windowTitle(), QStringLiteral("Maintenance Report by date and Type"));
        QCOMPARE(captionOf(second, QStringLiteral("TXTFromDate")), QStringLiteral("From Date"));
        QCOMPARE(captionOf(second, QStringLiteral("TXTDueDate")), QStringLiteral("To  Date"));
        QCOMPARE(captionOf(second, QStringLiteral("cmbtype")), QStringLiteral("Type"));
        QCOMPARE(spareParts(second)->text(), QStringLiteral("Spare Parts"));
        QVERIFY(labelTexts(second).contains(
            QStringLiteral("* To view detailed record information double click related line")));
        QCOMPARE(button(second, QStringLiteral("Exitbtn"))->text(), QStringLiteral("Display"));
        QCOMPARE(button(second, QStringLiteral("Command1"))->text(), QStringLiteral("Print"));
        QCOMPARE(button(second, QStringLiteral("Command2"))->text(), QStringLiteral("E&xit"));
        QCOMPARE(second->findChild<QLineEdit *>(QStringLiteral("TXTFromDate"))->text(), QStringLiteral("01-01-2026"));
        QCOMPARE(second->findChild<QLineEdit *>(QStringLiteral("TXTDueDate"))->text(), QStringLiteral("13-12-2026"));
        QCOMPARE(entries(second, QStringLiteral("cmbtype")),
                 (QStringList{QStringLiteral("Extended Cover"), contract(), guarantee()}));
        // On opening no type is chosen, the grid has no columns, and Print and Spare Parts are
        // both disabled until a Display lists something.
        QCOMPARE(second->findChild<QComboBox *>(QStringLiteral("cmbtype"))->currentIndex(), -1);
        QCOMPARE(grid(second)->columnCount(), 0);
        QVERIFY(!button(second, QStringLiteral("Command1"))->isEnabled());
        QVERIFY(!spareParts(second)->isEnabled());
        QVERIFY(messageTexts().isEmpty());

        // Exit closes only the window it belongs to; once deferred deletes are flushed the first
        // report remains.
        click(second, QStringLiteral("Command2"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(area()->subWindowList().size(), 1);
    }

    void datesAreCheckedToDateFirst_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("to date not a day") << QStringLiteral("01-01-2026") << QStringLiteral("31-02-2026")
                                           << QStringLiteral("Invalid Date");
        QTest::newRow("to date empty") << QStringLiteral("01-01-2026") << QString() << QStringLiteral("Invalid Date");
        // Both dates are wrong here, yet only the to date's message appears, because its check
        // comes first and stops the Display.
        QTest::newRow("both wrong, to date first") << QStringLiteral("32-01-2026") << QStringLiteral("01-13-2026")
                                                   << QStringLiteral("Invalid Date");
        QTest::newRow("from date empty") << QString() << QStringLiteral("13-12-2026")
                                         << QStringLiteral("Invalid From Date");
        // A year of only two digits counts as an invalid from date.
        QTest::newRow("from date incomplete") << QStringLiteral("01-01-20") << QStringLiteral("13-12-2026")
                                              << QStringLiteral("Invalid From Date");
    }
    void datesAreCheckedToDateFirst()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        RptDueMaintenance *screen = openReport();
        // Four rows are the three guarantee lines plus the grid's extra row; the list exists so
        // the failing Display can be seen to empty it.
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), guarantee());
        QCOMPARE(grid(screen)->rows(), 4);
        // Spare Parts is checked before the failing Display: it must end up disabled but keep its
        // check.
        spareParts(screen)->setChecked(true);

        // A wrong date empties the list the last Display left.
        display(screen, from, to, QString());
        QCOMPARE(messageTexts(), QStringList{message});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(grid(screen)->rows(), 1);
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());
        QVERIFY(!spareParts(screen)->isEnabled());
        QVERIFY(spareParts(screen)->isChecked());

        // Print checks the same dates with the same messages and writes nothing.
        button(screen, QStringLiteral("Command1"))->setEnabled(true);
        click(screen, QStringLiteral("Command1"));
        QCOMPARE(messageTexts(), (QStringList{message, message}));
        QVERIFY(!QFile::exists(reportPath()));
    }

    void noTypeSelectedListsNothingAndSaysNothing()
    {
        RptDueMaintenance *screen = openReport();
        // With no type chosen there is no query, message or list.
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), QString());
        QCOMPARE(grid(screen)->rows(), 1);
        QVERIFY(messageTexts().isEmpty());
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    void displayListsThePeriodsEndingInTheRange_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("type");
        // The last three cells are the operation, client and item ids; "INV-2 - " shows an invoice
        // without a receipt, and "&" reaches the grid unescaped.
        QTest::addColumn<QStringList>("lines");
        // Both ends of the range are listed; a period without an amount shows the cell empty.
        QTest::newRow("guarantee, ends of the range, ties by operation")
            << QStringLiteral("01-01-2026") << guarantee()
            << QStringList{
                   QStringLiteral("1|INV-1 - REC-1|Acme & Co|Pump|100.00|01-01-2025|01-01-2026|Under Guarantee|yearly check|1|1|1"),
                   QStringLiteral("1|INV-3 - REC-3|Acme & Co|Boiler|30.00|01-07-2025|30-06-2026|Under Guarantee||3|1|2"),
                   QStringLiteral("1|INV-2 - |Beta|Boiler||14-12-2025|13-12-2026|Under Guarantee||2|2|2")};
        // Starting one day later drops the period of operation 1 that ends on the old start, so
        // the end date is compared inclusively.
        QTest::newRow("guarantee, from the day after")
            << QStringLiteral("02-01-2026") << guarantee()
            << QStringList{
                   QStringLiteral("1|INV-3 - REC-3|Acme & Co|Boiler|30.00|01-07-2025|30-06-2026|Under Guarantee||3|1|2"),
                   QStringLiteral("1|INV-2 - |Beta|Boiler||14-12-2025|13-12-2026|Under Guarantee||2|2|2")};
        // Lines follow the end date, not the operation, so operation 4 comes before operation 1
        // here.
        QTest::newRow("contract, by end date")
            << QStringLiteral("01-01-2026") << contract()
            << QStringList{
                   QStringLiteral("2|INV-4 - REC-4|Gamma|Pump|20.00|02-03-2025|01-03-2026|Maintenance Contract||4|3|1"),
                   QStringLiteral("2|INV-1 - REC-1|Acme & Co|Pump|200.00|01-07-2025|30-06-2026|Maintenance Contract||1|1|1"),
                   QStringLiteral("1|INV-5 - REC-5|Delta|Pump|50.00|02-09-2025|01-09-2026|Maintenance Contract||5|4|1")};
    }
    void displayListsThePeriodsEndingInTheRange()
    {
        QFETCH(QString, from);
        QFETCH(QString, type);
        QFETCH(QStringList, lines);
        RptDueMaintenance *screen = openReport();
        display(screen, from, QStringLiteral("13-12-2026"), type);
        QVERIFY(messageTexts().isEmpty());
        QCOMPARE(ScreenHarness::gridRows(grid(screen)), lines);
        // A listed period enables both Print and Spare Parts.
        QVERIFY(button(screen, QStringLiteral("Command1"))->isEnabled());
        QVERIFY(spareParts(screen)->isEnabled());
    }

    void gridHasTheReportsColumns()
    {
        RptDueMaintenance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), guarantee());
        Grid *lines = grid(screen);
        const QStringList headings{QStringLiteral("Line"),      QStringLiteral("Inv. Rec. Reference"),
                                   QStringLiteral("Company Name"), QStringLiteral("Item Name"),
                                   QStringLiteral("Amount"),    QStringLiteral("From Date"),
                                   QStringLiteral("To Date"),   QStringLiteral("Type"),
                                   QStringLiteral("Remark"),    QString(),
                                   QString(),                   QString()};
        // Nine widths for twelve headings: the three columns without a heading hold the ids a
        // double-click hands on.
        const QList<int> twips{300, 1500, 1500, 1500, 1000, 1000, 1000, 1000, 2000};
        compareColumns(lines, headings, twips);
    }

    void typeHeldByNobodyFindsNothing()
    {
        RptDueMaintenance *screen = openReport();
        // A type held by nobody gives the "Nothing can be found!!" box with an OK button and
        // leaves Print and Spare Parts disabled.
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), QStringLiteral("Extended Cover"));
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Nothing can be found!!")});
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(grid(screen)->rows(), 1);
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());
        QVERIFY(!spareParts(screen)->isEnabled());
    }

    void printWritesThePage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("withSpareParts");
        QTest::addColumn<QString>("goldenFile");
        // Periods without spare parts get no sub-table; parts of periods outside the list are not read.
        QTest::newRow("guarantee with spare parts") << guarantee() << true
                                                    << QStringLiteral("maintenance-guarantee-parts.htm");
        QTest::newRow("guarantee without spare parts") << guarantee() << false
                                                       << QStringLiteral("maintenance-guarantee.htm");
        QTest::newRow("contract, no period has parts") << contract() << true
                                                       << QStringLiteral("maintenance-contract.htm");
    }
    void printWritesThePage()
    {
        QFETCH(QString, type);
        QFETCH(bool, withSpareParts);
        QFETCH(QString, goldenFile);
        RptDueMaintenance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), type);
        // Spare Parts is set after Display, so Print must read the check box when it runs.
        spareParts(screen)->setChecked(withSpareParts);
        click(screen, QStringLiteral("Command1"));
        comparePrintedPage(goldenFile);
    }

    void printReadsTheFieldsAsTheyAreNow()
    {
        RptDueMaintenance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), guarantee());
        // The grid still shows guarantee periods, but Print takes the type now in the combo, so
        // the page must match the contract page.
        choose(screen, QStringLiteral("cmbtype"), contract());
        spareParts(screen)->setChecked(true);
        click(screen, QStringLiteral("Command1"));
        QCOMPARE(writtenPage(), goldenPage(QStringLiteral("maintenance-contract.htm")));
    }

    void printFindingNothingWritesNoPage()
    {
        RptDueMaintenance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), guarantee());
        // Both dates are moved to a range holding no period; Print finds nothing, says nothing and
        // writes or opens no page.
        typeDate(screen, QStringLiteral("TXTFromDate"), QStringLiteral("01-01-2030"));
        typeDate(screen, QStringLiteral("TXTDueDate"), QStringLiteral("31-12-2030"));
        click(screen, QStringLiteral("Command1"));
        QVERIFY(messageTexts().isEmpty());
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(m_fakes->desktop.opened.isEmpty());
    }

    void failureReadingSparePartsIsReportedAndWritesNoPage()
    {
        RptDueMaintenance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), guarantee());
        spareParts(screen)->setChecked(true);
        // The spare-parts table is dropped after the Display, so only Print's reading of parts
        // fails.
        m_db->exec(QStringLiteral("DROP TABLE MaintSPareParts"));
        click(screen, QStringLiteral("Command1"));
        // One box, saying what went wrong; nothing about opening a connection.
        const QStringList shown = messageTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.at(0).startsWith(QStringLiteral("Cannot continue this operation at this time,\r'")));
        QVERIFY(shown.at(0).contains(QStringLiteral("no such table: MaintSPareParts")));
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(m_fakes->desktop.opened.isEmpty());
        // The screen stays as it was.
        QCOMPARE(grid(screen)->rows(), 4);
        QVERIFY(button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    // A list longer than the first screenful shows its first lines at once and the
    // rest while the window idles; every line keeps its ids, and Print, Display
    // again and Exit do not wait for the filling or depend on it.
    void aLongListFillsWhileTheWindowIdles()
    {
        // Enough added periods that the list runs past its first screenful.
        constexpr int kAdded = 400;
        // Operations of client 4's boiler, each with a contract period ending on 15-11-2026
        // whose amount counts them from 0.
        const int firstOperation = m_db->scalar(QStringLiteral("SELECT max(id) + 1 FROM InvoiceReceipt")).toInt();
        // The recursive query yields i from 0 up to the bound kAdded - 1, that is 0 to 399, so
        // exactly 400 operations are inserted.
        m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?)"
                                  " INSERT INTO InvoiceReceipt (ClientID, ItemID, InvoiveRef, ReceiptRef, CreationDate,"
                                  " Amount) SELECT 4, 2, 'INV-L' || i, 'REC', '2026-01-01', 0 FROM n"),
                   {kAdded - 1});
        // Each new operation gets one period whose amount is its id minus firstOperation, giving
        // amounts 0 to 399.
        m_db->exec(QStringLiteral("INSERT INTO MaintenanceD (IRID, Line, Type, Amount, FromDate, ToDate)"
                                  " SELECT id, 1, 2, id - ?, '2026-01-01', '2026-11-15' FROM InvoiceReceipt"
                                  " WHERE id >= ?"),
                   {firstOperation, firstOperation});
        // The added periods end after the fixture's contract periods, so the highest added
        // operation becomes the last line of the list.
        const int lastOperation = firstOperation + kAdded - 1;
        // 403 lines in all, so a fully filled grid has 404 rows.
        const int lines = kAdded + 3;  // and the fixture's three contract periods
        int made = 0;
        // Counts the schedule windows made and hands back a probe that records the ids it is
        // given.
        m_window->registerScreen(ScreenKinds::MaintenanceSchedule, [&made] {
            ++made;
            return new ScheduleProbe;
        });

        RptDueMaintenance *screen = openReport();
        // Display and Print pressed without letting the window idle, so the rest of
        // the list is still to come.
        const auto pressWithoutIdling = [screen](const QString &name) {
            // Unlike click(), this presses the button and returns at once, so the filling does not
            // advance between presses.
            QTest::mouseClick(button(screen, name), Qt::LeftButton);
        };
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), contract());
        // Pressing Display again starts the list over, leaving only its first part shown: more
        // than the extra row, fewer than all 404 rows.
        pressWithoutIdling(QStringLiteral("Exitbtn"));
        QVERIFY(screen->isFilling());
        QVERIFY(grid(screen)->rows() > 1 && grid(screen)->rows() < lines + 1);
        QVERIFY(button(screen, QStringLiteral("Command1"))->isEnabled());
        QVERIFY(spareParts(screen)->isEnabled());

        pressWithoutIdling(QStringLiteral("Command1"));
        // Print writes all 403 lines though the grid holds only part of them, so the page does not
        // depend on the filling.
        QCOMPARE(writtenPage().count("<Tr bgcolor=ffffff>"), lines);

        // Display again while filling starts over: no line twice.
        QVERIFY(screen->isFilling());
        pressWithoutIdling(QStringLiteral("Exitbtn"));
        // QTRY_VERIFY keeps the event loop running until the filling ends.
        QTRY_VERIFY(!screen->isFilling());
        QCOMPARE(grid(screen)->rows(), lines + 1);
        const QStringList amounts = column(grid(screen), 4);
        QCOMPARE(amounts.size(), lines);
        // The first line is the fixture contract period with the earliest end date; the last
        // carries amount 399, that of the highest added operation.
        QCOMPARE(amounts.first(), QStringLiteral("20.00"));
        QCOMPARE(amounts.last(), QStringLiteral("%1.00").arg(kAdded - 1));

        // A line that arrived last opens like any other.
        grid(screen)->scrollToBottom();
        doubleClickLine(grid(screen), lines);
        QCOMPARE(made, 1);
        // The new schedule is the last sub-window in creation order.
        auto *probe = qobject_cast<ScheduleProbe *>(area()->subWindowList(QMdiArea::CreationOrder).last()->widget());
        QVERIFY(probe);
        QCOMPARE(probe->handed.size(), 1);
        // The last line hands over the highest added operation together with client 4 and item 2,
        // as inserted above.
        QCOMPARE((QList<qint64>{probe->handed.at(0).operationId, probe->handed.at(0).clientId,
                                probe->handed.at(0).itemId}),
                 (QList<qint64>{lastOperation, 4, 2}));

        // Exit in the middle of the filling closes the window at once.
        area()->setActiveSubWindow(screen->subWindow());
        // The report is made active and scrolled back before Display starts a new filling, which
        // Exit then interrupts.
        grid(screen)->scrollToTop();
        pressWithoutIdling(QStringLiteral("Exitbtn"));
        QVERIFY(screen->isFilling());
        // The QPointer turns null once the window is deleted, which shows Exit did not wait for
        // the filling.
        const QPointer<RptDueMaintenance> closing = screen;
        pressWithoutIdling(QStringLiteral("Command2"));
        // Pending events run first, then deferred deletes are flushed so the closed window is
        // actually destroyed.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closing.isNull());
        QVERIFY(messageTexts().isEmpty());
    }

    void doubleClickHandsTheThreeIdsToANewSchedule()
    {
        // made points at the number of maintenance schedule windows created so far.
        const auto made = probeSchedules(ScreenKinds::MaintenanceSchedule);
        RptDueMaintenance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), contract());
        doubleClickLine(grid(screen), 1);
        area()->setActiveSubWindow(screen->subWindow());
        doubleClickLine(grid(screen), 3);
        QCOMPARE(*made, 2);
        QCOMPARE(handedSchedules(), (QList<QList<qint64>>{{4, 3, 1}, {5, 4, 1}}));
        QVERIFY(messageTexts().isEmpty());
    }
};

QTEST_MAIN(TestDueMaintenance)
#include "tst_duemaintenance.moc"
