// The detail-grid pattern, told on two small members that exist only here: a
// schedule of bills with their follow-up calls as child rows, and the calls of one bill.

#include "support/detailgridharness.h"
#include "support/screentest.h"
#include "core/dberror.h"
#include "core/services.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

using namespace ScreenHarness;
using namespace DetailGridHarness;

namespace {

// Drives the detail-grid screen base through two small screens built on it: a schedule of one
// operation's bills, whose grid shows a count of follow-up calls per line, and a calls screen for
// one bill, keyed by the operation and the bill's line. Before each test, init seeds a client, an
// item and an operation, and cleanup closes the fixture again. Each test then opens a screen
// through a hand-over and acts on its grid cells, keys and buttons. It checks the grid text, the
// message boxes recorded in m_fakes and the stored rows, read back by SQL through m_db. kQuestion
// is the confirmation the Delete key is expected to raise on either screen.
const QString kQuestion = QStringLiteral("Are you sure you want to Delete this line?");

// A parent member: the bills of an operation, each counting its calls.
class TestSchedule : public DetailGridScreen {
public:
    // Configures a six-column grid over BillingD for one operation. Line is the running number.
    // Status shows the code text (statusname) but stores the id column status. Amount, Due Date
    // and Remark map to columns of the same name, and the trailing 250 on Remark is the length
    // limit that the typing and conversion tests reach. Calls is a read-only count. Every
    // statement filters on IRID through a %1 placeholder, matching the single parent key column.
    // deleteAll removes the calls before the bills. children ties BillingFollowup rows to a line
    // through their BID column.
    TestSchedule()
    {
        // Counts each line's BillingFollowup rows as Calls and looks up the status code as
        // statusname in the same query, so the grid gets the count and the text without a query
        // per row. The same text serves both load and reload.
        const QString lines = QStringLiteral(
            "select (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as Calls,"
            " (select code from BStatus where id=BillingD.status) as statusname,* from BillingD where IRID =%1 order by line");
        configure({
            .title = QStringLiteral("Test schedule"),
            .detailTable = QStringLiteral("BillingD"),
            .handOverLabels = {QStringLiteral("lblinvoicebillingID"), QStringLiteral("lblclientid"),
                               QStringLiteral("lblitemid")},
            .parentKeyColumns = {QStringLiteral("IRID")},
            .columns = {{QStringLiteral("Line"), 500, DetailColumnKind::Line, QStringLiteral("Line")},
                        {QStringLiteral("Status"), 2000, DetailColumnKind::Code, QStringLiteral("statusname"),
                         QStringLiteral("status")},
                        {QStringLiteral("Amount"), 1500, DetailColumnKind::Amount, QStringLiteral("Amount"),
                         QStringLiteral("Amount")},
                        {QStringLiteral("Due Date"), 1000, DetailColumnKind::Date, QStringLiteral("DueDate"),
                         QStringLiteral("DueDate")},
                        {QStringLiteral("Remark"), 3000, DetailColumnKind::Text, QStringLiteral("Remark"),
                         QStringLiteral("Remark"), 250},
                        {QStringLiteral("Calls"), 1500, DetailColumnKind::Count, QStringLiteral("Calls")}},
            .sql = {.codeList = QStringLiteral("select * from BStatus order by id"),
                    .load = lines,
                    .reload = lines,
                    .parentCount = QStringLiteral("select count(*) as cnt from  InvoiceReceipt where id =%1 "),
                    .deleteForSave = QStringLiteral("delete  from BillingD where irid= %1 "),
                    .emptyForAppend = QStringLiteral("Select * from BillingD where irid = 0  "),
                    .deleteAll = {QStringLiteral(" delete  from BillingFollowup where IRID= %1"),
                                  QStringLiteral(" delete  from BillingD where IRID= %1")}},
            .children = {QStringLiteral("BillingFollowup"), QStringLiteral("BID")},
            .emptyGridMessage = QStringLiteral("No Data has been saved"),
            .unsavedLineF3Message = QStringLiteral("Save the line first"),
        });
    }

    // Holds every row that reaches f3Pressed. f3RefusedOnUnsavedLine reads it to see that the base
    // screen forwards F3 only for a stored line.
    QList<int> f3Rows;

    // Column 3 is Due Date. A non-empty cell that dateForSave cannot read, such as "31-02-2024",
    // shows "Invalid Due Date" and returns before the base afterEdit runs, so the cell keeps its
    // text and the cursor stays on column 3. An empty cell passes through, because an empty date
    // is stored as null.
    void afterEdit(int row, int column) override
    {
        const QString cell = grid()->textMatrix(row, column).trimmed();
        if (column == 3 && !cell.isEmpty() && !dateForSave(cell).isValid()) {
            showMessage(QStringLiteral("Invalid Due Date"));
            return;
        }
        DetailGridScreen::afterEdit(row, column);
    }

protected:
    // Only records the row, so the tests can tell whether the base screen let F3 through.
    void f3Pressed(int row) override { f3Rows << row; }
};

// A child member: the calls of one bill.
class TestCalls : public DetailGridScreen {
public:
    // Configures the child grid over BillingFollowup, with two parent key columns, IRID and BID,
    // whose values come from the labels lblIRID and lblMID. It lists no codeList because none of
    // its three columns is a Code column. Remark here takes up to 3000 characters. Unlike the
    // schedule, it sets deleteLine, and with it the Delete key removes a stored call from the
    // database at once instead of only from the grid.
    TestCalls()
    {
        const QString calls =
            QStringLiteral(" select * from BillingFollowup Where IRID = %1 and BID=%2 order by line ");
        // Takes three placeholders: the operation, the bill's line and the call's own line, so it
        // removes exactly one stored call.
        const QString oneCall =
            QStringLiteral(" delete  from BillingFollowup where IRID= %1 and BID= %2 and line=%3 ");
        configure({
            .title = QStringLiteral("Test calls"),
            .detailTable = QStringLiteral("BillingFollowup"),
            .parentTable = QStringLiteral("BillingD"),
            .handOverLabels = {QStringLiteral("lblIRID"), QStringLiteral("lblMID")},
            .parentKeyColumns = {QStringLiteral("IRID"), QStringLiteral("BID")},
            .columns = {{QStringLiteral("Line"), 500, DetailColumnKind::Line, QStringLiteral("Line")},
                        {QStringLiteral("Remark"), 3000, DetailColumnKind::Text, QStringLiteral("Remark"),
                         QStringLiteral("Remark"), 3000},
                        {QStringLiteral("Created"), 1000, DetailColumnKind::Date, QStringLiteral("CreationDate"),
                         QStringLiteral("CreationDate")}},
            .sql = {.load = calls,
                    .reload = calls,
                    .parentCount = QStringLiteral("select count(*) as cnt from  BillingD where irid =%1 and line=%2 "),
                    .deleteForSave = QStringLiteral(" delete  from BillingFollowup where IRID= %1 and BID= %2 "),
                    .emptyForAppend = QStringLiteral("Select * from BillingFollowup where irid = 0  "),
                    .deleteAll = {QStringLiteral(" delete  from BillingFollowup where IRID= %1 and BID= %2 ")},
                    .deleteLine = oneCall},
        });
    }
};

} // namespace

// Runs every case on a TestSchedule. m_screen, m_db and m_fakes, used throughout, come from
// ScreenTest; m_fakes->messages both records the boxes shown and supplies the answers queued for
// questions.
class TestDetailGrid : public ScreenTest<TestSchedule> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cellConversions_data();
    void cellConversions();
    void unreadableAmountCellsAreRefusedOnSave_data();
    void unreadableAmountCellsAreRefusedOnSave();
    void gridHelpers();
    void openingWithoutLinesShowsHeadingThenOneLineOnFocus();
    void storedLinesShowWithCountsAndTotal();
    void doubleClickRemovesBlankLinesAndAppendsOne();
    void editorsFollowTheColumnKind();
    void afterEditMovesRightOnlyWithAKeyAndPassingChecks();
    void saveNumbersLinesSkippingBlankKeys();
    void savedValuesAreConverted();
    void savingTwiceStoresEachLineOnce();
    void linesWithoutAListedCodeKeepTheirIdAndChildren_data();
    void linesWithoutAListedCodeKeepTheirIdAndChildren();
    void emptyTextCellsStoreAnEmptyText();
    void saveRefusals_data();
    void saveRefusals();
    void emptyGridSaveDeletesTheStoredLines();
    void childRowsFollowTheirLine_data();
    void childRowsFollowTheirLine();
    void openChildFollowsItsMovedLine_data();
    void openChildFollowsItsMovedLine();
    void failedSaveRollsBackAndKeepsTheTyping();
    void failedDeleteRollsBack();
    void deleteKeyOnParentTouchesTheGridOnly_data();
    void deleteKeyOnParentTouchesTheGridOnly();
    void deleteKeyOnChildDeletesStoredRowAtOnce();
    void f3RefusedOnUnsavedLine();
    void deleteButtonRemovesLinesAndChildren();
    void childShowsOnlyTheHandedOverLine();
    void reloadsWhenActiveAgain();
    void keysTypedRightAfterAClickOnTheCurrentCellLandInIt_data();
    void keysTypedRightAfterAClickOnTheCurrentCellLandInIt();
    void clickOnTheCurrentCellOpensItsEditorUnlessADoubleClickFollows();
    void exitAsksBeforeDroppingChangedLines_data();
    void exitAsksBeforeDroppingChangedLines();
    void anotherDesksChangeRefusesTheSave_data();
    void anotherDesksChangeRefusesTheSave();
    void childKeepsItsRowsUnderItsLineWhenTheScheduleRenumbers();
    void deleteKeyOnChildThenSaveStoresOnce();
    void doubleClickKeepsStoredLinesAndNumbersOnce();
    void entryPickedOfASharedTextIsStored();
    void typingStopsAtTheLimitOnWholeCharacters_data();
    void typingStopsAtTheLimitOnWholeCharacters();

