// The record-navigation pattern, told on the item-category screen.

#include "masterdata/frmitemcreation.h"
#include "core/connection.h"
#include "support/otherwriter.h"
#include "support/screentest.h"

#include <QMdiArea>
#include <QMessageBox>
#include <QTimer>
#include <QMdiSubWindow>

using namespace ScreenHarness;

namespace {
// The expected captions, joined by "|", in the order the harness reports them. In new and edit,
// the first and second buttons turn into Save and the last one into Back.
const QString kBrowse = QStringLiteral("&New|&Edit|&Delete|<<|<|>|>>|E&xit");
const QString kNewState = QStringLiteral("&Save|&Edit|&Delete|<<|<|>|>>|&Back");
const QString kEditState = QStringLiteral("&New|&Save|&Delete|<<|<|>|>>|&Back");
// Object names of all eight buttons; in browse every one of them is enabled.
const QString kAllEnabled = QStringLiteral("Addbtn,Editbtn,DeleteBtn,Topbtn,Prebtn,NextBtn,Bottombtn,Exitbtn");
} // namespace

class TestRecordScreen : public ScreenTest<FrmItemCreation> {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void stateMachine_data();
    void stateMachine();
    void navigation_data();
    void navigation();
    void emptyTable();
    void backAfterNewWithNothingToShow_data();
    void backAfterNewWithNothingToShow();
    void browseFieldsAreReadOnlyNotDisabled();
    void keyOfBlanksOnlyIsRefused_data();
    void keyOfBlanksOnlyIsRefused();
    void deleteQuestionDefaultsToNo();
    void enterOnTheRealDeleteQuestionAnswersNo();
    void editWithNoRowOnDisplayDoesNothing();
    void deleteWithClearedFieldsDoesNothing();
    void backByKeyboardFromTheKeyFieldKeepsTheRow_data();
    void backByKeyboardFromTheKeyFieldKeepsTheRow();
    void exitClosesTheWindow();
    void windowHasNoCloseControl();
    void insideTheMainWindowExitClosesTheChildWindow();
    void failedEditSaveIsRolledBackAndStaysInEdit();
    void editSaveRefusedWhenAnotherDeskChangedTheRow_data();
    void editSaveRefusedWhenAnotherDeskChangedTheRow();
    void saveWaitingForAnotherDeskIsKeptWhenItGivesUp();
    void failedNavigationIsReportedAndKeepsTheRow();
    void failedNewSaveStaysInNewWithTheTypedValues();
    void failedDeleteIsReportedAndKeepsTheRow();
    void handOver_data();
    void handOver();
    void enterMovesOnInSingleLineBoxesOnly();
    void tabOrderFollowsTheFields();

private:
    // Ids returned by addItem, in insertion order, so a data row can name the expected row by its
    // index.
    QList<int> m_ids;
};

void TestRecordScreen::init()
{
    // Each test function and each data row starts from a fresh fixture with no ids recorded.
    openFixture();
    m_ids.clear();
}

void TestRecordScreen::cleanup()
{
    closeFixture();
}

