/*
 * Widget tests for the log-on dialog and the new-database dialog, driven by simulated clicks and
 * key presses. FakeServices stands in for message boxes, stored settings and file dialogs and
 * records each request. TestDatabase provides the database file the user logs on to. Before each
 * TestLogin case init builds fakes, database and a shown dialog in that order, and cleanup tears
 * them down in reverse. The cases check what message appears, which field gets focus, what the
 * global login state holds, whether the connection is open and what is remembered. Both test
 * classes run from one main sharing a single QApplication.
 */
#include "app/logindialog.h"
#include "app/newdatabasedialog.h"
#include "core/globals.h"
#include "masterdata/frmsettings.h"
#include "support/fakeservices.h"
#include "support/otherwriter.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <sqlite3.h>

class TestLogin : public QObject {
    Q_OBJECT

private:
    // Created first and destroyed last, since the test database lives in the fakes' app folder.
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<LoginDialog> m_dialog;

    // Finds a child by object name; both helpers return null if no child has that name.
    QLineEdit *field(const char *name) const { return m_dialog->findChild<QLineEdit *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return m_dialog->findChild<QPushButton *>(QLatin1String(name)); }

    // Each box is cleared first, so calling fill twice in one case does not append to the earlier
    // text.
    void fill(const QString &path, const QString &user, const QString &password)
    {
        field("ServerText")->setText(path);
        field("TxtUserName")->clear();
        // The user name and password are typed key by key, while the path is set directly.
        QTest::keyClicks(field("TxtUserName"), user);
        field("TxtPassword")->clear();
        QTest::keyClicks(field("TxtPassword"), password);
    }
    // Clicks the button named "OK", which submits the log-on.
    void clickOk() { QTest::mouseClick(button("OK"), Qt::LeftButton); }

    // Settings windows are top-level, not children of the dialog, so they are found among all
    // top-level widgets.
    QList<FrmSettings *> settingsWindows() const
    {
        QList<FrmSettings *> found;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *settings = qobject_cast<FrmSettings *>(widget))
                found << settings;
        return found;
    }