private:
    TestSchedule *openOn(int operation);
    // Every bill and call of the database, as "IRID/Line:status:amount:remark" and
    // "IRID/BID/Line:remark".
    QString storedBillsAndCalls() const;
    // Ids of the rows init creates. Tests that need a second operation add it under the same
    // client and item.
    int m_client = 0;
    int m_item = 0;
    int m_operation = 0;
};

// The client and item come first because addOperation needs both ids.
void TestDetailGrid::init()
{
    openFixture();
    m_client = m_db->addClient(QStringLiteral("Acme"));
    m_item = m_db->addItem(QStringLiteral("Pump"));
    m_operation = m_db->addOperation(m_client, m_item);
}

void TestDetailGrid::cleanup()
{
    closeFixture();
}

// Hands over the operation with the client and item that init created, and keeps the screen in
// m_screen for the rest of the test. A window that does not become active only warns here; tests
// whose checks depend on activation, such as focus adding a line, wait for it themselves.
TestSchedule *TestDetailGrid::openOn(int operation)
{
    m_screen = new TestSchedule;
    m_screen->receive(ScheduleHandOver{operation, m_client, m_item});
    if (!ScreenHarness::showActive(m_screen))
        qWarning("window did not become active");
    return m_screen;
}

// Amounts come back as text with two decimals, rounded half up: "1.005" gives "1.01", "0.29" stays
// exact, an empty cell gives "0.00", and group commas are dropped. Dates read as dd-MM-yyyy. An
// impossible day, a partial date, an empty cell or a year before 1753 gives a null QVariant. Text
// is trimmed and cut to 250 UTF-16 units without leaving half a surrogate pair: 249 x's plus an
// emoji make 251 units, and cutting at 250 would split the emoji, so only the 249 x's remain. A
// lone high surrogate typed between letters is dropped, leaving "ab".
void TestDetailGrid::cellConversions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("amount with one decimal") << "amount" << "12.5" << QVariant(QStringLiteral("12.50"));
    QTest::newRow("empty amount") << "amount" << "" << QVariant(QStringLiteral("0.00"));
    QTest::newRow("cents without noise") << "amount" << "0.29" << QVariant(QStringLiteral("0.29"));
    QTest::newRow("half a cent") << "amount" << "1.005" << QVariant(QStringLiteral("1.01"));
    QTest::newRow("group separators") << "amount" << "1,234.56" << QVariant(QStringLiteral("1234.56"));
    QTest::newRow("date before 1753") << "date" << "31-12-1752" << QVariant();
    QTest::newRow("real date") << "date" << "03-04-2009" << QVariant(QDate(2009, 4, 3));
    QTest::newRow("31 February") << "date" << "31-02-2024" << QVariant();
    QTest::newRow("half a date") << "date" << "12-03-" << QVariant();
    QTest::newRow("empty date") << "date" << "" << QVariant();
    QTest::newRow("text trimmed") << "text" << "  call back  " << QVariant(QStringLiteral("call back"));
    QTest::newRow("text cut") << "text" << QString(300, u'x') << QVariant(QString(250, u'x'));
    QTest::newRow("text cut before a character cut in two")
        << "text" << QString(249, u'x') + QStringLiteral("\U0001F600") << QVariant(QString(249, u'x'));
    QTest::newRow("half a character typed") << "text" << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b")
                                            << QVariant(QStringLiteral("ab"));
}

void TestDetailGrid::cellConversions()
{
    QFETCH(QString, kind);
    QFETCH(QString, cell);
    QFETCH(QVariant, stored);
    QVariant actual;
    // kind picks the static conversion under test. The limit of 250 matches the Remark column of
    // TestSchedule.
    if (kind == u"amount")
        actual = DetailGridScreen::amountForSave(cell);
    else if (kind == u"date")
        actual = DetailGridScreen::dateForSave(cell);
    else
        actual = DetailGridScreen::textForSave(cell, 250);
    QCOMPARE(actual, stored);
}

// Each of these cells makes amountForSave throw DbError instead of returning a value: text after
// the number, text alone, a comma used as the decimal point, and a 14-digit number above the
// 9999999999.99 bound named in the editor's message.
void TestDetailGrid::unreadableAmountCellsAreRefusedOnSave_data()
{
    QTest::addColumn<QString>("cell");
    QTest::newRow("text after the number") << " 7.1 EUR";
    QTest::newRow("text only") << "abc";
    QTest::newRow("comma as decimal separator") << "12,50";
    QTest::newRow("beyond the column") << "99999999999999";
}

void TestDetailGrid::unreadableAmountCellsAreRefusedOnSave()
{
    QFETCH(QString, cell);
    QVERIFY_THROWS_EXCEPTION(DbError, DetailGridScreen::amountForSave(cell));
}

// Row 0 of a Grid is the heading, so the four added lines sit at rows 1 to 4. Row 2's key holds
// only spaces and row 3 is empty. Row 4, "3|C|", has an empty third cell.
void TestDetailGrid::gridHelpers()
{
    Grid grid;
    grid.setColumns({{QStringLiteral("Line")}, {QStringLiteral("Key")}, {QStringLiteral("Other")}});
    grid.addRow({QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("x")});
    grid.addRow({QStringLiteral("2"), QStringLiteral("  "), QStringLiteral("y")});
    grid.addRow({QString(), QString(), QString()});
    grid.addRow({QStringLiteral("3"), QStringLiteral("C"), QString()});

    // The spaces in row 2 do not count as text, so the check trims before testing.
    QVERIFY(CellHasText(&grid, 1, 1));
    QVERIFY(!CellHasText(&grid, 1, 2));
    // Row 4 is incomplete because column 2, one of the listed key columns, is empty. With no key
    // columns listed, even the all-empty row 3 is not incomplete.
    QVERIFY(LineIsIncomplete(&grid, {1, 2}, 4));
    QVERIFY(!LineIsIncomplete(&grid, {}, 3));

    // With no key columns nothing is removed, and the heading plus four lines stay, five rows.
    // With column 1 as the key, rows 2 and 3 go, and two lines are left.
    RemoveIncompleteLines(&grid, {});
    QCOMPARE(grid.rows(), 5);
    RemoveIncompleteLines(&grid, {1});
    QCOMPARE(gridRows(&grid), (QStringList{QStringLiteral("1|A|x"), QStringLiteral("3|C|")}));

    // Appends a third line after the two kept lines and puts the cursor on it at column 1. These
    // checks read currentRow() + 1 as the grid row, the count textMatrix uses, so 3 is the new
    // line.
    AppendGridLine(&grid, 1);
    QCOMPARE(grid.rows(), 4);
    QCOMPARE(grid.currentRow() + 1, 3);
    QCOMPARE(grid.currentColumn(), 1);
    MoveToGridColumn(&grid, 2);
    QCOMPARE(grid.currentRow() + 1, 3);
    QCOMPARE(grid.currentColumn(), 2);
}

// Without stored bills, the grid first shows only its heading, whose column 1 reads "Status". The
// hand-over label shows the operation id, and the total label stays empty while there is nothing
// to add up.
void TestDetailGrid::openingWithoutLinesShowsHeadingThenOneLineOnFocus()
{
    m_screen = new TestSchedule;
    TestSchedule *screen = m_screen;
    screen->receive(ScheduleHandOver{m_operation, m_client, m_item});
    screen->show();
    Grid *view = grid(screen);
    QCOMPARE(view->rows(), 1);
    QCOMPARE(view->textMatrix(0, 1), QStringLiteral("Status"));
    QCOMPARE(label(screen, QStringLiteral("lblinvoicebillingID")), QString::number(m_operation));
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QString());

    // The grid takes the focus as the window becomes active.
    QVERIFY(QTest::qWaitForWindowActive(screen));
    // Activation hands the grid the focus, and the focus appends one blank line with the cursor on
    // Status, column 1. Taking the focus away and giving it back must not append another line, so
    // the row count stays at 2.
    QVERIFY(view->hasFocus());
    QCOMPARE(view->rows(), 2);
    QCOMPARE(view->currentColumn(), 1);
    // Focus coming back does not add a second line.
    screen->findChild<QPushButton *>(QStringLiteral("Editbtn"))->setFocus();
    view->setFocus(Qt::OtherFocusReason);
    QCOMPARE(view->rows(), 2);
}

