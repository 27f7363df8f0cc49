// User accounts: checks, the protected first administrator, and passwords kept
// only as hashes.

#include "core/passwords.h"
#include "masterdata/frmusers.h"
#include "support/screenharness.h"

#include <QLabel>
#include <QPointer>

using namespace ScreenHarness;

namespace {
// Button captions in browse mode, expected once a save has finished.
const QString kBrowse = QStringLiteral("&New|&Edit|&Delete|<<|<|>|>>|E&xit");
}

// Each slot runs on a fresh database that already holds account 1, admin, an administrator, and
// that account is shown when the screen opens.
class TestFrmUsers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fieldsAndLabels();
    void tabOrderFollowsTheFields();
    void cansaveRefusals_data();
    void cansaveRefusals();
    void newAccountStoresAHashOfThePassword_data();
    void newAccountStoresAHashOfThePassword();
    void passwordOnEdit_data();
    void passwordOnEdit();
    void passwordBoxTakesAtMostTwentyCharacters();
    void renameToNameInUseIsAccepted();
    void firstAdministratorIsProtected_data();
    void firstAdministratorIsProtected();
    void newWhileFirstAdministratorShownMayMakeAnAdministrator();
    void movesPastTheEndsKeepTheAccount();
    void deleteAskedThenDeleted_data();
    void deleteAskedThenDeleted();

private:
    frmusers *openScreen();

    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<TestDatabase> m_db;
    // A QPointer, so cleanup deletes the screen only if it still exists.
    QPointer<frmusers> m_screen;
};

void TestFrmUsers::init()
{
    m_fakes = std::make_unique<FakeServices>();
    // Created after the fakes, whose folder holds the database.
    m_db = std::make_unique<TestDatabase>(m_fakes->appFolder());
}

void TestFrmUsers::cleanup()
{
    // Teardown runs in the reverse order of setup; the globals are reset so a value set by one
    // test does not carry over.
    delete m_screen;
    resetGlobals();
    m_db.reset();
    m_fakes.reset();
}

frmusers *TestFrmUsers::openScreen()
{
    // The connection is made before the screen exists, so the screen can read its first account as
    // it opens.
    m_db->connectShared();
    m_screen = new frmusers;
    if (!showActive(m_screen))
        qWarning("window did not become active");
    return m_screen;
}

void TestFrmUsers::fieldsAndLabels()
{
    frmusers *screen = openScreen();
    QCOMPARE(screen->windowTitle(), QStringLiteral("Users"));
    QCOMPARE(text(screen, "Txtusername"), QStringLiteral("admin"));
    QCOMPARE(text(screen, "TxtFirstname"), QStringLiteral("Ada"));
    QCOMPARE(text(screen, "TxtLastName"), QStringLiteral("Admin"));
    QVERIFY(screen->findChild<QCheckBox *>("chkisadmin")->isChecked());
    // The stored value is a hash: nothing of it is ever put on screen.
    QCOMPARE(text(screen, "TxtPassword"), QString());
    QCOMPARE(line(screen, "TxtPassword")->echoMode(), QLineEdit::Password);
    const QList<std::pair<QString, QString>> captions{{"User Name *", "Txtusername"},
                                                      {"Password *", "TxtPassword"},
                                                      {"First Name *", "TxtFirstname"},
                                                      {"Last Name *", "TxtLastName"}};
    for (const auto &[caption, field] : captions) {
        QLabel *found = nullptr;
        // Labels are found by caption; if two share a caption, the last one found is checked.
        for (QLabel *label : screen->findChildren<QLabel *>())
            if (label->text() == caption)
                found = label;
        QVERIFY2(found, qPrintable(caption));
        QCOMPARE(found->buddy(), line(screen, field));
        QCOMPARE(found->toolTip(), QStringLiteral("Required field"));
    }
    QCOMPARE(screen->findChild<QCheckBox *>("chkisadmin")->text(), QStringLiteral("Is-Admin"));
}