void TestRecordScreen::stateMachine_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("captions");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<bool>("fieldsEditable");
    QTest::addColumn<QString>("nameShown");

    // In new only Save and Back can be pressed; in edit only Save (the Edit button) and Back.
    const QString saveAndBack = QStringLiteral("Addbtn,Exitbtn");
    const QString editAndBack = QStringLiteral("Editbtn,Exitbtn");
    // Steps are button object names to press in order, or "type:Field=text" entries that set a
    // field's text.
    QTest::newRow("window opens in browse") << QStringList{} << kBrowse << kAllEnabled << false << "Alpha";
    QTest::newRow("New: fields cleared and editable")
        << QStringList{"Addbtn"} << kNewState << saveAndBack << true << "";
    // Saving with an empty name is refused, so the screen stays in new with empty fields.
    QTest::newRow("Save refused: stays in new")
        << QStringList{"Addbtn", "Addbtn"} << kNewState << saveAndBack << true << "";
    QTest::newRow("Save accepted: back to browse on the new row")
        << QStringList{"Addbtn", "type:TXTItemName=Gamma", "Addbtn"} << kBrowse << kAllEnabled << false << "Gamma";
    // Back from new drops the typed name and shows again the row that was current before New.
    QTest::newRow("Back from new: row of the current id again")
        << QStringList{"Addbtn", "type:TXTItemName=Gamma", "Exitbtn"} << kBrowse << kAllEnabled << false << "Alpha";
    QTest::newRow("Edit: fields editable, values kept")
        << QStringList{"Editbtn"} << kEditState << editAndBack << true << "Alpha";
    // Clearing the name and saving is refused; the cleared name stays on screen in edit.
    QTest::newRow("Save of changes refused: stays in edit")
        << QStringList{"Editbtn", "type:TXTItemName=", "Editbtn"} << kEditState << editAndBack << true << "";
    QTest::newRow("Save of changes accepted: back to browse")
        << QStringList{"Editbtn", "type:TXTItemName=Alpha 2", "Editbtn"} << kBrowse << kAllEnabled << false << "Alpha 2";
    QTest::newRow("Back from edit: typed changes discarded")
        << QStringList{"Editbtn", "type:TXTItemName=Changed", "Exitbtn"} << kBrowse << kAllEnabled << false << "Alpha";
    QTest::newRow("moves stay in browse")
        << QStringList{"NextBtn", "Topbtn"} << kBrowse << kAllEnabled << false << "Alpha";
    // No answer is queued, and the row still ends cleared and in browse, so the question counts as
    // answered Yes.
    QTest::newRow("Delete answered Yes stays in browse")
        << QStringList{"DeleteBtn"} << kBrowse << kAllEnabled << false << "";
}

void TestRecordScreen::stateMachine()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, captions);
    QFETCH(QString, enabled);
    QFETCH(bool, fieldsEditable);
    QFETCH(QString, nameShown);

    // Two rows give the moves somewhere to go; the screen opens on the lowest id, Alpha.
    m_db->addItem(QStringLiteral("Alpha"));
    m_db->addItem(QStringLiteral("Beta"));
    FrmItemCreation *screen = openScreen();
    run(screen, steps);

    QCOMPARE(ScreenHarness::captions(screen), captions);
    QCOMPARE(enabledButtons(screen), enabled);
    // All four entry fields must be editable or locked together.
    for (const char *field : {"TXTItemName", "TxtPrice", "TxtDescription", "chkSpareParts"})
        QCOMPARE(editable(screen->findChild<QWidget *>(field)), fieldsEditable);
    QCOMPARE(text(screen, "TXTItemName"), nameShown);
}

void TestRecordScreen::navigation_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("nameShown");
    QTest::addColumn<int>("currentRow");  // index into the fixture rows

    const QStringList three{"Alpha", "Beta", "Gamma"};
    QTest::newRow("first showing: lowest id") << three << QStringList{} << "Alpha" << 0;
    QTest::newRow("> moves to the next id") << three << QStringList{"NextBtn"} << "Beta" << 1;
    QTest::newRow(">> moves to the highest id") << three << QStringList{"Bottombtn"} << "Gamma" << 2;
    QTest::newRow("<< after >>") << three << QStringList{"Bottombtn", "Topbtn"} << "Alpha" << 0;
    QTest::newRow("< on the first row keeps it") << three << QStringList{"Prebtn"} << "Alpha" << 0;
    QTest::newRow("> on the last row keeps it") << three << QStringList{"Bottombtn", "NextBtn"} << "Gamma" << 2;
    // After a delete the fields are empty, but the current id stays at Beta's id (index 1). The
    // next move starts from that id: > goes to Gamma and < to Alpha.
    QTest::newRow("delete clears the fields") << three << QStringList{"NextBtn", "DeleteBtn"} << "" << 1;
    QTest::newRow("> after a delete: the row after it")
        << three << QStringList{"NextBtn", "DeleteBtn", "NextBtn"} << "Gamma" << 2;
    QTest::newRow("< after a delete: the row before it")
        << three << QStringList{"NextBtn", "DeleteBtn", "Prebtn"} << "Alpha" << 0;
    // The last two rows share a name. > at the end must keep the row by id (index 2), so a look-up
    // by name that lands on the first Twin fails the id check.
    QTest::newRow("shared key text at the end: the row on display stays")
        << QStringList{"Alpha", "Twin", "Twin"} << QStringList{"Bottombtn", "NextBtn"} << "Twin" << 2;
    // From Omega, < must reach the second Twin (index 1), not the first.
    QTest::newRow("shared key text: < to the first of them and back")
        << QStringList{"Twin", "Twin", "Omega"} << QStringList{"Bottombtn", "Prebtn"} << "Twin" << 1;
    // A name holding a quote mark must not disturb the move past the end or before the start.
    QTest::newRow("apostrophe in the name at the end: the row stays")
        << QStringList{"Alpha", "O'Hara"} << QStringList{"Bottombtn", "NextBtn"} << "O'Hara" << 1;
    QTest::newRow("apostrophe in the name on the first row: < keeps it")
        << QStringList{"O'Hara", "Beta"} << QStringList{"Prebtn"} << "O'Hara" << 0;
}