void TestDetailGrid::storedLinesShowWithCountsAndTotal()
{
    m_db->addBill(m_operation, 1, 1, 10.1, QDate(2024, 5, 1), QStringLiteral(" first "));
    m_db->addBill(m_operation, 2, QVariant(), 20.2, QDate(), QString());
    m_db->addFollowUp(m_operation, 2, 1, QDate(2024, 1, 1), QDate(2024, 2, 1));
    m_db->addFollowUp(m_operation, 2, 2, QDate(2024, 1, 1), QDate(2024, 2, 1));
    TestSchedule *screen = openOn(m_operation);
    // Amounts show with two decimals (10.1 becomes 10.10), the remark shows trimmed, and a null
    // status shows "(none)". The Calls column reads "# Used:" followed by the count from the load
    // query. The total is 10.10 + 20.20 = 30.30. The code list follows BStatus by id, so id 1 is
    // Un-Collected and id 2 is Collected.
    QCOMPARE(gridRows(grid(screen)),
             (QStringList{QStringLiteral("1|Un-Collected|10.10|01-05-2024|first|# Used:0"),
                          QStringLiteral("2|(none)|20.20|||# Used:2")}));
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QStringLiteral("Total Amount= 30.30"));
    QCOMPARE(screen->codeTexts(), (QStringList{QStringLiteral("Un-Collected"), QStringLiteral("Collected")}));
}

void TestDetailGrid::doubleClickRemovesBlankLinesAndAppendsOne()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    m_db->addBill(m_operation, 2, 2, 2, QDate(2024, 5, 1));
    TestSchedule *screen = openOn(m_operation);
    Grid *view = grid(screen);
    view->setTextMatrix(2, 1, QStringLiteral("  "));  // a stored line emptied
    AppendGridLine(view, 1);                          // a new line left blank
    doubleClickGrid(screen);
    QCOMPARE(view->rows(), 3);
    QCOMPARE(view->textMatrix(1, 0), QStringLiteral("1"));
    QCOMPARE(view->textMatrix(2, 0), QString());
    QCOMPARE(view->currentRow() + 1, 2);
    QCOMPARE(view->currentColumn(), 1);
    QVERIFY(view->hasFocus());
}

void TestDetailGrid::editorsFollowTheColumnKind()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    TestSchedule *screen = openOn(m_operation);
    // Column 0 (Line) and column 5 (the count) open no editor.
    QVERIFY(!openEditor(screen, 1, 0));
    QVERIFY(!openEditor(screen, 1, 5));

    // Status opens a drop-down with the two BStatus codes, set to the text the cell already shows.
    auto *combo = qobject_cast<QComboBox *>(openEditor(screen, 1, 1));
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("Collected"));
    QCOMPARE(combo->currentText(), QStringLiteral("Un-Collected"));
    QTest::keyClick(combo, Qt::Key_Escape);

    // The amount editor takes any text and refuses what it cannot read, keeping the cell.
    QVERIFY(editCell(screen, 1, 2, QStringLiteral("12a.567")));
    QCOMPARE(grid(screen)->textMatrix(1, 2), QStringLiteral("1.00"));
    QCOMPARE(m_fakes->messages.texts(),
             QStringList{QStringLiteral("Invalid Amount\rType an amount such as 1234.56 or 1,234.56, from 0 to "
                                        "9999999999.99.")});
    // A readable amount is rounded on entry: 12.565 is shown as 12.57.
    QVERIFY(editCell(screen, 1, 2, QStringLiteral("12.565")));
    QCOMPARE(grid(screen)->textMatrix(1, 2), QStringLiteral("12.57"));
    // Dates keep the dd-MM-yyyy form in the cell, and clearing the editor leaves the cell empty.
    QVERIFY(editCell(screen, 1, 3, QStringLiteral("31-12-2024")));
    QCOMPARE(grid(screen)->textMatrix(1, 3), QStringLiteral("31-12-2024"));
    QVERIFY(editCell(screen, 1, 3, QString()));
    QCOMPARE(grid(screen)->textMatrix(1, 3), QString());
}

void TestDetailGrid::afterEditMovesRightOnlyWithAKeyAndPassingChecks()
{
    TestSchedule *screen = openOn(m_operation);
    Grid *view = grid(screen);
    // Ensures the grid has the focus; as the opening test shows, a focused empty schedule holds
    // one blank line at row 1, which the edits below fill.
    view->setFocus(Qt::OtherFocusReason);
    // Without a key value the cursor stays.
    QVERIFY(editCell(screen, 1, 4, QStringLiteral("note")));
    QCOMPARE(view->currentColumn(), 4);
    // Once Status has a code, the line has its key value, and an accepted edit moves the cursor
    // one column right.
    QVERIFY(editCell(screen, 1, 1, QStringLiteral("Collected")));
    QCOMPARE(view->textMatrix(1, 1), QStringLiteral("Collected"));
    QCOMPARE(view->currentColumn(), 2);
    // The invalid date is refused by TestSchedule::afterEdit, so the cursor stays on column 3 and
    // the typed text stays in the cell.
    QVERIFY(editCell(screen, 1, 3, QStringLiteral("31-02-2024")));
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Invalid Due Date")});
    QCOMPARE(view->currentColumn(), 3);
    QCOMPARE(view->textMatrix(1, 3), QStringLiteral("31-02-2024"));
    // With the key set, editing Remark moves the cursor on to column 5, the last column.
    QVERIFY(editCell(screen, 1, 4, QStringLiteral("x")));
    QCOMPARE(view->currentColumn(), 5);
    // The last column keeps the cursor.
    screen->afterEdit(1, 5);
    QCOMPARE(view->currentColumn(), 5);
}

// The focused empty schedule already holds a blank line at row 1. addRow then adds a Collected
// line with amount 1, a keyless line with amount 2, and an Un-Collected line with amount 3.
void TestDetailGrid::saveNumbersLinesSkippingBlankKeys()
{
    TestSchedule *screen = openOn(m_operation);
    Grid *view = grid(screen);
    view->addRow({QString(), QStringLiteral("Collected"), QStringLiteral("1")});
    view->addRow({QString(), QString(), QStringLiteral("2")});
    view->addRow({QString(), QStringLiteral("Un-Collected"), QStringLiteral("3")});
    // Only the two lines with a key are stored, numbered 1 and 2 in grid order. Collected is id 2
    // and Un-Collected is id 1, which gives "1:2:1 2:1:3". The grid is reloaded from the database,
    // with no blank line after it, and the total becomes 1 + 3 = 4.00.
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(Line || ':' || status || ':' || Amount, ' ') "
                                         "from (select * from BillingD where IRID = ? order by Line)"),
                          {m_operation})
                 .toString(),
             QStringLiteral("1:2:1 2:1:3"));
    QCOMPARE(gridRows(view), (QStringList{QStringLiteral("1|Collected|1.00|||# Used:0"),
                                          QStringLiteral("2|Un-Collected|3.00|||# Used:0")}));
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QStringLiteral("Total Amount= 4.00"));
}

// The first line holds an impossible date and a padded remark. The second holds a code not in
// BStatus, an empty amount and a 300-character remark.
void TestDetailGrid::savedValuesAreConverted()
{
    TestSchedule *screen = openOn(m_operation);
    Grid *view = grid(screen);
    view->addRow({QString(), QStringLiteral("Collected"), QStringLiteral("12.5"), QStringLiteral("31-02-2024"),
                  QStringLiteral("  a  ")});
    view->addRow({QString(), QStringLiteral("Unknown code"), QString(), QStringLiteral("03-04-2009"),
                  QString(300, u'r')});
    click(screen, QStringLiteral("Editbtn"));
    // The saved values: the unread date becomes null, the remark is trimmed to length 1, the
    // unknown code becomes a null status, the empty amount becomes 0, the valid date is stored as
    // 2009-04-03, and the long remark is cut to 250. The database returns the amount as 12.5 while
    // the grid shows 12.50.
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(ifnull(status,'null') || ':' || Amount || ':' || "
                                         "ifnull(DueDate,'null') || ':' || length(Remark), ' ') "
                                         "from (select * from BillingD where IRID = ? order by Line)"),
                          {m_operation})
                 .toString(),
             QStringLiteral("2:12.5:null:1 null:0:2009-04-03:250"));
    QCOMPARE(gridRows(view).value(0), QStringLiteral("1|Collected|12.50||a|# Used:0"));
    // Only the first 23 characters of the second row are compared, which stops before the
    // 250-character remark.
    QCOMPARE(gridRows(view).value(1).left(23), QStringLiteral("2|(none)|0.00|03-04-200"));
}

