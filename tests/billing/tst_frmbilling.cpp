// The billing schedule of one operation, driven through its real grid: its header,
// statuses, checks, save, delete and the printed bills with their follow-up history.

#include "billing/frmbilling.h"
#include "core/globals.h"
#include "support/detailgridharness.h"
#include "support/screentest.h"
#include "support/reportpages.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>

using namespace ScreenHarness;
using namespace DetailGridHarness;

// Drives frmBilling through ScreenTest. Before each test function and each of its data rows, init
// opens the fixture and adds one client, one item and one operation, and cleanup closes it
// afterwards. A test seeds bills and follow-up calls through m_db, opens the screen with openOn,
// and works the grid and buttons. It then compares the boxes recorded in m_fakes->messages with
// the expected ones, and reads the stored rows back as strings through bills() and calls(). Where
// a test needs Yes to a box, it queues that answer in m_fakes->messages.answers before the action
// that asks.
class TestFrmBilling : public ScreenTest<frmBilling> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void headerAndBillsShowTheOperation();
    void dueDateCheck_data();
    void dueDateCheck();
    void typedAmountIsStoredAsReadOrRefused_data();
    void typedAmountIsStoredAsReadOrRefused();
    void refusalBoxTakingTheFocusIsShownOnce();
    void dueDateBefore1753IsRefusedInTheCell();
    void choosingAStatusChangesNoOtherCell();
    void saveStoresTheBills();
    void billsWithoutAListedStatusKeepItAndTheirCalls_data();
    void billsWithoutAListedStatusKeepItAndTheirCalls();
    void saveRefusals_data();
    void saveRefusals();
    void emptyGridSaveDeletesTheBills();
    void deleteKeyRemovesTheLineAndItsCallsFollowTheRenumbering();
    void f3OnUnsavedLineIsRefused();
    void deleteRemovesBillsAndEveryCall();
    void print_data();
    void print();
    void printWithoutBillsWritesNothing();

private:
    frmBilling *openOn(int operation);
    // The stored bills of the operation: "line:status:amount:due:remark length".
    QString bills() const;
    // The stored calls of the operation: "bill/line:remark".
    QString calls(int operation) const;

    // Ids the fixture hands out in init. They are set again for every case, and tests reuse
    // m_client and m_item for any further operation they add.
    int m_client = 0;
    int m_item = 0;
    int m_operation = 0;
};

// QtTest calls this before each test function and before each data row, so every case starts from
// these three rows.
void TestFrmBilling::init()
{
    openFixture();
    // Set for every case, so anything the screen or its printed page takes from the company name
    // does not depend on an earlier test.
    Globals().AppCompanyName = QStringLiteral("Acme & Co");
    // The blanks around the name are stored as typed. The header test expects them trimmed, as
    // "Beta Ltd".
    m_client = m_db->addClient(QStringLiteral("  Beta Ltd "));
    m_item = m_db->addItem(QStringLiteral("Boiler"));
    // The operation carries invoice INV-7 and receipt REC-7, which the header shows in txtinvoice
    // and txtreceipt.
    m_operation = m_db->addOperation(m_client, m_item, 100, QStringLiteral("INV-7"), QStringLiteral("REC-7"));
    // The item reference is written straight into InvoiceReceipt because addOperation is given
    // none here. The header shows it as SN-1.
    m_db->exec(QStringLiteral("update InvoiceReceipt set OriginalItemNameRef = 'SN-1' where id = ?"), {m_operation});
}

void TestFrmBilling::cleanup()
{
    closeFixture();
}

// Builds a new screen, hands it the operation with m_client and m_item, and shows it. The window
// goes into m_screen, so helpers that take m_screen reach this same window. A window that never
// becomes active only logs a warning, and the test goes on.
frmBilling *TestFrmBilling::openOn(int operation)
{
    m_screen = new frmBilling;
    m_screen->receive(ScheduleHandOver{operation, m_client, m_item});
    if (!showActive(m_screen))
        qWarning("window did not become active");
    return m_screen;
}

QString TestFrmBilling::bills() const
{
    return m_db
        ->scalar(QStringLiteral("select ifnull(group_concat(Line || ':' || ifnull(status, 'null') || ':' || Amount || "
                                "':' || ifnull(DueDate, 'null') || ':' || length(ifnull(Remark, '')), ' '), '') from "
                                "(select * from BillingD where IRID = ? order by Line)"),
                 {m_operation})
        .toString();
}