void TestRecordScreen::navigation()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, steps);
    QFETCH(QString, nameShown);
    QFETCH(int, currentRow);

    for (const QString &name : names)
        m_ids << m_db->addItem(name);
    FrmItemCreation *screen = openScreen();
    run(screen, steps);

    QCOMPARE(text(screen, "TXTItemName"), nameShown);
    QCOMPARE(screen->currentId(), QString::number(m_ids.at(currentRow)));
    QCOMPARE(ScreenHarness::captions(screen), kBrowse);
    // The only messages allowed are delete questions, so any error raised by a move fails the
    // test.
    for (const RecordedMessage &message : std::as_const(m_fakes->messages.shown))
        QCOMPARE(message.text, QStringLiteral("Do You Really Want to Delete This Record?"));
}

void TestRecordScreen::emptyTable()
{
    // On an empty table, the moves leave the fields empty and set no current id.
    FrmItemCreation *screen = openScreen();
    QCOMPARE(text(screen, "TXTItemName"), QString());
    run(screen, {"Topbtn", "Bottombtn"});
    QCOMPARE(text(screen, "TXTItemName"), QString());
    QCOMPARE(screen->currentId(), QString());

    run(screen, {"Addbtn", "type:TXTItemName=First", "Addbtn"});
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("First"));
    // The first saved row becomes current, with the highest id in the table.
    QCOMPARE(screen->currentId(), m_db->scalar("SELECT max(id) FROM item").toString());
    QCOMPARE(ScreenHarness::captions(screen), kBrowse);
    // Nothing on an empty table, moves included, may raise a message.
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestRecordScreen::backAfterNewWithNothingToShow_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("stepsBefore");

    // Two ways of having no row to go back to: an empty table, and a deleted row still being the
    // current id.
    QTest::newRow("empty table") << QStringList{} << QStringList{};
    QTest::newRow("the row shown was deleted") << QStringList{"Alpha"} << QStringList{"DeleteBtn"};
}

// Typed values left on a locked screen would look like a saved record.
void TestRecordScreen::backAfterNewWithNothingToShow()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, stepsBefore);

    for (const QString &name : names)
        m_db->addItem(name);
    FrmItemCreation *screen = openScreen();
    // Every field is filled, the check box included, before Back, so any value left behind would
    // show up below.
    run(screen, stepsBefore + QStringList{"Addbtn", "type:TXTItemName=Typed", "type:TxtPrice=3",
                                          "type:TxtDescription=Notes", "toggle:chkSpareParts", "Exitbtn"});
    QCOMPARE(ScreenHarness::captions(screen), kBrowse);
    for (const char *field : {"TXTItemName", "TxtPrice"})
        QCOMPARE(text(screen, field), QString());
    QCOMPARE(screen->findChild<QPlainTextEdit *>("TxtDescription")->toPlainText(), QString());
    QVERIFY(!screen->findChild<QCheckBox *>("chkSpareParts")->isChecked());
    // After Back the fields are empty and locked, and nothing was written.
    QVERIFY(!editable(line(screen, "TXTItemName")));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM item").toInt(), 0);

    // Nothing is on display, so Edit and Delete have nothing to act on.
    m_fakes->messages.shown.clear();
    // Edit and Delete ask nothing and leave the screen in browse.
    run(screen, {"Editbtn", "DeleteBtn"});
    QCOMPARE(ScreenHarness::captions(screen), kBrowse);
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

// Nothing is on display, so a save could only rewrite a row the user cannot see.
void TestRecordScreen::editWithNoRowOnDisplayDoesNothing()
{
    FrmItemCreation *screen = openScreen();
    // Without a row, Edit must not unlock the fields.
    run(screen, {"Editbtn"});
    QCOMPARE(ScreenHarness::captions(screen), kBrowse);
    QVERIFY(!editable(line(screen, "TXTItemName")));
}