// The second save works on the lines the first one reloaded and rewrites them instead of adding to
// them, so two rows stay stored. The grid shows the heading plus two lines.
void TestDetailGrid::savingTwiceStoresEachLineOnce()
{
    TestSchedule *screen = openOn(m_operation);
    grid(screen)->addRow({QString(), QStringLiteral("Collected"), QStringLiteral("1")});
    grid(screen)->addRow({QString(), QStringLiteral("Collected"), QStringLiteral("2")});
    click(screen, QStringLiteral("Editbtn"));
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingD where IRID = ?"), {m_operation}).toInt(), 2);
    QCOMPARE(grid(screen)->rows(), 3);
}

void TestDetailGrid::linesWithoutAListedCodeKeepTheirIdAndChildren_data()
{
    QTest::addColumn<QVariant>("status");     // of stored line 2, which has a call
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");      // picked from the drop-down; empty: none
    QTest::addColumn<bool>("removeFirst");    // line 1 removed from the grid first
    QTest::addColumn<QString>("stored");      // Line:status after the save
    QTest::addColumn<QString>("children");    // BID:remark after the save

    QTest::newRow("unset id kept") << QVariant() << "(none)" << "" << false << "1:1 2:null 3:1"
                                   << "1:a 2:b 3:c";
    QTest::newRow("unlisted id kept") << QVariant(7) << "(#7)" << "" << false << "1:1 2:7 3:1" << "1:a 2:b 3:c";
    QTest::newRow("unset id kept while renumbered") << QVariant() << "(none)" << "" << true << "1:null 2:1"
                                                    << "1:b 2:c";
    QTest::newRow("unlisted id kept while renumbered") << QVariant(7) << "(#7)" << "" << true << "1:7 2:1"
                                                       << "1:b 2:c";
    QTest::newRow("unset id replaced by a chosen code") << QVariant() << "(none)" << "Collected" << false
                                                        << "1:1 2:2 3:1" << "1:a 2:b 3:c";
    QTest::newRow("unlisted id replaced by a chosen code") << QVariant(7) << "(#7)" << "Un-Collected" << true
                                                           << "1:1 2:1" << "1:b 2:c";
}

void TestDetailGrid::linesWithoutAListedCodeKeepTheirIdAndChildren()
{
    QFETCH(QVariant, status);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    QFETCH(bool, removeFirst);
    QFETCH(QString, stored);
    QFETCH(QString, children);
    const QStringList remarks{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (int line = 1; line <= 3; ++line) {
        m_db->addBill(m_operation, line, line == 2 ? status : QVariant(1), line, QDate(2024, 5, line));
        m_db->addFollowUp(m_operation, line, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), remarks.at(line - 1));
    }
    TestSchedule *screen = openOn(m_operation);
    Grid *view = grid(screen);
    QCOMPARE(view->textMatrix(2, 1), shown);
    QCOMPARE(view->textMatrix(2, 5), QStringLiteral("# Used:1"));

    // Adding a line by double click keeps it: it is not a blank line.
    doubleClickGrid(screen);
    // The double click appended a new line and dropped nothing: the heading, three lines and the
    // new line make five rows.
    QCOMPARE(view->rows(), 5);
    QCOMPARE(view->textMatrix(2, 1), shown);
    // Opening its drop-down and leaving it without a choice changes nothing.
    auto *combo = qobject_cast<QComboBox *>(openEditor(screen, 2, 1));
    QVERIFY(combo);
    // The drop-down selects no entry (index -1) because the shown text matches none of its
    // entries. Return then leaves the cell as it was.
    QCOMPARE(combo->currentIndex(), -1);
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(view->textMatrix(2, 1), shown);
    if (!chosen.isEmpty()) {
        QVERIFY(editCell(screen, 2, 1, chosen));
        QCOMPARE(view->textMatrix(2, 1), chosen);
    }
    if (removeFirst)
        view->removeRow(0);

    // The second save works on the lines the first one reloaded.
    click(screen, QStringLiteral("Editbtn"));
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(),
             (QStringList{QStringLiteral("Data has been saved"), QStringLiteral("Data has been saved")}));
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(Line || ':' || ifnull(status, 'null'), ' ') "
                                         "from (select * from BillingD where IRID = ? order by Line)"),
                          {m_operation})
                 .toString(),
             stored);
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(BID || ':' || Remark, ' ') from "
                                         "(select * from BillingFollowup where IRID = ? order by BID, Line)"),
                          {m_operation})
                 .toString(),
             children);
    const int line = removeFirst ? 1 : 2;
    QCOMPARE(view->textMatrix(line, 1), chosen.isEmpty() ? shown : chosen);
    QCOMPARE(view->textMatrix(line, 5), QStringLiteral("# Used:1"));
}

void TestDetailGrid::emptyTextCellsStoreAnEmptyText()
{
    // Line 1 stored with a NULL remark and left alone; line 2 typed, then emptied; line 3
    // never typed in.
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    m_db->exec(QStringLiteral("update BillingD set Remark = null"));
    m_db->addBill(m_operation, 2, 1, 2, QDate(2024, 5, 1), QStringLiteral("was here"));
    TestSchedule *screen = openOn(m_operation);
    QVERIFY(editCell(screen, 2, 4, QString()));
    // The appended line is row 3. Giving it a status makes it a line the save keeps, with no
    // remark typed.
    AppendGridLine(grid(screen), 1);
    QVERIFY(editCell(screen, 3, 1, QStringLiteral("Collected")));
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(Line || ':' || typeof(Remark) || ':' || "
                                         "ifnull(Remark, 'null'), ' ') "
                                         "from (select * from BillingD where IRID = ? order by Line)"),
                          {m_operation})
                 .toString(),
             QStringLiteral("1:null:null 2:text: 3:text:"));
}

// icon is carried as an int because the data column holds that type. Without a hand-over the
// refusal has no icon; when the operation vanished after opening, the parent check finds no row
// and the refusal is Critical.
void TestDetailGrid::saveRefusals_data()
{
    QTest::addColumn<bool>("handOver");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::newRow("nothing handed over")
        << false << "Data is Required; we cannot save records at the moment!!" << int(MsgIcon::None);
    QTest::newRow("operation deleted elsewhere")
        << true << "Related Operation does Exists; we cannot save records at the moment" << int(MsgIcon::Critical);
}

void TestDetailGrid::saveRefusals()
{
    QFETCH(bool, handOver);
    QFETCH(QString, message);
    QFETCH(int, icon);
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    // openScreen opens the screen with nothing handed over. The operation is deleted only after
    // opening, so the refusal comes from the check made at save time.
    TestSchedule *screen = handOver ? openOn(m_operation) : openScreen();
    grid(screen)->addRow({QString(), QStringLiteral("Collected"), QStringLiteral("5")});
    m_db->exec(QStringLiteral("delete from InvoiceReceipt where id = ?"), {m_operation});
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{message});
    QCOMPARE(int(m_fakes->messages.last().icon), icon);
    // Nothing is written, and the typed line stays as typed: its amount keeps the unformatted "5"
    // and its count cell stays empty.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingD")).toInt(), 1);
    QCOMPARE(gridRows(grid(screen)).constLast(), QStringLiteral("|Collected|5|||"));
}

// The only stored line is removed with the Delete key, leaving just the heading.
void TestDetailGrid::emptyGridSaveDeletesTheStoredLines()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1));
    TestSchedule *screen = openOn(m_operation);
    pressKey(screen, 1, Qt::Key_Delete);
    QCOMPARE(grid(screen)->rows(), 1);
    // Clears the Delete key's question, so only the save's message is compared.
    m_fakes->messages.shown.clear();
    // Saving an empty grid runs the deleteAll statements, calls first and then bills, so neither
    // table keeps a row. The message is the configured emptyGridMessage.
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("No Data has been saved")});
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingD")).toInt(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingFollowup")).toInt(), 0);
}

void TestDetailGrid::childRowsFollowTheirLine_data()
{
    QTest::addColumn<QList<int>>("removedLines");   // by stored number, from the grid
    QTest::addColumn<QList<int>>("emptiedLines");   // key cell blanked
    QTest::addColumn<QString>("children");          // BID:remark after the save

    QTest::newRow("middle line removed") << QList<int>{2} << QList<int>{} << "1:a 2:c";
    QTest::newRow("first line's key blanked") << QList<int>{} << QList<int>{1} << "1:b 2:c";
    QTest::newRow("nothing removed") << QList<int>{} << QList<int>{} << "1:a 2:b 3:c";
    QTest::newRow("two lines removed") << QList<int>{1, 2} << QList<int>{} << "1:c";
    QTest::newRow("all removed") << QList<int>{1, 2, 3} << QList<int>{} << "";
}

