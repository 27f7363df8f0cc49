// Clients: checks, delete rule, and the two status grids under the fields.

#include "core/grid.h"
#include "masterdata/clientcreation.h"
#include "support/screenharness.h"

#include <QLabel>
#include <QPointer>

using namespace ScreenHarness;

namespace {

// The three row titles of the bills status grid; an expected row joins a title with the count and
// the total, as in kCollected + "|2|150.00".
const QString kCollected = QStringLiteral("# of Collected Bills");
const QString kUncollected = QStringLiteral("# of un-collected Bills");
const QString kDue = QStringLiteral("# of un-collected and Due Bills");

} // namespace

// Each test builds its own ClientCreation screen on new fake services and a database in the fakes'
// app folder, and cleanup tears all of it down again.
class TestClientCreation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void layoutAndHeadings();
    void cansaveRefusals_data();
    void cansaveRefusals();
    void acceptedNamesAreStoredAsTyped_data();
    void acceptedNamesAreStoredAsTyped();
    void renameToExistingNameIsAccepted();
    void editSaveKeepsTheTextAsTypedAndTheGrids();
    void secondEditSaveOfTheSameDeskIsStored();
    void tabOrderFollowsTheFields();
    void deleteRules_data();
    void deleteRules();
    void billsStatus_data();
    void billsStatus();
    void maintenanceStatus_data();
    void maintenanceStatus();
    void endOfTableKeepsTheClient_data();
    void endOfTableKeepsTheClient();
    void newClearsTheGridsAndBackRestoresThem();
    void handOverShowsTheClientWithItsGrids();

private:
    ClientCreation *openScreen();
    // Both grids are looked up by object name on the screen under test each time: vsFlexGrid1
    // holds bills by status and vsFlexGrid2 the maintenance status.
    Grid *bills() const { return m_screen->findChild<Grid *>("vsFlexGrid1"); }
    Grid *maintenance() const { return m_screen->findChild<Grid *>("vsFlexGrid2"); }

    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<TestDatabase> m_db;
    // A QPointer turns null if the screen is deleted, and deleting null does nothing, so cleanup
    // works whether or not a test opened the screen.
    QPointer<ClientCreation> m_screen;
};

void TestClientCreation::init()
{
    m_fakes = std::make_unique<FakeServices>();
    m_db = std::make_unique<TestDatabase>(m_fakes->appFolder());
}

void TestClientCreation::cleanup()
{
    // The screen is deleted while its database still exists; the database was made in the fakes'
    // app folder, so it is released before the fakes.
    delete m_screen;
    resetGlobals();
    m_db.reset();
    m_fakes.reset();
}

ClientCreation *TestClientCreation::openScreen()
{
    // Every test adds its records before calling this, and the database is connected before the
    // screen is built, so the screen opens on data already in place.
    m_db->connectShared();
    m_screen = new ClientCreation;
    if (!showActive(m_screen))
        qWarning("window did not become active");
    return m_screen;
}

