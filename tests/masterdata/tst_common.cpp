// The code tables: newest row first, fixed rows 1 and 2, codes in use.

#include "masterdata/common.h"
#include "support/screenharness.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace ScreenHarness;

// Tests of the code-table screen on BStatus and MaintenanceType, each starting with fixed rows 1
// and 2; every test gets new fakes, a new test database and a new screen.
class TestCommon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensOnTheHighestId_data();
    void opensOnTheHighestId();
    void movesAtTheEnds_data();
    void movesAtTheEnds();
    void tableTitle_data();
    void tableTitle();
    void emptyTableHasNoTitle();
    void fixedRowsRefused_data();
    void fixedRowsRefused();
    void deleteRules_data();
    void deleteRules();
    void emptyNameIsRefused_data();
    void emptyNameIsRefused();
    void duplicateNamesAreAccepted();
    void editSavesTheTrimmedName();
    void fieldIsReadOnlyButReachableInBrowse();
    void leavingTheFieldAfterBackShowsTheNamedRow_data();
    void leavingTheFieldAfterBackShowsTheNamedRow();
    void becomingActiveAgainWithNothingShown();
    void becomingTheActiveChildWindowWithNothingShown_data();
    void becomingTheActiveChildWindowWithNothingShown();
    void mainWindowRegainingFocusIsNoNewActivation();
    void rowWithBlankNameCanBeDeleted();
    void hasItsOwnCloseControl();

private:
    common *openScreen(const QString &table);

    // The fakes come first, since the test database is created in their application folder.
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<TestDatabase> m_db;
    // A QPointer, so cleanup's delete does nothing when the screen was already destroyed or never
    // opened.
    QPointer<common> m_screen;
};

void TestCommon::init()
{
    m_fakes = std::make_unique<FakeServices>();
    m_db = std::make_unique<TestDatabase>(m_fakes->appFolder());
}

void TestCommon::cleanup()
{
    // The screen goes first, then globals and the database, and the fakes last, the reverse of the
    // order in which init and the tests create them.
    delete m_screen;
    resetGlobals();
    m_db.reset();
    m_fakes.reset();
}

// Connects the shared database before the screen is built and given its table; a window that fails
// to become active only warns, so later focus checks show the failure.
common *TestCommon::openScreen(const QString &table)
{
    m_db->connectShared();
    m_screen = new common;
    m_screen->setTableName(table);
    if (!showActive(m_screen))
        qWarning("window did not become active");
    return m_screen;
}

void TestCommon::opensOnTheHighestId_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("billing status") << "BStatus";
    QTest::newRow("maintenance type") << "MaintenanceType";
}

void TestCommon::opensOnTheHighestId()
{
    QFETCH(QString, table);
    // The new row takes id 3, the highest, so the screen opens on it.
    m_db->exec(QStringLiteral("INSERT INTO %1 (code) VALUES ('Third')").arg(table));
    const QString first = m_db->scalar(QStringLiteral("SELECT code FROM %1 WHERE id = 1").arg(table)).toString();
    common *screen = openScreen(table);
    QCOMPARE(text(screen, "Text2"), QStringLiteral("Third"));
    QCOMPARE(screen->currentId(), QStringLiteral("3"));
    // << goes to id 1, and < at the lowest id leaves it there.
    run(screen, {"Topbtn"});
    QCOMPARE(text(screen, "Text2"), first);
    QCOMPARE(screen->currentId(), QStringLiteral("1"));
    run(screen, {"Prebtn"});
    QCOMPARE(text(screen, "Text2"), first);
    QCOMPARE(screen->currentId(), QStringLiteral("1"));
}

void TestCommon::movesAtTheEnds_data()
{
    QTest::addColumn<QStringList>("codesAdded");  // ids 3, 4, ...
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("currentId");

    // The fixed rows are 1 and 2, so the added code is id 3: > on it stays, and < goes to 2.
    QTest::newRow("> on the highest id keeps it") << QStringList{"Third"} << QStringList{"NextBtn"} << "Third" << "3";
    QTest::newRow("< moves down from the highest") << QStringList{"Third"} << QStringList{"Prebtn"} << "Collected" << "2";
    // Row 3 repeats the code of row 2, so the row on display must stay id 3 rather than jump to
    // the other row with that code.
    QTest::newRow("> at the end with a shared code: the row on display stays")
        << QStringList{"Collected"} << QStringList{"Bottombtn", "NextBtn"} << "Collected" << "3";
    // An apostrophe in the code must not break the lookup that keeps the row.
    QTest::newRow("> at the end with an apostrophe in the code: the row stays")
        << QStringList{"Client's"} << QStringList{"Bottombtn", "NextBtn"} << "Client's" << "3";
}