// Browsing shows the record as text to read and copy, not pale grey on grey; Tab
// still passes the fields by, and nothing typed or clicked changes them.
void TestRecordScreen::browseFieldsAreReadOnlyNotDisabled()
{
    m_db->addItem(QStringLiteral("Twin"));
    // The second argument sets the spare-parts box and the third the price; this twin has both, so
    // it can be told from the first one.
    const int shown = m_db->addItem(QStringLiteral("Twin"), true, 4);
    FrmItemCreation *screen = openScreen();
    // >> shows the second Twin, whose name matches the first one's.
    run(screen, {"Bottombtn"});
    QLineEdit *name = line(screen, "TXTItemName");
    auto *description = screen->findChild<QPlainTextEdit *>("TxtDescription");
    auto *spareParts = screen->findChild<QCheckBox *>("chkSpareParts");
    for (QWidget *field : {static_cast<QWidget *>(name), static_cast<QWidget *>(line(screen, "TxtPrice")),
                           static_cast<QWidget *>(description), static_cast<QWidget *>(spareParts)}) {
        QVERIFY2(field->isEnabled(), qPrintable(field->objectName()));
        QVERIFY2(!(field->focusPolicy() & Qt::TabFocus), qPrintable(field->objectName()));
        QVERIFY2(!editable(field), qPrintable(field->objectName()));
    }

    QTest::mouseClick(name, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), name);
    // Typing changes nothing, but select all still works, so the text can be copied.
    QTest::keyClicks(name, QStringLiteral("xyz"));
    QCOMPARE(name->text(), QStringLiteral("Twin"));
    name->selectAll();
    QCOMPARE(name->selectedText(), QStringLiteral("Twin"));
    // Leaving the locked field runs no look-up by name that could show the other twin.
    description->setFocus(Qt::MouseFocusReason);
    // Still the second twin's id after the focus leaves the name field.
    QCOMPARE(screen->currentId(), QString::number(shown));
    QVERIFY(spareParts->isChecked());
    // Clicking the locked box leaves it checked.
    toggle(screen, QStringLiteral("chkSpareParts"));
    QVERIFY(spareParts->isChecked());
    // A locked box is drawn on the window's colour, so it is told from one that takes typing.
    QCOMPARE(name->palette().color(QPalette::Base), name->palette().color(QPalette::Window));

    run(screen, {"Editbtn"});
    // Edit brings back Tab and click focus and an entry background set apart from the window's
    // colour.
    QCOMPARE(name->focusPolicy(), Qt::StrongFocus);
    QVERIFY(editable(name) && editable(description) && editable(spareParts));
    QVERIFY(name->palette().color(QPalette::Base) != name->palette().color(QPalette::Window));
}

void TestRecordScreen::keyOfBlanksOnlyIsRefused_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("rowsAfter");

    // Three blanks in the name, in new and in edit; the table keeps its one row.
    QTest::newRow("new row") << QStringList{"Addbtn", "type:TXTItemName=   ", "Addbtn"} << 1;
    QTest::newRow("edited row") << QStringList{"Editbtn", "type:TXTItemName=   ", "Editbtn"} << 1;
}

// A name of blanks would be stored as the empty text, which nothing can find again.
void TestRecordScreen::keyOfBlanksOnlyIsRefused()
{
    QFETCH(QStringList, steps);
    QFETCH(int, rowsAfter);

    const int id = m_db->addItem(QStringLiteral("Alpha"));
    FrmItemCreation *screen = openScreen();
    run(screen, steps);
    // Exactly one critical message is shown, the focus goes back to the name field, the screen
    // stays out of browse, and the stored name is unchanged.
    QCOMPARE(m_fakes->messages.texts(), QStringList{"Invalid Item Category Name"});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
    QCOMPARE(QApplication::focusWidget(), line(screen, "TXTItemName"));
    QVERIFY(ScreenHarness::captions(screen) != kBrowse);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM item").toInt(), rowsAfter);
    QCOMPARE(m_db->scalar("SELECT ItemName FROM item WHERE id = ?", {id}).toString(), QStringLiteral("Alpha"));
}