void TestClientCreation::layoutAndHeadings()
{
    ClientCreation *screen = openScreen();
    QCOMPARE(screen->windowTitle(), QStringLiteral("Client Creation"));
    // Length limits are checked by object name: 200 characters for the company name and 150 for
    // each of the other single-line fields.
    const QList<std::pair<QString, int>> limits{{"TxtCompanyName", 200}, {"TXTContactName", 150},
                                                {"TXTReference", 150},   {"TXTPhone", 150},
                                                {"TXTMobile", 150}};
    for (const auto &[name, limit] : limits)
        QCOMPARE(line(screen, name)->maxLength(), limit);
    // The address is a RecordMemo rather than a line edit, limited to 5000 characters.
    QCOMPARE(screen->findChild<RecordMemo *>("TXTAddress")->maxLength(), 5000);
    for (const char *name : {"TxtCompanyName", "TXTContactName", "TXTReference", "TXTPhone", "TXTMobile"}) {
        bool hasCaption = false;
        // A field counts as captioned when some QLabel names it as its buddy, which gives the
        // caption's mnemonic a field to focus.
        for (QLabel *label : screen->findChildren<QLabel *>())
            hasCaption |= label->buddy() == line(screen, name);
        QVERIFY2(hasCaption, name);
    }
    QCOMPARE(bills()->textMatrix(0, 0), QStringLiteral("Status"));
    QCOMPARE(bills()->textMatrix(0, 1), QStringLiteral("Total Number"));
    QCOMPARE(bills()->textMatrix(0, 2), QStringLiteral("Total Amount"));
    // The 3000-twip width is converted for this grid by its own helper, so the check does not
    // depend on the screen's pixel density.
    QCOMPARE(bills()->columnWidth(0), Grid::twipsToPixels(3000, bills()));
    const QStringList maintenanceHeadings{"Item Category", "Operation Ref. (Inv. Rec.)", "Maint. Type",
                                          "From Date", "To Date"};
    for (int c = 0; c < maintenanceHeadings.size(); ++c)
        QCOMPARE(maintenance()->textMatrix(0, c), maintenanceHeadings.at(c));
    QCOMPARE(bills()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(maintenance()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // With no clients stored, the bills grid holds only its heading row.
    QCOMPARE(bills()->rows(), 1);
}

void TestClientCreation::cansaveRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty name") << "" << "Invalid Client Name";
    QTest::newRow("blanks only") << "   " << "Invalid Client Name";
    // The fixture holds Acme and ONeil: the duplicate check ignores letter case, and O'Neil
    // matches ONeil because apostrophes are left out of the comparison.
    QTest::newRow("existing name in other case") << "ACME" << "Company Name Already Exists";
    QTest::newRow("existing name once its apostrophes are gone") << "O'Neil" << "Company Name Already Exists";
}

void TestClientCreation::cansaveRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    m_db->addClient(QStringLiteral("Acme"));
    m_db->addClient(QStringLiteral("ONeil"));
    ClientCreation *screen = openScreen();
    // The first Addbtn starts a new record; the second, by then captioned &Save, tries to store
    // it.
    run(screen, {"Addbtn", "type:TxtCompanyName=" + name, "Addbtn"});

    QCOMPARE(m_fakes->messages.texts(), QStringList{message});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
    // After a refusal, focus goes back to the company name, the screen stays in adding mode, and
    // the table still holds only the two fixture clients.
    QCOMPARE(QApplication::focusWidget(), line(screen, "TxtCompanyName"));
    QCOMPARE(button(screen, "Addbtn")->text(), QStringLiteral("&Save"));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM Clients").toInt(), 2);
}

void TestClientCreation::acceptedNamesAreStoredAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // Apostrophes are dropped only for the duplicate check, so the stored name keeps them; blanks
    // around the name are trimmed.
    QTest::newRow("apostrophe kept") << "O'Hara Ltd" << "O'Hara Ltd";
    QTest::newRow("trimmed") << "  Zeta  " << "Zeta";
}

void TestClientCreation::acceptedNamesAreStoredAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    m_db->addClient(QStringLiteral("Acme"));
    ClientCreation *screen = openScreen();
    // The phone field takes any text, and the address memo keeps its line break.
    run(screen, {"Addbtn", "type:TxtCompanyName=" + typed, "type:TXTPhone=+41 (0)44 no filter",
                 "type:TXTAddress=Street 1\nTown", "Addbtn"});

    QVERIFY(m_fakes->messages.shown.isEmpty());
    // The client just added is the one with the highest id.
    const QString last = QStringLiteral(" FROM Clients WHERE id = (SELECT max(id) FROM Clients)");
    QCOMPARE(m_db->scalar("SELECT CompanyName" + last).toString(), stored);
    QCOMPARE(m_db->scalar("SELECT Phone" + last).toString(), QStringLiteral("+41 (0)44 no filter"));
    QCOMPARE(m_db->scalar("SELECT Address" + last).toString(), QStringLiteral("Street 1\nTown"));
    // The expected creation date is a fixed day; the tests get their dates from the fakes' clock.
    QCOMPARE(m_db->scalar("SELECT CreationDate" + last).toString(), QStringLiteral("2026-12-13"));
    // After the save the field shows the trimmed name and the buttons return to their browsing
    // captions.
    QCOMPARE(text(screen, "TxtCompanyName"), stored);
    QCOMPARE(ScreenHarness::captions(screen), QStringLiteral("&New|&Edit|&Delete|<<|<|>|>>|E&xit"));
}