void TestFrmUsers::tabOrderFollowsTheFields()
{
    // bob is reached with Bottombtn so the edit is not on account 1, whose admin box is disabled
    // in edit and would drop out of the tab chain.
    m_db->addUser(QStringLiteral("bob"), QStringLiteral("pw"), false);
    frmusers *screen = openScreen();
    QCOMPARE(line(screen, "Txtusername")->maxLength(), 200);
    QCOMPARE(line(screen, "TxtFirstname")->maxLength(), 200);
    QCOMPARE(line(screen, "TxtLastName")->maxLength(), 200);
    run(screen, {"Bottombtn", "Editbtn"});
    line(screen, "Txtusername")->setFocus(Qt::OtherFocusReason);
    QStringList visited;
    // Five Tab presses from the user name pass through every field and end on Editbtn.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"TxtPassword", "TxtFirstname", "TxtLastName", "chkisadmin", "Editbtn"}));
}

void TestFrmUsers::cansaveRefusals_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    const QStringList complete{"type:Txtusername=bob", "type:TxtPassword=pw", "type:TxtFirstname=Bob",
                               "type:TxtLastName=Stone"};
    // Each call starts from complete, so the index always names a step in the full list; an empty
    // replacement drops the step and leaves that field blank.
    auto without = [&](int index, const QString &replacement = {}) {
        QStringList steps = complete;
        if (replacement.isEmpty())
            steps.removeAt(index);
        else
            steps[index] = replacement;
        return steps;
    };
    QTest::newRow("no user name") << without(0) << "Invalid User Name" << "Txtusername";
    QTest::newRow("user name of blanks only") << without(0, "type:Txtusername=   ") << "Invalid User Name"
                                              << "Txtusername";
    // The password is required only when adding; on edit an empty box keeps the stored password,
    // as passwordOnEdit shows.
    QTest::newRow("no password for a new account") << without(1) << "Invalid Password" << "TxtPassword";
    QTest::newRow("no first name") << without(2) << "Invalid First Name" << "TxtFirstname";
    QTest::newRow("no last name") << without(3) << "Invalid Last Name" << "TxtLastName";
    QTest::newRow("user name in use, other case") << without(0, "type:Txtusername=ADMIN")
                                                  << "User Name Already Exists" << "Txtusername";
    // Removing the apostrophe and trimming the trailing blank turns ad'min into admin.
    QTest::newRow("user name in use once apostrophes are gone")
        << without(0, "type:Txtusername=ad'min ") << "User Name Already Exists" << "Txtusername";
    // With nothing typed, the user name is the first field checked.
    QTest::newRow("everything missing: the user name first") << QStringList{} << "Invalid User Name" << "Txtusername";
}

void TestFrmUsers::cansaveRefusals()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    frmusers *screen = openScreen();
    // Addbtn opens a new record, the typed steps fill it, and the second Addbtn tries to save it.
    run(screen, QStringList{"Addbtn"} + typed + QStringList{"Addbtn"});
    QCOMPARE(m_fakes->messages.texts(), QStringList{message});
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(button(screen, "Addbtn")->text(), QStringLiteral("&Save"));
    // Only the seeded account remains.
    QCOMPARE(m_db->scalar("SELECT count(*) FROM users").toInt(), 1);
}

void TestFrmUsers::newAccountStoresAHashOfThePassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("logIn");

    QTest::newRow("plain password") << "s3cret" << "s3cret";
    // The hash is made from the password with apostrophes removed and outer blanks trimmed; inner
    // blanks stay.
    QTest::newRow("apostrophes removed before hashing") << "it's'ok" << "itsok";
    QTest::newRow("blanks around trimmed") << "  pw  " << "pw";
    QTest::newRow("long with inner blanks") << " long pass phrase " << "long pass phrase";
}

void TestFrmUsers::newAccountStoresAHashOfThePassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, logIn);

    frmusers *screen = openScreen();
    // The admin box is toggled while creating the new account, even though account 1 was on
    // display.
    run(screen, {"Addbtn", "type:Txtusername=O'Brien", "type:TxtPassword=" + typed,
                 "type:TxtFirstname=Pat", "type:TxtLastName=O'Brien", "toggle:chkisadmin", "Addbtn"});

    QVERIFY2(m_fakes->messages.shown.isEmpty(), qPrintable(m_fakes->messages.texts().join(u'/')));
    const QString last = QStringLiteral(" FROM users WHERE id = (SELECT max(id) FROM users)");
    const QString stored = m_db->scalar("SELECT Password" + last).toString();
    // Verifying against the cleaned text shows that cleaning happens before hashing.
    QVERIFY(Passwords::verify(stored, logIn));
    // Short passwords show up in random hash text by chance; a long one never does.
    for (const QString &clear : {typed, logIn})
        if (clear.size() >= 6)
            QVERIFY2(!m_db->fileContains(clear), qPrintable(clear));
    // Apostrophes are removed from the user name and last name as well.
    QCOMPARE(m_db->scalar("SELECT UserName" + last).toString(), QStringLiteral("OBrien"));
    QCOMPARE(m_db->scalar("SELECT LastName" + last).toString(), QStringLiteral("OBrien"));
    // Account 1 was on display, but the new account is another: the box was free.
    QCOMPARE(m_db->scalar("SELECT IsAdmin" + last).toInt(), 1);
    QCOMPARE(text(screen, "Txtusername"), QStringLiteral("OBrien"));
    // After the save the password box is left empty.
    QCOMPARE(text(screen, "TxtPassword"), QString());
}

