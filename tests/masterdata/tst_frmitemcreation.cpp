// Item and spare-part categories: what the category screen adds to the pattern.

#include "masterdata/frmitemcreation.h"
#include "support/screenharness.h"

#include <QClipboard>
#include <QLabel>
#include <QPointer>

using namespace ScreenHarness;

// Each slot runs on a fresh TestDatabase and FakeServices made in init and dropped in cleanup, so
// rows added by one test do not carry into the next; a test seeds its rows first and then calls
// openScreen, because the screen already shows the first row when openScreen returns.
class TestFrmItemCreation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void cansaveRefusals_data();
    void cansaveRefusals();
    void savedNewCategory_data();
    void savedNewCategory();
    void storedNullPriceShowsZero();
    void renameToNameInUseIsAccepted();
    void deleteRules_data();
    void deleteRules();
    void deleteAnsweredNoKeepsTheRow();
    void sparePartsFlagOnEdit_data();
    void sparePartsFlagOnEdit();
    void labelsAndLimits();

private:
    FrmItemCreation *openScreen();

    // Records every message box the screen shows, holds queued answers to its questions, and
    // provides the folder the database is created in.
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<TestDatabase> m_db;
    // A QPointer, so the delete in cleanup does nothing once the screen has been destroyed or was
    // never opened.
    QPointer<FrmItemCreation> m_screen;
};

void TestFrmItemCreation::init()
{
    // The fakes come first because the database is created inside their app folder.
    m_fakes = std::make_unique<FakeServices>();
    m_db = std::make_unique<TestDatabase>(m_fakes->appFolder());
}

void TestFrmItemCreation::cleanup()
{
    // Teardown runs in the reverse order of setup: the screen goes before the database it reads,
    // the globals are reset, and the fakes that own the folder go last.
    delete m_screen;
    resetGlobals();
    m_db.reset();
    m_fakes.reset();
}

FrmItemCreation *TestFrmItemCreation::openScreen()
{
    // The connection is made before the screen exists, so the screen can read its first row as it
    // opens.
    m_db->connectShared();
    m_screen = new FrmItemCreation;
    // A window that fails to activate only warns; tests that check the focused widget then fail on
    // that comparison instead.
    if (!showActive(m_screen))
        qWarning("window did not become active");
    return m_screen;
}

void TestFrmItemCreation::cansaveRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    QTest::newRow("empty name") << "" << "5" << "Invalid Item Category Name" << "TXTItemName";
    QTest::newRow("name of blanks only") << "   " << "5" << "Invalid Item Category Name" << "TXTItemName";
    const QString price = QStringLiteral("Invalid Price\rType an amount such as 1234.56, 1,234.56 or -12.50, "
                                         "up to 9999999999.99 either way.");
    QTest::newRow("letters as price") << "Pump" << "abc" << price << "TxtPrice";
    QTest::newRow("comma as decimal separator") << "Pump" << "12,5" << price << "TxtPrice";
    QTest::newRow("comma before two decimals") << "Pump" << "12,50" << price << "TxtPrice";
    QTest::newRow("number then currency") << "Pump" << "12.5 EUR" << price << "TxtPrice";
    // 1e308 and 12,5 are numbers to a general parser, yet the screen must refuse them, while
    // 1,234.56 in savedNewCategory_data is accepted with the comma read as a group separator.
    QTest::newRow("exponent") << "Pump" << "1e308" << price << "TxtPrice";
    QTest::newRow("price too large for the column") << "Pump" << "99999999999999999999" << price << "TxtPrice";
    // 10000000000 has eleven integer digits, one more than the ten that 9999999999.99 allows.
    QTest::newRow("one digit too many for the column") << "Pump" << "10000000000" << price << "TxtPrice";
    // The duplicate rows leave the price empty, which on its own saves as 0, so only the name
    // check can cause the refusal.
    QTest::newRow("existing name in other case")
        << "alpha" << "" << "Item Name Already Exisits" << "TXTItemName";
    // This matches Alpha only after the apostrophe is removed and the blanks are trimmed, so both
    // steps must happen before the lookup.
    QTest::newRow("existing name with apostrophes and blanks")
        << "  Al'pha " << "" << "Item Name Already Exisits" << "TXTItemName";
    // ärger is checked against the stored ÄRGER, so the comparison must fold case for non-ASCII
    // letters too.
    QTest::newRow("existing name in other case beyond ASCII")
        << "ärger" << "" << "Item Name Already Exisits" << "TXTItemName";
}