QString TestFrmBilling::calls(int operation) const
{
    return m_db
        ->scalar(QStringLiteral("select ifnull(group_concat(BID || '/' || Line || ':' || Remark, ' '), '') from "
                                "(select * from BillingFollowup where IRID = ? order by BID, Line)"),
                 {operation})
        .toString();
}

void TestFrmBilling::headerAndBillsShowTheOperation()
{
    // Status 3 goes in with blanks around its code. The combo must list it trimmed, after ids 1
    // and 2, which the grid shows as Un-Collected and Collected.
    m_db->exec(QStringLiteral("insert into BStatus (id, code) values (3, ' Disputed ')"));
    // Bill 2 has no due date. Its remark is then set to NULL, so both of its empty cells come from
    // NULL values.
    m_db->addBill(m_operation, 1, 2, 10.1, QDate(2024, 5, 1), QStringLiteral(" first "));
    m_db->addBill(m_operation, 2, 1, 20.2, QDate(), QString());
    m_db->exec(QStringLiteral("update BillingD set Remark = null where Line = 2"));
    // Two calls on bill 2 make its last cell "# Used:2". Bill 1 has none and reads "# Used:0".
    m_db->addFollowUp(m_operation, 2, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("a"));
    m_db->addFollowUp(m_operation, 2, 2, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("b"));
    frmBilling *screen = openOn(m_operation);

    QCOMPARE(screen->windowTitle(), QStringLiteral("Billing MGT"));
    const QStringList header{text(screen, QStringLiteral("txtclientname")),
                             text(screen, QStringLiteral("txtitemcategory")),
                             text(screen, QStringLiteral("txtitemreference")), text(screen, QStringLiteral("txtinvoice")),
                             text(screen, QStringLiteral("txtreceipt"))};
    QCOMPARE(header, (QStringList{QStringLiteral("Beta Ltd"), QStringLiteral("Boiler"), QStringLiteral("SN-1"),
                                  QStringLiteral("INV-7"), QStringLiteral("REC-7")}));
    QVERIFY(line(screen, QStringLiteral("txtinvoice"))->isReadOnly());
    // The header is shown only: Tab from the last button comes round to the grid.
    button(screen, QStringLiteral("Exitbtn"))->setFocus(Qt::OtherFocusReason);
    QCOMPARE(tabOrder(1), QStringList{QStringLiteral("MGrid")});

    Grid *view = grid(screen);
    QStringList headings;
    for (int c = 0; c < view->columnCount(); ++c)
        headings << view->textMatrix(0, c);
    QCOMPARE(headings, (QStringList{QStringLiteral("Line"), QStringLiteral("Status"), QStringLiteral("Amount"),
                                    QStringLiteral("Due Date"), QStringLiteral("Remark"),
                                    QStringLiteral("Follow Up (F3)")}));
    // Amounts show two decimals, so 10.1 shows as 10.10. Due dates show as dd-MM-yyyy, so
    // 2024-05-01 shows as 01-05-2024. " first " is trimmed, and a NULL due date or remark is an
    // empty cell.
    QCOMPARE(gridRows(view), (QStringList{QStringLiteral("1|Collected|10.10|01-05-2024|first|# Used:0"),
                                          QStringLiteral("2|Un-Collected|20.20|||# Used:2")}));
    // Whatever their status, every stored bill counts.
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QStringLiteral("Total Amount= 30.30"));
    // The statuses in the order of their ids, trimmed.
    auto *statuses = qobject_cast<QComboBox *>(openEditor(screen, 1, 1));
    QVERIFY(statuses);
    QStringList offered;
    for (int i = 0; i < statuses->count(); ++i)
        offered << statuses->itemText(i);
    QCOMPARE(offered, (QStringList{QStringLiteral("Un-Collected"), QStringLiteral("Collected"),
                                   QStringLiteral("Disputed")}));
    // The three labels carry the ids given by the hand-over: operation, client and item.
    QCOMPARE(label(screen, QStringLiteral("lblinvoicebillingID")), QString::number(m_operation));
    QCOMPARE(label(screen, QStringLiteral("lblclientid")), QString::number(m_client));
    QCOMPARE(label(screen, QStringLiteral("lblitemid")), QString::number(m_item));
}

