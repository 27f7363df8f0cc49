// The follow-up calls of one bill, driven through their real grid: only the bill
// handed over, creation dates that start from today, save, the Delete key and button.

#include "billing/frmbillingfollowup.h"
#include "support/detailgridharness.h"
#include "support/screentest.h"

#include <QLineEdit>

using namespace ScreenHarness;
using namespace DetailGridHarness;

// Drives frmbillingfollowup, the calls of one bill, through ScreenTest. Before every case, init
// stores bills 1 and 2 on one operation and sets the clock in m_fakes to 31-12-2024, the day the
// screen fills in as today. A test opens the screen on an operation and bill line with openOn,
// works the grid, and saves with Editbtn. It then reads back the stored calls of m_operation,
// across all its bills, through calls().
class TestFrmBillingFollowup : public ScreenTest<frmbillingfollowup> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsOnlyTheCallsOfTheBillHandedOver();
    void creationDateStartsFromToday_data();
    void creationDateStartsFromToday();
    void cursorMovesRightUpToTheFollowUpDate();
    void saveStoresTheCalls();
    void saveRefusals_data();
    void saveRefusals();
    void deleteKey_data();
    void deleteKey();
    void deleteRemovesTheCallsOfTheBillOnly();
    void invalidDatesAreRefusedAndTheCellKeepsItsDate_data();
    void invalidDatesAreRefusedAndTheCellKeepsItsDate();
    void callsWithoutARemarkStayAndLinesAreNumberedOnce();

private:
    frmbillingfollowup *openOn(int operation, int bill);
    // The stored calls of the operation: "bill/line:created:follow-up:remark length".
    QString calls() const;

    int m_client = 0;
    int m_item = 0;
    int m_operation = 0;
};

void TestFrmBillingFollowup::init()
{
    openFixture();
    m_client = m_db->addClient(QStringLiteral("Beta Ltd"));
    m_item = m_db->addItem(QStringLiteral("Boiler"));
    m_operation = m_db->addOperation(m_client, m_item);
    m_db->addBill(m_operation, 1, 1, 10, QDate(2024, 1, 1));
    m_db->addBill(m_operation, 2, 1, 20, QDate(2024, 2, 1));
    m_fakes->clock.date = QDate(2024, 12, 31);
}

void TestFrmBillingFollowup::cleanup()
{
    closeFixture();
}

// Hands over the operation and the bill line, and keeps the window in m_screen. A window that
// never becomes active only logs a warning.
frmbillingfollowup *TestFrmBillingFollowup::openOn(int operation, int bill)
{
    m_screen = new frmbillingfollowup;
    m_screen->receive(ChildLineHandOver{operation, bill});
    if (!showActive(m_screen))
        qWarning("window did not become active");
    return m_screen;
}

QString TestFrmBillingFollowup::calls() const
{
    return m_db
        ->scalar(QStringLiteral("select ifnull(group_concat(BID || '/' || Line || ':' || ifnull(CreationDate, 'null') || "
                                "':' || ifnull(FollowUpDate, 'null') || ':' || length(ifnull(Remark, '')), ' '), '') "
                                "from (select * from BillingFollowup where IRID = ? order by BID, Line)"),
                 {m_operation})
        .toString();
}