void TestDetailGrid::childRowsFollowTheirLine()
{
    QFETCH(QList<int>, removedLines);
    QFETCH(QList<int>, emptiedLines);
    QFETCH(QString, children);
    const QStringList remarks{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (int line = 1; line <= 3; ++line) {
        m_db->addBill(m_operation, line, 1, line, QDate(2024, 5, line));
        m_db->addFollowUp(m_operation, line, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), remarks.at(line - 1));
    }
    // A call left under a number no line holds, and another operation's calls.
    m_db->addFollowUp(m_operation, 9, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("orphan"));
    const int other = m_db->addOperation(m_client, m_item);
    m_db->addBill(other, 2, 1, 1, QDate(2024, 5, 1));
    m_db->addFollowUp(other, 2, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("other"));

    TestSchedule *screen = openOn(m_operation);
    Grid *view = grid(screen);
    // Blanks the key cell; the stored line number equals its textMatrix row.
    for (int line : emptiedLines)
        view->setTextMatrix(line, 1, QString());
    // Highest first, so the rows above keep their places.
    for (auto it = removedLines.crbegin(); it != removedLines.crend(); ++it)
        view->removeRow(*it - 1);
    // The new Collected line means the save always has at least one line, so even "all removed"
    // goes through the normal save and not the empty-grid path.
    AppendGridLine(view, 1);
    view->setTextMatrix(view->rows() - 1, 1, QStringLiteral("Collected"));  // a new line at the end
    click(screen, QStringLiteral("Editbtn"));

    const QString stored =
        m_db->scalar(QStringLiteral("select ifnull(group_concat(BID || ':' || Remark, ' '), '') from "
                                    "(select * from BillingFollowup where IRID = ? order by BID, Line)"),
                     {m_operation})
            .toString();
    QCOMPARE(stored, children);
    // The other operation's call under BID 2 is untouched by this operation's renumbering.
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(BID || ':' || Remark) from BillingFollowup "
                                         "where IRID = ?"),
                          {other})
                 .toString(),
             QStringLiteral("2:other"));
    // The new line has no calls; each kept line shows its own count.
    QCOMPARE(view->textMatrix(view->rows() - 1, 5), QStringLiteral("# Used:0"));
}

void TestDetailGrid::openChildFollowsItsMovedLine_data()
{
    QTest::addColumn<int>("shownLine");
    QTest::addColumn<int>("operation");  // 0: the schedule's own
    QTest::addColumn<QString>("lineAfter");
    QTest::addColumn<QStringList>("rowsAfter");
    QTest::newRow("line moved up") << 3 << 0 << "2" << QStringList{QStringLiteral("1|c|01-01-2024")};
    QTest::newRow("line removed") << 2 << 0 << "" << QStringList{};
    QTest::newRow("line kept its number") << 1 << 0 << "1" << QStringList{QStringLiteral("1|a|01-01-2024")};
    QTest::newRow("another operation's line 3") << 3 << -1 << "3" << QStringList{QStringLiteral("1|other|01-01-2024")};
}

void TestDetailGrid::openChildFollowsItsMovedLine()
{
    QFETCH(int, shownLine);
    QFETCH(int, operation);
    QFETCH(QString, lineAfter);
    QFETCH(QStringList, rowsAfter);
    const int other = m_db->addOperation(m_client, m_item);
    m_db->addFollowUp(other, 3, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("other"));
    const QStringList remarks{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (int line = 1; line <= 3; ++line) {
        m_db->addBill(m_operation, line, 1, line, QDate(2024, 5, line));
        m_db->addFollowUp(m_operation, line, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), remarks.at(line - 1));
    }
    // The calls window opens before the schedule, so the schedule's save has to update a window
    // that is already open.
    TestCalls calls;
    calls.receive(ChildLineHandOver{operation < 0 ? other : m_operation, shownLine});
    calls.show();
    TestSchedule *schedule = openOn(m_operation);
    grid(schedule)->removeRow(1);
    click(schedule, QStringLiteral("Editbtn"));

    // After the save, the calls window shows the line's new number in lblMID and the calls now
    // stored under it.
    QCOMPARE(label(&calls, QStringLiteral("lblMID")), lineAfter);
    QCOMPARE(gridRows(grid(&calls)), rowsAfter);
    // What it shows when it comes back to the front is what it holds now.
    calls.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&calls));
    // Only the leading rows are compared, since activation may add a blank line after them.
    QCOMPARE(gridRows(grid(&calls)).mid(0, rowsAfter.size()), rowsAfter);
}

void TestDetailGrid::failedSaveRollsBackAndKeepsTheTyping()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1), QStringLiteral("kept"));
    m_db->addBill(m_operation, 2, 1, 2, QDate(2024, 5, 1), QStringLiteral("second"));
    m_db->addFollowUp(m_operation, 2, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("call"));
    // The trigger aborts any insert of a BillingD row with the remark "boom". The save therefore
    // fails after it has started rewriting the lines.
    m_db->exec(QStringLiteral("create trigger refuse_boom before insert on BillingD when new.Remark = 'boom' "
                              "begin select raise(abort, 'refused by the test'); end"));
    TestSchedule *screen = openOn(m_operation);
    Grid *view = grid(screen);
    view->removeRow(0);
    view->addRow({QString(), QStringLiteral("Collected"), QStringLiteral("9"), QString(), QStringLiteral("boom")});
    const QStringList typed = gridRows(view);
    click(screen, QStringLiteral("Editbtn"));

    // One error box appears, no transaction is left open, both bills and the call under BID 2 are
    // stored as before, and the grid still holds exactly what was typed.
    QCOMPARE(m_fakes->messages.shown.size(), 1);
    QVERIFY(m_fakes->messages.last().text.startsWith(QStringLiteral("Cannot continue this operation at this time,")));
    QVERIFY(!DbConnection().inTransaction());
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(Line || ':' || Remark, ' ') from "
                                         "(select * from BillingD where IRID = ? order by Line)"),
                          {m_operation})
                 .toString(),
             QStringLiteral("1:kept 2:second"));
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(BID || ':' || Remark) from BillingFollowup")).toString(),
             QStringLiteral("2:call"));
    QCOMPARE(gridRows(view), typed);
}

void TestDetailGrid::failedDeleteRollsBack()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1));
    // The trigger refuses any delete on BillingD. deleteAll removes the calls first, so the call
    // surviving at a count of 1 shows that it was rolled back too.
    m_db->exec(QStringLiteral("create trigger keep_bills before delete on BillingD "
                              "begin select raise(abort, 'refused by the test'); end"));
    TestSchedule *screen = openOn(m_operation);
    click(screen, QStringLiteral("DeleteBtn"));
    // Two boxes appear: the confirmation question, then the error. The grid keeps its heading and
    // its one line.
    QCOMPARE(m_fakes->messages.shown.size(), 2);
    QVERIFY(m_fakes->messages.last().text.startsWith(QStringLiteral("Cannot continue this operation at this time,")));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingFollowup")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingD")).toInt(), 1);
    QCOMPARE(grid(screen)->rows(), 2);
}

void TestDetailGrid::deleteKeyOnParentTouchesTheGridOnly_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rowsLeft");
    QTest::newRow("yes") << int(MsgAnswer::Yes) << 1;
    QTest::newRow("no") << int(MsgAnswer::No) << 2;
}

void TestDetailGrid::deleteKeyOnParentTouchesTheGridOnly()
{
    QFETCH(int, answer);
    QFETCH(int, rowsLeft);
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    m_db->addBill(m_operation, 2, 1, 1, QDate(2024, 5, 1));
    TestSchedule *screen = openOn(m_operation);
    m_fakes->messages.answers << MsgAnswer(answer);
    // Whatever the answer, the database keeps both bills. The question is Yes/No with No as the
    // default.
    pressKey(screen, 2, Qt::Key_Delete);
    const RecordedMessage box = m_fakes->messages.last();
    QCOMPARE(box.text, kQuestion);
    QCOMPARE(box.icon, MsgIcon::Question);
    QCOMPARE(box.buttons, MsgButtons::YesNo);
    QCOMPARE(box.defaultAnswer, MsgAnswer::No);
    QCOMPARE(grid(screen)->rows(), rowsLeft + 1);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingD")).toInt(), 2);
}