void TestFrmBilling::dueDateCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("cursorColumn");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QVariant>("storedAfterSave");
    const QVariant kept = QStringLiteral("2024-01-01");
    QTest::newRow("31 February") << "31-02-2024" << QStringList{"Invalid To Date"} << 3 << "01-01-2024" << kept;
    QTest::newRow("month 13") << "01-13-2024" << QStringList{"Invalid To Date"} << 3 << "01-01-2024" << kept;
    QTest::newRow("half typed") << "01-02" << QStringList{"Invalid To Date"} << 3 << "01-01-2024" << kept;
    QTest::newRow("leap day") << "29-02-2024" << QStringList{} << 4 << "29-02-2024"
                              << QVariant(QStringLiteral("2024-02-29"));
    QTest::newRow("emptied") << "" << QStringList{} << 4 << "" << QVariant();
}

void TestFrmBilling::dueDateCheck()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(int, cursorColumn);
    QFETCH(QString, cell);
    QFETCH(QVariant, storedAfterSave);
    m_db->addBill(m_operation, 1, 1, 5, QDate(2024, 1, 1));
    frmBilling *screen = openOn(m_operation);
    QVERIFY(editCell(screen, 1, 3, typed));
    QCOMPARE(m_fakes->messages.texts(), messages);
    if (!messages.isEmpty()) {
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
    }
    QCOMPARE(grid(screen)->currentColumn(), cursorColumn);
    // A date that is no day leaves the stored one in the cell, and a save keeps it.
    QCOMPARE(grid(screen)->textMatrix(1, 3), cell);
    click(screen, QStringLiteral("Editbtn"));
    const QVariant stored = m_db->scalar(QStringLiteral("SELECT DueDate FROM BillingD WHERE IRID = ?"), {m_operation});
    // Null-ness is checked on its own because NULL and an empty string both give an empty
    // toString().
    QCOMPARE(stored.isNull(), storedAfterSave.isNull());
    QCOMPARE(stored.toString(), storedAfterSave.toString());
}

void TestFrmBilling::typedAmountIsStoredAsReadOrRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");   // in the cell after the edit
    QTest::addColumn<QString>("stored");  // the bill after Save
    QTest::addColumn<bool>("refused");
    QTest::newRow("one decimal") << "12.5" << "12.50" << "1:1:12.5:2024-01-01:0" << false;
    QTest::newRow("half a cent: 1.005") << "1.005" << "1.01" << "1:1:1.01:2024-01-01:0" << false;
    QTest::newRow("half a cent: 10.075") << "10.075" << "10.08" << "1:1:10.08:2024-01-01:0" << false;
    QTest::newRow("group separators") << "1,234.56" << "1234.56" << "1:1:1234.56:2024-01-01:0" << false;
    QTest::newRow("emptied") << "" << "" << "1:1:0:2024-01-01:0" << false;
    // Refused: the cell and the stored bill keep 5.00.
    QTest::newRow("comma as decimal separator") << "12,50" << "5.00" << "1:1:5:2024-01-01:0" << true;
    QTest::newRow("negative") << "-5" << "5.00" << "1:1:5:2024-01-01:0" << true;
    QTest::newRow("beyond the column") << "99999999999999" << "5.00" << "1:1:5:2024-01-01:0" << true;
    QTest::newRow("exponent") << "1e308" << "5.00" << "1:1:5:2024-01-01:0" << true;
}

void TestFrmBilling::typedAmountIsStoredAsReadOrRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    m_db->addBill(m_operation, 1, 1, 5, QDate(2024, 1, 1));
    frmBilling *screen = openOn(m_operation);
    QVERIFY(editCell(screen, 1, 2, typed));
    QCOMPARE(grid(screen)->textMatrix(1, 2), shown);
    // The box text is a title line and a hint, joined by a carriage return.
    const QStringList refusal{QStringLiteral("Invalid Amount\rType an amount such as 1234.56 or 1,234.56, from 0 "
                                             "to 9999999999.99.")};
    QCOMPARE(m_fakes->messages.texts(), refused ? refusal : QStringList());
    if (refused) {
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        // The cursor stays on the refused cell.
        QCOMPARE(grid(screen)->currentColumn(), 2);
    }
    // Save still runs after a refusal and reports success. The bill then holds the 5 it had.
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts().constLast(), QStringLiteral("Data has been saved"));
    QCOMPARE(bills(), stored);
}