void TestClientCreation::renameToExistingNameIsAccepted()
{
    m_db->addClient(QStringLiteral("Acme"));
    const int other = m_db->addClient(QStringLiteral("Other"));
    ClientCreation *screen = openScreen();
    // Bottombtn moves to the last client, Other, which is renamed to Acme; editing skips the
    // duplicate check, so two clients end up named Acme.
    run(screen, {"Bottombtn", "Editbtn", "type:TxtCompanyName=Acme", "Editbtn"});
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(m_db->scalar("SELECT CompanyName FROM Clients WHERE id = ?", {other}).toString(), QStringLiteral("Acme"));
}

void TestClientCreation::editSaveKeepsTheTextAsTypedAndTheGrids()
{
    const int client = m_db->addClient(QStringLiteral("Acme"));
    const int operation = m_db->addOperation(client, m_db->addItem(QStringLiteral("Pump")));
    ClientCreation *screen = openScreen();
    QCOMPARE(bills()->rows(), 1);
    // A bill added meanwhile shows only once the client is shown again.
    m_db->addBill(operation, 1, 2, 10, QDate(2026, 1, 1));
    // The stored values are trimmed, while the fields keep showing the text as typed, blanks
    // included.
    run(screen, {"Editbtn", "type:TxtCompanyName=  Acme AG ", "type:TXTContactName= Jo ", "Editbtn"});

    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(ScreenHarness::captions(screen), QStringLiteral("&New|&Edit|&Delete|<<|<|>|>>|E&xit"));
    QCOMPARE(m_db->scalar("SELECT CompanyName FROM Clients WHERE id = ?", {client}).toString(), QStringLiteral("Acme AG"));
    QCOMPARE(m_db->scalar("SELECT ContactName FROM Clients WHERE id = ?", {client}).toString(), QStringLiteral("Jo"));
    QCOMPARE(text(screen, "TxtCompanyName"), QStringLiteral("  Acme AG "));
    QCOMPARE(text(screen, "TXTContactName"), QStringLiteral(" Jo "));
    // The save does not redraw the status grids, so the heading row is still the only row.
    QCOMPARE(bills()->rows(), 1);
    QVERIFY(!editable(line(screen, "TxtCompanyName")));
}

// A desk's own save is what the next save of the row compares with, not what the
// row held when it was first shown.
void TestClientCreation::secondEditSaveOfTheSameDeskIsStored()
{
    const int client = m_db->addClient(QStringLiteral("Acme"));
    ClientCreation *screen = openScreen();
    run(screen, {"Editbtn", "type:TXTContactName=Jo", "Editbtn"});
    run(screen, {"Editbtn", "type:TXTContactName=Ann", "Editbtn"});

    QVERIFY(m_fakes->messages.shown.isEmpty());
    // Ann is stored only if the second save compares against the row as the first save left it.
    QCOMPARE(m_db->scalar("SELECT ContactName FROM Clients WHERE id = ?", {client}).toString(), QStringLiteral("Ann"));
}

// Tab walks the fields, then each status grid once (arrows move inside a grid),
// then the buttons.
void TestClientCreation::tabOrderFollowsTheFields()
{
    const int client = m_db->addClient(QStringLiteral("Acme"));
    const int item = m_db->addItem(QStringLiteral("Pump"));
    for (int i = 0; i < 2; ++i) {
        // Two operations, each with a collected bill, an un-collected bill and a maintenance line,
        // give the bills grid several rows that Tab could step through.
        const int operation = m_db->addOperation(client, item);
        m_db->addBill(operation, 1, 2, 10, QDate(2026, 1, 1));
        m_db->addBill(operation, 2, 1, 10, QDate(2027, 1, 1));
        m_db->addMaintenance(operation, 1, 1, 5, QDate(2026, 1, 1), QDate(2026, 12, 31));
    }
    ClientCreation *screen = openScreen();
    run(screen, {"Editbtn"});
    // More rows than the heading plus one, so a Tab that moved from row to row would show up as
    // repeated grid names in the visited list.
    QVERIFY(bills()->rows() > 2);
    line(screen, "TxtCompanyName")->setFocus(Qt::OtherFocusReason);
    QStringList visited;
    // Eight Tabs from the company name: five more fields, each grid once, then the first button.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"TXTContactName", "TXTReference", "TXTPhone", "TXTMobile", "TXTAddress",
                                   "vsFlexGrid1", "vsFlexGrid2", "Editbtn"}));
}

