// The maintenance schedule and the spare parts of one period, driven through their
// real grids.

#include "core/globals.h"
#include "maintenance/frmmaintenance.h"
#include "maintenance/frmspareparts.h"
#include "support/detailgridharness.h"
#include "support/screentest.h"
#include "support/reportpages.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>

using namespace ScreenHarness;
using namespace DetailGridHarness;

// Drives FrmMaintenance and FrmSpareParts through their grids, using the fixture database m_db,
// the recorded fakes m_fakes and the screen pointer m_screen from the ScreenTest base; each test
// seeds rows, opens a screen, acts on it and compares what was stored, shown or asked.
class TestFrmMaintenance : public ScreenTest<FrmMaintenance> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void headerShowsTheOperation();
    void typeChoiceFillsDatesAndAmount_data();
    void typeChoiceFillsDatesAndAmount();
    void dateChecks_data();
    void dateChecks();
    void saveStoresThePeriods();
    void emptyScheduleSaveRemovesPeriodsWithTheirParts();
    void f3OnUnsavedLineIsRefused();
    void deleteRemovesPeriodsAndTheirParts();
    void deleteQuestionCountsWhatGoes_data();
    void deleteQuestionCountsWhatGoes();
    void periodsWithoutAListedTypeKeepItAndTheirParts_data();
    void periodsWithoutAListedTypeKeepItAndTheirParts();
    void print_data();
    void print();
    void printWithoutPeriodsWritesNothing();

    void sparePartsSaveCountsTypedNamesWithoutStoringThem();
    void sparePartsF3PicksACategory_data();
    void sparePartsF3PicksACategory();
    void sparePartsF3WhileTypingAName();
    void sparePartsPriceTypedAfterAPickLandsInItsCell();
    void sparePartsDeleteButtonNamesThePartsOfThePeriod();
    void sparePartsShowOnlyTheHandedOverPeriod();
    void sparePartsDeleteKey_data();
    void sparePartsDeleteKey();
    void sparePartsRefusedWhenThePeriodIsGone();

private:
    FrmMaintenance *openOn(int operation);
    FrmSpareParts *openParts(int operation, int line);
    QString periods() const;
    QString parts() const;

    int m_client = 0;
    int m_item = 0;
    int m_spare = 0;
    int m_operation = 0;
    std::unique_ptr<FrmSpareParts> m_parts;
};

// Qt Test runs this before every test function, so each test starts with the same client, item,
// spare item and operation.
void TestFrmMaintenance::init()
{
    openFixture();
    // The company name holds an '&', and every report page compared in print() is written with it
    // set.
    Globals().AppCompanyName = QStringLiteral("Acme & Co");
    // The surrounding spaces are stored; headerShowsTheOperation expects the header to show "Beta
    // Ltd" without them.
    m_client = m_db->addClient(QStringLiteral("  Beta Ltd "));
    m_item = m_db->addItem(QStringLiteral("Boiler"));
    // This item is added with the flag set to true and is the one every spare part refers to; its
    // name is expected exactly as "Valve <B>" in the spare parts grid.
    m_spare = m_db->addItem(QStringLiteral("Valve <B>"), true);
    m_operation = m_db->addOperation(m_client, m_item, 100, QStringLiteral("INV-7"), QStringLiteral("REC-7"));
    // The header's item reference field shows this value, SN-1.
    m_db->exec(QStringLiteral("update InvoiceReceipt set OriginalItemNameRef = 'SN-1' where id = ?"), {m_operation});
}

// The spare parts screen is destroyed first, so it does not outlive the fixture that closeFixture
// tears down.
void TestFrmMaintenance::cleanup()
{
    m_parts.reset();
    closeFixture();
}

// The screen gets its operation, client and item before it is shown; a screen that does not become
// active only logs a warning, and the test carries on.
FrmMaintenance *TestFrmMaintenance::openOn(int operation)
{
    m_screen = new FrmMaintenance;
    m_screen->receive(ScheduleHandOver{operation, m_client, m_item});
    if (!showActive(m_screen))
        qWarning("window did not become active");
    return m_screen;
}