void TestCommon::movesAtTheEnds()
{
    QFETCH(QStringList, codesAdded);
    QFETCH(QStringList, steps);
    QFETCH(QString, shown);
    QFETCH(QString, currentId);

    // Values are bound, so codes with an apostrophe go in unchanged.
    for (const QString &code : codesAdded)
        m_db->exec(QStringLiteral("INSERT INTO BStatus (code) VALUES (?)"), {code});
    common *screen = openScreen(QStringLiteral("BStatus"));
    run(screen, steps);
    QCOMPARE(text(screen, "Text2"), shown);
    QCOMPARE(screen->currentId(), currentId);
    // After browsing, the field is never left writable.
    QVERIFY(line(screen, "Text2")->isReadOnly());
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestCommon::tableTitle_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("title");
    QTest::newRow("BStatus") << "BStatus" << "Billing Status";
    QTest::newRow("MaintenanceType") << "MaintenanceType" << "Maintenance Type";
    // Any other table gives no title, and no screen is opened for it.
    QTest::newRow("any other table") << "users" << "";
}

void TestCommon::tableTitle()
{
    QFETCH(QString, table);
    QFETCH(QString, title);
    QCOMPARE(common::TableTitle(table), title);
    if (table == u"users")
        return;
    common *screen = openScreen(table);
    QCOMPARE(screen->windowTitle(), title);
    // The hidden code field holds the table name.
    QCOMPARE(screen->findChild<QLineEdit *>("code")->text(), table);
    QVERIFY(!screen->findChild<QLineEdit *>("code")->isVisible());
}

void TestCommon::emptyTableHasNoTitle()
{
    // With no rows nothing is shown, and the title stays empty too.
    m_db->exec(QStringLiteral("DELETE FROM BStatus"));
    common *screen = openScreen(QStringLiteral("BStatus"));
    QCOMPARE(screen->windowTitle(), QString());
    QCOMPARE(text(screen, "Text2"), QString());
    QVERIFY(m_fakes->messages.shown.isEmpty());
    // Nothing on display: neither edit nor delete has a row to act on.
    run(screen, {"Editbtn", "DeleteBtn"});
    QVERIFY(m_fakes->messages.shown.isEmpty());
    // The edit button keeps its caption, so the screen did not enter edit mode.
    QCOMPARE(button(screen, "Editbtn")->text(), QStringLiteral("&Edit"));
}

void TestCommon::fixedRowsRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("message");

    // With only rows 1 and 2 the screen opens on 2, so Edit or Delete alone acts on row 2, and <<
    // first reaches row 1.
    QTest::newRow("edit status 1") << "BStatus" << QStringList{"Topbtn", "Editbtn"} << "Sorry this record cannot be edited";
    QTest::newRow("edit type 2") << "MaintenanceType" << QStringList{"Editbtn"} << "Sorry this record cannot be edited";
    QTest::newRow("delete status 2") << "BStatus" << QStringList{"DeleteBtn"} << "Sorry this record cannot be deleted";
    QTest::newRow("delete type 1") << "MaintenanceType" << QStringList{"Topbtn", "DeleteBtn"}
                                   << "Sorry this record cannot be deleted";
}