void TestFrmBilling::refusalBoxTakingTheFocusIsShownOnce()
{
    m_db->addBill(m_operation, 1, 1, 5, QDate(2024, 1, 1));
    frmBilling *screen = openOn(m_operation);
    // A real box takes the focus from the open editor, which commits once more as it goes.
    m_fakes->messages.onShow = [screen](const RecordedMessage &) {
        screen->findChild<QPushButton *>(QStringLiteral("Exitbtn"))->setFocus(Qt::OtherFocusReason);
    };
    QVERIFY(editCell(screen, 1, 2, QStringLiteral("-5")));
    // The second commit, made as the editor loses focus to Exitbtn, must not bring a second box.
    QCOMPARE(m_fakes->messages.shown.size(), 1);
    QCOMPARE(grid(screen)->textMatrix(1, 2), QStringLiteral("5.00"));
    QVERIFY(!grid(screen)->indexWidget(grid(screen)->model()->index(0, 2)));
}

void TestFrmBilling::dueDateBefore1753IsRefusedInTheCell()
{
    m_db->addBill(m_operation, 1, 1, 5, QDate(2024, 1, 1));
    frmBilling *screen = openOn(m_operation);
    // 01-01-0999 is a real date but lies outside the range the box names. Like an impossible day,
    // it leaves the stored date both in the cell and in the bill.
    QVERIFY(editCell(screen, 1, 3, QStringLiteral("01-01-0999")));
    QCOMPARE(m_fakes->messages.texts(),
             QStringList{QStringLiteral("Invalid Due Date\rDates run from 01-01-1753 to 31-12-9999.")});
    QCOMPARE(grid(screen)->textMatrix(1, 3), QStringLiteral("01-01-2024"));
    QCOMPARE(grid(screen)->currentColumn(), 3);
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(bills(), QStringLiteral("1:1:5:2024-01-01:0"));
}

void TestFrmBilling::choosingAStatusChangesNoOtherCell()
{
    m_db->addBill(m_operation, 1, 1, 5, QDate(2024, 1, 1), QStringLiteral("keep"));
    frmBilling *screen = openOn(m_operation);
    QVERIFY(editCell(screen, 1, 1, QStringLiteral("Collected")));
    QCOMPARE(gridRows(grid(screen)), QStringList{QStringLiteral("1|Collected|5.00|01-01-2024|keep|# Used:0")});
    // Once a status is chosen, the cursor moves on to column 2, the amount, and the due date and
    // remark stay as they were.
    QCOMPARE(grid(screen)->currentColumn(), 2);
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestFrmBilling::saveStoresTheBills()
{
    m_db->addBill(m_operation, 1, 1, 10, QDate(2024, 1, 1));
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("called"));
    frmBilling *screen = openOn(m_operation);
    Grid *view = grid(screen);
    view->addRow({QString(), QStringLiteral("Collected"), QStringLiteral("12.5"), QStringLiteral("31-02-2024"),
                  QString(300, u'r')});
    view->addRow({QString(), QString(), QStringLiteral("99"), QStringLiteral("01-01-2025"), QStringLiteral("blank")});
    // A status no longer in the list is kept as none.
    view->addRow({QString(), QStringLiteral("Withdrawn"), QString(), QStringLiteral("03-04-2009"), QString()});
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
    // The Withdrawn row's empty amount is stored as 0.
    QCOMPARE(bills(), QStringLiteral("1:1:10:2024-01-01:0 2:2:12.5:null:250 3:null:0:2009-04-03:0"));
    // The grid then shows what was stored: the cut remark, 0.00, and "(none)" for the status that
    // had no id.
    QCOMPARE(gridRows(view), (QStringList{QStringLiteral("1|Un-Collected|10.00|01-01-2024||# Used:1"),
                                          QStringLiteral("2|Collected|12.50||%1|# Used:0").arg(QString(250, u'r')),
                                          QStringLiteral("3|(none)|0.00|03-04-2009||# Used:0")}));
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QStringLiteral("Total Amount= 22.50"));
    // The one call of the kept bill 1 stays as it was.
    QCOMPARE(calls(m_operation), QStringLiteral("1/1:called"));
}