void TestFrmItemCreation::cansaveRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    // Two rows exist before the screen opens, so a count still at 2 shows nothing was inserted.
    m_db->addItem(QStringLiteral("Alpha"));
    m_db->addItem(QStringLiteral("ÄRGER"));
    FrmItemCreation *screen = openScreen();
    // The first Addbtn press starts a new record; the second tries to save it.
    run(screen, {"Addbtn", "type:TXTItemName=" + name, "type:TxtPrice=" + price, "Addbtn"});

    QCOMPARE(m_fakes->messages.shown.size(), 1);
    QCOMPARE(m_fakes->messages.last().text, message);
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // A caption still reading &Save shows the screen stayed in add mode after the refusal.
    QCOMPARE(button(screen, "Addbtn")->text(), QStringLiteral("&Save"));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM item").toInt(), 2);
}

void TestFrmItemCreation::savedNewCategory_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("spareParts");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<double>("storedPrice");
    QTest::addColumn<QString>("priceShown");

    // priceShown is what the price box reads after the save: two decimals and no group separator.
    QTest::newRow("price 12.5 shown with two decimals") << "Pump" << "12.5" << false << "Pump" << 12.5 << "12.50";
    QTest::newRow("empty price saves 0") << "Pump" << "" << false << "Pump" << 0.0 << "0.00";
    QTest::newRow("apostrophes kept in the name") << "O'Hara valve" << "3" << true << "O'Hara valve" << 3.0 << "3.00";
    QTest::newRow("spare-part category") << "Filter" << " 7 " << true << "Filter" << 7.0 << "7.00";
    // As doubles, 1.005, 0.145 and 10.075 sit just below their half cent, so rounding the double
    // would give 1.00, 0.14 and 10.07; these rows require the half to round up.
    QTest::newRow("half a cent rounds up: 1.005") << "Pump" << "1.005" << false << "Pump" << 1.01 << "1.01";
    QTest::newRow("half a cent rounds up: 0.145") << "Pump" << "0.145" << false << "Pump" << 0.15 << "0.15";
    QTest::newRow("half a cent rounds up: 10.075") << "Pump" << "10.075" << false << "Pump" << 10.08 << "10.08";
    // The comma is read as a group separator and does not appear in what the box shows afterwards.
    QTest::newRow("group separators") << "Pump" << "1,234.56" << false << "Pump" << 1234.56 << "1234.56";
    QTest::newRow("largest the column holds")
        << "Pump" << "9999999999.99" << false << "Pump" << 9999999999.99 << "9999999999.99";
}

void TestFrmItemCreation::savedNewCategory()
{
    QFETCH(QString, name);
    QFETCH(QString, price);
    QFETCH(bool, spareParts);
    QFETCH(QString, storedName);
    QFETCH(double, storedPrice);
    QFETCH(QString, priceShown);

    m_db->addItem(QStringLiteral("Alpha"));
    FrmItemCreation *screen = openScreen();
    // The description is typed with blanks around it and a newline inside; it is expected to be
    // stored trimmed, with the inner newline kept.
    QStringList steps{"Addbtn", "type:TXTItemName=" + name, "type:TxtPrice=" + price,
                      "type:TxtDescription=  two\nlines  "};
    // The check box starts cleared on a new record, so one toggle makes a spare-part category.
    if (spareParts)
        steps << "toggle:chkSpareParts";
    steps << "Addbtn";
    run(screen, steps);

    QVERIFY2(m_fakes->messages.shown.isEmpty(), qPrintable(m_fakes->messages.texts().join(u'/')));
    // A return to the browse captions means the save finished and add mode ended.
    QCOMPARE(ScreenHarness::captions(screen), QStringLiteral("&New|&Edit|&Delete|<<|<|>|>>|E&xit"));
    const QString last = QStringLiteral(" FROM item WHERE id = (SELECT max(id) FROM item)");
    QCOMPARE(m_db->scalar("SELECT ItemName" + last).toString(), storedName);
    QCOMPARE(m_db->scalar("SELECT Price" + last).toDouble(), storedPrice);
    QCOMPARE(m_db->scalar("SELECT SpareParts" + last).toInt(), spareParts ? 1 : 0);
    QCOMPARE(m_db->scalar("SELECT Description" + last).toString(), QStringLiteral("two\nlines"));
    QCOMPARE(m_db->scalar("SELECT CreationDate" + last).toString(), QStringLiteral("2026-12-13"));
    // The boxes are reloaded from the stored row, so a typed 12.5 comes back as 12.50.
    QCOMPARE(text(screen, "TxtPrice"), priceShown);
    QCOMPARE(text(screen, "TXTItemName"), storedName);
    QCOMPARE(screen->findChild<QCheckBox *>("chkSpareParts")->isChecked(), spareParts);
}