void TestCommon::fixedRowsRefused()
{
    QFETCH(QString, table);
    QFETCH(QStringList, steps);
    QFETCH(QString, message);

    common *screen = openScreen(table);
    run(screen, steps);
    // Exactly one message, with no icon and only OK; the captions are back to browsing and both
    // rows are still present.
    QCOMPARE(m_fakes->messages.texts(), QStringList{message});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
    QCOMPARE(ScreenHarness::captions(screen), QStringLiteral("&New|&Edit|&Delete|<<|<|>|>>|E&xit"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 2);
}

void TestCommon::deleteRules_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("message");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<bool>("deleted");

    // The typographic apostrophe must match the screen's text exactly.
    const QString related =
        QStringLiteral("We cannot delete this record at the moment because it\u2019s related to another record(s)");
    const QString question = QStringLiteral("Do You Really Want to Delete This Record?");
    QTest::newRow("status used by a bill") << "BStatus" << true << related << MsgIcon::Critical << false;
    QTest::newRow("type used by a maintenance line") << "MaintenanceType" << true << related << MsgIcon::Critical << false;
    QTest::newRow("unused status") << "BStatus" << false << question << MsgIcon::Question << true;
    QTest::newRow("unused type") << "MaintenanceType" << false << question << MsgIcon::Question << true;
}

void TestCommon::deleteRules()
{
    QFETCH(QString, table);
    QFETCH(bool, used);
    QFETCH(QString, message);
    QFETCH(MsgIcon, icon);
    QFETCH(bool, deleted);

    m_db->exec(QStringLiteral("INSERT INTO %1 (code) VALUES ('Third')").arg(table));
    if (used) {
        // Only when used: a bill or maintenance line refers to the new row, id 3, through its
        // status or type.
        const int operation = m_db->addOperation(m_db->addClient(QStringLiteral("Acme")),
                                                 m_db->addItem(QStringLiteral("Pump")));
        if (table == u"BStatus")
            m_db->addBill(operation, 1, 3, 10, QDate(2026, 1, 1));
        else
            m_db->addMaintenance(operation, 1, 3, 10, QDate(2026, 1, 1), QDate(2026, 2, 1));
    }
    common *screen = openScreen(table);
    run(screen, {"DeleteBtn"});

    QCOMPARE(m_fakes->messages.texts(), QStringList{message});
    QCOMPARE(m_fakes->messages.last().icon, icon);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id = 3").arg(table)).toInt(), deleted ? 0 : 1);
    // After a delete the field is empty; when the delete is refused the row stays shown.
    QCOMPARE(text(screen, "Text2"), deleted ? QString() : QStringLiteral("Third"));
}

void TestCommon::emptyNameIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    // Blanks count as empty once trimmed.
    QTest::newRow("blanks only") << "   ";
}

void TestCommon::emptyNameIsRefused()
{
    QFETCH(QString, typed);
    common *screen = openScreen(QStringLiteral("BStatus"));
    // The first Addbtn starts adding and the second tries to save.
    run(screen, {"Addbtn", "type:Text2=" + typed, "Addbtn"});
    QCOMPARE(m_fakes->messages.texts(), QStringList{"Invalid Entry"});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
    // After the refusal the focus returns to the name and the button still reads &Save, so the
    // user stays in adding.
    QCOMPARE(QApplication::focusWidget(), line(screen, "Text2"));
    QCOMPARE(button(screen, "Addbtn")->text(), QStringLiteral("&Save"));
}

void TestCommon::duplicateNamesAreAccepted()
{
    common *screen = openScreen(QStringLiteral("BStatus"));
    const QString existing = text(screen, "Text2");
    // An upper-cased copy of the shown name is saved without complaint as a new row, id 3.
    run(screen, {"Addbtn", "type:Text2=" + existing.toUpper(), "Addbtn"});
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(m_db->scalar("SELECT count(*) FROM BStatus WHERE code = ?", {existing}).toInt(), 2);
    QCOMPARE(screen->currentId(), QStringLiteral("3"));
}

void TestCommon::editSavesTheTrimmedName()
{
    m_db->exec(QStringLiteral("INSERT INTO MaintenanceType (code) VALUES ('Third')"));
    common *screen = openScreen(QStringLiteral("MaintenanceType"));
    // Editbtn starts the edit and then saves it; the stored code loses its outer blanks but keeps
    // the apostrophe.
    run(screen, {"Editbtn", "type:Text2=  Rental's ", "Editbtn"});
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(m_db->scalar("SELECT code FROM MaintenanceType WHERE id = 3").toString(), QStringLiteral("Rental's"));
    QCOMPARE(ScreenHarness::captions(screen), QStringLiteral("&New|&Edit|&Delete|<<|<|>|>>|E&xit"));
}

