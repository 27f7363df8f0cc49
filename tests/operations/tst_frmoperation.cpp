// The operation record: F3 look-ups through the pick lists, the checks before a save,
// what is written, the delete with everything that hangs on an operation, the
// maintenance status, and moving past either end.

#include "core/datebox.h"
#include "operations/frmoperation.h"
#include "operations/operationsql.h"
#include "support/screenharness.h"

#include <QLabel>
#include <QPointer>

using namespace ScreenHarness;

namespace {

// Exercises the operation screen FrmOperation against fake services and a throwaway database. init
// seeds two clients and two items, openScreen connects the database and shows the screen, and each
// test clicks buttons and types into fields by object name. It then checks field texts, recorded
// messages and table rows. Pick lists are faked, so the F3 tests queue an answer before pressing
// F3 and inspect the recorded request. Addbtn and Editbtn both enter a state and save it on a
// second click. kDetailTables lists the four tables keyed by IRID that rowsOf counts ahead of
// InvoiceReceipt.
const QStringList kDetailTables{"BillingFollowup", "MaintSPareParts", "BillingD", "MaintenanceD"};

// Whatever the desktop's locale, dates show day-month-year.
QString shownDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace

class TestFrmOperation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void layout();
    void enterMovesThroughTheFieldsInOrder();
    void firstShowingShowsTheLowestId();
    void f3ExactNameNeedsNoPickList_data();
    void f3ExactNameNeedsNoPickList();
    void f3PartialNameGoesThroughThePickList_data();
    void f3PartialNameGoesThroughThePickList();
    void f3DoesNothingWhileBrowsing();
    void cansaveChecksInOrder_data();
    void cansaveChecksInOrder();
    void newOperationIsStoredAndShown_data();
    void newOperationIsStoredAndShown();
    void nameTypedWithoutF3KeepsTheId();
    void deleteQuestionNamesWhatGoesWithIt_data();
    void deleteQuestionNamesWhatGoesWithIt();
    void deleteRemovesTheOperationFromEveryTable();
    void deleteFailingHalfWayKeepsEverything();
    void deleteWithoutAnOperationOnDisplayDoesNothing();
    void maintenanceStatus_data();
    void maintenanceStatus();
    void movingPastTheEndsKeepsTheId();
    void scheduleButtonsFollowTheState();
    void scheduleButtonWithoutAnOperation();

private:
    FrmOperation *openScreen();
    // lblmstatus shows the text that OperationSql::maintenanceStatus gives for the operation on
    // display, as maintenanceStatus checks.
    QString status() const { return m_screen->findChild<QLabel *>("lblmstatus")->text(); }
    QPushButton *maintenanceButton() const { return button(m_screen, QStringLiteral("cmdMaintenance")); }
    QPushButton *billingButton() const { return button(m_screen, QStringLiteral("cmdbilling")); }
    void pressF3(const QString &field);
    // Rows of the operation left in each of the five tables.
    QList<int> rowsOf(int operationId) const;
    // An operation with two maintenance lines, one spare part, two bills and a follow-up.
    int operationWithSchedules(int client, int item);

    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<TestDatabase> m_db;
    // QPointer goes null once the screen is destroyed, so the delete in cleanup does nothing if no
    // screen was opened.
    QPointer<FrmOperation> m_screen;
    int m_acme = 0;
    int m_beta = 0;
    int m_pump = 0;
    // m_seal is the only spare-part category among the seeded items.
    int m_seal = 0;
};

void TestFrmOperation::init()
{
    m_fakes = std::make_unique<FakeServices>();
    m_db = std::make_unique<TestDatabase>(m_fakes->appFolder());
    m_acme = m_db->addClient(QStringLiteral("Acme Ltd"));
    m_beta = m_db->addClient(QStringLiteral("Beta Co"));
    m_pump = m_db->addItem(QStringLiteral("Pump"));
    // true makes Pump seal a spare-part category; it is also the part that operationWithSchedules
    // adds.
    m_seal = m_db->addItem(QStringLiteral("Pump seal"), true);
}

void TestFrmOperation::cleanup()
{
    delete m_screen;
    resetGlobals();
    m_db.reset();
    m_fakes.reset();
}

FrmOperation *TestFrmOperation::openScreen()
{
    // Tests add their rows before calling this, so the screen's first load already sees them.
    m_db->connectShared();
    m_screen = new FrmOperation;
    if (!showActive(m_screen))
        qWarning("window did not become active");
    return m_screen;
}

void TestFrmOperation::pressF3(const QString &field)
{
    QTest::keyClick(line(m_screen, field), Qt::Key_F3);
}

// The counts come in this order: BillingFollowup, MaintSPareParts, BillingD, MaintenanceD, then 1
// or 0 for the InvoiceReceipt row itself.
QList<int> TestFrmOperation::rowsOf(int operationId) const
{
    QList<int> counts;
    for (const QString &table : kDetailTables)
        counts << m_db->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE IRID = ?").arg(table), {operationId}).toInt();
    counts << m_db->scalar(QStringLiteral("SELECT count(*) FROM InvoiceReceipt WHERE id = ?"), {operationId}).toInt();
    return counts;
}

