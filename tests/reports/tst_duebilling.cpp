// The billing report as a person meets it: bills by due date or by the date of
// their follow-up calls, listed, printed and opened in their schedule.

#include "reports/rptduebilling.h"
#include "support/reportfixture.h"
#include "support/screenharness.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

class TestDueBilling : public ReportTest {
    Q_OBJECT

private:
    // Each call opens a new report window from the menu entry.
    RptDueBilling *openReport() { return openFromMenu<RptDueBilling>(QStringLiteral("mnuBillingReport")); }
    // The "Due Date" (0) and "Follow-up Date" (1) options.
    static QRadioButton *option(QWidget *screen, int index)
    {
        // Both options share the object name "optduedate", so they are told apart by their order
        // in findChildren; value() gives null for an index past the end instead of failing.
        return screen->findChildren<QRadioButton *>(QStringLiteral("optduedate")).value(index);
    }
    static void display(QWidget *screen, int mode, const QString &from, const QString &to, const QString &status)
    {
        // The click lands near the option's left edge at mid-height, on its indicator, so the
        // radio is toggled as a user would toggle it before the dates, status and Display press
        // follow.
        QTest::mouseClick(option(screen, mode), Qt::LeftButton, {}, QPoint(6, option(screen, mode)->height() / 2));
        typeDate(screen, QStringLiteral("TXTFromDate"), from);
        typeDate(screen, QStringLiteral("TXTDueDate"), to);
        choose(screen, QStringLiteral("cmbstatus"), status);
        click(screen, QStringLiteral("Exitbtn"));
    }
    // The status entries as the combo shows them; the combo lists Collected before Un-Collected.
    static QString uncollected() { return QStringLiteral("Un-Collected"); }
    static QString collected() { return QStringLiteral("Collected"); }

private Q_SLOTS:
    void init() { QVERIFY(openReportFixture()); }
    void cleanup() { closeMainWindow(); }