void TestCommon::fieldIsReadOnlyButReachableInBrowse()
{
    common *screen = openScreen(QStringLiteral("BStatus"));
    QLineEdit *name = line(screen, "Text2");
    QVERIFY(name->isEnabled());
    QVERIFY(name->isReadOnly());
    const QString before = name->text();
    // Typing into the read-only field leaves it unchanged, though it stays enabled and so can take
    // focus.
    QTest::keyClicks(name, QStringLiteral("xyz"));
    QCOMPARE(name->text(), before);
    QCOMPARE(name->maxLength(), 100);
    QCOMPARE(screen->findChild<QLabel *>("Label1")->text(), QStringLiteral("Name "));
    QCOMPARE(screen->findChild<QLabel *>("Label1")->buddy(), name);
}

void TestCommon::leavingTheFieldAfterBackShowsTheNamedRow_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("currentId");

    // Lookup ignores case: typing un-collected shows the Un-Collected row, id 1. An unknown name
    // empties the field and leaves id 3 current.
    QTest::newRow("name of another row: that row") << "un-collected" << "Un-Collected" << "1";
    QTest::newRow("unknown name: field emptied") << "Nothing like it" << "" << "3";
}

void TestCommon::leavingTheFieldAfterBackShowsTheNamedRow()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, currentId);

    common *screen = openScreen(QStringLiteral("BStatus"));
    // The screen opens with only rows 1 and 2, and the third row is added afterwards, so Bottombtn
    // must read the table again to reach id 3.
    QCOMPARE(screen->currentId(), QStringLiteral("2"));
    m_db->exec(QStringLiteral("INSERT INTO BStatus (code) VALUES ('Third')"));
    run(screen, {"Bottombtn", "Editbtn"});
    QVERIFY(m_fakes->messages.shown.isEmpty());
    // Exitbtn pressed while editing leaves the field writable, which is the state the lookup on
    // leaving the field is tested in.
    run(screen, {"Exitbtn"});
    QLineEdit *name = line(screen, "Text2");
    QVERIFY(!name->isReadOnly());
    // Typing a name and then tabbing out of the field triggers the lookup by name.
    run(screen, {"type:Text2=" + typed, "tab:Text2"});
    QCOMPARE(name->text(), shown);
    QCOMPARE(screen->currentId(), currentId);
}

void TestCommon::becomingActiveAgainWithNothingShown()
{
    m_db->exec(QStringLiteral("INSERT INTO BStatus (code) VALUES ('Third')"));
    m_db->exec(QStringLiteral("INSERT INTO BStatus (code) VALUES ('Fourth')"));
    common *screen = openScreen(QStringLiteral("BStatus"));
    // Deleting Fourth, the newest row, leaves the field empty.
    run(screen, {"DeleteBtn"});
    QCOMPARE(text(screen, "Text2"), QString());

    QWidget other;
    // Another window takes the activation, so the screen can become active again.
    QVERIFY(showActive(&other));
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    // Activation refills the field with the newest remaining code, Third; QTRY waits because
    // activation arrives through events.
    QTRY_COMPARE(text(screen, "Text2"), QStringLiteral("Third"));
}

void TestCommon::becomingTheActiveChildWindowWithNothingShown_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QString>("saveButton");

    // Only while browsing is the empty field refilled on activation.
    QTest::newRow("browsing after a delete: the newest code") << QStringList{"DeleteBtn"} << "Third" << "";
    // An empty field while adding or editing is the user's typing: filling in the
    // newest code would let Save duplicate or rename it.
    QTest::newRow("adding: stays empty") << QStringList{"Addbtn"} << "" << "Addbtn";
    QTest::newRow("editing with the field cleared: stays empty")
        << QStringList{"Editbtn", "type:Text2="} << "" << "Editbtn";
}