int TestFrmOperation::operationWithSchedules(int client, int item)
{
    // For the result, rowsOf gives {1, 1, 2, 2, 1}, the figure the delete tests expect for every
    // operation that is kept.
    const int operation = m_db->addOperation(client, item, 100);
    m_db->addMaintenance(operation, 1, 1, 10, QDate(2026, 1, 1), QDate(2026, 6, 30));
    m_db->addMaintenance(operation, 2, 2, 20, QDate(2026, 7, 1), QDate(2027, 6, 30));
    m_db->addSparePart(operation, 1, 1, m_seal, 5);
    m_db->addBill(operation, 1, 1, 50, QDate(2026, 2, 1));
    m_db->addBill(operation, 2, 2, 50, QDate(2026, 3, 1));
    m_db->addFollowUp(operation, 1, 1, QDate(2026, 2, 2), QDate(2026, 2, 9), QStringLiteral("called"));
    return operation;
}

void TestFrmOperation::layout()
{
    // Set before the screen opens, because the amount field's tooltip shows the currency.
    Globals().AppCurrency = QStringLiteral("EUR");
    FrmOperation *screen = openScreen();
    QCOMPARE(screen->windowTitle(), QStringLiteral("Operation Creation"));
    // With no close control on the frame, the way out is the E&xit button.
    QVERIFY(!screen->hasCloseControl());
    const QList<std::pair<QString, int>> limits{{"TxtClientName", 200}, {"TXTItemName", 200},
                                                {"TXTItemReference", 200}, {"TXTInvoiveRef", 150},
                                                {"TXTReceiptRef", 150}, {"TXTAmount", 25}};
    for (const auto &[name, limit] : limits)
        QCOMPARE(line(screen, name)->maxLength(), limit);
    QCOMPARE(screen->findChild<RecordMemo *>("TXTRemark")->maxLength(), 5000);
    auto *date = screen->findChild<DateBox *>("TXTCreationDate");
    // Mask 99-99-9999 with _ for a blank, so an empty date shows as __-__-____ and tests type the
    // digits alone, such as 05062026.
    QCOMPARE(date->inputMask(), QStringLiteral("99-99-9999;_"));
    QCOMPARE(date->displayText(), QStringLiteral("__-__-____"));
    QCOMPARE(date->toolTip(), QStringLiteral("dd-MM-yyyy"));
    QCOMPARE(line(screen, "TXTAmount")->toolTip(), QStringLiteral("EUR"));
    // The ids sit in hidden fields beside the names, filled by the look-ups.
    QVERIFY(!line(screen, "TxtClientID")->isVisible());
    QVERIFY(!line(screen, "TXTItemID")->isVisible());

    // Each field is announced by its caption, with the tip the caption carries.
    const QList<std::pair<QString, QString>> fieldCaptions{
        {"TxtClientName", "Client Name *|Required field"},
        {"TXTItemName", "Item Category *|Required field"},
        {"TXTItemReference", "Item Reference|Stock Item Code or Sequential Number"},
        {"TXTInvoiveRef", "Invoice Reference *|Required field"},
        {"TXTReceiptRef", "Receipt Reference *|Required field"},
        {"TXTCreationDate", "Creation Date|"},
        {"TXTAmount", "Original Amount|"},
        {"TXTRemark", "Remark|"}};
    for (const auto &[name, expected] : fieldCaptions) {
        QString found;
        // A caption is found through its buddy. The last matching label wins, and an empty result
        // means no label names the field.
        for (QLabel *label : screen->findChildren<QLabel *>())
            if (label->buddy() && label->buddy()->objectName() == name)
                found = label->text() + u'|' + label->toolTip();
        QCOMPARE(found, expected);
    }
    for (const char *hint : {"lblClientF3", "lblItemF3"}) {
        QCOMPARE(screen->findChild<QLabel *>(hint)->text(), QStringLiteral("(F3)"));
        QCOMPARE(screen->findChild<QLabel *>(hint)->toolTip(), QStringLiteral("Open search page"));
    }
    QCOMPARE(maintenanceButton()->text(), QStringLiteral("Maintenance MGT"));
    QCOMPARE(billingButton()->text(), QStringLiteral("Billing MGT"));
    // An empty table: nothing on display, so neither schedule can be opened.
    QVERIFY(!maintenanceButton()->isEnabled());
    QVERIFY(!billingButton()->isEnabled());
    // captions() joins the button texts with '|'.
    QCOMPARE(captions(screen), QStringLiteral("&New|&Edit|&Delete|<<|<|>|>>|E&xit"));
}

void TestFrmOperation::enterMovesThroughTheFieldsInOrder()
{
    FrmOperation *screen = openScreen();
    // Addbtn enters the new state with focus on the client name.
    click(screen, QStringLiteral("Addbtn"));
    const QStringList order{"TxtClientName", "TXTItemName", "TXTItemReference", "TXTInvoiveRef",
                            "TXTReceiptRef", "TXTCreationDate", "TXTAmount", "TXTRemark"};
    QCOMPARE(QApplication::focusWidget()->objectName(), order.first());
    for (qsizetype i = 1; i < order.size(); ++i) {
        // Each Enter moves exactly one field along the order above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), order.at(i));
    }
    // The remark takes Enter as a new line.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(text(screen, "TXTRemark"), QStringLiteral("a\n"));
}