void TestFrmBillingFollowup::showsOnlyTheCallsOfTheBillHandedOver()
{
    m_db->addFollowUp(m_operation, 1, 2, QDate(2024, 3, 2), QDate(2024, 3, 9), QStringLiteral(" second "));
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 3, 1), QDate(), QStringLiteral("first"));
    m_db->addFollowUp(m_operation, 2, 1, QDate(2024, 4, 1), QDate(2024, 4, 8), QStringLiteral("bill two"));
    // A call on bill 1 of another operation, which must not show.
    const int other = m_db->addOperation(m_client, m_item);
    m_db->addBill(other, 1, 1, 1, QDate(2024, 1, 1));
    m_db->addFollowUp(other, 1, 1, QDate(2024, 5, 1), QDate(2024, 5, 8), QStringLiteral("other operation"));

    frmbillingfollowup *screen = openOn(m_operation, 1);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Billing Follow-up"));
    QCOMPARE(screen->sharedKind(), ScreenKinds::FollowUp);
    Grid *view = grid(screen);
    QStringList headings;
    for (int c = 0; c < view->columnCount(); ++c)
        headings << view->textMatrix(0, c);
    QCOMPARE(headings, (QStringList{QStringLiteral("Line"), QStringLiteral("Remark"), QStringLiteral("Creation Date"),
                                    QStringLiteral("Follow-up Date")}));
    // No total, code list or print on a child screen.
    QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("lblTot")));
    QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("Command2")));
    QCOMPARE(gridRows(view), (QStringList{QStringLiteral("1|first|01-03-2024|"),
                                          QStringLiteral("2|second|02-03-2024|09-03-2024")}));

    // Handed another bill while open: only that bill's calls, then none for a bill without.
    QVERIFY(screen->receive(ChildLineHandOver{m_operation, 2}));
    QCOMPARE(label(screen, QStringLiteral("lblIRID")), QString::number(m_operation));
    QCOMPARE(label(screen, QStringLiteral("lblMID")), QStringLiteral("2"));
    QCOMPARE(gridRows(view), QStringList{QStringLiteral("1|bill two|01-04-2024|08-04-2024")});
    // Bill 3 has no calls. The grid keeps only its heading row, and no box is shown.
    QVERIFY(screen->receive(ChildLineHandOver{m_operation, 3}));
    QCOMPARE(view->rows(), 1);
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestFrmBillingFollowup::creationDateStartsFromToday_data()
{
    QTest::addColumn<QString>("typed");  // null: nothing typed after the edit left with Esc
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("messages");
    // The stored call was created 2024-03-01, but opening its creation-date editor puts today in
    // it. So Escape followed by a save stores 2024-12-31, and the remark "call" is kept as length
    // 4.
    QTest::newRow("left without typing") << QString() << "31-12-2024" << "1/1:2024-12-31:2024-03-09:4"
                                         << QStringList();
    QTest::newRow("another day typed") << "05-01-2025" << "05-01-2025" << "1/1:2025-01-05:2024-03-09:4"
                                       << QStringList();
    // Refused: the cell goes back to the day it held before that edit, today's.
    QTest::newRow("not a date typed") << "31-02-2025" << "31-12-2024" << "1/1:2024-12-31:2024-03-09:4"
                                      << QStringList{QStringLiteral("Invalid Creation Date")};
}

void TestFrmBillingFollowup::creationDateStartsFromToday()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QStringList, messages);
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 3, 1), QDate(2024, 3, 9), QStringLiteral("call"));
    frmbillingfollowup *screen = openOn(m_operation, 1);
    auto *editor = qobject_cast<QLineEdit *>(openEditor(screen, 1, 2));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("31-12-2024"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Only rows with a typed value edit the cell again after the Escape.
    if (!typed.isNull())
        QVERIFY(editCell(screen, 1, 2, typed));
    QCOMPARE(grid(screen)->textMatrix(1, 2), shown);
    QCOMPARE(m_fakes->messages.texts(), messages);
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(calls(), stored);
}

void TestFrmBillingFollowup::cursorMovesRightUpToTheFollowUpDate()
{
    frmbillingfollowup *screen = openOn(m_operation, 1);
    Grid *view = grid(screen);
    QCOMPARE(view->rows(), 2);  // the one empty line the focus adds
    // The cursor starts on column 1, the remark. Each accepted edit moves it one column right, and
    // at column 3, the last, it stays.
    QCOMPARE(view->currentColumn(), 1);
    QVERIFY(editCell(screen, 1, 1, QStringLiteral("promised to pay")));
    QCOMPARE(view->currentColumn(), 2);
    QVERIFY(editCell(screen, 1, 2, QStringLiteral("30-12-2024")));
    QCOMPARE(view->currentColumn(), 3);
    // A follow-up date before the creation date is taken as it is.
    QVERIFY(editCell(screen, 1, 3, QStringLiteral("01-12-2024")));
    QCOMPARE(view->currentColumn(), 3);
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(calls(), QStringLiteral("1/1:2024-12-30:2024-12-01:15"));
}

void TestFrmBillingFollowup::saveStoresTheCalls()
{
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 3, 1), QDate(2024, 3, 9), QStringLiteral("stored"));
    m_db->addFollowUp(m_operation, 2, 1, QDate(2024, 4, 1), QDate(2024, 4, 9), QStringLiteral("other bill"));
    frmbillingfollowup *screen = openOn(m_operation, 1);
    Grid *view = grid(screen);
    // This row's remark is two blanks, which counts as no remark.
    view->addRow({QString(), QStringLiteral("  "), QStringLiteral("01-01-2025"), QStringLiteral("02-01-2025")});
    // A remark of 3100 characters is stored as 3000. An empty follow-up date is stored as NULL.
    view->addRow({QString(), QString(3100, u'r'), QStringLiteral("03-04-2009"), QString()});
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
    // The line without a remark takes no number; the long remark is cut.
    QCOMPARE(calls(), QStringLiteral("1/1:2024-03-01:2024-03-09:6 1/2:2009-04-03:null:3000 2/1:2024-04-01:2024-04-09:10"));
    // The grid then shows what was stored, and the blank-remark row is no longer there.
    QCOMPARE(gridRows(view), (QStringList{QStringLiteral("1|stored|01-03-2024|09-03-2024"),
                                          QStringLiteral("2|%1|03-04-2009|").arg(QString(3000, u'r'))}));
    // Saving again stores each call once.
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(calls(), QStringLiteral("1/1:2024-03-01:2024-03-09:6 1/2:2009-04-03:null:3000 2/1:2024-04-01:2024-04-09:10"));
}