void TestRecordScreen::deleteQuestionDefaultsToNo()
{
    m_db->addItem(QStringLiteral("Alpha"));
    FrmItemCreation *screen = openScreen();
    // Queues a No answer, so the delete question is answered No.
    m_fakes->messages.answers << MsgAnswer::No;
    run(screen, {"DeleteBtn"});
    QCOMPARE(m_fakes->messages.texts(), QStringList{"Do You Really Want to Delete This Record?"});
    // Checks that the question offers Yes and No with No as the default.
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::YesNo);
    QCOMPARE(m_fakes->messages.last().defaultAnswer, MsgAnswer::No);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM item").toInt(), 1);
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Alpha"));
}

void TestRecordScreen::deleteWithClearedFieldsDoesNothing()
{
    m_db->addItem(QStringLiteral("Alpha"));
    m_db->addItem(QStringLiteral("Beta"));
    FrmItemCreation *screen = openScreen();
    // The first Delete removes Alpha and clears the fields. The second finds nothing on display,
    // so it asks no question and the table keeps one row.
    run(screen, {"DeleteBtn", "DeleteBtn"});
    QCOMPARE(m_fakes->messages.shown.size(), 1);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM item").toInt(), 1);
}

void TestRecordScreen::backByKeyboardFromTheKeyFieldKeepsTheRow_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("back from edit") << QStringList{"Editbtn"};
    QTest::newRow("back from new") << QStringList{"Addbtn"};
}

// Locking the field that has the focus moves the focus on; that is no user leaving
// the field, so no look-up by key text may replace the row of the current id.
void TestRecordScreen::backByKeyboardFromTheKeyFieldKeepsTheRow()
{
    QFETCH(QStringList, steps);

    // Two rows named Twin; the second one has price 2, and NextBtn shows it.
    m_ids << m_db->addItem(QStringLiteral("Twin")) << m_db->addItem(QStringLiteral("Twin"), false, 2);
    FrmItemCreation *screen = openScreen();
    // Typing the shared name makes a look-up by name ambiguous between the two rows.
    run(screen, QStringList{"NextBtn"} + steps + QStringList{"type:TXTItemName=Twin"});
    QLineEdit *name = line(screen, "TXTItemName");
    // Focus sits in the name field, so locking that field on Back moves the focus away from it.
    name->setFocus(Qt::MouseFocusReason);
    // As its access key does: the focus stays in the field.
    button(screen, "Exitbtn")->click();

    QCOMPARE(ScreenHarness::captions(screen), kBrowse);
    // Back keeps the row of the current id; price 2.00 belongs to the second twin.
    QCOMPARE(screen->currentId(), QString::number(m_ids.at(1)));
    QCOMPARE(text(screen, "TxtPrice"), QStringLiteral("2.00"));
}

void TestRecordScreen::exitClosesTheWindow()
{
    FrmItemCreation *screen = openScreen();
    // In new, Exit acts as Back and the window stays; only Exit in browse closes it.
    run(screen, {"Addbtn", "Exitbtn"});
    QVERIFY(screen->isVisible());
    run(screen, {"Exitbtn"});
    QVERIFY(!screen->isVisible());
}

void TestRecordScreen::windowHasNoCloseControl()
{
    // Built without showing it.
    FrmItemCreation screen;
    QCOMPARE(screen.hasCloseControl(), false);
    QCOMPARE(screen.windowTitle(), QStringLiteral("Item Category Creation"));
}

void TestRecordScreen::insideTheMainWindowExitClosesTheChildWindow()
{
    m_db->addItem(QStringLiteral("Alpha"));
    QMdiArea area;
    area.resize(900, 600);
    auto *screen = new FrmItemCreation;
    // The form goes into a child window of the area. The child window is deleted when closed, and
    // the QPointer turns null once it is gone.
    QPointer<QMdiSubWindow> sub = area.addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(showActive(&area));
    sub->show();
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Alpha"));
    // Browsing inside the main window: readable and selectable, not typed into.
    QLineEdit *name = line(screen, "TXTItemName");
    QVERIFY(name->isEnabled());
    QVERIFY(!editable(name));
    QTest::mouseClick(name, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), name);
    QTest::keyClicks(name, QStringLiteral("xyz"));
    QCOMPARE(name->text(), QStringLiteral("Alpha"));
    run(screen, {"Exitbtn"});
    // QTRY_VERIFY waits, because a window with WA_DeleteOnClose is deleted later from the event
    // loop, not at once.
    QTRY_VERIFY(sub.isNull());
    QVERIFY(area.subWindowList().isEmpty());
}