// Assigning a new screen destroys the one from an earlier call; the hand-over names the operation
// and the maintenance line whose parts are shown.
FrmSpareParts *TestFrmMaintenance::openParts(int operation, int line)
{
    m_parts = std::make_unique<FrmSpareParts>();
    m_parts->receive(ChildLineHandOver{operation, line});
    if (!showActive(m_parts.get()))
        qWarning("window did not become active");
    return m_parts.get();
}

// Returns one token per maintenance line of the operation,
// "Line:Type:Amount:From:To:RemarkLength", joined by spaces and ordered by Line, with "null" for a
// missing type or date and an empty string when there are none; e.g.
// "1:2:10:2024-01-01:2024-12-31:0".
QString TestFrmMaintenance::periods() const
{
    return m_db
        ->scalar(QStringLiteral("select ifnull(group_concat(Line || ':' || ifnull(Type, 'null') || ':' || Amount || ':' "
                                "|| ifnull(FromDate, 'null') || ':' || ifnull(ToDate, 'null') || ':' || "
                                "length(ifnull(Remark, '')), ' '), '') from "
                                "(select * from MaintenanceD where IRID = ? order by Line)"),
                 {m_operation})
        .toString();
}

// Returns one token per spare part of the operation, "MID/Line:ItemID:Price:Remark", ordered by
// maintenance line, then part line, and empty when there are none; e.g. "2/1:<item>:1.5:first".
QString TestFrmMaintenance::parts() const
{
    return m_db
        ->scalar(QStringLiteral("select ifnull(group_concat(MID || '/' || Line || ':' || ItemID || ':' || Price || ':' "
                                "|| ifnull(Remark, ''), ' '), '') from "
                                "(select * from MaintSPareParts where IRID = ? order by MID, Line)"),
                 {m_operation})
        .toString();
}

void TestFrmMaintenance::headerShowsTheOperation()
{
    FrmMaintenance *screen = openOn(m_operation);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Maintenance MGT"));
    QCOMPARE(text(screen, QStringLiteral("txtclientname")), QStringLiteral("Beta Ltd"));
    QCOMPARE(text(screen, QStringLiteral("txtitemcategory")), QStringLiteral("Boiler"));
    QCOMPARE(text(screen, QStringLiteral("txtitemreference")), QStringLiteral("SN-1"));
    QCOMPARE(text(screen, QStringLiteral("txtinvoice")), QStringLiteral("INV-7"));
    QCOMPARE(text(screen, QStringLiteral("txtreceipt")), QStringLiteral("REC-7"));
    // The header fields are shown for reading only.
    QVERIFY(line(screen, QStringLiteral("txtclientname"))->isReadOnly());
    // No period stored: the grid, which has the focus, offers one empty line.
    QCOMPARE(gridRows(grid(screen)), QStringList{QStringLiteral("||||||")});
    // Column 1 is the type column, where the cursor starts.
    QCOMPARE(grid(screen)->currentColumn(), 1);
    QCOMPARE(grid(screen)->textMatrix(0, 6), QStringLiteral("Spare Parts (F3)"));
    // Widths follow the twips, but a date is never cut.
    Grid *view = grid(screen);
    // 2500 twips converted for this view gives the width of the type column.
    QCOMPARE(view->columnWidth(1), Grid::twipsToPixels(2500, view));
    // Columns 3 and 4 hold the From and To dates in dd-MM-yyyy.
    for (int dateColumn : {3, 4})
        QVERIFY(view->columnWidth(dateColumn) > view->fontMetrics().horizontalAdvance(QStringLiteral("31-12-2024")));
}

void TestFrmMaintenance::typeChoiceFillsDatesAndAmount_data()
{
    QTest::addColumn<QString>("type");
    // In the rows below, Maintenance Contract and Under Guarantee get a To date one day after the
    // clock's date, and any other type gets the same day; the amount becomes 0 in each case.
    QTest::addColumn<QString>("cells");  // Amount|From|To after the choice
    QTest::newRow("contract") << "Maintenance Contract" << "0|31-12-2024|01-01-2025";
    QTest::newRow("guarantee") << "Under Guarantee" << "0|31-12-2024|01-01-2025";
    QTest::newRow("another type") << "Yearly check" << "0|31-12-2024|31-12-2024";
}