// Bill 0 opens the screen without a hand-over. Bill 3 is handed over but has no stored bill, which
// brings a Critical box. Bill 1 reaches the save with an empty grid.
void TestFrmBillingFollowup::saveRefusals_data()
{
    QTest::addColumn<int>("bill");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::newRow("nothing handed over") << 0 << "Data is Required; we cannot save records at the moment!!"
                                         << int(MsgIcon::None);
    QTest::newRow("bill no longer stored")
        << 3 << "Related Operation does Exists; we cannot save records at the moment" << int(MsgIcon::Critical);
    QTest::newRow("empty grid") << 1 << "No Data has been saved!!!" << int(MsgIcon::None);
}

void TestFrmBillingFollowup::saveRefusals()
{
    QFETCH(int, bill);
    QFETCH(QString, message);
    QFETCH(int, icon);
    frmbillingfollowup *screen = bill == 0 ? openScreen() : openOn(m_operation, bill);
    // Every case starts from an empty grid. Only bills 0 and 3 then get one call typed in, so bill
    // 1 is the one that meets the empty-grid message.
    grid(screen)->clearRows();
    if (bill != 1)
        grid(screen)->addRow({QString(), QStringLiteral("call")});
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{message});
    QCOMPARE(int(m_fakes->messages.last().icon), icon);
    // No case stores any call.
    QCOMPARE(calls(), QString());
}

void TestFrmBillingFollowup::deleteKey_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("stored");
    QTest::newRow("stored call, at once") << 1 << "1/2:2024-03-02:null:1";
    QTest::newRow("call never saved") << 3 << "1/1:2024-03-01:null:1 1/2:2024-03-02:null:1";
}

void TestFrmBillingFollowup::deleteKey()
{
    QFETCH(int, row);
    QFETCH(QString, stored);
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 3, 1), QDate(), QStringLiteral("a"));
    m_db->addFollowUp(m_operation, 1, 2, QDate(2024, 3, 2), QDate(), QStringLiteral("b"));
    frmbillingfollowup *screen = openOn(m_operation, 1);
    grid(screen)->addRow({QString(), QStringLiteral("typed")});
    pressKey(screen, row, Qt::Key_Delete);
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Are you sure you want to Delete this line?")});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Question);
    QCOMPARE(m_fakes->messages.last().defaultAnswer, MsgAnswer::No);
    QCOMPARE(calls(), stored);
    // The heading plus the two lines that are left.
    QCOMPARE(grid(screen)->rows(), 3);
    // Leaving without a save keeps the deletion.
    click(screen, QStringLiteral("Exitbtn"));
    QCOMPARE(calls(), stored);
}

void TestFrmBillingFollowup::deleteRemovesTheCallsOfTheBillOnly()
{
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 3, 1), QDate(), QStringLiteral("a"));
    m_db->addFollowUp(m_operation, 1, 2, QDate(2024, 3, 2), QDate(), QStringLiteral("b"));
    m_db->addFollowUp(m_operation, 2, 1, QDate(2024, 3, 3), QDate(), QStringLiteral("c"));
    frmbillingfollowup *screen = openOn(m_operation, 1);
    m_fakes->messages.answers = {MsgAnswer::Yes};
    click(screen, QStringLiteral("DeleteBtn"));
    // The question counts only the 2 calls of bill 1. The call of bill 2 stays.
    QCOMPARE(m_fakes->messages.texts(), (QStringList{QStringLiteral("Delete all 2 follow-up calls of this bill?"),
                                                     QStringLiteral("Record was deleted")}));
    QCOMPARE(m_fakes->messages.shown.first().icon, MsgIcon::Question);
    QCOMPARE(m_fakes->messages.shown.first().defaultAnswer, MsgAnswer::No);
    QCOMPARE(calls(), QStringLiteral("2/1:2024-03-03:null:1"));
    QCOMPARE(grid(screen)->rows(), 1);
}