void TestDetailGrid::deleteKeyOnChildDeletesStoredRowAtOnce()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("one"));
    m_db->addFollowUp(m_operation, 1, 2, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("two"));
    TestCalls calls;
    calls.receive(ChildLineHandOver{m_operation, 1});
    QVERIFY(showActive(&calls));
    AppendGridLine(grid(&calls), 1);
    // Row 3 is the new line after the two stored calls. It holds text but has never been saved.
    grid(&calls)->setTextMatrix(3, 1, QStringLiteral("typed"));

    // The unsaved line only leaves the grid, so two calls stay stored.
    pressKey(&calls, 3, Qt::Key_Delete);  // never saved
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingFollowup")).toInt(), 2);
    // The stored call 1 is deleted at once through deleteLine. The call left keeps its line number
    // 2, in the database and in the grid. Both presses asked kQuestion, and no transaction is left
    // open.
    pressKey(&calls, 1, Qt::Key_Delete);  // stored
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(Line || ':' || Remark) from BillingFollowup")).toString(),
             QStringLiteral("2:two"));
    QCOMPARE(gridRows(grid(&calls)), QStringList{QStringLiteral("2|two|01-01-2024")});
    QCOMPARE(m_fakes->messages.texts(), (QStringList{kQuestion, kQuestion}));
    QVERIFY(!DbConnection().inTransaction());
}

void TestDetailGrid::f3RefusedOnUnsavedLine()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    TestSchedule *screen = openOn(m_operation);
    AppendGridLine(grid(screen), 1);
    pressKey(screen, 2, Qt::Key_F3);
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Save the line first")});
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
    QVERIFY(screen->f3Rows.isEmpty());
    pressKey(screen, 1, Qt::Key_F3);
    QCOMPARE(screen->f3Rows, QList<int>{1});
}

void TestDetailGrid::deleteButtonRemovesLinesAndChildren()
{
    m_db->addBill(m_operation, 1, 1, 7, QDate(2024, 5, 1));
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1));
    // The second operation's bill must survive, which shows that deleteAll is limited to this
    // operation.
    const int other = m_db->addOperation(m_client, m_item);
    m_db->addBill(other, 1, 1, 1, QDate(2024, 5, 1));
    TestSchedule *screen = openOn(m_operation);
    click(screen, QStringLiteral("DeleteBtn"));
    // The first box is the confirmation; its default answer must be No.
    const RecordedMessage question = m_fakes->messages.shown.value(0);
    QCOMPARE(question.text, QStringLiteral("Do You Really Want to Delete This Record?"));
    QCOMPARE(question.icon, MsgIcon::Question);
    // Enter alone must not delete every line.
    QCOMPARE(question.defaultAnswer, MsgAnswer::No);
    // After the confirmation, the delete removes this operation's bills and calls, reports "Record
    // was deleted", and leaves only the grid heading.
    QCOMPARE(m_fakes->messages.last().text, QStringLiteral("Record was deleted"));
    QCOMPARE(grid(screen)->rows(), 1);
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QStringLiteral("Total Amount= 7.00"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingD where IRID = ?"), {m_operation}).toInt(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingFollowup")).toInt(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingD where IRID = ?"), {other}).toInt(), 1);

    // Without a hand-over the button does nothing at all.
    TestSchedule empty;
    QVERIFY(showActive(&empty));
    m_fakes->messages.shown.clear();
    click(&empty, QStringLiteral("DeleteBtn"));
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestDetailGrid::childShowsOnlyTheHandedOverLine()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    m_db->addBill(m_operation, 2, 1, 1, QDate(2024, 5, 1));
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("of one"));
    const int other = m_db->addOperation(m_client, m_item);
    m_db->addFollowUp(other, 2, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("elsewhere"));
    TestCalls calls;
    calls.receive(ChildLineHandOver{m_operation, 1});
    QVERIFY(showActive(&calls));
    QCOMPARE(gridRows(grid(&calls)), QStringList{QStringLiteral("1|of one|01-01-2024")});
    // Handed another line while at the front: the grid follows at once, even to none.
    calls.receive(ChildLineHandOver{m_operation, 2});
    QCOMPARE(grid(&calls)->rows(), 1);
    QCOMPARE(label(&calls, QStringLiteral("lblMID")), QStringLiteral("2"));

    // A save writes under the handed-over line only.
    AppendGridLine(grid(&calls), 1);
    grid(&calls)->setTextMatrix(1, 1, QStringLiteral("new call"));
    click(&calls, QStringLiteral("Editbtn"));
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(IRID || '/' || BID || '/' || Line || ':' || Remark, ' ') "
                                         "from (select * from BillingFollowup order by IRID, BID, Line)"))
                 .toString(),
             QStringLiteral("%1/1/1:of one %1/2/1:new call %2/2/1:elsewhere").arg(m_operation).arg(other));
}

// The remark is typed but not saved. Bill 2 is added behind the open screen.
void TestDetailGrid::reloadsWhenActiveAgain()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    TestSchedule *screen = openOn(m_operation);
    grid(screen)->setTextMatrix(1, 4, QStringLiteral("typed, not saved"));
    m_db->addBill(m_operation, 2, 2, 5, QDate(2024, 5, 1));
    // Another window takes activation, so bringing the screen back is a real activation.
    QWidget elsewhere;
    QVERIFY(showActive(&elsewhere));
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    // The reload drops the unsaved remark and shows bill 2. The total becomes 1 + 5 = 6.00.
    QCOMPARE(gridRows(grid(screen)), (QStringList{QStringLiteral("1|Un-Collected|1.00|01-05-2024||# Used:0"),
                                                  QStringLiteral("2|Collected|5.00|01-05-2024||# Used:0")}));
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QStringLiteral("Total Amount= 6.00"));
}

void TestDetailGrid::keysTypedRightAfterAClickOnTheCurrentCellLandInIt_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("stored");  // the column of BillingD
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownTyped");
    QTest::addColumn<QString>("shownAfterSave");
    QTest::addColumn<QString>("storedAfterSave");
    // A typed remark shows and is stored unchanged. A typed amount of 1250 already shows as
    // 1250.00 before the save, while the database returns 1250.
    QTest::newRow("remark") << 4 << "Remark" << "Checked pump" << "Checked pump" << "Checked pump" << "Checked pump";
    // An amount the cell takes shows as it will be stored.
    QTest::newRow("amount") << 2 << "Amount" << "1250" << "1250.00" << "1250.00" << "1250";
}

void TestDetailGrid::keysTypedRightAfterAClickOnTheCurrentCellLandInIt()
{
    QFETCH(int, column);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, shownTyped);
    QFETCH(QString, shownAfterSave);
    QFETCH(QString, storedAfterSave);
    m_db->addBill(m_operation, 1, 1, 10, QDate(2024, 5, 1), QStringLiteral("was here"));
    TestSchedule *screen = openOn(m_operation);
    DetailGridView *view = grid(screen);
    // However slow the double click, the keys come well within its time.
    const DoubleClickTime slowDoubleClick(60000);
    // The cell is made current first, so the click lands on the current cell. That is the case
    // where its editor waits for the double-click time.
    goTo(screen, 1, column);
    clickCell(screen, 1, column);
    // The keys arrive while that editor is still pending, and they must still end up in the cell.
    // The row count staying at 2 shows that no line was added.
    typeAtAPace(typed);
    pressOnFocus(Qt::Key_Return);
    QCOMPARE(view->textMatrix(1, column), shownTyped);
    QCOMPARE(view->rows(), 2);
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(view->textMatrix(1, column), shownAfterSave);
    QCOMPARE(m_db->scalar(QStringLiteral("select %1 from BillingD where IRID = ?").arg(stored), {m_operation})
                 .toString(),
             storedAfterSave);
}

void TestDetailGrid::clickOnTheCurrentCellOpensItsEditorUnlessADoubleClickFollows()
{
    m_db->addBill(m_operation, 1, 1, 10, QDate(2024, 5, 1), QStringLiteral("was here"));
    TestSchedule *screen = openOn(m_operation);
    DetailGridView *view = grid(screen);
    // pendingCellEdit is the timer that delays opening an editor after a click on the current
    // cell.
    auto *pending = view->findChild<QTimer *>(QStringLiteral("pendingCellEdit"));
    QVERIFY(pending);
    const DoubleClickTime slowDoubleClick(60000);

    // The click may still become a double click, which adds a line instead.
    goTo(screen, 1, 4);
    clickCell(screen, 1, 4);
    // Right after the click no editor is open yet and the timer runs, since the click may still
    // turn into a double click.
    QVERIFY(!view->indexWidget(view->currentIndex()));
    QVERIFY(pending->isActive());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cellCentre(screen, 1, 4));
    QVERIFY(!pending->isActive());
    QCOMPARE(view->rows(), 3);
    QCOMPARE(view->currentRow() + 1, 2);
    QVERIFY(!view->indexWidget(view->currentIndex()));

    // A click on a cell that was not current only moves there.
    clickCell(screen, 1, 4);
    QCOMPARE(view->currentRow() + 1, 1);
    QVERIFY(!pending->isActive());
    // A click alone opens the editor once the time for a double click is over.
    clickCell(screen, 1, 4);
    QVERIFY(pending->isActive());
    // Firing the timer at once stands in for waiting out the long double-click time. The Remark
    // editor then opens with the cell's text and takes the focus.
    pending->start(0);
    QVERIFY(QTest::qWaitFor([view] { return view->indexWidget(view->currentIndex()) != nullptr; }));
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("was here"));
    QVERIFY(editor->hasFocus());
}