void TestFrmMaintenance::typeChoiceFillsDatesAndAmount()
{
    QFETCH(QString, type);
    QFETCH(QString, cells);
    // The fixed clock date is the one that shows up as the From date.
    m_fakes->clock.date = QDate(2024, 12, 31);
    // The stored code ends in a space, yet the row's type "Yearly check" must be accepted and
    // shown without it.
    m_db->exec(QStringLiteral("insert into MaintenanceType (id, code) values (3, 'Yearly check ')"));
    // This stored line has amount 55 and 2020 dates, all of which the choice has to overwrite.
    m_db->addMaintenance(m_operation, 1, 1, 55, QDate(2020, 1, 1), QDate(2021, 1, 1));
    FrmMaintenance *screen = openOn(m_operation);
    Grid *view = grid(screen);
    // On a new line, and on a stored line whose values it overwrites.
    AppendGridLine(view, 1);
    // Row 2 is the line just appended and row 1 the stored one.
    for (int row : {2, 1}) {
        QVERIFY(editCell(screen, row, 1, type));
        QCOMPARE(view->textMatrix(row, 1), type);
        const QString shown = QStringList{view->textMatrix(row, 2), view->textMatrix(row, 3), view->textMatrix(row, 4)}
                                  .join(u'|');
        QCOMPARE(shown, cells);
        // After a type is chosen, the cursor moves on to the amount column.
        QCOMPARE(view->currentColumn(), 2);
    }
    // Choosing a type brings up no message box.
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

// Column 3 is From and column 4 is To; cursorColumn is where the cursor is after the edit, and
// cell is what the edited cell holds.
void TestFrmMaintenance::dateChecks_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("cursorColumn");
    QTest::addColumn<QString>("cell");
    // A date that is no real day brings up a message, keeps the cursor on its column and puts the
    // stored date back.
    QTest::newRow("from date, 31 February") << 3 << "31-02-2024" << QStringList{"Invalid From Date"} << 3
                                            << "01-01-2024";
    QTest::newRow("to date, month 13") << 4 << "01-13-2024" << QStringList{"Invalid To Date"} << 4 << "01-06-2024";
    QTest::newRow("to date, half typed") << 4 << "01-02" << QStringList{"Invalid To Date"} << 4 << "01-06-2024";
    // 2024 is a leap year, so 29 February is accepted and the cursor moves on to column 4.
    QTest::newRow("from date, real") << 3 << "29-02-2024" << QStringList{} << 4 << "29-02-2024";
    // An emptied To date is accepted with no message, and the cursor moves to column 5.
    QTest::newRow("to date, emptied") << 4 << "" << QStringList{} << 5 << "";
}

void TestFrmMaintenance::dateChecks()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(int, cursorColumn);
    QFETCH(QString, cell);
    // The stored dates 2024-01-01 and 2024-06-01 are the ones that come back into the cell when an
    // entry is refused.
    m_db->addMaintenance(m_operation, 1, 1, 5, QDate(2024, 1, 1), QDate(2024, 6, 1));
    FrmMaintenance *screen = openOn(m_operation);
    QVERIFY(editCell(screen, 1, column, typed));
    QCOMPARE(m_fakes->messages.texts(), messages);
    QCOMPARE(grid(screen)->currentColumn(), cursorColumn);
    // A date that is no day leaves the stored one in the cell, for a save to keep.
    QCOMPARE(grid(screen)->textMatrix(1, column), cell);
}