private Q_SLOTS:
    void init()
    {
        m_fakes = std::make_unique<FakeServices>();
        // The default database is named "company" and sits in the fakes' app folder.
        m_db = std::make_unique<TestDatabase>(m_fakes->appFolder(), QStringLiteral("company"));
        m_dialog = std::make_unique<LoginDialog>();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }
    // The dialog goes first, then any settings windows it opened, then globals, so that none of
    // them can still reach the database when it is removed.
    void cleanup()
    {
        m_dialog.reset();
        qDeleteAll(settingsWindows());
        resetGlobals();
        m_db.reset();
        m_fakes.reset();
    }

    void dialogShowsRememberedPath()
    {
        // "Serv"/"Servid" is the settings key under which the last database path is remembered.
        m_fakes->settings.setValue(QStringLiteral("Serv"), QStringLiteral("Servid"), QStringLiteral("/data/old.sqlite"));
        // A dialog made after the value is stored, because the shown m_dialog has already read its
        // starting text.
        LoginDialog second;
        QCOMPARE(second.findChild<QLineEdit *>(QStringLiteral("ServerText"))->text(), QStringLiteral("/data/old.sqlite"));
        QCOMPARE(second.windowTitle(), QStringLiteral("Database Selection"));
        QCOMPARE(second.findChild<QPushButton *>(QStringLiteral("ChangeServer"))->toolTip(),
                 QStringLiteral("Click To Change Database Name"));
        QCOMPARE(second.findChild<QLineEdit *>(QStringLiteral("TxtPassword"))->echoMode(), QLineEdit::Password);
        // The dialog has no close button, so leaving it goes through its own buttons.
        QVERIFY(!(second.windowFlags() & Qt::WindowCloseButtonHint));
    }

    void invalidEntryIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("all empty") << QString() << QString() << QString();
        // Blanks only count as empty, for the path as for the other two fields.
        QTest::newRow("blank path") << QStringLiteral("   ") << QStringLiteral("admin") << QStringLiteral("secret");
        QTest::newRow("blank user") << QStringLiteral("{DB}") << QStringLiteral("  ") << QStringLiteral("secret");
        QTest::newRow("blank password") << QStringLiteral("{DB}") << QStringLiteral("admin") << QStringLiteral("  ");
        // Extensions are matched with their case, so .MDB is refused.
        QTest::newRow("extension in capitals") << QStringLiteral("/x/company.MDB") << QStringLiteral("admin") << QStringLiteral("secret");
        // An example with the test path ending in company.sqlite: chopped(6) drops "sqlite",
        // leaving "company.", and "SQLITE" gives "company.SQLITE".
        QTest::newRow("native extension in capitals") << QStringLiteral("{DB}X") << QStringLiteral("admin") << QStringLiteral("secret");
        QTest::newRow("other extension") << QStringLiteral("/x/company.txt") << QStringLiteral("admin") << QStringLiteral("secret");
    }
    void invalidEntryIsRefused()
    {
        QFETCH(QString, path);
        QFETCH(QString, user);
        QFETCH(QString, password);
        // {DB}X must be replaced before {DB}, or the second replacement would leave the X behind.
        path.replace(QStringLiteral("{DB}X"), m_db->path().chopped(6) + QStringLiteral("SQLITE"));
        path.replace(QStringLiteral("{DB}"), m_db->path());
        fill(path, user, password);
        clickOk();
        // Exactly one message with no icon and only an OK button.
        QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Invalid Entry")});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        // An invalid entry marks the login as failed, unlike an unknown account below.
        QVERIFY(Globals().LoginFailed);
        QVERIFY(m_dialog->isVisible());
        // Focus goes back to the user name box for a new try.
        QCOMPARE(QApplication::focusWidget(), field("TxtUserName"));
        QVERIFY(!DbConnection().isOpen());
        // Nothing is remembered when the entry is refused.
        QVERIFY(m_fakes->settings.values.isEmpty());
    }

    void unknownAccountIsRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("no such user") << QStringLiteral("nobody") << QStringLiteral("secret");
        // The password is matched with its case: "Secret" does not match "secret".
        QTest::newRow("wrong password") << QStringLiteral("admin") << QStringLiteral("Secret");
        QTest::newRow("apostrophe kept in stored password") << QStringLiteral("quote") << QStringLiteral("it's");
    }
    void unknownAccountIsRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // A password stored with its apostrophe can never match: apostrophes are dropped before hashing.
        m_db->addUser(QStringLiteral("quote"), QStringLiteral("it's"), false);
        // Set beforehand to show that a refused account clears the name left by an earlier log-on.
        Globals().UserFullName = QStringLiteral("Someone Before");
        fill(m_db->path(), user, password);
        clickOk();
        QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Account Does not exists!")});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        QVERIFY(Globals().UserFullName.isEmpty());
        // An unknown account leaves LoginFailed false and the dialog open for another try.
        QVERIFY(!Globals().LoginFailed);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), 0);
        QCOMPARE(QApplication::focusWidget(), field("TxtUserName"));
    }

    // The admin account with full name "Ada Admin" is the one the test database provides; the
    // other two are added in accountIsFound.
    void accountIsFound_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("isAdmin");
        QTest::newRow("as stored") << QStringLiteral("admin") << QStringLiteral("secret") << QStringLiteral("Ada Admin") << QStringLiteral("yes");
        // Blanks are trimmed from both fields and the user name is matched without case; the
        // password keeps its case.
        QTest::newRow("blanks and capitals") << QStringLiteral("  ADMIN ") << QStringLiteral(" secret  ") << QStringLiteral("Ada Admin") << QStringLiteral("yes");
        // Apostrophes are dropped from user name and password before matching, so O'Brien / pa'ss
        // finds OBrien / pass.
        QTest::newRow("apostrophes removed") << QStringLiteral("O'Brien") << QStringLiteral("pa'ss") << QStringLiteral("Pat OBrien") << QStringLiteral("no");
        // Case is ignored beyond ASCII too: ÄRGER finds the user stored as Ärger.
        QTest::newRow("letters beyond ASCII") << QStringLiteral("ÄRGER") << QStringLiteral("Straße") << QStringLiteral("Ärmin Ärger") << QStringLiteral("no");
    }
    void accountIsFound()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, fullName);
        QFETCH(QString, isAdmin);
        // Companies are set up ("Acme") so that a successful log-on opens no settings window.
        m_db->addUser(QStringLiteral("OBrien"), QStringLiteral("pass"), false, QStringLiteral("Pat"), QStringLiteral("OBrien"));
        m_db->addUser(QStringLiteral("Ärger"), QStringLiteral("Straße"), false, QStringLiteral("Ärmin"), QStringLiteral("Ärger"));
        m_db->setSetting(QStringLiteral("CompanyName"), QStringLiteral("Acme"));
        // An earlier refusal does not stick.
        fill(QString(), user, password);
        // The empty path makes this first try an invalid entry, which sets LoginFailed.
        clickOk();
        QVERIFY(Globals().LoginFailed);
        // The earlier message is cleared so the success below must show none.
        m_fakes->messages.shown.clear();

        fill(m_db->path(), user, password);
        clickOk();
        QCOMPARE(m_fakes->messages.texts(), QStringList());
        QCOMPARE(Globals().UserFullName, fullName);
        QCOMPARE(Globals().UserIsAdmin, isAdmin);
        QVERIFY(!Globals().LoginFailed);
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(DbConnection().isOpen());
        // A successful log-on remembers the path in the settings and writes it to the database's
        // DBPath setting.
        QCOMPARE(m_fakes->settings.value(QStringLiteral("Serv"), QStringLiteral("Servid")), m_db->path());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT value FROM Settings WHERE code='DBPath'")).toString(), m_db->path());
        QVERIFY(settingsWindows().isEmpty());
    }

    void companyNotSetUpOpensSettings_data()
    {
        QTest::addColumn<QVariant>("company");
        QTest::addColumn<bool>("opens");
        // "CompanyName" as its own value marks a company not yet set up.
        QTest::newRow("new database") << QVariant(QStringLiteral("CompanyName")) << true;
        // The placeholder is trimmed before the comparison.
        QTest::newRow("blanks around placeholder") << QVariant(QStringLiteral(" CompanyName ")) << true;
        // Empty but not null, so the row differs from the null one below.
        QTest::newRow("empty") << QVariant(QString(QLatin1String(""))) << true;
        QTest::newRow("null") << QVariant() << true;
        QTest::newRow("set up") << QVariant(QStringLiteral("Acme")) << false;
    }
    void companyNotSetUpOpensSettings()
    {
        QFETCH(QVariant, company);
        QFETCH(bool, opens);
        m_db->addUser(QStringLiteral("clerk"), QStringLiteral("pw"), false);
        // setSetting takes a QVariant so a null value can be stored.
        m_db->setSetting(QStringLiteral("CompanyName"), company);
        fill(m_db->path(), QStringLiteral("clerk"), QStringLiteral("pw"));
        clickOk();
        QCOMPARE(settingsWindows().size(), opens ? 1 : 0);
        // The clerk is not an admin whether or not the settings window opens.
        QCOMPARE(Globals().UserIsAdmin, QStringLiteral("no"));
    }

    void fileThatIsNoDatabaseGivesThreeMessages()
    {
        // A file with the native extension but plain text inside.
        const QString path = m_fakes->appFolder() + QStringLiteral("/notes.sqlite");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("shopping list: bread, milk, and a database that is not one");
        file.close();
        fill(path, QStringLiteral("admin"), QStringLiteral("secret"));
        clickOk();
        const QStringList texts = m_fakes->messages.texts();
        // Three messages in order: the file's fault, the failed connection, then the general
        // error.
        QCOMPARE(texts.size(), 3);
        QVERIFY(texts.at(0).contains(QStringLiteral("not a database")));
        QVERIFY(texts.at(1).startsWith(QStringLiteral("An error occured while opening the connection:")));
        QCOMPARE(texts.at(2), QStringLiteral("Error in connecting To Database"));
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Information);
        QVERIFY(m_dialog->isVisible());
        // Unlike a foreign SQLite file below, this path is still remembered after the failure.
        QCOMPARE(m_fakes->settings.value(QStringLiteral("Serv"), QStringLiteral("Servid")), path);
    }

    // A failure after the account was found is reported, so the user must not be
    // logged on behind the message.
    void failureAfterTheAccountIsFoundLeavesUserLoggedOff_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("no DBPath row") << QStringLiteral("no DBPath row");
        QTest::newRow("another writer holds the file past the timeout") << QStringLiteral("writer");
    }
    // Both causes arise only after the account was found, so the case proves that the earlier
    // log-on steps are undone.
    void failureAfterTheAccountIsFoundLeavesUserLoggedOff()
    {
        QFETCH(QString, cause);
        // Held in a unique_ptr so the writer, when made, lives until the case ends.
        std::unique_ptr<OtherWriter> writer;
        if (cause == u"no DBPath row")
            m_db->exec(QStringLiteral("DELETE FROM Settings WHERE code='DBPath'"));
        else // the busy timeout is five seconds
            writer = std::make_unique<OtherWriter>(m_db->path(), std::chrono::milliseconds(7500));
        fill(m_db->path(), QStringLiteral("admin"), QStringLiteral("secret"));
        clickOk();
        QCOMPARE(m_fakes->messages.texts().last(), QStringLiteral("Error in connecting To Database"));
        QVERIFY(m_dialog->isVisible());
        // Rejected, with no user name or admin flag left behind, exactly as if the log-on had
        // never started.
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        QVERIFY(!DbConnection().isOpen());
        QCOMPARE(Globals().UserFullName, QString());
        QCOMPARE(Globals().UserIsAdmin, QString());
        QVERIFY(settingsWindows().isEmpty());
    }

    // Another program's SQLite file is not ours to switch to WAL or to remember.
    void foreignSqliteFileIsLeftAsItWas_data()
    {
        QTest::addColumn<QString>("schema");
        // No users or Settings tables at all.
        QTest::newRow("tables of another program") << QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)");
        // Tables of the right names but user_version left at 0.
        QTest::newRow("our tables without a schema version")
            << QStringLiteral("CREATE TABLE users (id INTEGER); CREATE TABLE Settings (id INTEGER)");
        // user_version 99 marks a schema newer than the program reads.
        QTest::newRow("our tables from a newer version")
            << QStringLiteral("CREATE TABLE users (id INTEGER); CREATE TABLE Settings (id INTEGER); "
                              "PRAGMA user_version = 99");
    }
    void foreignSqliteFileIsLeftAsItWas()
    {
        QFETCH(QString, schema);
        const QString path = m_fakes->appFolder() + QStringLiteral("/other.sqlite");
        {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            // sqlite3_exec runs each statement of the schema string in turn.
            QCOMPARE(sqlite3_exec(db, schema.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Bytes and hidden folder entries are kept, so a switch to WAL, which creates -wal and
        // -shm files, would show up in the comparisons below.
        const QByteArray before = file.readAll();
        file.close();
        const QStringList folderBefore = QDir(m_fakes->appFolder()).entryList(QDir::Files | QDir::Hidden);
        // A different path is remembered beforehand, so the case sees whether the failed path
        // replaced it.
        m_fakes->settings.setValue(QStringLiteral("Serv"), QStringLiteral("Servid"), m_db->path());

        fill(path, QStringLiteral("admin"), QStringLiteral("secret"));
        clickOk();
        const QStringList texts = m_fakes->messages.texts();
        QCOMPARE(texts.size(), 3);
        // The first message names the file; it is printed on failure.
        QVERIFY2(texts.at(0).contains(QStringLiteral("other.sqlite")), qPrintable(texts.at(0)));
        QCOMPARE(texts.at(2), QStringLiteral("Error in connecting To Database"));
        QVERIFY(m_dialog->isVisible());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(m_fakes->appFolder()).entryList(QDir::Files | QDir::Hidden), folderBefore);
        QCOMPARE(m_fakes->settings.value(QStringLiteral("Serv"), QStringLiteral("Servid")), m_db->path());
    }

    void cancelEndsWithLoginFailed()
    {
        // Cancel sets LoginFailed and rejects with no message.
        QTest::mouseClick(button("ExitForm"), Qt::LeftButton);
        QVERIFY(Globals().LoginFailed);
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void enterInABoxMovesOn()
    {
        field("TxtUserName")->setFocus();
        QTest::keyClicks(field("TxtUserName"), QStringLiteral("admin"));
        // Return in the user name box moves focus on without submitting: no message is shown.
        QTest::keyClick(field("TxtUserName"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), field("TxtPassword"));
        QCOMPARE(field("TxtUserName")->text(), QStringLiteral("admin"));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("fileDialogs");
        QTest::newRow("Ok") << QStringLiteral("OK") << int(QDialog::Accepted) << 0;
        QTest::newRow("Cancel") << QStringLiteral("ExitForm") << int(QDialog::Rejected) << 0;
        // -1 means the dialog stays open; only Browse opens a file dialog.
        QTest::newRow("Browse DB") << QStringLiteral("ChangeServer") << -1 << 1;
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, result);
        QFETCH(int, fileDialogs);
        m_db->setSetting(QStringLiteral("CompanyName"), QStringLiteral("Acme"));
        fill(m_db->path(), QStringLiteral("admin"), QStringLiteral("secret"));
        auto *pressed = m_dialog->findChild<QPushButton *>(buttonName);
        // The button has focus, so Return is taken by it rather than by a default button.
        pressed->setFocus();
        QTest::keyClick(pressed, Qt::Key_Return);
        QCOMPARE(m_fakes->files.requests.size(), fileDialogs);
        if (result < 0)
            QVERIFY(m_dialog->isVisible());
        else
            QCOMPARE(m_dialog->result(), result);
        // LoginFailed is set only when Cancel is pressed.
        QCOMPARE(Globals().LoginFailed, result == int(QDialog::Rejected));
    }

    void browseCreatesFolderAndTakesChoice()
    {
        // The fake file dialog answers the next request with the database path.
        m_fakes->files.answers << m_db->path();
        QTest::mouseClick(button("ChangeServer"), Qt::LeftButton);
        // Browsing creates the DB folder in the app folder before asking.
        QVERIFY(QDir(m_fakes->appFolder() + QStringLiteral("/DB")).exists());
        QCOMPARE(m_fakes->files.requests.size(), 1);
        const FileDialogRequest request = m_fakes->files.requests.first();
        QCOMPARE(request.title, QStringLiteral("Select Database"));
        QCOMPARE(request.startFolder, m_fakes->appFolder() + QStringLiteral("/DB"));
        // The filter offers the native and both legacy extensions.
        QVERIFY(request.filter.contains(QStringLiteral("*.sqlite *.mdb *.mde")));
        QCOMPARE(field("ServerText")->text(), m_db->path());
        // After a choice, focus goes to the user name box.
        QCOMPARE(QApplication::focusWidget(), field("TxtUserName"));

        // Cancelling the file dialog changes nothing.
        QTest::mouseClick(button("ChangeServer"), Qt::LeftButton);
        // The second click has no answer queued, which the test treats as a cancel.
        QCOMPARE(field("ServerText")->text(), m_db->path());
    }

    void browseUsesTheDbFolderWhateverItsCase_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("used");
        // With no DB folder yet, one named "DB" is made.
        QTest::newRow("none yet: DB is made") << QString() << QStringLiteral("DB");
        QTest::newRow("db in small letters") << QStringLiteral("db") << QStringLiteral("db");
        QTest::newRow("Db mixed") << QStringLiteral("Db") << QStringLiteral("Db");
    }
    void browseUsesTheDbFolderWhateverItsCase()
    {
        QFETCH(QString, existing);
        QFETCH(QString, used);
        const QDir app(m_fakes->appFolder());
        // Made before browsing, so the dialog must find this folder and not make another.
        if (!existing.isEmpty())
            QVERIFY(app.mkdir(existing));
        QTest::mouseClick(button("ChangeServer"), Qt::LeftButton);
        QCOMPARE(m_fakes->files.requests.size(), 1);
        QCOMPARE(m_fakes->files.requests.first().startFolder, app.filePath(used));
        QStringList dbFolders;
        // Every folder whose name equals DB in any case is counted; exactly one must exist, the
        // one used.
        for (const QString &name : app.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name.compare(QStringLiteral("DB"), Qt::CaseInsensitive) == 0)
                dbFolders << name;
        QCOMPARE(dbFolders, QStringList{used});
    }

    void newDatabaseButtonCreatesAndFillsPath()
    {
        const QString path = m_fakes->appFolder() + QStringLiteral("/fresh.sqlite");
        // Queued before the click because the new-database dialog is modal: the click returns only
        // once it closes, so the timer fills and submits it from inside its own event loop.
        QTimer::singleShot(0, this, [&] {
            // The modal widget is taken as the new-database dialog; QVERIFY fails the case if it
            // is not one.
            auto *dialog = qobject_cast<NewDatabaseDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QLineEdit *>(QStringLiteral("TxtNewPath"))->setText(path);
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("TxtAdminName")), QStringLiteral("boss"));
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("TxtNewPassword")), QStringLiteral("pw1"));
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("TxtConfirmPassword")), QStringLiteral("pw1"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCreate")), Qt::LeftButton);
        });
        QTest::mouseClick(button("NewDB"), Qt::LeftButton);
        // The created path is put into the path box.
        QCOMPARE(field("ServerText")->text(), path);
        QVERIFY(QFile::exists(path));

        // Only the password is typed, so the log-on relies on the new admin's name being in the
        // user name box.
        QTest::keyClicks(field("TxtPassword"), QStringLiteral("pw1"));
        clickOk();
        // First and last name both default to the admin name, giving "boss boss".
        QCOMPARE(Globals().UserFullName, QStringLiteral("boss boss"));
        // A new database has no company set up, so settings open.
        QCOMPARE(settingsWindows().size(), 1);
    }
};