// A blank line that the grid added to an empty schedule does not count as a change. Typing, an
// open editor, a line added by double click and a line removed by the Delete key all do. A save,
// or a delete of every line, clears the state again.
void TestDetailGrid::exitAsksBeforeDroppingChangedLines_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing changed") << "" << false;
    QTest::newRow("the line waiting in an empty schedule") << "empty schedule" << false;
    QTest::newRow("cell typed") << "typed" << true;
    QTest::newRow("typing still in the cell editor") << "editor" << true;
    QTest::newRow("line added by a double click") << "double click" << true;
    QTest::newRow("line removed by the Delete key") << "Delete key" << true;
    QTest::newRow("cell typed, then saved") << "typed, saved" << false;
    QTest::newRow("cell typed, then every line deleted") << "typed, deleted" << false;
}

void TestDetailGrid::exitAsksBeforeDroppingChangedLines()
{
    QFETCH(QString, change);
    QFETCH(bool, asks);
    // The empty-schedule case stores no bill, so the only line is the blank one the focus adds.
    if (change != u"empty schedule")
        m_db->addBill(m_operation, 1, 1, 10, QDate(2024, 5, 1), QStringLiteral("was here"));
    TestSchedule *screen = openOn(m_operation);
    DetailGridView *view = grid(screen);
    goTo(screen, 1, 4);
    if (change.startsWith(u"typed")) {
        QVERIFY(editCell(screen, 1, 4, QStringLiteral("typed")));
    } else if (change == u"editor") {
        auto *editor = qobject_cast<QLineEdit *>(openEditor(screen, 1, 4));
        QVERIFY(editor);
        typeKeys(editor, QStringLiteral("half"));
    } else if (change == u"double click") {
        doubleClickGrid(screen);
    } else if (change == u"Delete key") {
        pressKey(screen, 1, Qt::Key_Delete);
    }
    // The cases ending in "saved" or "deleted" then clear the change with a save or with the
    // Delete button.
    if (change.endsWith(u"saved"))
        click(screen, QStringLiteral("Editbtn"));
    else if (change.endsWith(u"deleted"))
        click(screen, QStringLiteral("DeleteBtn"));
    const QStringList rows = gridRows(view);
    const int boxesBefore = int(m_fakes->messages.shown.size());

    // From the keyboard, with the focus where the change left it; the button shows
    // itself pressed a moment before it acts.
    m_fakes->messages.answers = {MsgAnswer::No};
    // Alt+X reaches the exit button from wherever the change left the focus. The exit happens a
    // moment later, so the wait ends either on a new box or on the window hiding.
    pressOnFocus(Qt::Key_X, Qt::AltModifier);
    QVERIFY(QTest::qWaitFor([&] { return m_fakes->messages.shown.size() > boxesBefore || !screen->isVisible(); }));
    // Without changes the window closes without asking. With changes, one question appears and the
    // answer No keeps it open.
    QCOMPARE(m_fakes->messages.shown.size(), boxesBefore + (asks ? 1 : 0));
    QCOMPARE(screen->isVisible(), asks);
    if (!asks)
        return;
    const RecordedMessage question = m_fakes->messages.last();
    QCOMPARE(question.text, QStringLiteral("Discard unsaved changes?"));
    QCOMPARE(question.icon, MsgIcon::Question);
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    QCOMPARE(question.defaultAnswer, MsgAnswer::No);
    // No keeps the window and every line as it was, an editor's typing included.
    QCOMPARE(gridRows(view), rows);
    // After No, the open editor still holds its partial typing.
    if (change == u"editor")
        QCOMPARE(qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()))->text(), QStringLiteral("half"));

    // Yes discards the changes and closes the window.
    m_fakes->messages.answers = {MsgAnswer::Yes};
    click(screen, QStringLiteral("Exitbtn"));
    QVERIFY(!screen->isVisible());
}

QString TestDetailGrid::storedBillsAndCalls() const
{
    // Builds one string covering every operation: the bills, ordered by IRID and Line, then " | ",
    // then the calls, ordered by IRID, BID and Line. The ifnull wrappers turn an empty table into
    // an empty part, so "|" is always present.
    return m_db
        ->scalar(QStringLiteral(
            "select ifnull((select group_concat(r, ' ') from (select IRID || '/' || Line || ':' || "
            "ifnull(status, 'null') || ':' || Amount || ':' || ifnull(Remark, 'null') as r from BillingD "
            "order by IRID, Line)), '') || ' | ' || ifnull((select group_concat(r, ' ') from (select IRID || '/' || "
            "BID || '/' || Line || ':' || ifnull(Remark, 'null') as r from BillingFollowup order by IRID, BID, "
            "Line)), '')"))
        .toString();
}

void TestDetailGrid::anotherDesksChangeRefusesTheSave_data()
{
    QTest::addColumn<bool>("child");              // the calls of bill 3, else the schedule
    QTest::addColumn<QStringList>("elsewhere");   // what another copy of the program saved
    QTest::addColumn<bool>("deleteKey");          // the Delete key on line 1, else Save
    const QStringList renumbered{
        QStringLiteral("delete from BillingFollowup where IRID = %1 and BID = 1"),
        QStringLiteral("delete from BillingD where IRID = %1 and Line = 1"),
        QStringLiteral("update BillingD set Line = Line - 1 where IRID = %1"),
        QStringLiteral("update BillingFollowup set BID = BID - 1 where IRID = %1")};
    const QStringList callChanged{
        QStringLiteral("update BillingFollowup set Remark = 'theirs' where IRID = %1 and BID = 3")};
    QTest::newRow("schedule: first line removed, the others renumbered") << false << renumbered << false;
    QTest::newRow("schedule: a remark changed")
        << false << QStringList{QStringLiteral("update BillingD set Remark = 'theirs' where IRID = %1 and Line = 2")}
        << false;
    QTest::newRow("schedule: a line added")
        << false
        << QStringList{QStringLiteral("insert into BillingD (IRID, Line, status, Amount) values (%1, 5, 1, 9)")}
        << false;
    QTest::newRow("calls: a call changed") << true << callChanged << false;
    QTest::newRow("calls: a call added")
        << true
        << QStringList{QStringLiteral(
               "insert into BillingFollowup (IRID, BID, Line, Remark) values (%1, 3, 2, 'theirs')")}
        << false;
    // Bill 4's calls are alike to bill 3's, so only the bill itself tells them apart.
    QTest::newRow("calls: their bill renumbered") << true << renumbered << false;
    QTest::newRow("calls: Delete key on a call changed") << true << callChanged << true;
    QTest::newRow("calls: Delete key once their bill was renumbered") << true << renumbered << true;
}

void TestDetailGrid::anotherDesksChangeRefusesTheSave()
{
    QFETCH(bool, child);
    QFETCH(QStringList, elsewhere);
    QFETCH(bool, deleteKey);
    // Bills 3 and 4 get the same call remark, so the calls alone cannot show that bill 3 changed
    // its number.
    const QStringList remarks{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("same"),
                              QStringLiteral("same")};
    for (int line = 1; line <= 4; ++line) {
        m_db->addBill(m_operation, line, 1, line, QDate(2024, 5, 1), QStringLiteral("bill %1").arg(line));
        m_db->addFollowUp(m_operation, line, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), remarks.at(line - 1));
    }
    TestCalls calls;
    DetailGridScreen *screen = nullptr;
    if (child) {
        // The calls window holds bill 3's one call at row 1. Row 2 is a new call typed as "mine".
        calls.receive(ChildLineHandOver{m_operation, 3, {}});
        QVERIFY(showActive(&calls));
        screen = &calls;
        AppendGridLine(grid(screen), 1);
        grid(screen)->setTextMatrix(2, 1, QStringLiteral("mine"));
    } else {
        screen = openOn(m_operation);
        grid(screen)->setTextMatrix(2, 4, QStringLiteral("mine"));
        grid(screen)->addRow({QString(), QStringLiteral("Collected"), QStringLiteral("5")});
    }
    const QStringList typed = gridRows(grid(screen));
    // Runs the other program's statements after the screen has read its lines, then records the
    // database as they left it.
    for (const QString &statement : std::as_const(elsewhere))
        m_db->exec(statement.arg(m_operation));
    const QString theirs = storedBillsAndCalls();

    QStringList said;
    if (deleteKey) {
        m_fakes->messages.answers = {MsgAnswer::Yes};
        pressKey(screen, 1, Qt::Key_Delete);
        said << kQuestion;
    } else {
        click(screen, QStringLiteral("Editbtn"));
    }
    // The save, or the Delete key after its question, is refused with an OK warning. No
    // transaction is left open, the database still matches the other program's state exactly, and
    // the grid keeps the typing.
    said << QStringLiteral("These lines were changed on another computer since you opened them. Your changes were "
                           "not saved; close this window and open it again to see the stored lines.");
    QCOMPARE(m_fakes->messages.texts(), said);
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Warning);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
    QVERIFY(!DbConnection().inTransaction());
    QCOMPARE(storedBillsAndCalls(), theirs);
    QCOMPARE(gridRows(grid(screen)), typed);
}