void TestFrmOperation::firstShowingShowsTheLowestId()
{
    // The blanks around the invoice reference, and in the update around the item reference and
    // remark, check that the screen shows them trimmed.
    const int first = m_db->addOperation(m_beta, m_pump, 12.5, QStringLiteral(" INV-1 "), QStringLiteral("REC-1"),
                                         QDate(2026, 3, 4));
    m_db->exec(QStringLiteral("UPDATE InvoiceReceipt SET OriginalItemNameRef = ' SN-9 ', Remark = ' fitted ' WHERE id = ?"),
               {first});
    m_db->addOperation(m_acme, m_pump, 99);
    // Points at a client and item that do not exist and has no date and no amount; as the highest
    // id it is reached with Bottombtn.
    m_db->exec(QStringLiteral("INSERT INTO InvoiceReceipt (ClientID, ItemID) VALUES (999, 999)"));
    FrmOperation *screen = openScreen();
    // The first showing takes the lowest id, the Beta Co operation, although Acme Ltd comes first
    // by name.
    QCOMPARE(screen->currentId(), QString::number(first));
    QCOMPARE(text(screen, "TxtClientName"), QStringLiteral("Beta Co"));
    QCOMPARE(text(screen, "TxtClientID"), QString::number(m_beta));
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Pump"));
    QCOMPARE(text(screen, "TXTItemID"), QString::number(m_pump));
    QCOMPARE(text(screen, "TXTItemReference"), QStringLiteral("SN-9"));
    QCOMPARE(text(screen, "TXTInvoiveRef"), QStringLiteral("INV-1"));
    QCOMPARE(text(screen, "TXTReceiptRef"), QStringLiteral("REC-1"));
    QCOMPARE(text(screen, "TXTCreationDate"), QStringLiteral("04-03-2026"));
    // The stored 12.5 shows with two decimals.
    QCOMPARE(text(screen, "TXTAmount"), QStringLiteral("12.50"));
    QCOMPARE(text(screen, "TXTRemark"), QStringLiteral("fitted"));
    QVERIFY(maintenanceButton()->isEnabled());
    QVERIFY(billingButton()->isEnabled());

    // A row whose client and item are gone, with no date and no amount.
    click(screen, QStringLiteral("Bottombtn"));
    QCOMPARE(text(screen, "TxtClientName"), QString());
    QCOMPARE(text(screen, "TxtClientID"), QStringLiteral("999"));
    QCOMPARE(text(screen, "TXTItemName"), QString());
    // A missing date shows as the bare separators, and a missing amount as 0 without decimals.
    QCOMPARE(text(screen, "TXTCreationDate"), QStringLiteral("--"));
    QCOMPARE(text(screen, "TXTAmount"), QStringLiteral("0"));
    // The missing client and item raise no message.
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestFrmOperation::f3ExactNameNeedsNoPickList_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("idField");
    QTest::addColumn<int>("idIndex");

    // The typed text is trimmed and compared without case. idIndex picks from {m_acme, m_beta,
    // m_pump, m_seal} in the test.
    QTest::newRow("client in other case") << "TxtClientName" << " acme LTD " << "Acme Ltd" << "TxtClientID" << 0;
    // The apostrophe is dropped before comparing, so Be'ta Co matches Beta Co.
    QTest::newRow("client with an apostrophe typed") << "TxtClientName" << "Be'ta Co" << "Beta Co" << "TxtClientID" << 1;
    QTest::newRow("item category") << "TXTItemName" << "pump" << "Pump" << "TXTItemID" << 2;
    // An exact name finds a spare-part category too, though F3 in this field otherwise opens the
    // item-category list.
    QTest::newRow("spare-part category by its exact name") << "TXTItemName" << "PUMP SEAL" << "Pump seal"
                                                           << "TXTItemID" << 3;
}

void TestFrmOperation::f3ExactNameNeedsNoPickList()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, idField);
    QFETCH(int, idIndex);
    const int ids[] = {m_acme, m_beta, m_pump, m_seal};

    FrmOperation *screen = openScreen();
    click(screen, QStringLiteral("Addbtn"));
    type(screen, field, typed);
    pressF3(field);
    QCOMPARE(text(screen, field), name);
    QCOMPARE(text(screen, idField), QString::number(ids[idIndex]));
    // An exact match fills the name and id directly, so no request reaches the pick-list fake.
    QVERIFY(m_fakes->pickLists.requests.isEmpty());
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestFrmOperation::f3PartialNameGoesThroughThePickList_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("idField");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("message");

    // message is what the later save reports. With the client picked, the item is still missing,
    // so the message is Invalid Item Category; after a cancel the client itself is invalid. The
    // filter is the typed name trimmed: "  Ac " becomes "Ac".
    QTest::newRow("client picked") << "TxtClientName" << "TxtClientID" << int(PickListKind::Clients) << "  Ac "
                                   << "Ac" << true << "Invalid Item Category";
    QTest::newRow("client list cancelled") << "TxtClientName" << "TxtClientID" << int(PickListKind::Clients)
                                           << "Ac" << "Ac" << false << "Invalid Client Name";
    // An empty name still opens the list, with an empty filter.
    QTest::newRow("client list from an empty name") << "TxtClientName" << "TxtClientID"
                                                    << int(PickListKind::Clients) << "" << "" << true
                                                    << "Invalid Item Category";
    QTest::newRow("item picked") << "TXTItemName" << "TXTItemID" << int(PickListKind::ItemCategories) << "pu"
                                 << "pu" << true << "Invalid Client Name";
    QTest::newRow("item list cancelled") << "TXTItemName" << "TXTItemID" << int(PickListKind::ItemCategories)
                                         << "pu" << "pu" << false << "Invalid Client Name";
}