// A bill whose status is NULL shows "(none)". One whose id has no BStatus row, here 9, shows
// "(#9)".
void TestFrmBilling::billsWithoutAListedStatusKeepItAndTheirCalls_data()
{
    QTest::addColumn<QVariant>("status");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no status") << QVariant() << "(none)";
    QTest::newRow("status no longer listed") << QVariant(9) << "(#9)";
}

void TestFrmBilling::billsWithoutAListedStatusKeepItAndTheirCalls()
{
    QFETCH(QVariant, status);
    QFETCH(QString, shown);
    m_db->addBill(m_operation, 1, 2, 10, QDate(2024, 1, 1), QStringLiteral("paid"));
    // addBill takes the status as a QVariant here, so the data row can store NULL or an unlisted
    // id.
    m_db->addBill(m_operation, 2, status, 20, QDate(2024, 2, 1), QStringLiteral("imported"));
    m_db->addFollowUp(m_operation, 2, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("called"));
    const QString before = bills();
    frmBilling *screen = openOn(m_operation);
    QCOMPARE(gridRows(grid(screen)).value(1), QStringLiteral("2|%1|20.00|01-02-2024|imported|# Used:1").arg(shown));
    // Command2 writes the report page. In it, this bill's status cell is a single blank before its
    // remark.
    click(screen, QStringLiteral("Command2"));
    const QByteArray page = writtenReportPage(*m_fakes);
    QVERIFY(page.contains("<Td valign=top> </td><Td valign=top>imported</td>"));

    // Saving with no edit writes back neither "(none)" nor "(#9)". The bills are unchanged, the
    // call of bill 2 stays, and a second print gives the same bytes.
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.last().text, QStringLiteral("Data has been saved"));
    QCOMPARE(bills(), before);
    QCOMPARE(calls(m_operation), QStringLiteral("2/1:called"));
    QCOMPARE(grid(screen)->textMatrix(2, 1), shown);
    click(screen, QStringLiteral("Command2"));
    QCOMPARE(writtenReportPage(*m_fakes), page);
}

// With no hand-over, the save is refused in a box with no icon. If the operation was handed over
// but deleted before the save, the box is Critical.
void TestFrmBilling::saveRefusals_data()
{
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::newRow("nothing handed over") << false << "Data is Required; we cannot save records at the moment!!"
                                         << int(MsgIcon::None);
    QTest::newRow("operation deleted elsewhere")
        << true << "Related Operation does Exists; we cannot save records at the moment" << int(MsgIcon::Critical);
}

void TestFrmBilling::saveRefusals()
{
    QFETCH(bool, handedOver);
    QFETCH(QString, message);
    QFETCH(int, icon);
    m_db->addBill(m_operation, 1, 1, 10, QDate(2024, 1, 1));
    if (handedOver) {
        openOn(m_operation);
        // The operation row goes after the screen has opened. Its bills stay in BillingD, which
        // bills() still reads.
        m_db->exec(QStringLiteral("delete from InvoiceReceipt where id = ?"), {m_operation});
    } else {
        // The screen is opened without a hand-over. openScreen also fills m_screen, which the
        // lines below use.
        openScreen();
    }
    // The added row fills only the line, status and amount cells.
    grid(m_screen)->addRow({QString(), QStringLiteral("Collected"), QStringLiteral("1")});
    click(m_screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{message});
    QCOMPARE(int(m_fakes->messages.last().icon), icon);
    QCOMPARE(bills(), QStringLiteral("1:1:10:2024-01-01:0"));
    // The grid keeps what was typed.
    QCOMPARE(grid(m_screen)->textMatrix(grid(m_screen)->rows() - 1, 1), QStringLiteral("Collected"));
}

void TestFrmBilling::emptyGridSaveDeletesTheBills()
{
    m_db->addBill(m_operation, 1, 1, 10, QDate(2024, 1, 1));
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("called"));
    frmBilling *screen = openOn(m_operation);
    grid(screen)->removeRow(0);
    click(screen, QStringLiteral("Editbtn"));
    // The box says nothing was saved, yet the stored bill and its call are both removed.
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("No Data has been saved")});
    QCOMPARE(bills(), QString());
    // No call is left under a bill that is gone.
    QCOMPARE(calls(m_operation), QString());
}