// Each bill has one call marked a to d. The calls window opens on bill 3 and a call is typed under
// it.
void TestDetailGrid::childKeepsItsRowsUnderItsLineWhenTheScheduleRenumbers()
{
    const QStringList remarks{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    for (int line = 1; line <= 4; ++line) {
        m_db->addBill(m_operation, line, 1, line, QDate(2024, 5, line));
        m_db->addFollowUp(m_operation, line, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), remarks.at(line - 1));
    }
    TestCalls calls;
    calls.receive(ChildLineHandOver{m_operation, 3, {}});
    QVERIFY(showActive(&calls));
    AppendGridLine(grid(&calls), 1);
    grid(&calls)->setTextMatrix(2, 1, QStringLiteral("typed"));
    // The schedule drops its first bill while the calls of its third are open.
    TestSchedule *schedule = openOn(m_operation);
    grid(schedule)->removeRow(0);
    click(schedule, QStringLiteral("Editbtn"));
    // The schedule's save renumbers bill 3 to 2, and the open calls window relabels to match.
    QCOMPARE(label(&calls, QStringLiteral("lblMID")), QStringLiteral("2"));

    click(&calls, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(),
             (QStringList{QStringLiteral("Data has been saved"), QStringLiteral("Data has been saved")}));
    QCOMPARE(storedBillsAndCalls(), QStringLiteral("%1/1:1:2:null %1/2:1:3:null %1/3:1:4:null | %1/1/1:b %1/2/1:c "
                                                   "%1/2/2:typed %1/3/1:d")
                                        .arg(m_operation));
}

void TestDetailGrid::deleteKeyOnChildThenSaveStoresOnce()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    for (int line = 1; line <= 3; ++line)
        m_db->addFollowUp(m_operation, 1, line, QDate(2024, 1, 1), QDate(2024, 2, 1),
                          QStringLiteral("call %1").arg(line));
    TestCalls calls;
    calls.receive(ChildLineHandOver{m_operation, 1, {}});
    QVERIFY(showActive(&calls));
    m_fakes->messages.answers = {MsgAnswer::Yes};
    // Answering Yes deletes stored call 2 from the database at once. Grid row 2 then holds call 3,
    // which is edited before the save.
    pressKey(&calls, 2, Qt::Key_Delete);
    grid(&calls)->setTextMatrix(2, 1, QStringLiteral("call 3, changed"));
    click(&calls, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), (QStringList{kQuestion, QStringLiteral("Data has been saved")}));
    QCOMPARE(storedBillsAndCalls(),
             QStringLiteral("%1/1:1:1:null | %1/1/1:call 1 %1/1/2:call 3, changed").arg(m_operation));
}

void TestDetailGrid::doubleClickKeepsStoredLinesAndNumbersOnce()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    const auto call = [this](int line, const QVariant &created, const QVariant &remark) {
        m_db->exec(QStringLiteral("insert into BillingFollowup (IRID, BID, Line, CreationDate, Remark) "
                                  "values (?, 1, ?, ?, ?)"),
                   {m_operation, line, created, remark});
    };
    // Writes raw values that the grid did not produce: a date with a time, a plain date, and a
    // null date with an empty remark.
    call(1, QStringLiteral("2021-07-12 11:15:00"), QVariant());
    call(2, QStringLiteral("2021-07-30"), QStringLiteral("called"));
    call(3, QVariant(), QStringLiteral(""));
    TestCalls calls;
    calls.receive(ChildLineHandOver{m_operation, 1, {}});
    QVERIFY(showActive(&calls));
    // The double click keeps all three stored calls and appends one: the heading, three calls and
    // the new line make five rows.
    doubleClickGrid(&calls);
    QCOMPARE(grid(&calls)->rows(), 5);
    QVERIFY(editCell(&calls, 4, 1, QStringLiteral("promised")));
    click(&calls, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
    // The stored calls are numbered 1 to 4 once each. Their creation values come back as written,
    // including the time part and the null.
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(r, ' ') from (select Line || ':' || "
                                         "ifnull(CreationDate, 'null') || ':' || ifnull(Remark, 'null') as r "
                                         "from BillingFollowup order by Line, Remark)"))
                 .toString(),
             QStringLiteral("1:2021-07-12 11:15:00:null 2:2021-07-30:called 3:null: 4:null:promised"));
}

void TestDetailGrid::entryPickedOfASharedTextIsStored()
{
    m_db->exec(QStringLiteral("insert into BStatus (id, code) values (5, 'Collected')"));
    for (int line = 1; line <= 4; ++line)
        m_db->addBill(m_operation, line, line == 4 ? 2 : 5, line, QDate(2024, 5, 1));
    TestSchedule *screen = openOn(m_operation);
    QCOMPARE(screen->codeTexts(), (QStringList{QStringLiteral("Un-Collected"), QStringLiteral("Collected"),
                                              QStringLiteral("Collected")}));
    // Line 1 is left alone; line 2's drop-down shows its own entry and is left with
    // Enter; line 3 takes the first entry of the text, line 4 the second.
    auto *combo = qobject_cast<QComboBox *>(openEditor(screen, 2, 1));
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), 2);
    QTest::keyClick(combo, Qt::Key_Return);
    for (const auto &[row, entry] : {std::pair{3, 1}, std::pair{4, 2}}) {
        combo = qobject_cast<QComboBox *>(openEditor(screen, row, 1));
        QVERIFY(combo);
        combo->setCurrentIndex(entry);
        QTest::keyClick(combo, Qt::Key_Return);
    }
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_db->scalar(QStringLiteral("select group_concat(Line || ':' || status, ' ') from "
                                         "(select * from BillingD order by Line)"))
                 .toString(),
             QStringLiteral("1:5 2:5 3:2 4:5"));
}

// A stored remark of 300 characters takes no more typing and keeps all 300 through the save. A
// remark of 248 takes "xy" to reach 250, and the "z" is refused. On a new line, 249 r's plus an
// emoji show the emoji's first UTF-16 unit in the cell, but the save drops that half and stores
// the 249 r's.
void TestDetailGrid::typingStopsAtTheLimitOnWholeCharacters_data()
{
    QTest::addColumn<QString>("stored");   // the remark of stored line 1; null: a new line
    QTest::addColumn<QString>("typed");    // at the end of the remark cell
    QTest::addColumn<QString>("shown");    // the cell after the typing
    QTest::addColumn<QString>("saved");
    const QString emoji = QStringLiteral("\U0001F600");
    QTest::newRow("a long stored remark takes no more, and keeps all it has")
        << QString(300, u's') << "xyz" << QString(300, u's') << QString(300, u's');
    QTest::newRow("a short stored remark takes up to the limit")
        << QString(248, u's') << "xyz" << QString(248, u's') + QStringLiteral("xy")
        << QString(248, u's') + QStringLiteral("xy");
    QTest::newRow("a character typed at the limit is not stored in half")
        << QString() << QString(249, u'r') + emoji << QString(249, u'r') + emoji.left(1) << QString(249, u'r');
}

void TestDetailGrid::typingStopsAtTheLimitOnWholeCharacters()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    if (!stored.isNull())
        m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1), stored);
    TestSchedule *screen = openOn(m_operation);
    // A new line needs a status, or the save would skip it.
    if (stored.isNull())
        grid(screen)->setTextMatrix(1, 1, QStringLiteral("Collected"));
    auto *edit = qobject_cast<QLineEdit *>(openEditor(screen, 1, 4));
    QVERIFY(edit);
    edit->end(false);
    // Counts the leading characters up to code 127; keyClicks types those.
    const qsizetype ascii = std::find_if(typed.cbegin(), typed.cend(), [](QChar c) { return c.unicode() > 127; }) -
                            typed.cbegin();
    QTest::keyClicks(edit, typed.left(ascii));
    if (ascii < typed.size()) {
        // As an input method sends a character beyond the basic plane: one event.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed.mid(ascii));
        QApplication::sendEvent(edit, &press);
    }
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(grid(screen)->textMatrix(1, 4), shown);
    click(screen, QStringLiteral("Editbtn"));
    // Comparing the hex of the stored bytes with the UTF-8 hex of the expected text would show any
    // half character or lone surrogate that reached the database.
    QCOMPARE(m_db->scalar(QStringLiteral("select hex(Remark) from BillingD where IRID = ?"), {m_operation}).toString(),
             QString::fromLatin1(saved.toUtf8().toHex().toUpper()));
}

// QTEST_MAIN creates the application object that the widget tests need, then runs each private
// slot in order, with init and cleanup around each test.
QTEST_MAIN(TestDetailGrid)
#include "tst_detailgrid.moc"