    void opensOnDueDatesOfThisYear()
    {
        RptDueBilling *screen = openReport();
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Billing by Due Date and Status"));
        // Due Date mode is checked when the screen opens.
        QVERIFY(option(screen, 0)->isChecked());
        QCOMPARE(option(screen, 0)->text(), QStringLiteral("Due Date"));
        QCOMPARE(option(screen, 1)->text(), QStringLiteral("Follow-up Date"));
        QCOMPARE(screen->findChild<QLineEdit *>(QStringLiteral("TXTFromDate"))->text(), QStringLiteral("01-01-2026"));
        QCOMPARE(screen->findChild<QLineEdit *>(QStringLiteral("TXTDueDate"))->text(), QStringLiteral("13-12-2026"));
        QCOMPARE(entries(screen, QStringLiteral("cmbstatus")), (QStringList{collected(), uncollected()}));
        QCOMPARE(screen->findChild<QComboBox *>(QStringLiteral("cmbstatus"))->currentIndex(), -1);
        // No columns at all: the grid is only built by the first Display.
        QCOMPARE(grid(screen)->columnCount(), 0);
        // Print ("Command1") stays disabled until a Display has listed something.
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    void datesAreCheckedToDateFirst_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        // The to date is checked before the from date, so a wrong to date or two empty fields give
        // only "Invalid Date"; a date outside the range the database accepts adds a second line
        // after a carriage return.
        QTest::newRow("to date not a day") << QStringLiteral("01-01-2026") << QStringLiteral("29-02-2026")
                                           << QStringLiteral("Invalid Date");
        QTest::newRow("both empty, to date first") << QString() << QString() << QStringLiteral("Invalid Date");
        QTest::newRow("from date not a day") << QStringLiteral("00-01-2026") << QStringLiteral("13-12-2026")
                                             << QStringLiteral("Invalid From Date");
        // Such a date reached the statement once, and the translator refused it twice over.
        QTest::newRow("from date in the year 999")
            << QStringLiteral("01-01-0999") << QStringLiteral("13-12-2026")
            << QStringLiteral("Invalid From Date\rDates run from 01-01-1753 to 31-12-9999.");
        QTest::newRow("to date in the year 999")
            << QStringLiteral("01-01-2026") << QStringLiteral("31-12-0999")
            << QStringLiteral("Invalid Date\rDates run from 01-01-1753 to 31-12-9999.");
    }
    void datesAreCheckedToDateFirst()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        RptDueBilling *screen = openReport();
        // A good Display runs first so the test can see the failing one clear it; rows() counts
        // one row more than the bill lines, so 4 means three lines and 1 means an empty list.
        display(screen, 0, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected());
        QCOMPARE(grid(screen)->rows(), 4);
        // The status is left empty on purpose: the message must come from the date check alone,
        // and the earlier list must be gone with Print disabled again.
        display(screen, 0, from, to, QString());
        QCOMPARE(messageTexts(), QStringList{message});
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(grid(screen)->rows(), 1);
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    void noStatusSelectedListsNothingAndSaysNothing()
    {
        RptDueBilling *screen = openReport();
        // Without a status there is no list, no message and Print stays off.
        display(screen, 0, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), QString());
        QCOMPARE(grid(screen)->rows(), 1);
        QVERIFY(messageTexts().isEmpty());
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    void displayListsTheBills_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("status");
        // gridRows joins each line's cells with "|": line, reference, amount, due date, status,
        // remark, count of calls, then three id cells.
        QTest::addColumn<QStringList>("lines");
        // Both ends of the range are listed; a missing reference or amount shows the cell empty.
        QTest::newRow("due date, un-collected, ends of the range")
            << 0 << QStringLiteral("01-01-2026") << uncollected()
            << QStringList{QStringLiteral("1|INV-1 - REC-1|50.00|01-01-2026|Un-Collected|first bill|2|1|1|1"),
                           QStringLiteral("1|||13-12-2026|Un-Collected||3|2|2|2"),
                           QStringLiteral("2|INV-4 - REC-4|5.00|09-09-2026|Un-Collected|small|1|3|1|4")};
        // Moving the from date one day on drops the first bill, so the range is compared against
        // the due date inclusively at both ends.
        QTest::newRow("due date, from the day after")
            << 0 << QStringLiteral("02-01-2026") << uncollected()
            << QStringList{QStringLiteral("1|||13-12-2026|Un-Collected||3|2|2|2"),
                           QStringLiteral("2|INV-4 - REC-4|5.00|09-09-2026|Un-Collected|small|1|3|1|4")};
        QTest::newRow("due date, collected")
            << 0 << QStringLiteral("01-01-2026") << collected()
            << QStringList{QStringLiteral("2|INV-1 - REC-1|75.50|05-05-2026|Collected|paid|2|1|1|1")};
        // One line per call in the range, with the call's remark and the bill's count of all calls.
        QTest::newRow("follow-up date, un-collected")
            << 1 << QStringLiteral("01-01-2026") << uncollected()
            << QStringList{QStringLiteral("1|INV-1 - REC-1|50.00|01-01-2026|Un-Collected|called|2|1|1|1"),
                           QStringLiteral("1|INV-1 - REC-1|50.00|01-01-2026|Un-Collected|called <again>|2|1|1|1"),
                           QStringLiteral("1|||13-12-2026|Un-Collected|no answer|3|2|2|2"),
                           QStringLiteral("1|||13-12-2026|Un-Collected||3|2|2|2"),
                           QStringLiteral("1|INV-3  - REC-3|10.00|31-12-2025|Un-Collected|chased|1|1|2|3"),
                           QStringLiteral("2|INV-4 - REC-4|5.00|09-09-2026|Un-Collected|once|1|3|1|4")};
        QTest::newRow("follow-up date, collected, call before the range left out")
            << 1 << QStringLiteral("01-01-2026") << collected()
            << QStringList{QStringLiteral("2|INV-1 - REC-1|75.50|05-05-2026|Collected|promised|2|1|1|1")};
    }
    void displayListsTheBills()
    {
        QFETCH(int, mode);
        QFETCH(QString, from);
        QFETCH(QString, status);
        QFETCH(QStringList, lines);
        RptDueBilling *screen = openReport();
        // The to date is the same in every row; only mode, from date and status vary.
        display(screen, mode, from, QStringLiteral("13-12-2026"), status);
        QVERIFY(messageTexts().isEmpty());
        QCOMPARE(ScreenHarness::gridRows(grid(screen)), lines);
        // A non-empty list enables Print.
        QVERIFY(button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    void gridHasTheBillColumns()
    {
        RptDueBilling *screen = openReport();
        display(screen, 0, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected());
        Grid *lines = grid(screen);
        const QStringList headings{QStringLiteral("Line"),   QStringLiteral("Inv. Rec. Reference"),
                                   QStringLiteral("Amount"), QStringLiteral("Due Date"),
                                   QStringLiteral("Status"), QStringLiteral("Remark"),
                                   QStringLiteral("# Follow-up Calls"), QString(), QString(), QString()};
        // Seven widths for ten headings: the three columns without a heading are the id cells a
        // double-click hands on.
        const QList<int> twips{300, 2000, 1800, 1200, 1500, 3000, 1500};
        compareColumns(lines, headings, twips);
    }

    void nothingInTheRangeSaysSo()
    {
        RptDueBilling *screen = openReport();
        // A range holding no follow-up calls answers with a message ending in two exclamation
        // marks and leaves the grid empty.
        display(screen, 1, QStringLiteral("01-01-2030"), QStringLiteral("31-12-2030"), collected());
        QCOMPARE(messageTexts(), QStringList{QStringLiteral("Nothing can be found!!")});
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        QCOMPARE(grid(screen)->rows(), 1);
        QVERIFY(!button(screen, QStringLiteral("Command1"))->isEnabled());
    }

    void printWritesThePage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("goldenFile");
        // Due-date mode: each bill with its calls of all time; follow-up mode: one row per call, no sub-table.
        QTest::newRow("due date, with follow-up calls") << 0 << uncollected()
                                                        << QStringLiteral("billing-duedate.htm");
        // Print needs a Display first, because Print stays disabled until a list has been shown.
        QTest::newRow("follow-up date") << 1 << uncollected() << QStringLiteral("billing-followup.htm");
    }
    void printWritesThePage()
    {
        QFETCH(int, mode);
        QFETCH(QString, status);
        QFETCH(QString, goldenFile);
        RptDueBilling *screen = openReport();
        display(screen, mode, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), status);
        click(screen, QStringLiteral("Command1"));
        comparePrintedPage(goldenFile);
    }

    void failedDisplayShowsOneBoxSayingWhatWentWrong()
    {
        RptDueBilling *screen = openReport();
        // Dropping the follow-up table makes Display's query fail; the box must be the only one,
        // start with the fixed prefix, carry the database's own error text, and leave the grid
        // without columns.
        m_db->exec(QStringLiteral("DROP TABLE BillingFollowup"));
        display(screen, 0, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected());
        const QStringList shown = messageTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.at(0).startsWith(QStringLiteral("Cannot continue this operation at this time,\r'")),
                 qPrintable(shown.at(0)));
        QVERIFY2(shown.at(0).contains(QStringLiteral("no such table: BillingFollowup")), qPrintable(shown.at(0)));
        QCOMPARE(grid(screen)->columnCount(), 0);
    }

    void printWithADateBefore1753IsRefused()
    {
        RptDueBilling *screen = openReport();
        display(screen, 0, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected());
        // The bad from date is typed after a good Display, so Print must read the field again
        // rather than reuse the dates of the last list; it refuses and writes no file.
        typeDate(screen, QStringLiteral("TXTFromDate"), QStringLiteral("01-01-0999"));
        click(screen, QStringLiteral("Command1"));
        QCOMPARE(messageTexts(),
                 QStringList{QStringLiteral("Invalid From Date\rDates run from 01-01-1753 to 31-12-9999.")});
        QVERIFY(!QFile::exists(reportPath()));
    }

    void printFindingNothingWritesNoPage()
    {
        RptDueBilling *screen = openReport();
        display(screen, 0, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), collected());
        // The from date is moved past the due date of the only collected bill, so Print finds
        // nothing and stays silent, writing and opening no page.
        typeDate(screen, QStringLiteral("TXTFromDate"), QStringLiteral("06-05-2026"));
        click(screen, QStringLiteral("Command1"));
        QVERIFY(messageTexts().isEmpty());
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(m_fakes->desktop.opened.isEmpty());
    }

    void doubleClickHandsTheThreeIdsToANewSchedule()
    {
        // probeSchedules makes billing schedule windows countable; made points at the number
        // created so far.
        const auto made = probeSchedules(ScreenKinds::BillingSchedule);
        RptDueBilling *screen = openReport();
        display(screen, 0, QStringLiteral("01-01-2026"), QStringLiteral("13-12-2026"), uncollected());
        doubleClickLine(grid(screen), 3);
        // The double-click leaves the new schedule active, so the report is made active again
        // before the second double-click.
        area()->setActiveSubWindow(screen->subWindow());
        doubleClickLine(grid(screen), 2);
        QCOMPARE(*made, 2);
        QCOMPARE(handedSchedules(), (QList<QList<qint64>>{{4, 3, 1}, {2, 2, 2}}));
        QVERIFY(messageTexts().isEmpty());
    }
};

QTEST_MAIN(TestDueBilling)
#include "tst_duebilling.moc"