void TestRecordScreen::failedEditSaveIsRolledBackAndStaysInEdit()
{
    const int id = m_db->addItem(QStringLiteral("Alpha"));
    FrmItemCreation *screen = openScreen();
    run(screen, {"Editbtn", "type:TXTItemName=Renamed"});
    // Another window deletes the row meanwhile.
    m_db->exec(QStringLiteral("DELETE FROM item WHERE id = ?"), {id});
    // The row was deleted straight in the database between the typing and the Save.
    run(screen, {"Editbtn"});

    QCOMPARE(m_fakes->messages.texts(),
             QStringList{QStringLiteral("This record was deleted on another computer since you opened it. "
                                        "Your changes were not saved.")});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Warning);
    // After the failure the screen stays in edit with the typed name, and no transaction is left
    // open.
    QCOMPARE(ScreenHarness::captions(screen), kEditState);
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Renamed"));
    QVERIFY(!DbConnection().inTransaction());
}

// Two desks on one file: the second save of a row both loaded would silently undo
// the first. A desk's own saves never count as another's.
void TestRecordScreen::editSaveRefusedWhenAnotherDeskChangedTheRow_data()
{
    QTest::addColumn<QString>("otherDesk");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<bool>("refused");
    QTest::newRow("another desk renamed it")
        << QStringLiteral("UPDATE item SET ItemName = 'Other desk' WHERE id = ?") << "Other desk" << true;
    QTest::newRow("another desk changed only the price")
        << QStringLiteral("UPDATE item SET Price = 99.5 WHERE id = ?") << "Alpha" << true;
    // A write that leaves the values as they were does not block the save.
    QTest::newRow("another desk wrote the same values")
        << QStringLiteral("UPDATE item SET ItemName = ItemName WHERE id = ?") << "Mine" << false;
    // An empty statement means this desk saves the row once itself before editing it again.
    QTest::newRow("this desk saved it a moment ago") << QString() << "Mine" << false;
}

void TestRecordScreen::editSaveRefusedWhenAnotherDeskChangedTheRow()
{
    QFETCH(QString, otherDesk);
    QFETCH(QString, storedName);
    QFETCH(bool, refused);
    const int id = m_db->addItem(QStringLiteral("Alpha"));
    FrmItemCreation *screen = openScreen();
    if (otherDesk.isEmpty())
        run(screen, {"Editbtn", "type:TxtDescription=first save", "Editbtn"});
    run(screen, {"Editbtn", "type:TXTItemName=Mine"});
    if (!otherDesk.isEmpty())
        m_db->exec(otherDesk, {id});
    // Save after the other desk's write, when there is one.
    run(screen, {"Editbtn"});

    if (refused) {
        QCOMPARE(m_fakes->messages.texts(),
                 QStringList{QStringLiteral("This record was changed on another computer since you opened it. "
                                            "Your changes were not saved; press Back to see the stored record, "
                                            "then edit it again.")});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Warning);
        QCOMPARE(ScreenHarness::captions(screen), kEditState);
        QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Mine"));
        // Back shows what the other desk stored.
        m_fakes->messages.shown.clear();
        // Back reloads the stored row: the other desk's name, or Alpha when only the price
        // changed.
        run(screen, {"Exitbtn"});
        QCOMPARE(text(screen, "TXTItemName"), storedName);
    } else {
        QVERIFY(m_fakes->messages.shown.isEmpty());
        QCOMPARE(ScreenHarness::captions(screen), kBrowse);
    }
    QVERIFY(!DbConnection().inTransaction());
    // In the end the table holds the other desk's name when the save was refused, and Mine
    // otherwise.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT ItemName FROM item WHERE id = ?"), {id}).toString(), storedName);
}