void TestClientCreation::deleteRules_data()
{
    QTest::addColumn<bool>("hasOperation");
    QTest::addColumn<QString>("message");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<bool>("deleted");

    // Middle is reached from First with NextBtn; with an operation it is kept after a critical
    // box, and without one a question is asked and the client is deleted.
    QTest::newRow("client with an operation is kept")
        << true << "Item Cannot be deleted, because there are records related to it!!" << MsgIcon::Critical << false;
    QTest::newRow("client without operations: asked, then deleted")
        << false << "Do You Really Want to Delete This Record?" << MsgIcon::Question << true;
}

void TestClientCreation::deleteRules()
{
    QFETCH(bool, hasOperation);
    QFETCH(QString, message);
    QFETCH(MsgIcon, icon);
    QFETCH(bool, deleted);

    m_db->addClient(QStringLiteral("First"));
    const int client = m_db->addClient(QStringLiteral("Middle"));
    m_db->addClient(QStringLiteral("Last"));
    if (hasOperation)
        m_db->addOperation(client, m_db->addItem(QStringLiteral("Pump")));
    ClientCreation *screen = openScreen();
    run(screen, {"NextBtn", "DeleteBtn"});

    QCOMPARE(m_fakes->messages.texts(), QStringList{message});
    QCOMPARE(m_fakes->messages.last().icon, icon);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM Clients WHERE id = ?", {client}).toInt(), deleted ? 0 : 1);
    // After a delete the fields are empty, yet the next NextBtn still lands on Last, so the
    // position in the table survives the delete.
    QCOMPARE(text(screen, "TxtCompanyName"), deleted ? QString() : QStringLiteral("Middle"));
    run(screen, {"NextBtn"});
    QCOMPARE(text(screen, "TxtCompanyName"), QStringLiteral("Last"));
}

void TestClientCreation::billsStatus_data()
{
    // Bills as "operation:status:amount:days from today"; status "-" is none.
    QTest::addColumn<QStringList>("billsGiven");
    QTest::addColumn<QStringList>("rows");

    // Each status row sums its bills' amounts and shows the total with two decimals: 100 + 50
    // gives 150.00.
    QTest::newRow("two collected bills: count and sum")
        << QStringList{"1:2:100:5", "1:2:50:-5"} << QStringList{kCollected + "|2|150.00"};
    QTest::newRow("un-collected due today counts as due")
        << QStringList{"1:1:40:0"} << QStringList{kUncollected + "|1|40.00", kDue + "|1|40.00"};
    // This row counts bills due today or later; an overdue bill shows only as un-collected.
    QTest::newRow("un-collected overdue is not in the due row")
        << QStringList{"1:1:40:-1"} << QStringList{kUncollected + "|1|40.00"};
    QTest::newRow("un-collected due later is in the due row")
        << QStringList{"1:1:40:1"} << QStringList{kUncollected + "|1|40.00", kDue + "|1|40.00"};
    QTest::newRow("un-collected without a due date is not due")
        << QStringList{"1:1:40:none"} << QStringList{kUncollected + "|1|40.00"};
    // A bill with a null status belongs to no row, so the grid has no rows at all.
    QTest::newRow("bill without status counts nowhere") << QStringList{"1:-:40:0"} << QStringList{};
    // The two amounts, 0.1 and 0.2, must add up to exactly 0.30 in the shown total.
    QTest::newRow("cents stay exact")
        << QStringList{"1:2:0.1:1", "1:2:0.2:1"} << QStringList{kCollected + "|2|0.30"};
    // Operation 1 has a collected 10 and an un-collected 20 due tomorrow, giving three rows;
    // operation 2's un-collected 40 is three days overdue, so it has no due row; operation 3 has
    // only a collected row.
    QTest::newRow("rows per operation, titles repeated")
        << QStringList{"1:2:10:1", "1:1:20:1", "2:2:30:1", "2:1:40:-3", "3:2:5:1"}
        << QStringList{kCollected + "|1|10.00", kUncollected + "|1|20.00", kDue + "|1|20.00", "--",
                       kCollected + "|1|30.00", kUncollected + "|1|40.00", "--", kCollected + "|1|5.00"};
    // Fixture number 9 is created for the other client, so its bill must not reach Acme's grid.
    QTest::newRow("other client's bills are not shown")
        << QStringList{"9:2:100:1"} << QStringList{};
}

