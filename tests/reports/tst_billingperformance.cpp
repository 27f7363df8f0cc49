// The billing performance report as a person meets it: bills of a status due in a
// range that needed at least a typed number of follow-up calls.

#include "reports/rptbillingperformance.h"
#include "support/reportfixture.h"
#include "support/screenharness.h"

#include <QFile>
#include <QLineEdit>
#include <QtTest>

// Each test opens the report from its menu entry on a freshly loaded fixture.
class TestBillingPerformance : public ReportTest {
    Q_OBJECT

private:
    RptBillingPerformance *openReport()
    {
        return openFromMenu<RptBillingPerformance>(QStringLiteral("mnuBillingPerformance"));
    }
    // The threshold is the editable CmbNumber list.
    static QComboBox *threshold(QWidget *screen) { return screen->findChild<QComboBox *>(QStringLiteral("CmbNumber")); }
    // Types the threshold into the list's box, as a user who selected it all would.
    static void typeThreshold(QWidget *screen, const QString &text)
    {
        // Deleting the selection before typing makes the typed text replace any earlier entry;
        // with empty text the box is left empty, which the emptied-threshold print case relies on.
        QLineEdit *box = threshold(screen)->lineEdit();
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // Fills the fields in screen order and presses Exitbtn, which on this screen runs the query
    // and fills the grid.
    static void display(QWidget *screen, const QString &from, const QString &to, const QString &status,
                        const QString &calls)
    {
        typeDate(screen, QStringLiteral("TXTFromDate"), from);
        typeDate(screen, QStringLiteral("TXTDueDate"), to);
        choose(screen, QStringLiteral("cmbstatus"), status);
        typeThreshold(screen, calls);
        click(screen, QStringLiteral("Exitbtn"));
    }
    static QString uncollected() { return QStringLiteral("Un-Collected"); }
    // Each line as its operation id and its count of calls.
    static QStringList billsAndCounts(const Grid *lines)
    {
        QStringList pairs;
        for (int line = 1; line < lines->rows(); ++line)
            pairs << lines->textMatrix(line, 9) + u':' + lines->textMatrix(line, 6);
        return pairs;
    }

private Q_SLOTS:
    void init() { QVERIFY(openReportFixture()); }
    void cleanup() { closeMainWindow(); }

    // The threshold list is filled with 2, 5 and 8 but its text starts empty, the grid has no
    // columns, and Print (Command1) stays disabled until lines are shown.
    void opensWithTheThresholdListEmpty()
    {
        RptBillingPerformance *screen = openReport();
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Clients / Billing Performance"));
        QCOMPARE(captionOf(screen, QStringLiteral("TXTDueDate")), QStringLiteral("To Date"));
        QCOMPARE(captionOf(screen, QStringLiteral("cmbstatus")), QStringLiteral("Status"));
        QCOMPARE(captionOf(screen, QStringLiteral("CmbNumber")), QStringLiteral("Min #  Follow-up"));
        QCOMPARE(screen->findChild<QLineEdit *>(QStringLiteral("TXTFromDate"))->text(), QStringLiteral("01-01-2026"));
        QCOMPARE(screen->findChild<QLineEdit *>(QStringLiteral("TXTDueDate"))->text(), QStringLiteral("13-12-2026"));
        QCOMPARE(entries(screen, QStringLiteral("cmbstatus")), (QStringList{QStringLiteral("Collected"), uncollected()}));
        QCOMPARE(entries(screen, QStringLiteral("CmbNumber")),
                 (QStringList{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("8")}));
        QVERIFY(threshold(screen)->isEditable());
        QCOMPARE(threshold(screen)->currentText(), QString());
        QCOMPARE(grid(screen)->columnCount(), 0);
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    // Each row leaves exactly one field bad and every earlier field good, so the single message
    // shows the order: to date, then from date, then status, then threshold.
    void fieldsAreCheckedInOrder_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("message");
        // A day past the end of its month.
        QTest::newRow("to date first") << QString() << QStringLiteral("31-04-2026") << QString() << QString()
                                       << QStringLiteral("Invalid Date");
        // A from date without leading zeros is refused.
        QTest::newRow("then from date") << QStringLiteral("1-1-2026") << QStringLiteral("13-12-2026") << QString()
                                        << QString() << QStringLiteral("Invalid From Date");
        // Dates outside the accepted years get a second message line after a carriage return.
        const QString range = QStringLiteral("\rDates run from 01-01-1753 to 31-12-9999.");
        QTest::newRow("to date before 1753") << QStringLiteral("01-01-2026") << QStringLiteral("31-12-1752")
                                             << QString() << QString() << QStringLiteral("Invalid Date") + range;
        // Status and threshold are valid here, so only the from date can fail.
        QTest::newRow("from date in the year 999") << QStringLiteral("01-01-0999") << QStringLiteral("13-12-2026")
                                                   << uncollected() << QStringLiteral("2")
                                                   << QStringLiteral("Invalid From Date") + range;
        QTest::newRow("then status") << QStringLiteral("01-01-2026") << QStringLiteral("13-12-2026") << QString()
                                     << QString() << QStringLiteral("Invalid Status");
        QTest::newRow("then threshold") << QStringLiteral("01-01-2026") << QStringLiteral("13-12-2026")
                                        << uncollected() << QString() << QStringLiteral("Invalid Follow-up Number");
    }
    // Every case expects one message with no icon and an Ok button, a grid holding only its
    // header, and Print disabled.
    void fieldsAreCheckedInOrder()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, status);
        QFETCH(QString, calls);
        QFETCH(QString, message);
        RptBillingPerformance *screen = openReport();
        display(screen, from, to, status, calls);
        QCOMPARE(messageTexts(), QStringList{message});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(grid(screen)->rows(), 1);
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    // A bill is listed when its call count is at least the threshold: operation 1 has 2 calls,
    // operation 2 has 3, and operation 4 has 1.
    void thresholdIsTheNumberTheTextBeginsWith_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QStringList>("billsAndCounts");
        // Calls are counted over all time: operation 2's bill has two in the range and one after it.
        QTest::newRow("2 lists a bill with exactly 2 calls, not one with 1")
            << uncollected() << QStringLiteral("2") << QStringList{QStringLiteral("1:2"), QStringLiteral("2:3")};
        QTest::newRow("3 counts calls outside the range")
            << uncollected() << QStringLiteral("3") << QStringList{QStringLiteral("2:3")};
        // Leading blanks are skipped and the words after the number are ignored, so this reads as
        // 2.
        QTest::newRow("blanks before, words after") << uncollected() << QStringLiteral("  2 calls")
            << QStringList{QStringLiteral("1:2"), QStringLiteral("2:3")};
        // Text with no leading digits reads as 0, so every uncollected bill is listed, even
        // operation 4 with 1 call.
        QTest::newRow("letters count as 0") << uncollected() << QStringLiteral("many")
            << QStringList{QStringLiteral("1:2"), QStringLiteral("2:3"), QStringLiteral("4:1")};
        QTest::newRow("collected") << QStringLiteral("Collected") << QStringLiteral("2")
                                   << QStringList{QStringLiteral("1:2")};
    }
    void thresholdIsTheNumberTheTextBeginsWith()
    {
        QFETCH(QString, status);
        QFETCH(QString, calls);
        QFETCH(QStringList, billsAndCounts);
        RptBillingPerformance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), status, calls);
        QVERIFY(messageTexts().isEmpty());
        // The member function needs this-> because the fetched local of the same name hides it.
        QCOMPARE(this->billsAndCounts(grid(screen)), billsAndCounts);
        QVERIFY(button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    void linesShowTheBillsOwnRemark()
    {
        RptBillingPerformance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected(), QStringLiteral("2"));
        // Lines join their cells with "|"; the first line carries its bill's remark and the second
        // has empty invoice and amount cells.
        QCOMPARE(ScreenHarness::gridRows(grid(screen)),
                 (QStringList{QStringLiteral("1|INV-1 - REC-1|50.00|01-01-2026|Un-Collected|first bill|2|1|1|1"),
                              QStringLiteral("1|||13-12-2026|Un-Collected||3|2|2|2")}));
        QCOMPARE(grid(screen)->textMatrix(0, 6), QStringLiteral("# Follow-up Calls"));
        // The operation id in column 9 stays in the model but is hidden from the user.
        QVERIFY(grid(screen)->isColumnHidden(9));
    }

    // No bill has 5 calls, the most is 3, so a message is shown and Print stays disabled.
    void tooManyCallsAskedFindsNothing()
    {
        RptBillingPerformance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected(), QStringLiteral("5"));
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Nothing can be found!!")});
        QCOMPARE(grid(screen)->rows(), 1);
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    // A threshold too long to read as typed is refused, never read as another number.
    void thresholdBeyondRangeIsRefused_data()
    {
        QTest::addColumn<QString>("calls");
        QTest::newRow("twenty digits") << QStringLiteral("99999999999999999999");
        QTest::newRow("ten digits") << QStringLiteral("1000000000");
        QTest::newRow("twenty digits, negative") << QStringLiteral("-99999999999999999999");
    }
    // Ten digits is one past the nine-digit limit; a negative number this long is refused the same
    // way.
    void thresholdBeyondRangeIsRefused()
    {
        QFETCH(QString, calls);
        RptBillingPerformance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected(), calls);
        const QStringList refusal{
            QStringLiteral("Invalid Follow-up Number\rType a whole number of calls, at most 9 digits long.")};
        QCOMPARE(messageTexts(), refusal);
        QCOMPARE(grid(screen)->rows(), 1);
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());

        // Print refuses it too, and writes no page.
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected(), QStringLiteral("2"));
        typeThreshold(screen, calls);
        click(screen, QStringLiteral("Command1"));
        // Both the display and the Print refusal add the same message.
        QCOMPARE(messageTexts(), refusal + refusal);
        QVERIFY(!QFile::exists(reportPath()));
    }

    // Leading zeros do not count toward the nine-digit limit: twelve characters but nine
    // significant digits are accepted and simply match nothing.
    void nineDigitsAreTaken()
    {
        RptBillingPerformance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected(),
                QStringLiteral("000999999999"));
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Nothing can be found!!")});
        QCOMPARE(grid(screen)->rows(), 1);
    }

    void printListsBillsOfEveryStatus_data()
    {
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("goldenFile");
        QTest::newRow("2 calls, a collected bill too") << QStringLiteral("2")
                                                       << QStringLiteral("performance-two-calls.htm");
        // An emptied threshold counts as 0: bills without calls or status are listed without a sub-table.
        QTest::newRow("threshold emptied") << QString() << QStringLiteral("performance-any-calls.htm");
    }
    // Display with 2 only enables Print; the threshold retyped before Print is the one the printed
    // page uses, compared against its stored page.
    void printListsBillsOfEveryStatus()
    {
        QFETCH(QString, calls);
        QFETCH(QString, goldenFile);
        RptBillingPerformance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected(), QStringLiteral("2"));
        typeThreshold(screen, calls);
        click(screen, QStringLiteral("Command1"));
        comparePrintedPage(goldenFile);
    }

    // With threshold 8 Print finds nothing and stays silent, unlike the display's "Nothing can be
    // found!!": no message, no report file, and nothing opened on the desktop.
    void printFindingNothingWritesNoPage()
    {
        RptBillingPerformance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected(), QStringLiteral("2"));
        typeThreshold(screen, QStringLiteral("8"));
        click(screen, QStringLiteral("Command1"));
        QVERIFY(messageTexts().isEmpty());
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(m_fakes->desktop.opened.isEmpty());
    }

    // The probe replaces the billing schedule factory and counts the screens it makes.
    void doubleClickHandsTheThreeIdsToANewSchedule()
    {
        const auto made = probeSchedules(ScreenKinds::BillingSchedule);
        RptBillingPerformance *screen = openReport();
        display(screen, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected(), QStringLiteral("2"));
        doubleClickLine(grid(screen), 1);
        QCOMPARE(*made, 1);
        QCOMPARE(handedSchedules(), (QList<QList<qint64>>{{1, 1, 1}}));
    }
};

// QTEST_MAIN builds the application and runs every private slot, each between init and cleanup.
QTEST_MAIN(TestBillingPerformance)
#include "tst_billingperformance.moc"