void TestFrmBilling::deleteKeyRemovesTheLineAndItsCallsFollowTheRenumbering()
{
    // Bill n has amount n, a due date of day n of May 2024, and n calls, so bill 3 holds calls 3.1
    // to 3.3.
    for (int bill = 1; bill <= 3; ++bill) {
        m_db->addBill(m_operation, bill, 1, bill, QDate(2024, 5, bill), QStringLiteral("bill %1").arg(bill));
        for (int call = 1; call <= bill; ++call)
            m_db->addFollowUp(m_operation, bill, call, QDate(2024, 1, 1), QDate(2024, 2, 1),
                              QStringLiteral("call %1.%2").arg(bill).arg(call));
    }
    // Another operation with a bill 2 and one call on it, which the renumbering must not touch.
    const int other = m_db->addOperation(m_client, m_item);
    m_db->addBill(other, 2, 1, 1, QDate(2024, 5, 1));
    m_db->addFollowUp(other, 2, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("other"));
    frmBilling *screen = openOn(m_operation);

    // Yes is queued before the key press because the box asks as soon as the key is pressed.
    m_fakes->messages.answers = {MsgAnswer::Yes};
    pressKey(screen, 2, Qt::Key_Delete);
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Are you sure you want to Delete this line")});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Question);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::YesNo);
    QCOMPARE(m_fakes->messages.last().defaultAnswer, MsgAnswer::No);
    // Only the grid has changed so far.
    QCOMPARE(grid(screen)->rows(), 3);
    QCOMPARE(calls(m_operation), QStringLiteral("1/1:call 1.1 2/1:call 2.1 2/2:call 2.2 3/1:call 3.1 3/2:call 3.2 "
                                                "3/3:call 3.3"));

    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(calls(m_operation), QStringLiteral("1/1:call 1.1 2/1:call 3.1 2/2:call 3.2 2/3:call 3.3"));
    QCOMPARE(calls(other), QStringLiteral("2/1:other"));
    QCOMPARE(gridRows(grid(screen)), (QStringList{QStringLiteral("1|Un-Collected|1.00|01-05-2024|bill 1|# Used:1"),
                                                  QStringLiteral("2|Un-Collected|3.00|03-05-2024|bill 3|# Used:3")}));
}

void TestFrmBilling::f3OnUnsavedLineIsRefused()
{
    m_db->addBill(m_operation, 1, 1, 1, QDate(2024, 5, 1));
    frmBilling *screen = openOn(m_operation);
    AppendGridLine(grid(screen), 1);
    grid(screen)->setTextMatrix(2, 1, QStringLiteral("Collected"));
    pressKey(screen, 2, Qt::Key_F3);
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Follow-up calls can be added just in Edit Mode")});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
}

void TestFrmBilling::deleteRemovesBillsAndEveryCall()
{
    m_db->addBill(m_operation, 1, 1, 4, QDate(2024, 1, 1));
    m_db->addBill(m_operation, 2, 2, 6, QDate(2024, 1, 1));
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("a"));
    m_db->addFollowUp(m_operation, 2, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("b"));
    const int other = m_db->addOperation(m_client, m_item);
    m_db->addBill(other, 1, 1, 4, QDate(2024, 1, 1));
    m_db->addFollowUp(other, 1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1), QStringLiteral("kept"));
    frmBilling *screen = openOn(m_operation);
    m_fakes->messages.answers = {MsgAnswer::Yes};
    click(screen, QStringLiteral("DeleteBtn"));
    // The question counts only this operation: its 2 bills and their 2 calls. The other
    // operation's bill and call are not counted and stay.
    QCOMPARE(m_fakes->messages.texts(),
             (QStringList{QStringLiteral("Delete all 2 bills of this operation and their 2 follow-up calls?"),
                          QStringLiteral("Record was deleted")}));
    QCOMPARE(m_fakes->messages.shown.first().icon, MsgIcon::Question);
    QCOMPARE(m_fakes->messages.shown.first().buttons, MsgButtons::YesNo);
    QCOMPARE(m_fakes->messages.shown.first().defaultAnswer, MsgAnswer::No);
    QCOMPARE(bills(), QString());
    QCOMPARE(calls(m_operation), QString());
    QCOMPARE(calls(other), QStringLiteral("1/1:kept"));
    // Only the heading row is left. The total label keeps 10.00, the 4 + 6 it showed before the
    // delete.
    QCOMPARE(grid(screen)->rows(), 1);
    QCOMPARE(label(screen, QStringLiteral("lblTot")), QStringLiteral("Total Amount= 10.00"));
}