void TestClientCreation::billsStatus()
{
    QFETCH(QStringList, billsGiven);
    QFETCH(QStringList, rows);

    const int client = m_db->addClient(QStringLiteral("Acme"));
    const int other = m_db->addClient(QStringLiteral("Other"));
    const int item = m_db->addItem(QStringLiteral("Pump"));
    QMap<int, int> operations;  // fixture number -> operation id
    // Bill line numbers start at 1 for each operation and go up by one with each further bill of
    // that operation.
    QMap<int, int> lines;
    const QDate today = m_fakes->clock.date;
    for (const QString &bill : billsGiven) {
        const QStringList parts = bill.split(u':');
        const int number = parts.at(0).toInt();
        if (!operations.contains(number))
            operations[number] = m_db->addOperation(number == 9 ? other : client, item);
        // A "-" stores a null status and "none" a null due date; any other day count is an offset
        // from the fakes' clock date.
        const QVariant status = parts.at(1) == u"-" ? QVariant() : QVariant(parts.at(1).toInt());
        const QDate due = parts.at(3) == u"none" ? QDate() : today.addDays(parts.at(3).toInt());
        m_db->addBill(operations[number], ++lines[number], status, parts.at(2).toDouble(), due);
    }
    // The screen opens on Acme, the first client added, so only Acme's operations are expected in
    // the grid.
    openScreen();

    // Rows come by operation ("--" separates operations); within one operation
    // their order is not fixed.
    const QStringList shown = gridRows(bills());
    qsizetype at = 0;
    // Expected rows are split into groups at each "--"; each group is compared, sorted, with the
    // same number of shown rows at the running offset, so groups of 3, 2 and 1 rows take shown
    // rows 0-2, 3-4 and 5.
    for (const QString &group : rows.join(u'\n').split(QStringLiteral("\n--\n"), Qt::SkipEmptyParts)) {
        QStringList expected = group.split(u'\n');
        QStringList actual = shown.mid(at, expected.size());
        at += expected.size();
        expected.sort();
        actual.sort();
        QCOMPARE(actual, expected);
    }
    // The offset must reach the end of the shown rows, so any extra row fails the test.
    QCOMPARE(shown.size(), at);
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestClientCreation::maintenanceStatus_data()
{
    // Lines as "line:type", type "-" none; all run 01-01-2026 to 31-12-2026 plus the line number in days.
    QTest::addColumn<QStringList>("linesGiven");
    QTest::addColumn<bool>("itemExists");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("only the latest line of an operation")
        << QStringList{"1:1", "2:2", "3:1"} << true
        << QStringList{"Pump|INV7 - REC7|Under Guarantee|04-01-2026|03-01-2027"};
    QTest::newRow("latest line with a type not in the table: no row")
        << QStringList{"1:1", "2:99"} << true << QStringList{};
    QTest::newRow("latest line without a type: no row")
        << QStringList{"1:2", "2:-"} << true << QStringList{};
    QTest::newRow("operation whose item is gone: empty category and reference")
        << QStringList{"1:2"} << false
        << QStringList{"||Maintenance Contract|02-01-2026|01-01-2027"};
    QTest::newRow("no maintenance lines") << QStringList{} << true << QStringList{};
}

void TestClientCreation::maintenanceStatus()
{
    QFETCH(QStringList, linesGiven);
    QFETCH(bool, itemExists);
    QFETCH(QStringList, rows);

    const int client = m_db->addClient(QStringLiteral("Acme"));
    // When itemExists is false, the operation points at item id 999, which no fixture adds.
    const int item = itemExists ? m_db->addItem(QStringLiteral("Pump")) : 999;
    // The reference column joins the invoice and receipt numbers given here as "INV7 - REC7".
    const int operation = m_db->addOperation(client, item, 10, QStringLiteral("INV7"), QStringLiteral("REC7"));
    for (const QString &given : linesGiven) {
        const int lineNumber = given.section(u':', 0, 0).toInt();
        const QString type = given.section(u':', 1, 1);
        m_db->addMaintenance(operation, lineNumber, type == u"-" ? QVariant() : QVariant(type.toInt()), 5,
                             QDate(2026, 1, 1).addDays(lineNumber), QDate(2026, 12, 31).addDays(lineNumber));
    }
    openScreen();
    QCOMPARE(gridRows(maintenance()), rows);
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestClientCreation::endOfTableKeepsTheClient_data()
{
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QString>("shownAfterMove");
    QTest::addColumn<int>("billRows");

    QTest::newRow("plain name: same client with its grids") << "Zeta" << "Zeta" << 1;
    QTest::newRow("name with apostrophe: same client") << "Zed's" << "Zed's" << 1;
    // Because the first client is also named Acme, only the id check below tells the two clients
    // apart.
    QTest::newRow("name shared with the first client: still the last") << "Acme" << "Acme" << 1;
}

void TestClientCreation::endOfTableKeepsTheClient()
{
    QFETCH(QString, lastName);
    QFETCH(QString, shownAfterMove);
    QFETCH(int, billRows);

    m_db->addClient(QStringLiteral("Acme"));
    const int last = m_db->addClient(lastName);
    m_db->addBill(m_db->addOperation(last, m_db->addItem(QStringLiteral("Pump"))), 1, 2, 10, QDate(2026, 1, 1));
    ClientCreation *screen = openScreen();
    run(screen, {"Bottombtn"});
    // gridRows leaves out the heading, so 1 is the single collected-bill row.
    QCOMPARE(gridRows(bills()).size(), billRows);
    run(screen, {"NextBtn"});
    QCOMPARE(text(screen, "TxtCompanyName"), shownAfterMove);
    QCOMPARE(gridRows(bills()).size(), billRows);
    QCOMPARE(screen->currentId(), QString::number(last));
    // Moving past the end does not put the fields into editing.
    QVERIFY(!editable(line(screen, "TxtCompanyName")));
}

void TestClientCreation::newClearsTheGridsAndBackRestoresThem()
{
    const int client = m_db->addClient(QStringLiteral("Acme"));
    const int operation = m_db->addOperation(client, m_db->addItem(QStringLiteral("Pump")));
    m_db->addBill(operation, 1, 2, 10, QDate(2026, 1, 1));
    m_db->addMaintenance(operation, 1, 1, 5, QDate(2026, 1, 1), QDate(2026, 12, 31));
    ClientCreation *screen = openScreen();
    QCOMPARE(bills()->rows(), 2);
    QCOMPARE(maintenance()->rows(), 2);

    // Starting a new record empties both grids down to their heading rows; Exitbtn while adding
    // goes back to Acme, refills them, and stores nothing.
    run(screen, {"Addbtn", "type:TxtCompanyName=New one"});
    QCOMPARE(bills()->rows(), 1);
    QCOMPARE(maintenance()->rows(), 1);
    run(screen, {"Exitbtn"});
    QCOMPARE(text(screen, "TxtCompanyName"), QStringLiteral("Acme"));
    QCOMPARE(bills()->rows(), 2);
    QCOMPARE(maintenance()->rows(), 2);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM Clients").toInt(), 1);
}

void TestClientCreation::handOverShowsTheClientWithItsGrids()
{
    m_db->addClient(QStringLiteral("Acme"));
    const int chosen = m_db->addClient(QStringLiteral("Chosen"));
    m_db->addBill(m_db->addOperation(chosen, m_db->addItem(QStringLiteral("Pump"))), 1, 1, 25, QDate(2027, 1, 1));
    m_db->connectShared();
    m_screen = new ClientCreation;
    // openOnRecord gets the client's id and name before the screen is shown, so it opens on Chosen
    // instead of the first client.
    m_screen->openOnRecord(QString::number(chosen), QStringLiteral("Chosen"));
    QVERIFY(showActive(m_screen));
    QCOMPARE(text(m_screen, "TxtCompanyName"), QStringLiteral("Chosen"));
    // The single bill is un-collected and its due date is not before the clock's date, so it
    // counts in both the un-collected row and the due row.
    QCOMPARE(gridRows(bills()), (QStringList{kUncollected + "|1|25.00", kDue + "|1|25.00"}));
}

QTEST_MAIN(TestClientCreation)
#include "tst_clientcreation.moc"