void TestFrmMaintenance::saveStoresThePeriods()
{
    m_db->addMaintenance(m_operation, 1, 2, 10, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addSparePart(m_operation, 1, 1, m_spare, 3);
    FrmMaintenance *screen = openOn(m_operation);
    Grid *view = grid(screen);
    // A grid row reads Line|Type|Amount|From|To|Remark|"# Used:n", where n is the number of spare
    // parts of that line; stored type 2 shows as Maintenance Contract.
    QCOMPARE(gridRows(view), QStringList{QStringLiteral("1|Maintenance Contract|10.00|01-01-2024|31-12-2024||# Used:1")});
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QStringLiteral("Total Amount= 10.00"));
    // The new row has no line number, a From date that is no day and a remark 4000 characters
    // long.
    view->addRow({QString(), QStringLiteral("Under Guarantee"), QStringLiteral("12.5"), QStringLiteral("31-02-2024"),
                  QStringLiteral("05-03-2024"), QString(4000, u'r')});
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
    QCOMPARE(periods(), QStringLiteral("1:2:10:2024-01-01:2024-12-31:0 2:1:12.5:null:2024-03-05:3500"));
    // After the save the grid shows the amount with two decimals, empties the refused From date
    // and counts no parts for the new line.
    QCOMPARE(view->textMatrix(2, 2), QStringLiteral("12.50"));
    QCOMPARE(view->textMatrix(2, 3), QString());
    QCOMPARE(view->textMatrix(2, 6), QStringLiteral("# Used:0"));
    // The total is the sum of both amounts: 10 + 12.5 = 22.50.
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QStringLiteral("Total Amount= 22.50"));
}