// Past the wait for another desk's write lock nothing is written, the typing stays
// and the words say what happened; pressed again, Save stores it.
void TestRecordScreen::saveWaitingForAnotherDeskIsKeptWhenItGivesUp()
{
    const int id = m_db->addItem(QStringLiteral("Alpha"));
    FrmItemCreation *screen = openScreen();
    run(screen, {"Editbtn", "type:TXTItemName=Mine"});
    {
        // The other writer is held for 2500 ms past Connection::kBusyTimeoutMs, so the save stops
        // waiting while it still holds. It is released when this block ends.
        const OtherWriter other(m_db->path(), std::chrono::milliseconds(Connection::kBusyTimeoutMs + 2500));
        run(screen, {"Editbtn"});
    }
    QCOMPARE(m_fakes->messages.texts(),
             QStringList{QStringLiteral("Another computer is saving to this database and has not finished yet. "
                                        "Nothing was saved; what you typed is still on the screen. Press Save "
                                        "again in a moment.")});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Warning);
    QCOMPARE(ScreenHarness::captions(screen), kEditState);
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Mine"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT ItemName FROM item WHERE id = ?"), {id}).toString(),
             QStringLiteral("Alpha"));

    m_fakes->messages.shown.clear();
    // Once the other writer is gone, a second Save stores Mine without a message.
    run(screen, {"Editbtn"});
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT ItemName FROM item WHERE id = ?"), {id}).toString(),
             QStringLiteral("Mine"));
}

void TestRecordScreen::failedNavigationIsReportedAndKeepsTheRow()
{
    m_db->addItem(QStringLiteral("Alpha"));
    FrmItemCreation *screen = openScreen();
    // Renaming the table makes the next query fail; the row already on screen must survive that.
    m_db->exec(QStringLiteral("ALTER TABLE item RENAME TO item_gone"));
    run(screen, {"NextBtn"});

    const QStringList texts = m_fakes->messages.texts();
    QVERIFY(texts.size() >= 2);
    QVERIFY2(texts.at(0).startsWith(QStringLiteral("An error occured while opening the connection:")),
             qPrintable(texts.at(0)));
    QVERIFY(texts.at(1).startsWith(QStringLiteral("Cannot continue this operation at this time,")));
    QCOMPARE(ScreenHarness::captions(screen), kBrowse);
    QVERIFY(!editable(line(screen, "TXTItemName")));
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Alpha"));
}

// The real box, as the user meets it: Enter presses No and nothing is deleted.
void TestRecordScreen::enterOnTheRealDeleteQuestionAnswersNo()
{
    m_db->addItem(QStringLiteral("Alpha"));
    FrmItemCreation *screen = openScreen();
    const Services fakes = services();
    installRealServices();
    MessageService *real = services().messages;
    services() = fakes;
    services().messages = real;

    QString defaultButton;
    // A zero-time timer fires once the modal box's event loop runs. It reads the default button
    // and presses Return.
    QTimer::singleShot(0, this, [&defaultButton] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    run(screen, {"DeleteBtn"});
    services().messages = fakes.messages;

    // The access-key marker is removed before the caption is compared.
    QCOMPARE(defaultButton.remove(u'&'), QStringLiteral("No"));
    QCOMPARE(m_db->scalar("SELECT count(*) FROM item").toInt(), 1);
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Alpha"));
}

void TestRecordScreen::failedNewSaveStaysInNewWithTheTypedValues()
{
    m_db->addItem(QStringLiteral("Alpha"));
    // The trigger aborts every insert with this message, so the save of the new row fails.
    m_db->exec(QStringLiteral("CREATE TRIGGER refuse_insert BEFORE INSERT ON item "
                              "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    FrmItemCreation *screen = openScreen();
    run(screen, {"Addbtn", "type:TXTItemName=Gamma", "Addbtn"});

    // One message, carrying the database's error text.
    QCOMPARE(m_fakes->messages.shown.size(), 1);
    const RecordedMessage error = m_fakes->messages.last();
    QVERIFY2(error.text.contains(QStringLiteral("disk is full")), qPrintable(error.text));
    QCOMPARE(error.icon, MsgIcon::Critical);
    QCOMPARE(ScreenHarness::captions(screen), kNewState);
    QVERIFY(line(screen, "TXTItemName")->isEnabled());
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Gamma"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM item")).toInt(), 1);
    // The screen stays in new with the typed name, and no transaction is left open.
    QVERIFY(!DbConnection().inTransaction());
}