void TestFrmBilling::print_data()
{
    QTest::addColumn<bool>("withCalls");
    QTest::addColumn<QVariant>("receipt");  // NULL gives one blank for the invoice and receipt
    QTest::addColumn<QString>("goldenFile");
    QTest::newRow("follow-up history, no receipt") << true << QVariant() << "billing-schedule-history.htm";
    QTest::newRow("no follow-up calls, receipt with blanks") << false << QVariant(QStringLiteral(" REC-9 "))
                                        << "billing-schedule-plain.htm";
}

void TestFrmBilling::print()
{
    QFETCH(bool, withCalls);
    QFETCH(QVariant, receipt);
    QFETCH(QString, goldenFile);
    // A second operation for the printed page. Its invoice holds "<" and ">", and its receipt is
    // then set from the data row, so the golden page fixes how these are written.
    const int operation = m_db->addOperation(m_client, m_item, 5, QStringLiteral("INV <9>"), QString());
    m_db->exec(QStringLiteral("update InvoiceReceipt set ReceiptRef = ? where id = ?"), {receipt, operation});
    m_db->addBill(operation, 1, 2, 12.5, QDate(2024, 1, 31), QStringLiteral(" paid & done "));
    m_db->addBill(operation, 2, QVariant(), 0.1, QDate(), QString());
    m_db->exec(QStringLiteral("update BillingD set Remark = null where Line = 2"));
    m_db->addBill(operation, 3, 1, 0, QDate(2025, 6, 30), QStringLiteral("open"));
    // A bill of m_operation, which the page of this operation must not show.
    m_db->addBill(m_operation, 1, 1, 77, QDate(2024, 1, 1), QStringLiteral("other operation"));
    if (withCalls) {
        m_db->addFollowUp(operation, 1, 2, QDate(2024, 2, 2), QDate(2024, 1, 15), QStringLiteral(" second "));
        m_db->addFollowUp(operation, 1, 1, QDate(2024, 1, 2), QDate(2024, 1, 10), QStringLiteral("first <call>"));
        // A call on bill 3 with no dates and, after the update, no remark.
        m_db->addFollowUp(operation, 3, 1, QDate(), QDate(), QString());
        m_db->exec(QStringLiteral("update BillingFollowup set Remark = null where BID = 3"));
        // Calls of another operation's bill 2 stay on its own page.
        m_db->addFollowUp(m_operation, 2, 1, QDate(2024, 1, 1), QDate(2024, 1, 2), QStringLiteral("elsewhere"));
    }
    frmBilling *screen = openOn(operation);
    click(screen, QStringLiteral("Command2"));
    QVERIFY(m_fakes->messages.shown.isEmpty());
    // The page is written to reports/Report.htm under the app folder and handed to the desktop to
    // open, exactly once.
    QCOMPARE(m_fakes->desktop.opened,
             QList<QUrl>{QUrl::fromLocalFile(m_fakes->appFolder() + QStringLiteral("/reports/Report.htm"))});
    const QByteArray expected = goldenReportPage(goldenFile, *m_fakes);
    // An empty expected page means the golden file gave nothing. The file name is then reported
    // before the byte compare.
    QVERIFY2(!expected.isEmpty(), qPrintable(goldenFile));
    QCOMPARE(writtenReportPage(*m_fakes), expected);
}

void TestFrmBilling::printWithoutBillsWritesNothing()
{
    // The only row is a call under a bill that is not stored. No page is written or opened, and no
    // box is shown.
    m_db->addFollowUp(m_operation, 1, 1, QDate(2024, 1, 1), QDate(2024, 1, 2), QStringLiteral("orphan"));
    frmBilling *screen = openOn(m_operation);
    click(screen, QStringLiteral("Command2"));
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QVERIFY(m_fakes->desktop.opened.isEmpty());
    QVERIFY(!QFile::exists(m_fakes->appFolder() + QStringLiteral("/reports/Report.htm")));
}

QTEST_MAIN(TestFrmBilling)
#include "tst_frmbilling.moc"