void TestFrmItemCreation::storedNullPriceShowsZero()
{
    const int id = m_db->addItem(QStringLiteral("Alpha"));
    m_db->exec(QStringLiteral("UPDATE item SET Price = NULL WHERE id = ?"), {id});
    FrmItemCreation *screen = openScreen();
    // A NULL price loads as a bare 0, unlike a saved zero, which is shown as 0.00.
    QCOMPARE(text(screen, "TxtPrice"), QStringLiteral("0"));
}

void TestFrmItemCreation::renameToNameInUseIsAccepted()
{
    m_db->addItem(QStringLiteral("Alpha"));
    const int beta = m_db->addItem(QStringLiteral("Beta"));
    FrmItemCreation *screen = openScreen();
    // NextBtn moves from Alpha to Beta. ALPHA differs from Alpha only in case, which the add check
    // refuses, but on edit it saves without a message.
    run(screen, {"NextBtn", "Editbtn", "type:TXTItemName=ALPHA", "Editbtn"});
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(m_db->scalar("SELECT ItemName FROM item WHERE id = ?", {beta}).toString(), QStringLiteral("ALPHA"));
}

void TestFrmItemCreation::deleteRules_data()
{
    QTest::addColumn<bool>("usedByOperation");
    QTest::addColumn<bool>("usedBySparePart");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");

    // Each kind of reference found produces this same text once.
    const QString related = QStringLiteral("Item Cannot be deleted, because there are records related to it!!");
    const QString question = QStringLiteral("Do You Really Want to Delete This Record?");
    QTest::newRow("unused: asked, then deleted") << false << false << QStringList{question} << true;
    QTest::newRow("sold in an operation") << true << false << QStringList{related} << false;
    QTest::newRow("used as a spare part") << false << true << QStringList{related} << false;
    // When any reference exists no question is asked, so the icon and buttons of the first message
    // tell the two outcomes apart.
    QTest::newRow("both: the message twice, no question")
        << true << true << QStringList{related, related} << false;
}

void TestFrmItemCreation::deleteRules()
{
    QFETCH(bool, usedByOperation);
    QFETCH(bool, usedBySparePart);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);

    const int item = m_db->addItem(QStringLiteral("Pump"));
    // The second item gives the spare-part case an operation of its own, so Pump is referenced
    // only as the part.
    const int other = m_db->addItem(QStringLiteral("Other"));
    const int client = m_db->addClient(QStringLiteral("Acme"));
    if (usedByOperation)
        m_db->addOperation(client, item);
    if (usedBySparePart)
        m_db->addSparePart(m_db->addOperation(client, other), 1, 1, item, 5);
    FrmItemCreation *screen = openScreen();
    // No answer is queued, yet the unused row is deleted, so here the question counts as
    // confirmed; deleteAnsweredNoKeepsTheRow queues No for the opposite case.
    run(screen, {"DeleteBtn"});

    QCOMPARE(m_fakes->messages.texts(), messages);
    const RecordedMessage &first = m_fakes->messages.shown.first();
    QCOMPARE(first.icon, deleted ? MsgIcon::Question : MsgIcon::Critical);
    QCOMPARE(first.buttons, deleted ? MsgButtons::YesNo : MsgButtons::Ok);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM item WHERE id = ?", {item}).toInt(), deleted ? 0 : 1);
    // After a delete the fields are cleared instead of showing the remaining Other row.
    QCOMPARE(text(screen, "TXTItemName"), deleted ? QString() : QStringLiteral("Pump"));
}

void TestFrmItemCreation::deleteAnsweredNoKeepsTheRow()
{
    m_db->addItem(QStringLiteral("Pump"));
    FrmItemCreation *screen = openScreen();
    m_fakes->messages.answers << MsgAnswer::No;
    run(screen, {"DeleteBtn"});
    // No must also be the default button of the delete question.
    QCOMPARE(m_fakes->messages.last().defaultAnswer, MsgAnswer::No);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM item").toInt(), 1);
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Pump"));
}