void TestFrmOperation::f3PartialNameGoesThroughThePickList()
{
    QFETCH(QString, field);
    QFETCH(QString, idField);
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(bool, picked);
    QFETCH(QString, message);

    FrmOperation *screen = openScreen();
    click(screen, QStringLiteral("Addbtn"));
    // An id held from an earlier look-up is replaced by the pick, or emptied by a cancel.
    line(screen, idField)->setText(QStringLiteral("77"));
    type(screen, field, typed);
    // The answer is queued before F3 so the fake has it when the screen asks.
    if (picked)
        m_fakes->pickLists.answerPick(PickListKind(kind), 42, QStringLiteral("Picked name "));
    else
        m_fakes->pickLists.answerCancel(PickListKind(kind));
    pressF3(field);
    QCOMPARE(m_fakes->pickLists.requests.size(), 1);
    QCOMPARE(int(m_fakes->pickLists.requests.first().kind), kind);
    QCOMPARE(m_fakes->pickLists.requests.first().filter, filter);
    // A pick writes the name exactly as the list gives it, trailing blank kept; a cancel empties
    // both the name and the id.
    QCOMPARE(text(screen, field), picked ? QStringLiteral("Picked name ") : QString());
    QCOMPARE(text(screen, idField), picked ? QStringLiteral("42") : QString());

    // The second Addbtn click is the save. It fails on the first missing field and leaves the
    // screen in New.
    click(screen, QStringLiteral("Addbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{message});
    QCOMPARE(screen->state(), RecordScreen::State::New);
}

void TestFrmOperation::f3DoesNothingWhileBrowsing()
{
    m_db->addOperation(m_acme, m_pump);
    FrmOperation *screen = openScreen();
    // Set directly, because in browse the field is disabled or read-only (see
    // newOperationIsStoredAndShown); F3 must then look nothing up.
    line(screen, "TxtClientName")->setText(QStringLiteral("Be"));
    pressF3(QStringLiteral("TxtClientName"));
    QVERIFY(m_fakes->pickLists.requests.isEmpty());
    // The shown operation keeps Acme's id.
    QCOMPARE(text(screen, "TxtClientID"), QString::number(m_acme));
}

void TestFrmOperation::cansaveChecksInOrder_data()
{
    QTest::addColumn<QStringList>("blank");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // The four fields a row may blank; the date and amount are typed as given.
    const QStringList all{"TxtClientName", "TXTItemName", "TXTInvoiveRef", "TXTReceiptRef"};
    // The checks run client, item, invoice, receipt, date and amount. Only the first failure is
    // reported, with focus moved to its field, even when later fields are bad too.
    QTest::newRow("everything missing") << all << "" << "" << "Invalid Client Name" << "TxtClientName";
    QTest::newRow("client id without a name") << QStringList{"TxtClientName"} << "01-02-2026" << ""
                                              << "Invalid Client Name" << "TxtClientName";
    QTest::newRow("client id missing") << QStringList{"TxtClientID"} << "01-02-2026" << ""
                                       << "Invalid Client Name" << "TxtClientName";
    QTest::newRow("item id missing") << QStringList{"TXTItemID", "TXTInvoiveRef"} << "01-02-2026" << ""
                                     << "Invalid Item Category" << "TXTItemName";
    // With both references blank, the invoice is reported first.
    QTest::newRow("invoice before receipt") << QStringList{"TXTInvoiveRef", "TXTReceiptRef"} << "" << ""
                                            << "Invalid Invoice Number" << "TXTInvoiveRef";
    QTest::newRow("receipt before date") << QStringList{"TXTReceiptRef"} << "" << "" << "Invalid Receipt Number"
                                         << "TXTReceiptRef";
    QTest::newRow("empty date") << QStringList{} << "" << "" << "Invalid Creation Date" << "TXTCreationDate";
    // 0102 fills only the day and month of the mask.
    QTest::newRow("half a date") << QStringList{} << "0102" << "" << "Invalid Creation Date" << "TXTCreationDate";
    // 31-02-2026 is not a real day, so it gets the short message without the range.
    QTest::newRow("no such day") << QStringList{} << "31022026" << "" << "Invalid Creation Date"
                                 << "TXTCreationDate";
    // 31-12-1752 is one day before the lowest accepted date; the message then adds the range after
    // a carriage return.
    QTest::newRow("day before 1753") << QStringList{} << "31121752" << ""
                                     << "Invalid Creation Date\rDates run from 01-01-1753 to 31-12-9999."
                                     << "TXTCreationDate";
    QTest::newRow("year 999") << QStringList{} << "01010999" << ""
                              << "Invalid Creation Date\rDates run from 01-01-1753 to 31-12-9999."
                              << "TXTCreationDate";
    // One message serves every amount row; 99999999999999 has more integer digits than
    // 9999999999.99 allows.
    const QString amount = QStringLiteral("Invalid Amount\rType an amount such as 1234.56, 1,234.56 or -12.50, "
                                          "up to 9999999999.99 either way.");
    QTest::newRow("amount beyond the column") << QStringList{} << "01022026" << "99999999999999" << amount
                                              << "TXTAmount";
    QTest::newRow("amount with an exponent") << QStringList{} << "01022026" << "1e308" << amount << "TXTAmount";
    // A comma counts only as a thousands separator, as 1,250.75 below shows, so 12,50 is refused.
    QTest::newRow("comma as decimal separator") << QStringList{} << "01022026" << "12,50" << amount << "TXTAmount";
    QTest::newRow("not a number") << QStringList{} << "01022026" << "abc" << amount << "TXTAmount";
    QTest::newRow("number then currency") << QStringList{} << "01022026" << "12.5 EUR" << amount << "TXTAmount";
}

void TestFrmOperation::cansaveChecksInOrder()
{
    QFETCH(QStringList, blank);
    QFETCH(QString, date);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    FrmOperation *screen = openScreen();
    click(screen, QStringLiteral("Addbtn"));
    // A valid record is filled first and then the fields in blank are cleared, so each row fails
    // on the check it aims at.
    line(screen, "TxtClientName")->setText(QStringLiteral("Acme Ltd"));
    line(screen, "TxtClientID")->setText(QString::number(m_acme));
    line(screen, "TXTItemName")->setText(QStringLiteral("Pump"));
    line(screen, "TXTItemID")->setText(QString::number(m_pump));
    line(screen, "TXTInvoiveRef")->setText(QStringLiteral("I"));
    line(screen, "TXTReceiptRef")->setText(QStringLiteral("R"));
    for (const QString &field : blank)
        line(screen, field)->clear();
    // The date and amount are typed key by key so the input mask applies.
    type(screen, QStringLiteral("TXTCreationDate"), date);
    type(screen, QStringLiteral("TXTAmount"), amount);

    // cansave is called directly first and then through the save button; each call must give the
    // same single message.
    QVERIFY(!screen->cansave());
    QCOMPARE(m_fakes->messages.texts(), QStringList{message});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // The same refusal through the Save button; the screen stays in the new state.
    click(screen, QStringLiteral("Addbtn"));
    QCOMPARE(m_fakes->messages.texts(), (QStringList{message, message}));
    QCOMPARE(screen->state(), RecordScreen::State::New);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM InvoiceReceipt")).toInt(), 0);
}

void TestFrmOperation::newOperationIsStoredAndShown_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    // Amounts are rounded to cents, half away from zero. stored is the Amount column as text and
    // shown is the field after the save.
    QTest::newRow("plain") << "1250.755" << "1250.76" << "1250.76";
    QTest::newRow("comma as thousands separator") << "1,250.75" << "1250.75" << "1250.75";
    // An empty amount is stored as 0 and shown as 0.00.
    QTest::newRow("empty") << "" << "0" << "0.00";
    // 0.3 stays 0.3 in the column but shows with two decimals.
    QTest::newRow("tenths exact to the cent") << "0.3" << "0.3" << "0.30";
    // Halves such as 1.005 are not exact in binary floating point, so these rows expect rounding
    // on the decimal value: 1.005 gives 1.01.
    QTest::newRow("half a cent rounds up: 1.005") << "1.005" << "1.01" << "1.01";
    QTest::newRow("half a cent rounds up: 0.285") << "0.285" << "0.29" << "0.29";
    QTest::newRow("half a cent rounds up: 1.015") << "1.015" << "1.02" << "1.02";
    QTest::newRow("half a cent rounds up: 10.075") << "10.075" << "10.08" << "10.08";
    QTest::newRow("half a cent rounds up: 0.145") << "0.145" << "0.15" << "0.15";
    QTest::newRow("negative, away from zero") << "-1.005" << "-1.01" << "-1.01";
}

void TestFrmOperation::newOperationIsStoredAndShown()
{
    QFETCH(QString, amount);
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    m_db->addOperation(m_beta, m_pump);
    FrmOperation *screen = openScreen();
    click(screen, QStringLiteral("Addbtn"));
    // A new record starts on the fake clock's date.
    QCOMPARE(text(screen, "TXTCreationDate"), m_fakes->clock.date.toString(QStringLiteral("dd-MM-yyyy")));
    QVERIFY(!maintenanceButton()->isEnabled());
    // Exact names in another case, so F3 fills both ids without a pick list.
    type(screen, QStringLiteral("TxtClientName"), QStringLiteral("acme ltd"));
    pressF3(QStringLiteral("TxtClientName"));
    type(screen, QStringLiteral("TXTItemName"), QStringLiteral("pump"));
    pressF3(QStringLiteral("TXTItemName"));
    // The typed values carry blanks that must not reach the row, and the remark keeps its inner
    // newline.
    run(screen, {"type:TXTItemReference= SN-1 ", "type:TXTInvoiveRef= INV 7 ", "type:TXTReceiptRef=REC 7",
                 "type:TXTCreationDate=05062026", "type:TXTAmount=" + amount, "type:TXTRemark= first line\nsecond "});
    click(screen, QStringLiteral("Addbtn"));
    QVERIFY2(m_fakes->messages.shown.isEmpty(), qPrintable(m_fakes->messages.texts().join(u'/')));

    const int id = m_db->scalar(QStringLiteral("SELECT max(id) FROM InvoiceReceipt")).toInt();
    // Joins the columns with '|' in one query; the expected text has the references and remark
    // trimmed and the date as yyyy-MM-dd.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT ClientID || '|' || ItemID || '|' || OriginalItemNameRef || '|' || "
                                         "InvoiveRef || '|' || ReceiptRef || '|' || CreationDate || '|' || Remark "
                                         "FROM InvoiceReceipt WHERE id = ?"),
                          {id})
                 .toString(),
             QStringLiteral("%1|%2|SN-1|INV 7|REC 7|2026-06-05|first line\nsecond").arg(m_acme).arg(m_pump));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Amount FROM InvoiceReceipt WHERE id = ?"), {id}).toString(), stored);
    // The new operation is on display, in browse, its schedules within reach.
    QCOMPARE(screen->currentId(), QString::number(id));
    QCOMPARE(text(screen, "TxtClientName"), QStringLiteral("Acme Ltd"));
    QCOMPARE(text(screen, "TXTAmount"), shown);
    QCOMPARE(captions(screen), QStringLiteral("&New|&Edit|&Delete|<<|<|>|>>|E&xit"));
    QVERIFY(maintenanceButton()->isEnabled());
    QVERIFY(billingButton()->isEnabled());
    // In browse the name can no longer be typed into: the field is either disabled or read-only.
    QVERIFY(!line(screen, "TxtClientName")->isEnabled() || line(screen, "TxtClientName")->isReadOnly());
}