void TestFrmBillingFollowup::invalidDatesAreRefusedAndTheCellKeepsItsDate_data()
{
    QTest::addColumn<int>("line");  // 1: a stored call; 2: a call typed now
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("stored");
    const QString creation = QStringLiteral("Invalid Creation Date");
    const QString followUp = QStringLiteral("Invalid Follow-up Date");
    const QString kept = QStringLiteral("1/1:2024-03-01:2024-03-09:6");
    QTest::newRow("31 February as creation date") << 1 << 2 << "31-02-2026" << creation << "01-03-2024" << kept;
    QTest::newRow("29 February of 2025 as follow-up date") << 1 << 3 << "29-02-2025" << followUp << "09-03-2024"
                                                           << kept;
    QTest::newRow("half a follow-up date") << 1 << 3 << "12-03" << followUp << "09-03-2024" << kept;
    QTest::newRow("new call, 31 February as creation date")
        << 2 << 2 << "31-02-2026" << creation << "" << kept + QStringLiteral(" 1/2:null:null:3");
    QTest::newRow("new call, 29 February of 2025 as follow-up date")
        << 2 << 3 << "29-02-2025" << followUp << "" << kept + QStringLiteral(" 1/2:null:null:3");
    QTest::newRow("29 February of a leap year") << 1 << 3 << "29-02-2028" << "" << "29-02-2028"
                                                << "1/1:2024-03-01:2028-02-29:6";
}

void TestFrmBillingFollowup::invalidDatesAreRefusedAndTheCellKeepsItsDate()
{
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, cell);
    QFETCH(QString, stored);
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 3, 1), QDate(2024, 3, 9), QStringLiteral("stored"));
    frmbillingfollowup *screen = openOn(m_operation, 1);
    Grid *view = grid(screen);
    if (line == 2) {
        doubleClickGrid(screen);
        QVERIFY(editCell(screen, 2, 1, QStringLiteral("new")));
    }
    QVERIFY(editCell(screen, line, column, typed));
    QCOMPARE(m_fakes->messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        // The cursor stays on the cell, for the user to type the date again.
        QCOMPARE(view->currentRow() + 1, line);
        QCOMPARE(view->currentColumn(), column);
    }
    // After a refusal, the cell shows its earlier value again, as set in the data row.
    QCOMPARE(view->textMatrix(line, column), cell);
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(calls(), stored);
}

void TestFrmBillingFollowup::callsWithoutARemarkStayAndLinesAreNumberedOnce()
{
    // As imported: calls 1 and 3 of bill 2 have no remark.
    const auto call = [this](int line, const QVariant &created, const QVariant &remark) {
        // Rows go in through raw SQL, so the creation dates keep their time of day and the remark
        // can be NULL.
        m_db->exec(QStringLiteral("insert into BillingFollowup (IRID, BID, Line, CreationDate, FollowUpDate, Remark) "
                                  "values (?, 2, ?, ?, '2021-08-22', ?)"),
                   {m_operation, line, created, remark});
    };
    call(1, QStringLiteral("2021-07-12 11:15:00"), QVariant());
    call(2, QStringLiteral("2021-07-30 14:30:00"), QStringLiteral("Called, no answer"));
    call(3, QStringLiteral("2021-08-14 15:15:00"), QVariant());
    frmbillingfollowup *screen = openOn(m_operation, 2);
    // The grid shows the dates without their time, and a NULL remark as an empty cell.
    QCOMPARE(gridRows(grid(screen)), (QStringList{QStringLiteral("1||12-07-2021|22-08-2021"),
                                                  QStringLiteral("2|Called, no answer|30-07-2021|22-08-2021"),
                                                  QStringLiteral("3||14-08-2021|22-08-2021")}));
    // Kept to show that a save without edits writes the rows back unchanged, times included.
    const QString stored = calls();

    // Save with no edit.
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
    QCOMPARE(calls(), stored);

    // A call added by double click: the three stay as they are, the new one is fourth.
    doubleClickGrid(screen);
    // The heading, the three calls and the new line.
    QCOMPARE(grid(screen)->rows(), 5);
    QVERIFY(editCell(screen, 4, 1, QStringLiteral("promised to pay")));
    QVERIFY(editCell(screen, 4, 2, QStringLiteral("30-12-2024")));
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(calls(), QStringLiteral("2/1:2021-07-12 11:15:00:2021-08-22:0 2/2:2021-07-30 14:30:00:2021-08-22:17 "
                                     "2/3:2021-08-14 15:15:00:2021-08-22:0 2/4:2024-12-30:null:15"));
    // Counted over the whole table: the two imported calls without a remark are still NULL, not
    // empty strings.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from BillingFollowup where Remark is null")).toInt(), 2);
}

QTEST_MAIN(TestFrmBillingFollowup)
#include "tst_frmbillingfollowup.moc"