// Each refusal names the fault in a critical message, puts focus on the field at fault and creates
// nothing.
class TestNewDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("again");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("no path") << QString() << QStringLiteral("boss") << QStringLiteral("a") << QStringLiteral("a")
                                 << QStringLiteral("Please enter the path of the new database file.") << QStringLiteral("TxtNewPath");
        QTest::newRow("legacy name") << QStringLiteral("{HOME}/x.mdb") << QStringLiteral("boss") << QStringLiteral("a") << QStringLiteral("a")
                                     << QStringLiteral("A new database file name must end in \".sqlite\".") << QStringLiteral("TxtNewPath");
        // A name of a blank and an apostrophe counts as no user, since both are removed.
        QTest::newRow("no user") << QStringLiteral("{HOME}/x.sqlite") << QStringLiteral(" ' ") << QStringLiteral("a") << QStringLiteral("a")
                                 << QStringLiteral("Please enter the administrator's user name.") << QStringLiteral("TxtAdminName");
        QTest::newRow("no password") << QStringLiteral("{HOME}/x.sqlite") << QStringLiteral("boss") << QString() << QString()
                                     << QStringLiteral("Please enter a password.") << QStringLiteral("TxtNewPassword");
        QTest::newRow("passwords differ") << QStringLiteral("{HOME}/x.sqlite") << QStringLiteral("boss") << QStringLiteral("a") << QStringLiteral("b")
                                          << QStringLiteral("The two passwords differ. Please type the password again.") << QStringLiteral("TxtConfirmPassword");
        // {HOME} stands for the fakes' app folder in both path and message.
        QTest::newRow("file exists") << QStringLiteral("{HOME}/taken.sqlite") << QStringLiteral("boss") << QStringLiteral("a") << QStringLiteral("a")
                                     << QStringLiteral("The file '{HOME}/taken.sqlite' already exists.") << QStringLiteral("TxtNewPath");
    }
    void refusals()
    {
        QFETCH(QString, path);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, again);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // A local FakeServices per row, since this class has no init or cleanup.
        FakeServices fakes;
        QFile taken(fakes.appFolder() + QStringLiteral("/taken.sqlite"));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("keep me");
        taken.close();
        NewDatabaseDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The placeholder is replaced in a copy, so the fetched row value is not changed.
        dialog.findChild<QLineEdit *>(QStringLiteral("TxtNewPath"))->setText(QString(path).replace(QStringLiteral("{HOME}"), fakes.appFolder()));
        dialog.findChild<QLineEdit *>(QStringLiteral("TxtAdminName"))->setText(user);
        dialog.findChild<QLineEdit *>(QStringLiteral("TxtNewPassword"))->setText(password);
        dialog.findChild<QLineEdit *>(QStringLiteral("TxtConfirmPassword"))->setText(again);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("cmdCreate")), Qt::LeftButton);
        QCOMPARE(fakes.messages.texts(), QStringList{QString(message).replace(QStringLiteral("{HOME}"), fakes.appFolder())});
        // The refusals of this dialog use the critical icon.
        QCOMPARE(fakes.messages.last().icon, MsgIcon::Critical);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QVERIFY(dialog.createdPath().isEmpty());
        // Only non-hidden files are listed: no visible new file, and taken.sqlite keeps its bytes.
        QCOMPARE(QDir(fakes.appFolder()).entryList(QDir::Files), QStringList{QStringLiteral("taken.sqlite")});
        QVERIFY(taken.open(QIODevice::ReadOnly));
        QCOMPARE(taken.readAll(), QByteArray("keep me"));
    }
};

// Two test objects share one binary, so main is written here instead of using a QTest main macro.
int main(int argc, char *argv[])
{
    // One QApplication serves both classes, since widgets need one and only one may exist.
    QApplication app(argc, argv);
    // Results are OR-ed, so the exit code is nonzero if either class had a failure.
    int status = 0;
    {
        // Each object lives in its own scope and is destroyed before the next class runs.
        TestLogin login;
        status |= QTest::qExec(&login, argc, argv);
    }
    {
        TestNewDatabase newDatabase;
        status |= QTest::qExec(&newDatabase, argc, argv);
    }
    // Zero only when both runs passed.
    return status;
}

#include "tst_login.moc"