void TestRecordScreen::failedDeleteIsReportedAndKeepsTheRow()
{
    m_db->addItem(QStringLiteral("Alpha"));
    // The trigger aborts every delete, so the delete fails after Yes is given.
    m_db->exec(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE DELETE ON item "
                              "BEGIN SELECT RAISE(ABORT, 'row is locked'); END"));
    FrmItemCreation *screen = openScreen();
    run(screen, {"DeleteBtn"});

    const QStringList texts = m_fakes->messages.texts();
    QCOMPARE(texts.size(), 2);  // the question, then the error
    QCOMPARE(m_fakes->messages.shown.at(0).buttons, MsgButtons::YesNo);
    QVERIFY2(texts.at(1).contains(QStringLiteral("row is locked")), qPrintable(texts.at(1)));
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
    QCOMPARE(ScreenHarness::captions(screen), kBrowse);
    QCOMPARE(text(screen, "TXTItemName"), QStringLiteral("Alpha"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM item")).toInt(), 1);
    QVERIFY(!DbConnection().inTransaction());
}

void TestRecordScreen::handOver_data()
{
    QTest::addColumn<bool>("beforeShowing");
    QTest::addColumn<QStringList>("stepsBefore");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("nameShown");

    // openOnRecord is tried before showing, after showing in browse, and during an edit.
    QTest::newRow("set before the window is shown") << true << QStringList{} << true << "Beta";
    QTest::newRow("window already open in browse") << false << QStringList{} << true << "Beta";
    QTest::newRow("refused while editing: typed values stay")
        << false << QStringList{"Editbtn", "type:TXTItemName=Typed"} << false << "Typed";
}

void TestRecordScreen::handOver()
{
    QFETCH(bool, beforeShowing);
    QFETCH(QStringList, stepsBefore);
    QFETCH(bool, accepted);
    QFETCH(QString, nameShown);

    m_db->addItem(QStringLiteral("Alpha"));
    // Beta's price, 7.5, must show as 7.50 once the screen hands over to it.
    const int beta = m_db->addItem(QStringLiteral("Beta"), false, 7.5);
    m_db->addItem(QStringLiteral("Gamma"));
    // Built directly instead of through openScreen, so openOnRecord can run before the window is
    // shown.
    m_screen = new FrmItemCreation;
    if (beforeShowing)
        QCOMPARE(m_screen->openOnRecord(QString::number(beta), QStringLiteral("Beta")), accepted);
    QVERIFY(showActive(m_screen));
    run(m_screen, stepsBefore);
    if (!beforeShowing)
        QCOMPARE(m_screen->openOnRecord(QString::number(beta), QStringLiteral("Beta")), accepted);

    QCOMPARE(text(m_screen, "TXTItemName"), nameShown);
    if (accepted) {
        QCOMPARE(m_screen->currentId(), QString::number(beta));
        QCOMPARE(text(m_screen, "TxtPrice"), QStringLiteral("7.50"));
        QCOMPARE(ScreenHarness::captions(m_screen), kBrowse);
    } else {
        // A refused hand-over leaves the edit and its typed values as they were.
        QCOMPARE(ScreenHarness::captions(m_screen), kEditState);
    }
}

void TestRecordScreen::enterMovesOnInSingleLineBoxesOnly()
{
    FrmItemCreation *screen = openScreen();
    run(screen, {"Addbtn"});
    QLineEdit *name = line(screen, "TXTItemName");
    QCOMPARE(QApplication::focusWidget(), name);
    QTest::keyClicks(name, QStringLiteral("Pump"));
    // Return in a single-line box moves the focus to the next field and leaves the text alone.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), line(screen, "TxtPrice"));
    QCOMPARE(name->text(), QStringLiteral("Pump"));

    auto *description = screen->findChild<QPlainTextEdit *>("TxtDescription");
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("one"));
    // In the multi-line description, Return adds a line break and the focus stays.
    QTest::keyClick(description, Qt::Key_Return);
    QTest::keyClicks(description, QStringLiteral("two"));
    QCOMPARE(description->toPlainText(), QStringLiteral("one\ntwo"));
    QCOMPARE(QApplication::focusWidget(), description);
}

void TestRecordScreen::tabOrderFollowsTheFields()
{
    FrmItemCreation *screen = openScreen();
    run(screen, {"Addbtn"});
    // After New the focus is on the name, so the list starts at the price. The disabled buttons
    // are skipped, leaving only Save (Addbtn) and Back (Exitbtn).
    QCOMPARE(tabOrder(5), QStringList({"TxtPrice", "TxtDescription", "chkSpareParts", "Addbtn", "Exitbtn"}));
}

QTEST_MAIN(TestRecordScreen)
#include "tst_recordscreen.moc"