void TestCommon::becomingTheActiveChildWindowWithNothingShown()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, shownAfter);
    QFETCH(QString, saveButton);

    // Four rows, so activation shows Fourth, and after a delete the newest remaining code is
    // Third.
    m_db->exec(QStringLiteral("INSERT INTO BStatus (code) VALUES ('Third')"));
    m_db->exec(QStringLiteral("INSERT INTO BStatus (code) VALUES ('Fourth')"));
    m_db->connectShared();
    QMdiArea area;
    area.resize(900, 600);
    m_screen = new common;
    m_screen->setTableName(QStringLiteral("BStatus"));
    QMdiSubWindow *sub = area.addSubWindow(m_screen);
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    QVERIFY(showActive(&area));
    sub->show();
    other->show();
    // Activating the sub-window first fills the field with the newest code.
    area.setActiveSubWindow(sub);
    QCOMPARE(text(m_screen, "Text2"), QStringLiteral("Fourth"));
    run(m_screen, steps);
    QCOMPARE(text(m_screen, "Text2"), QString());
    const QString captions = ScreenHarness::captions(m_screen);

    // Switching to the other sub-window and back, with waits for the activation events, is what
    // can trigger the refill.
    area.setActiveSubWindow(other);
    QTest::qWait(20);
    QCOMPARE(text(m_screen, "Text2"), QString());
    area.setActiveSubWindow(sub);
    QTest::qWait(20);
    QTRY_COMPARE(text(m_screen, "Text2"), shownAfter);
    // The screen's mode, seen through the captions, must survive the reactivation.
    QCOMPARE(ScreenHarness::captions(m_screen), captions);
    if (saveButton.isEmpty())
        return;
    // Saving the empty field is refused as an invalid entry; the table keeps four rows, and Fourth
    // is neither duplicated nor renamed.
    run(m_screen, {saveButton});
    QCOMPARE(m_fakes->messages.texts(), QStringList{"Invalid Entry"});
    QCOMPARE(m_db->scalar("SELECT count(*) FROM BStatus").toInt(), 4);
    QCOMPARE(m_db->scalar("SELECT code FROM BStatus WHERE id = 4").toString(), QStringLiteral("Fourth"));
}

// A message box or another program taking the focus for a while does not make
// the child window become active again.
void TestCommon::mainWindowRegainingFocusIsNoNewActivation()
{
    m_db->exec(QStringLiteral("INSERT INTO BStatus (code) VALUES ('Third')"));
    m_db->connectShared();
    QMdiArea area;
    area.resize(900, 600);
    m_screen = new common;
    m_screen->setTableName(QStringLiteral("BStatus"));
    QMdiSubWindow *sub = area.addSubWindow(m_screen);
    QVERIFY(showActive(&area));
    sub->show();
    area.setActiveSubWindow(sub);
    QCOMPARE(text(m_screen, "Text2"), QStringLiteral("Third"));
    run(m_screen, {"DeleteBtn"});
    QCOMPARE(text(m_screen, "Text2"), QString());

    QWidget other;
    QVERIFY(showActive(&other));
    // The whole area becomes active again, but its active sub-window stays the screen; that is no
    // new activation, so the field remains empty.
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    QTest::qWait(20);
    QCOMPARE(area.activeSubWindow(), sub);
    QCOMPARE(text(m_screen, "Text2"), QString());
}

// Nothing keeps a code of blanks alive: it can be deleted like any other.
void TestCommon::rowWithBlankNameCanBeDeleted()
{
    // The blank code takes id 3, the highest, so the screen opens on it.
    m_db->exec(QStringLiteral("INSERT INTO BStatus (code) VALUES ('')"));
    common *screen = openScreen(QStringLiteral("BStatus"));
    QCOMPARE(screen->currentId(), QStringLiteral("3"));
    run(screen, {"DeleteBtn"});
    // The usual question is asked, and the row is removed.
    QCOMPARE(m_fakes->messages.texts(), QStringList{"Do You Really Want to Delete This Record?"});
    QCOMPARE(m_db->scalar("SELECT count(*) FROM BStatus WHERE id = 3").toInt(), 0);
}

void TestCommon::hasItsOwnCloseControl()
{
    m_db->connectShared();
    // Built without being shown; only the close control is checked.
    common screen;
    screen.setTableName(QStringLiteral("BStatus"));
    QCOMPARE(screen.hasCloseControl(), true);
}

QTEST_MAIN(TestCommon)
#include "tst_common.moc"