void TestFrmOperation::nameTypedWithoutF3KeepsTheId()
{
    const int operation = m_db->addOperation(m_acme, m_pump);
    FrmOperation *screen = openScreen();
    // Editbtn enters edit, which takes the schedule buttons out of reach.
    click(screen, QStringLiteral("Editbtn"));
    QVERIFY(!maintenanceButton()->isEnabled());
    // A new name typed without F3 leaves TxtClientID as it was.
    type(screen, QStringLiteral("TxtClientName"), QStringLiteral("Beta Co"));
    click(screen, QStringLiteral("Editbtn"));
    QVERIFY(m_fakes->messages.shown.isEmpty());
    // The save keeps the old client id, so the id changes only through a look-up.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT ClientID FROM InvoiceReceipt WHERE id = ?"), {operation}).toInt(), m_acme);
    QVERIFY(maintenanceButton()->isEnabled());
    QCOMPARE(screen->state(), RecordScreen::State::Browse);
}

void TestFrmOperation::deleteQuestionNamesWhatGoesWithIt_data()
{
    QTest::addColumn<int>("maintenanceLines");
    QTest::addColumn<int>("bills");
    QTest::addColumn<QString>("question");

    // The question gains one clause for each table that has rows; with none it is the bare
    // question.
    const QString ask = QStringLiteral("Do You Really Want to Delete This Record?");
    const QString also = ask + QStringLiteral(" Deleting this record will delete also:");
    QTest::newRow("nothing hangs on it") << 0 << 0 << ask;
    // Three maintenance lines and two bills give both clauses, maintenance first.
    QTest::newRow("maintenance and bills")
        << 3 << 2 << also + " 3 Record(s) from Mainenance table. 2 Record(s) from Billing table.";
    QTest::newRow("bills only") << 0 << 1 << also + " 1 Record(s) from Billing table.";
    QTest::newRow("maintenance only") << 2 << 0 << also + " 2 Record(s) from Mainenance table.";
}