void TestFrmItemCreation::sparePartsFlagOnEdit_data()
{
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<int>("storedFlag");

    QTest::addColumn<QString>("price");
    QTest::addColumn<double>("storedPrice");
    QTest::addColumn<QString>("priceShown");

    // Because an operation uses the part, clearing the box has no effect and 1 stays stored.
    QTest::newRow("in use: the stored kind stays") << true << 1 << "9" << 9.0 << "9.00";
    QTest::newRow("unused: the flag follows the box") << false << 0 << "9" << 9.0 << "9.00";
    // A price cleared on edit stores 0 and shows 0.00, not the bare 0 that a loaded NULL gives.
    QTest::newRow("cleared price: 0 stored and shown") << false << 0 << "" << 0.0 << "0.00";
}

// After the save the screen shows what was stored, not what was typed.
void TestFrmItemCreation::sparePartsFlagOnEdit()
{
    QFETCH(bool, inUse);
    QFETCH(int, storedFlag);
    QFETCH(QString, price);
    QFETCH(double, storedPrice);
    QFETCH(QString, priceShown);

    // The second argument creates Filter as a spare-part category, so the box starts checked.
    const int part = m_db->addItem(QStringLiteral("Filter"), true);
    if (inUse) {
        const int item = m_db->addItem(QStringLiteral("Pump"));
        const int operation = m_db->addOperation(m_db->addClient(QStringLiteral("Acme")), item);
        // Filter becomes a spare part in Pump's operation, which is what puts it in use.
        m_db->addSparePart(operation, 1, 1, part, 5);
    }
    FrmItemCreation *screen = openScreen();
    QVERIFY(screen->findChild<QCheckBox *>("chkSpareParts")->isChecked());
    // The toggle clears the box before the edit is saved.
    run(screen, {"Editbtn", "toggle:chkSpareParts", "type:TxtPrice=" + price, "Editbtn"});

    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(m_db->scalar("SELECT SpareParts FROM item WHERE id = ?", {part}).toInt(), storedFlag);
    QCOMPARE(m_db->scalar("SELECT Price FROM item WHERE id = ?", {part}).toDouble(), storedPrice);
    QCOMPARE(screen->findChild<QCheckBox *>("chkSpareParts")->isChecked(), storedFlag == 1);
    QCOMPARE(text(screen, "TxtPrice"), priceShown);
    QCOMPARE(ScreenHarness::captions(screen), QStringLiteral("&New|&Edit|&Delete|<<|<|>|>>|E&xit"));
}

void TestFrmItemCreation::labelsAndLimits()
{
    // Set before the screen opens, because the price label takes the currency as its tooltip when
    // it is built.
    Globals().AppCurrency = QStringLiteral("EUR");
    FrmItemCreation *screen = openScreen();
    auto *name = line(screen, "TXTItemName");
    auto *price = line(screen, "TxtPrice");
    QCOMPARE(name->maxLength(), 200);
    QCOMPARE(price->maxLength(), 20);
    QCOMPARE(screen->findChild<RecordMemo *>("TxtDescription")->maxLength(), 5000);
    QLabel *priceLabel = screen->findChild<QLabel *>("lblPrice");
    QCOMPARE(priceLabel->text(), QStringLiteral("Price"));
    QCOMPARE(priceLabel->toolTip(), QStringLiteral("EUR"));
    QCOMPARE(priceLabel->buddy(), price);
    QLabel *nameLabel = screen->findChild<QLabel *>("lblItemName");
    QCOMPARE(nameLabel->text(), QStringLiteral("Name *"));
    QCOMPARE(nameLabel->toolTip(), QStringLiteral("Required field"));
    QCOMPARE(nameLabel->buddy(), name);

    // Pasting one character too many reaches the limit as typing would, without 5,001 key presses.
    run(screen, {"Addbtn"});
    // The Addbtn press above makes the memo editable before anything is pasted.
    auto *description = screen->findChild<RecordMemo *>("TxtDescription");
    QApplication::clipboard()->setText(QString(5001, u'x'));
    QTest::keySequence(description, QKeySequence::Paste);
    QCOMPARE(text(screen, "TxtDescription"), QString(5000, u'x'));
    // At the limit a further key press is dropped, so the text stays at 5,000 characters.
    QTest::keyClick(description, Qt::Key_Y);
    QCOMPARE(text(screen, "TxtDescription"), QString(5000, u'x'));
}

QTEST_MAIN(TestFrmItemCreation)
#include "tst_frmitemcreation.moc"