void TestFrmMaintenance::emptyScheduleSaveRemovesPeriodsWithTheirParts()
{
    m_db->addMaintenance(m_operation, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addMaintenance(m_operation, 2, 2, 6, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addSparePart(m_operation, 2, 1, m_spare, 3);
    FrmMaintenance *screen = openOn(m_operation);
    // Rows are deleted from the bottom up, which leaves the single empty line the grid keeps.
    pressKey(screen, 2, Qt::Key_Delete);
    pressKey(screen, 1, Qt::Key_Delete);
    QCOMPARE(grid(screen)->rows(), 1);
    // The grid only, until the save.
    QCOMPARE(periods(), QStringLiteral("1:1:4:2024-01-01:2024-12-31:0 2:2:6:2024-01-01:2024-12-31:0"));
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.last().text, QStringLiteral("No Data has been saved!!!"));
    QCOMPARE(periods(), QString());
    QCOMPARE(parts(), QString());
}

void TestFrmMaintenance::f3OnUnsavedLineIsRefused()
{
    FrmMaintenance *screen = openOn(m_operation);
    grid(screen)->setFocus();
    pressKey(screen, 1, Qt::Key_F3);
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Spare Parts can be added just in Edit Mode")});
    // The refusal is a plain box with only an OK button.
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
}

void TestFrmMaintenance::deleteRemovesPeriodsAndTheirParts()
{
    m_db->addMaintenance(m_operation, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addMaintenance(m_operation, 2, 2, 6, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addSparePart(m_operation, 1, 1, m_spare, 3);
    m_db->addSparePart(m_operation, 2, 1, m_spare, 3);
    // A second operation, with one period and one part, must come through the deletion untouched.
    const int other = m_db->addOperation(m_client, m_item);
    m_db->addMaintenance(other, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addSparePart(other, 1, 1, m_spare, 3);
    FrmMaintenance *screen = openOn(m_operation);
    // The fake answers Yes to the confirmation question.
    m_fakes->messages.answers = {MsgAnswer::Yes};
    click(screen, QStringLiteral("DeleteBtn"));
    // The question counts this operation's two lines and two parts and leaves out the other
    // operation's.
    QCOMPARE(m_fakes->messages.texts(),
             (QStringList{QStringLiteral("Delete all 2 maintenance lines of this operation and their 2 spare parts?"),
                          QStringLiteral("Record was deleted")}));
    QCOMPARE(periods(), QString());
    QCOMPARE(parts(), QString());
    // The other operation still has its single part.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from MaintSPareParts where IRID = ?"), {other}).toInt(), 1);
    QCOMPARE(grid(screen)->rows(), 1);
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QStringLiteral("Total Amount= 10.00"));
}

void TestFrmMaintenance::deleteQuestionCountsWhatGoes_data()
{
    QTest::addColumn<int>("periodCount");
    QTest::addColumn<int>("partCount");
    QTest::addColumn<QString>("question");
    // Four periods and seven parts give the plural wording with both counts.
    QTest::newRow("periods with parts") << 4 << 7
                                        << "Delete all 4 maintenance lines of this operation and their 7 spare parts?";
    // One period with one part gives the singular wording, "the 1 ... line" and "its 1 spare
    // part".
    QTest::newRow("one period, one part") << 1 << 1
                                          << "Delete the 1 maintenance line of this operation and its 1 spare part?";
    // With no parts, the sentence about spare parts is left out.
    QTest::newRow("periods without parts") << 2 << 0 << "Delete all 2 maintenance lines of this operation?";
}

void TestFrmMaintenance::deleteQuestionCountsWhatGoes()
{
    QFETCH(int, periodCount);
    QFETCH(int, partCount);
    QFETCH(QString, question);
    // Period lines are numbered 1 to periodCount; every row is given 2024 dates and amount 4.
    for (int line = 1; line <= periodCount; ++line)
        m_db->addMaintenance(m_operation, line, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    for (int part = 1; part <= partCount; ++part)
        m_db->addSparePart(m_operation, 1 + part % periodCount, part, m_spare, 3);
    // Another operation's lines are neither counted nor deleted.
    const int other = m_db->addOperation(m_client, m_item);
    m_db->addMaintenance(other, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addSparePart(other, 1, 1, m_spare, 3);
    FrmMaintenance *screen = openOn(m_operation);
    const QString stored = periods() + u'|' + parts();
    const QStringList shown = gridRows(grid(screen));
    // When the answer is No, neither the database nor the grid changes.
    m_fakes->messages.answers = {MsgAnswer::No};
    click(screen, QStringLiteral("DeleteBtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{question});
    const RecordedMessage box = m_fakes->messages.last();
    // The question is asked as a Question box with Yes and No buttons, and No is the default.
    QCOMPARE(box.icon, MsgIcon::Question);
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    QCOMPARE(box.defaultAnswer, MsgAnswer::No);
    QCOMPARE(periods() + u'|' + parts(), stored);
    QCOMPARE(gridRows(grid(screen)), shown);
}

void TestFrmMaintenance::periodsWithoutAListedTypeKeepItAndTheirParts_data()
{
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QString>("shown");
    // A period with no type is shown as "(none)".
    QTest::newRow("no type") << QVariant() << "(none)";
    // Type 9 is not in MaintenanceType, so the period is shown with its number as "(#9)".
    QTest::newRow("type no longer listed") << QVariant(9) << "(#9)";
}

void TestFrmMaintenance::periodsWithoutAListedTypeKeepItAndTheirParts()
{
    QFETCH(QVariant, type);
    QFETCH(QString, shown);
    m_db->addMaintenance(m_operation, 1, 1, 10, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addMaintenance(m_operation, 2, type, 20, QDate(2025, 1, 1), QDate(2025, 12, 31));
    m_db->addSparePart(m_operation, 2, 1, m_spare, 3);
    const QString before = periods();
    FrmMaintenance *screen = openOn(m_operation);
    QCOMPARE(gridRows(grid(screen)).value(1), QStringLiteral("2|%1|20.00|01-01-2025|31-12-2025||# Used:1").arg(shown));
    // Command2 prints; this first page is the reference for the print after the save.
    click(screen, QStringLiteral("Command2"));
    const QByteArray page = writtenReportPage(*m_fakes);
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.last().text, QStringLiteral("Data has been saved"));
    QCOMPARE(periods(), before);
    QCOMPARE(parts(), QStringLiteral("2/1:%1:3:").arg(m_spare));
    QCOMPARE(grid(screen)->textMatrix(2, 1), shown);
    click(screen, QStringLiteral("Command2"));
    // A print after the save gives the same page as the one before it.
    QCOMPARE(writtenReportPage(*m_fakes), page);
}

void TestFrmMaintenance::print_data()
{
    QTest::addColumn<bool>("withParts");
    QTest::addColumn<bool>("savedFirst");  // the schedule saved as loaded before the print
    QTest::addColumn<QString>("goldenFile");
    QTest::newRow("spare parts under their periods") << true << false << "maintenance-schedule-parts.htm";
    QTest::newRow("no spare parts") << false << false << "maintenance-schedule-plain.htm";
    // The same golden page is expected whether or not the loaded schedule is saved before
    // printing.
    QTest::newRow("spare parts, saved first") << true << true << "maintenance-schedule-parts.htm";
}

void TestFrmMaintenance::print()
{
    QFETCH(bool, withParts);
    QFETCH(bool, savedFirst);
    QFETCH(QString, goldenFile);
    // Lines in one order, to dates in the other: the page follows the dates.
    m_db->addMaintenance(m_operation, 1, 2, 12.5, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addMaintenance(m_operation, 2, 1, 0.1, QDate(2023, 1, 1), QDate(2023, 6, 30));
    m_db->addMaintenance(m_operation, 3, QVariant(), 0, QDate(), QDate());
    if (withParts) {
        m_db->addSparePart(m_operation, 1, 2, m_spare, 7);
        m_db->addSparePart(m_operation, 1, 1, m_spare, 2.5);
        m_db->exec(QStringLiteral("update MaintSPareParts set Remark = ' fits & works ' where Line = 1"));
        m_db->addSparePart(m_operation, 3, 1, m_spare, 1);
        // Parts of another operation's line 2 stay on its own page.
        const int other = m_db->addOperation(m_client, m_item);
        m_db->addMaintenance(other, 2, 1, 1, QDate(2024, 1, 1), QDate(2024, 1, 2));
        m_db->addSparePart(other, 2, 1, m_spare, 99);
    }
    FrmMaintenance *screen = openOn(m_operation);
    if (savedFirst) {
        click(screen, QStringLiteral("Editbtn"));
        QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
        // The save message is cleared, so the print is checked to show no message at all.
        m_fakes->messages.shown.clear();
    }
    click(screen, QStringLiteral("Command2"));
    QVERIFY(m_fakes->messages.shown.isEmpty());
    // The print opens exactly one file through the desktop fake.
    QCOMPARE(m_fakes->desktop.opened.size(), 1);
    const QByteArray expected = goldenReportPage(goldenFile, *m_fakes);
    // An empty result means the golden page could not be loaded.
    QVERIFY2(!expected.isEmpty(), qPrintable(goldenFile));
    QCOMPARE(writtenReportPage(*m_fakes), expected);
}

void TestFrmMaintenance::printWithoutPeriodsWritesNothing()
{
    FrmMaintenance *screen = openOn(m_operation);
    click(screen, QStringLiteral("Command2"));
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QVERIFY(m_fakes->desktop.opened.isEmpty());
    // Without periods, no Report.htm is written under the reports folder.
    QVERIFY(!QFile::exists(m_fakes->appFolder() + QStringLiteral("/reports/Report.htm")));
}

// ---- spare parts

void TestFrmMaintenance::sparePartsSaveCountsTypedNamesWithoutStoringThem()
{
    m_db->addMaintenance(m_operation, 2, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    FrmSpareParts *screen = openParts(m_operation, 2);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Spare Parts"));
    QCOMPARE(screen->sharedKind(), ScreenKinds::SpareParts);
    // Hidden column 4 holds the item id of each part.
    QVERIFY(grid(screen)->isColumnHidden(4));
    Grid *view = grid(screen);
    const QString id = QString::number(m_spare);
    // A row with a name and an item id is stored; its remark " first " is stored trimmed.
    view->addRow({QString(), QStringLiteral("A"), QStringLiteral("1.5"), QStringLiteral(" first "), id});
    // A typed name with no item id gets a line number but is never stored.
    view->addRow({QString(), QStringLiteral("typed B"), QStringLiteral("2"), QString(), QString()});
    // A name of only a space with an id is neither numbered nor stored.
    view->addRow({QString(), QStringLiteral(" "), QStringLiteral("9"), QString(), id});
    view->addRow({QString(), QStringLiteral("C"), QString(), QString(), id});
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
    // Row 1 becomes 2/1 and row 4 becomes 2/3 at price 0, while rows 2 and 3 are not stored.
    QCOMPARE(parts(), QStringLiteral("2/1:%1:1.5:first 2/3:%1:0:").arg(m_spare));
    // The grid shows the stored parts, with the category's own name.
    QCOMPARE(gridRows(view), (QStringList{QStringLiteral("1|Valve <B>|1.50|first|%1").arg(m_spare),
                                          QStringLiteral("3|Valve <B>|0.00||%1").arg(m_spare)}));
    // A second save stores each part once.
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(parts(), QStringLiteral("2/1:%1:1.5:first 2/2:%1:0:").arg(m_spare));
}

void TestFrmMaintenance::sparePartsF3PicksACategory_data()
{
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("cells");
    // A pick puts the category's name in column 1 and its id in column 4.
    QTest::newRow("picked") << true << "Valve <B>|%1";
    QTest::newRow("cancelled") << false << "|";
}

void TestFrmMaintenance::sparePartsF3PicksACategory()
{
    QFETCH(bool, picked);
    QFETCH(QString, cells);
    m_db->addMaintenance(m_operation, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addSparePart(m_operation, 1, 1, m_spare, 3);
    FrmSpareParts *screen = openParts(m_operation, 1);
    // The fake pick list is given its answer before F3 is pressed.
    if (picked)
        m_fakes->pickLists.answerPick(PickListKind::SparePartCategories, m_spare, QStringLiteral("Valve <B>"));
    else
        m_fakes->pickLists.answerCancel(PickListKind::SparePartCategories);
    // The stale name must not survive the F3, whether the pick is made or cancelled.
    grid(screen)->setTextMatrix(1, 1, QStringLiteral("old name"));
    pressKey(screen, 1, Qt::Key_F3);
    // F3 asks exactly once, for the spare part categories.
    QCOMPARE(m_fakes->pickLists.requests.size(), 1);
    QCOMPARE(m_fakes->pickLists.requests.at(0).kind, PickListKind::SparePartCategories);
    QCOMPARE(grid(screen)->textMatrix(1, 1) + u'|' + grid(screen)->textMatrix(1, 4), picked ? cells.arg(m_spare) : cells);
    click(screen, QStringLiteral("Editbtn"));
    // After a cancel the row has no name and no id, so the save leaves no part stored, not even
    // the one stored before.
    QCOMPARE(parts(), picked ? QStringLiteral("1/1:%1:3:").arg(m_spare) : QString());
}

void TestFrmMaintenance::sparePartsF3WhileTypingAName()
{
    m_db->addMaintenance(m_operation, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    FrmSpareParts *screen = openParts(m_operation, 1);
    m_fakes->pickLists.answerPick(PickListKind::SparePartCategories, m_spare, QStringLiteral("Valve <B>"));
    // The cell editor is open with text being typed when F3 arrives.
    auto *editor = qobject_cast<QLineEdit *>(openEditor(screen, 1, 1));
    QVERIFY(editor);
    typeKeys(editor, QStringLiteral("Val"));
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(m_fakes->pickLists.requests.size(), 1);
    // The pick replaces the typed "Val"; the line number and price stay empty.
    QCOMPARE(gridRows(grid(screen)), QStringList{QStringLiteral("|Valve <B>|||%1").arg(m_spare)});
}

void TestFrmMaintenance::sparePartsPriceTypedAfterAPickLandsInItsCell()
{
    m_db->addMaintenance(m_operation, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    FrmSpareParts *screen = openParts(m_operation, 1);
    m_fakes->pickLists.answerPick(PickListKind::SparePartCategories, m_spare, QStringLiteral("Valve <B>"));
    // F3 on row 1 with no editor open.
    pressKey(screen, 1, Qt::Key_F3);
    // The cursor waits on the price; the next keys go there, not over the name.
    QCOMPARE(grid(screen)->currentColumn(), 2);
    // The keys go to whatever has the focus, which has to be the price cell.
    typeAtAPace(QStringLiteral("25"));
    pressOnFocus(Qt::Key_Return);
    // The typed price is shown with two decimals, and the name is left as the pick set it.
    QCOMPARE(gridRows(grid(screen)), QStringList{QStringLiteral("|Valve <B>|25.00||%1").arg(m_spare)});
    // Return moves the cursor on to the remark column.
    QCOMPARE(grid(screen)->currentColumn(), 3);
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(parts(), QStringLiteral("1/1:%1:25:").arg(m_spare));
}

void TestFrmMaintenance::sparePartsDeleteButtonNamesThePartsOfThePeriod()
{
    m_db->addMaintenance(m_operation, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addMaintenance(m_operation, 2, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    for (int line = 1; line <= 3; ++line)
        m_db->addSparePart(m_operation, 1, line, m_spare, line);
    m_db->addSparePart(m_operation, 2, 1, m_spare, 9);
    FrmSpareParts *screen = openParts(m_operation, 1);
    m_fakes->messages.answers = {MsgAnswer::Yes};
    click(screen, QStringLiteral("DeleteBtn"));
    // The question counts only the three parts of the maintenance line handed over.
    QCOMPARE(m_fakes->messages.texts(), (QStringList{QStringLiteral("Delete all 3 spare parts of this maintenance line?"),
                                                     QStringLiteral("Record was deleted")}));
    // No is the default answer of the question.
    QCOMPARE(m_fakes->messages.shown.first().defaultAnswer, MsgAnswer::No);
    QCOMPARE(parts(), QStringLiteral("2/1:%1:9:").arg(m_spare));
    QCOMPARE(grid(screen)->rows(), 1);
}

void TestFrmMaintenance::sparePartsShowOnlyTheHandedOverPeriod()
{
    m_db->addMaintenance(m_operation, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addMaintenance(m_operation, 2, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addSparePart(m_operation, 1, 1, m_spare, 3);
    const int other = m_db->addOperation(m_client, m_item);
    m_db->addSparePart(other, 2, 1, m_spare, 8);
    FrmSpareParts *screen = openParts(m_operation, 1);
    QCOMPARE(gridRows(grid(screen)), QStringList{QStringLiteral("1|Valve <B>|3.00||%1").arg(m_spare)});
    screen->receive(ChildLineHandOver{m_operation, 2});
    QCOMPARE(label(screen, QStringLiteral("lblIRID")), QString::number(m_operation));
    QCOMPARE(label(screen, QStringLiteral("lblMID")), QStringLiteral("2"));
    QCOMPARE(grid(screen)->rows(), 1);
}

void TestFrmMaintenance::sparePartsDeleteKey_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("stored");
    // The Delete key removes a stored part from the database right away, without a save.
    QTest::newRow("stored part, at once") << 1 << "1/2:%1:7:";
    // Row 3 is the typed row that was never saved, so the database keeps both parts.
    QTest::newRow("part never saved") << 3 << "1/1:%1:3: 1/2:%1:7:";
}

void TestFrmMaintenance::sparePartsDeleteKey()
{
    QFETCH(int, row);
    QFETCH(QString, stored);
    m_db->addMaintenance(m_operation, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    m_db->addSparePart(m_operation, 1, 1, m_spare, 3);
    m_db->addSparePart(m_operation, 1, 2, m_spare, 7);
    FrmSpareParts *screen = openParts(m_operation, 1);
    // A third row with only a typed name and no id.
    grid(screen)->addRow({QString(), QStringLiteral("typed")});
    pressKey(screen, row, Qt::Key_Delete);
    QCOMPARE(m_fakes->messages.last().text, QStringLiteral("Are you sure you want to Delete this line?"));
    QCOMPARE(m_fakes->messages.last().defaultAnswer, MsgAnswer::No);
    QCOMPARE(parts(), stored.arg(m_spare));
    QCOMPARE(grid(screen)->rows(), 3);
    // Leaving without a save keeps the deletion.
    click(screen, QStringLiteral("Exitbtn"));
    QCOMPARE(parts(), stored.arg(m_spare));
}

void TestFrmMaintenance::sparePartsRefusedWhenThePeriodIsGone()
{
    m_db->addMaintenance(m_operation, 1, 1, 4, QDate(2024, 1, 1), QDate(2024, 12, 31));
    FrmSpareParts *screen = openParts(m_operation, 2);
    grid(screen)->addRow({QString(), QStringLiteral("A"), QStringLiteral("1"), QString(), QString::number(m_spare)});
    click(screen, QStringLiteral("Editbtn"));
    // The save is refused with a Critical box, and nothing is stored.
    QCOMPARE(m_fakes->messages.texts(),
             QStringList{QStringLiteral("Related Operation does Exists; we cannot save records at the moment")});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
    QCOMPARE(parts(), QString());
}

QTEST_MAIN(TestFrmMaintenance)
#include "tst_frmmaintenance.moc"