void TestFrmOperation::deleteQuestionNamesWhatGoesWithIt()
{
    QFETCH(int, maintenanceLines);
    QFETCH(int, bills);
    QFETCH(QString, question);

    const int operation = m_db->addOperation(m_acme, m_pump);
    for (int line = 1; line <= maintenanceLines; ++line)
        m_db->addMaintenance(operation, line, 1, 0, QDate(2026, 1, 1), QDate(2026, 2, 1));
    for (int line = 1; line <= bills; ++line)
        m_db->addBill(operation, line, 1, 0, QDate(2026, 1, 1));
    FrmOperation *screen = openScreen();
    // The No is queued before Delete so the fake has it when the question comes.
    m_fakes->messages.answers << MsgAnswer::No;
    click(screen, QStringLiteral("DeleteBtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{question});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Question);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::YesNo);
    // No keeps everything.
    QCOMPARE(rowsOf(operation), (QList<int>{0, 0, bills, maintenanceLines, 1}));
    QCOMPARE(text(screen, "TxtClientName"), QStringLiteral("Acme Ltd"));
}

void TestFrmOperation::deleteRemovesTheOperationFromEveryTable()
{
    // Three operations, so deleting the middle one can be checked against a neighbour on each
    // side.
    const int before = operationWithSchedules(m_beta, m_pump);
    const int doomed = operationWithSchedules(m_acme, m_pump);
    const int after = operationWithSchedules(m_beta, m_pump);
    FrmOperation *screen = openScreen();
    // The first showing is before, the lowest id; NextBtn moves on to doomed.
    click(screen, QStringLiteral("NextBtn"));
    QCOMPARE(screen->currentId(), QString::number(doomed));
    QVERIFY(!status().isEmpty());

    click(screen, QStringLiteral("DeleteBtn"));
    // The question is the only message; with no answer queued, the delete goes ahead.
    QCOMPARE(m_fakes->messages.shown.size(), 1);
    QCOMPARE(rowsOf(doomed), (QList<int>{0, 0, 0, 0, 0}));
    for (int kept : {before, after})
        QCOMPARE(rowsOf(kept), (QList<int>{1, 1, 2, 2, 1}));
    // The delete leaves no transaction open.
    QVERIFY(!DbConnection().inTransaction());

    // Cleared, today's date, the id kept so the moves go on from where it was.
    QCOMPARE(text(screen, "TxtClientName"), QString());
    QCOMPARE(text(screen, "TxtClientID"), QString());
    QCOMPARE(text(screen, "TXTCreationDate"), m_fakes->clock.date.toString(QStringLiteral("dd-MM-yyyy")));
    QCOMPARE(status(), QString());
    QCOMPARE(screen->currentId(), QString::number(doomed));
    // The button stays enabled with nothing on display; pressing it then reports that no record
    // was selected (see scheduleButtonWithoutAnOperation).
    QVERIFY(maintenanceButton()->isEnabled());
    // From the kept id, Next and Prev land on the neighbours.
    click(screen, QStringLiteral("NextBtn"));
    QCOMPARE(screen->currentId(), QString::number(after));
    click(screen, QStringLiteral("Prebtn"));
    QCOMPARE(screen->currentId(), QString::number(before));
}

void TestFrmOperation::deleteFailingHalfWayKeepsEverything()
{
    const int operation = operationWithSchedules(m_acme, m_pump);
    // The bills refuse to go, after the follow-ups and spare parts have gone.
    m_db->exec(QStringLiteral("CREATE TRIGGER keep_bills BEFORE DELETE ON BillingD "
                              "BEGIN SELECT RAISE(ABORT, 'bills are kept'); END"));
    FrmOperation *screen = openScreen();
    click(screen, QStringLiteral("DeleteBtn"));
    // Two messages: the question, then the failure carrying the database's own text.
    QCOMPARE(m_fakes->messages.shown.size(), 2);
    QVERIFY(m_fakes->messages.last().text.startsWith(QStringLiteral("Cannot continue this operation at this time,")));
    QVERIFY(m_fakes->messages.last().text.contains(QStringLiteral("bills are kept")));
    // Every table still has all its rows, including the follow-ups and spare parts deleted before
    // the failure.
    QCOMPARE(rowsOf(operation), (QList<int>{1, 1, 2, 2, 1}));
    QVERIFY(!DbConnection().inTransaction());
    // The screen stays as the failure left it: the operation still on display.
    QCOMPARE(text(screen, "TxtClientName"), QStringLiteral("Acme Ltd"));
}

void TestFrmOperation::deleteWithoutAnOperationOnDisplayDoesNothing()
{
    m_db->addOperation(m_acme, m_pump);
    FrmOperation *screen = openScreen();
    // Past the end: the fields are empty though the id is kept.
    click(screen, QStringLiteral("NextBtn"));
    click(screen, QStringLiteral("DeleteBtn"));
    // No question is asked when nothing is on display.
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM InvoiceReceipt")).toInt(), 1);
}

void TestFrmOperation::maintenanceStatus_data()
{
    QTest::addColumn<QList<QVariantList>>("lines");
    QTest::addColumn<QString>("expected");

    // The data assumes the fake clock reads this day, since the same clock date is passed to
    // maintenanceStatus below.
    const QDate today = QDate(2026, 12, 13);
    const QString guarantee = QStringLiteral("Under Guarantee - ");
    const QString contract = QStringLiteral("Maintenance Contract - ");
    // Each line is {line number, type, end date}; by the expected texts, type 1 is a guarantee and
    // type 2 a contract.
    QTest::newRow("no line") << QList<QVariantList>{} << "";
    // A line whose end date is today counts as expired.
    QTest::newRow("guarantee ending today has run out")
        << QList<QVariantList>{{1, 1, today}} << "(Expired) " + guarantee + shownDate(today);
    QTest::newRow("contract ending tomorrow runs")
        << QList<QVariantList>{{1, 2, today.addDays(1)}} << contract + shownDate(today.addDays(1));
    QTest::newRow("ended yesterday")
        << QList<QVariantList>{{1, 2, today.addDays(-1)}} << "(Expired) " + contract + shownDate(today.addDays(-1));
    // Only the line with the highest number decides, even when an earlier line ends later.
    QTest::newRow("the highest line counts, not the latest date")
        << QList<QVariantList>{{1, 2, today.addDays(30)}, {2, 1, today.addDays(-30)}}
        << "(Expired) " + guarantee + shownDate(today.addDays(-30));
    // Lines of type 3 or with no type are skipped, so the highest line of type 1 or 2 decides.
    QTest::newRow("a line of another type is passed over")
        << QList<QVariantList>{{1, 2, today.addDays(5)}, {2, 3, today.addDays(-5)}, {3, QVariant(), today}}
        << contract + shownDate(today.addDays(5));
    QTest::newRow("only other types") << QList<QVariantList>{{1, 3, today}} << "";
}

void TestFrmOperation::maintenanceStatus()
{
    QFETCH(QList<QVariantList>, lines);
    QFETCH(QString, expected);

    // Type 3 gets a code so its lines are valid, yet it is still not counted.
    m_db->exec(QStringLiteral("INSERT INTO MaintenanceType (id, code) VALUES (3, 'Repair')"));
    const int operation = m_db->addOperation(m_acme, m_pump);
    for (const QVariantList &line : lines)
        m_db->addMaintenance(operation, line.at(0).toInt(), line.at(1), 0, QDate(2026, 1, 1), line.at(2).toDate());
    // A second operation without lines: moving there empties the label.
    m_db->addOperation(m_beta, m_pump);
    FrmOperation *screen = openScreen();
    QCOMPARE(status(), expected);
    // The label and the query give the same text for the same day.
    QCOMPARE(OperationSql::maintenanceStatus(operation, m_fakes->clock.date), expected);
    click(screen, QStringLiteral("NextBtn"));
    QCOMPARE(status(), QString());
    click(screen, QStringLiteral("Prebtn"));
    QCOMPARE(status(), expected);
}

void TestFrmOperation::movingPastTheEndsKeepsTheId()
{
    const int first = m_db->addOperation(m_acme, m_pump);
    const int second = m_db->addOperation(m_beta, m_pump);
    // Invoice reference LAST marks this row after the moves, and its maintenance line gives it a
    // non-empty status.
    const int last = m_db->addOperation(m_acme, m_pump, 0, QStringLiteral("LAST"));
    m_db->addMaintenance(last, 1, 2, 0, QDate(2026, 1, 1), QDate(2027, 1, 1));
    FrmOperation *screen = openScreen();
    click(screen, QStringLiteral("Bottombtn"));
    QCOMPARE(screen->currentId(), QString::number(last));
    QVERIFY(!status().isEmpty());

    // Next past the last shows a blank record dated today but keeps the last id.
    click(screen, QStringLiteral("NextBtn"));
    for (const char *field : {"TxtClientName", "TxtClientID", "TXTItemName", "TXTItemID", "TXTInvoiveRef",
                              "TXTReceiptRef", "TXTAmount", "TXTRemark", "TXTItemReference"})
        QCOMPARE(text(screen, field), QString());
    QCOMPARE(text(screen, "TXTCreationDate"), m_fakes->clock.date.toString(QStringLiteral("dd-MM-yyyy")));
    QCOMPARE(status(), QString());
    QCOMPARE(screen->currentId(), QString::number(last));
    // Every button stays enabled past the end.
    QCOMPARE(enabledButtons(screen), QStringLiteral("Addbtn,Editbtn,DeleteBtn,Topbtn,Prebtn,NextBtn,Bottombtn,Exitbtn"));

    // Prev from the kept id goes to second, the one before last.
    click(screen, QStringLiteral("Prebtn"));
    QCOMPARE(screen->currentId(), QString::number(second));
    click(screen, QStringLiteral("Bottombtn"));
    QCOMPARE(text(screen, "TXTInvoiveRef"), QStringLiteral("LAST"));

    click(screen, QStringLiteral("Topbtn"));
    QCOMPARE(screen->currentId(), QString::number(first));
    // Prev before the first also blanks the fields, and Next then goes to second, the one after
    // the kept first id.
    click(screen, QStringLiteral("Prebtn"));
    QCOMPARE(text(screen, "TxtClientName"), QString());
    click(screen, QStringLiteral("NextBtn"));
    QCOMPARE(screen->currentId(), QString::number(second));
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestFrmOperation::scheduleButtonsFollowTheState()
{
    m_db->addOperation(m_acme, m_pump);
    FrmOperation *screen = openScreen();
    QVERIFY(maintenanceButton()->isEnabled());
    // New and Back on an existing row: shown again, the schedules within reach again.
    click(screen, QStringLiteral("Addbtn"));
    QVERIFY(!maintenanceButton()->isEnabled());
    QVERIFY(!billingButton()->isEnabled());
    // In the new state Exitbtn acts as Back and shows the operation again.
    click(screen, QStringLiteral("Exitbtn"));
    QCOMPARE(text(screen, "TxtClientName"), QStringLiteral("Acme Ltd"));
    QVERIFY(maintenanceButton()->isEnabled());
    QVERIFY(billingButton()->isEnabled());
    // Edit refused by a check keeps them out of reach.
    click(screen, QStringLiteral("Editbtn"));
    // Clearing a required field makes the save refuse.
    line(screen, "TXTInvoiveRef")->clear();
    click(screen, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{"Invalid Invoice Number"});
    QVERIFY(!billingButton()->isEnabled());
}

void TestFrmOperation::scheduleButtonWithoutAnOperation()
{
    m_db->addOperation(m_acme, m_pump);
    FrmOperation *screen = openScreen();
    // Past the end nothing is on display, yet both schedule buttons stay enabled.
    click(screen, QStringLiteral("NextBtn"));
    QVERIFY(maintenanceButton()->isEnabled());
    click(screen, QStringLiteral("cmdMaintenance"));
    click(screen, QStringLiteral("cmdbilling"));
    // Each button reports it separately, with no icon.
    QCOMPARE(m_fakes->messages.texts(), (QStringList{"No record was selected!!", "No record was selected!!"}));
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
}

QTEST_MAIN(TestFrmOperation)
#include "tst_frmoperation.moc"