void TestFrmUsers::passwordOnEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("validAfter");

    // old-one was set through addUser; an empty box on edit must not replace its hash.
    QTest::newRow("empty box keeps the current password") << "" << "old-one";
    QTest::newRow("typed password replaces it") << "new'one" << "newone";
}

void TestFrmUsers::passwordOnEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, validAfter);

    const int bob = m_db->addUser(QStringLiteral("bob"), QStringLiteral("old-one"), false);
    frmusers *screen = openScreen();
    // Bottombtn selects bob, and entering edit shows an empty password box.
    run(screen, {"Bottombtn", "Editbtn"});
    QCOMPARE(text(screen, "TxtPassword"), QString());
    run(screen, {"type:TxtPassword=" + typed, "type:TxtFirstname=Robert", "Editbtn"});

    QVERIFY2(m_fakes->messages.shown.isEmpty(), qPrintable(m_fakes->messages.texts().join(u'/')));
    QCOMPARE(ScreenHarness::captions(screen), kBrowse);
    const QString stored = m_db->scalar("SELECT Password FROM users WHERE id = ?", {bob}).toString();
    // Verifying against validAfter shows which password the stored hash now belongs to.
    QVERIFY(Passwords::verify(stored, validAfter));
    QCOMPARE(m_db->scalar("SELECT FirstName FROM users WHERE id = ?", {bob}).toString(), QStringLiteral("Robert"));
    QCOMPARE(text(screen, "TxtFirstname"), QStringLiteral("Robert"));
    QCOMPARE(text(screen, "TxtPassword"), QString());
}

void TestFrmUsers::passwordBoxTakesAtMostTwentyCharacters()
{
    frmusers *screen = openScreen();
    run(screen, {"Addbtn", "type:TxtPassword=" + QString(21, u'p')});
    // The box keeps 20 of the 21 typed characters.
    QCOMPARE(text(screen, "TxtPassword").size(), 20);
}

void TestFrmUsers::renameToNameInUseIsAccepted()
{
    const int bob = m_db->addUser(QStringLiteral("bob"), QStringLiteral("pw"), false);
    frmusers *screen = openScreen();
    // The duplicate-name check does not run on edit, so bob becomes ADMIN even though admin
    // exists.
    run(screen, {"Bottombtn", "Editbtn", "type:Txtusername=ADMIN", "Editbtn"});
    QVERIFY(m_fakes->messages.shown.isEmpty());
    QCOMPARE(m_db->scalar("SELECT UserName FROM users WHERE id = ?", {bob}).toString(), QStringLiteral("ADMIN"));
}

void TestFrmUsers::firstAdministratorIsProtected_data()
{
    QTest::addColumn<bool>("firstShown");
    QTest::addColumn<bool>("adminBoxInEdit");
    QTest::addColumn<QStringList>("deleteMessages");

    // adminBoxInEdit also decides whether the toggle takes effect, and so which flag ends up
    // stored.
    QTest::newRow("id 1: flag locked, delete refused")
        << true << false << QStringList{"This User cannot be Deleted"};
    QTest::newRow("other account: flag editable, delete asked")
        << false << true << QStringList{"Do You Really Want to Delete This Record?"};
}

void TestFrmUsers::firstAdministratorIsProtected()
{
    QFETCH(bool, firstShown);
    QFETCH(bool, adminBoxInEdit);
    QFETCH(QStringList, deleteMessages);

    m_db->addUser(QStringLiteral("bob"), QStringLiteral("pw"), true);
    frmusers *screen = openScreen();
    // Without NextBtn the screen stays on account 1; NextBtn moves to bob, who is also an
    // administrator.
    if (!firstShown)
        run(screen, {"NextBtn"});
    run(screen, {"Editbtn"});
    QCOMPARE(screen->findChild<QCheckBox *>("chkisadmin")->isEnabled(), adminBoxInEdit);
    QVERIFY(line(screen, "Txtusername")->isEnabled());
    run(screen, {"toggle:chkisadmin", "Editbtn"});
    // Account 1 keeps flag 1 because its box is disabled, while bob's flag drops to 0; currentId
    // gives the id of the shown account as text.
    QCOMPARE(m_db->scalar("SELECT IsAdmin FROM users WHERE id = ?", {screen->currentId()}).toInt(),
             adminBoxInEdit ? 0 : 1);

    // The queued No declines a question for bob, so both accounts remain; account 1 gets a plain
    // refusal with no icon and no question.
    m_fakes->messages.answers << MsgAnswer::No;
    run(screen, {"DeleteBtn"});
    QCOMPARE(m_fakes->messages.texts(), deleteMessages);
    QCOMPARE(m_fakes->messages.last().icon, firstShown ? MsgIcon::None : MsgIcon::Question);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM users").toInt(), 2);
}

// On a fresh database account 1 is all there is; its administrator must be able to
// make a second one.
void TestFrmUsers::newWhileFirstAdministratorShownMayMakeAnAdministrator()
{
    frmusers *screen = openScreen();
    // A fresh database holds only account 1, which is shown on opening.
    QCOMPARE(screen->currentId(), QStringLiteral("1"));
    run(screen, {"Addbtn"});
    // In add mode the box belongs to the new account, so it is editable even though account 1 was
    // shown.
    QVERIFY(editable(screen->findChild<QCheckBox *>("chkisadmin")));
    QVERIFY(editable(line(screen, "Txtusername")));
    // Exitbtn leaves the new record while the screen stays open; editing account 1 then locks the
    // box.
    run(screen, {"Exitbtn", "Editbtn"});
    QVERIFY(!editable(screen->findChild<QCheckBox *>("chkisadmin")));
}

// A move with no neighbour keeps the account on display, so moving back never
// skips one.
void TestFrmUsers::movesPastTheEndsKeepTheAccount()
{
    const int bob = m_db->addUser(QStringLiteral("bob"), QStringLiteral("pw"), false);
    const int carl = m_db->addUser(QStringLiteral("carl"), QStringLiteral("pw"), false);
    frmusers *screen = openScreen();
    QStringList seen;
    // Trace: Bottom shows carl; Next at the end keeps carl; Prev gives bob, then admin; Prev at
    // the start keeps admin; Next returns bob.
    for (const char *move : {"Bottombtn", "NextBtn", "Prebtn", "Prebtn", "Prebtn", "NextBtn"}) {
        run(screen, {QString::fromLatin1(move)});
        seen << text(screen, "Txtusername") + u'=' + screen->currentId();
    }
    const QString b = QString::number(bob);
    const QString c = QString::number(carl);
    QCOMPARE(seen, QStringList({"carl=" + c, "carl=" + c, "bob=" + b, "admin=1", "admin=1", "bob=" + b}));
    QVERIFY(m_fakes->messages.shown.isEmpty());
}

void TestFrmUsers::deleteAskedThenDeleted_data()
{
    QTest::addColumn<QString>("userName");
    QTest::newRow("named account") << "bob";
    // Blanks pass the checks and are stored as an empty name; the account must not stay for good.
    QTest::newRow("account with an empty name") << "";
}

void TestFrmUsers::deleteAskedThenDeleted()
{
    QFETCH(QString, userName);
    // addUser stores the given name as it is, including an empty one.
    const int bob = m_db->addUser(userName, QStringLiteral("pw"), false);
    frmusers *screen = openScreen();
    // No answer is queued and the row is expected to be gone, so the question counts as confirmed.
    run(screen, {"Bottombtn", "DeleteBtn"});
    QCOMPARE(m_fakes->messages.texts(), QStringList{"Do You Really Want to Delete This Record?"});
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::YesNo);
    QCOMPARE(m_fakes->messages.last().defaultAnswer, MsgAnswer::No);
    QCOMPARE(m_db->scalar("SELECT count(*) FROM users WHERE id = ?", {bob}).toInt(), 0);
    // After the delete the fields are cleared.
    QCOMPARE(text(screen, "Txtusername"), QString());
}

QTEST_MAIN(TestFrmUsers)
#include "tst_frmusers.moc"
