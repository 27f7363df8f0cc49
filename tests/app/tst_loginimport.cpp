/*
 * Drives the log-on dialog with Qt Test against a copy of a legacy .mdb sample, and checks what
 * choosing that file produces. The expected results are a .sqlite copy beside the source, a log-on
 * accepted against the copy, unchanged source bytes and exactly one message. Each test gets fresh
 * fakes and a fresh copy of the sample in init. Cleanup resets the globals before dropping the
 * fakes, so no user or connection state crosses into the next test. Further tests cover a target
 * name already taken, a wrong password on the copy, and a truncated source that must leave the
 * folder as it was.
 */
#include "app/logindialog.h"
#include "core/globals.h"
#include "support/fakeservices.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Returns the SHA-256 of the whole file, or an empty array when the file cannot be opened, so
// comparing a hash taken before with one taken after shows whether any byte changed.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Choosing an Access file at log-on imports it beside itself and logs on to the copy.
class TestLoginImport : public QObject {
    Q_OBJECT

private:
    // Created in init and released in cleanup; the tests place their files in its app folder and
    // read back its recorded messages and settings.
    std::unique_ptr<FakeServices> m_fakes;
    // Path of the legacy sample copied into the app folder for the current test.
    QString m_legacy;

    // The server box is set directly to the legacy path, while user name and password are typed
    // key by key before OK is clicked, so every log-on here starts from the .mdb file.
    void logOn(LoginDialog &dialog, const QString &user, const QString &password)
    {
        dialog.findChild<QLineEdit *>(QStringLiteral("ServerText"))->setText(m_legacy);
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("TxtUserName")), user);
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("TxtPassword")), password);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        m_fakes = std::make_unique<FakeServices>();
        m_legacy = m_fakes->appFolder() + QStringLiteral("/company.mdb");
        // QFile::copy refuses to overwrite, so this fails early if a company.mdb is already in the
        // folder.
        QVERIFY(QFile::copy(QStringLiteral(VEXO_TEST_DATA "/legacy-sample.mdb"), m_legacy));
    }
    void cleanup()
    {
        // Globals go first, while the fakes they may point into still exist.
        resetGlobals();
        m_fakes.reset();
    }

    // With no company.sqlite present the copy takes that name; with one present the copy must
    // become company (2).sqlite instead.
    void pickedAccessFileIsImportedAndLoggedOn_data()
    {
        QTest::addColumn<bool>("nameTaken");
        QTest::addColumn<QString>("expectedFile");
        QTest::newRow("name free") << false << QStringLiteral("company.sqlite");
        QTest::newRow("name taken") << true << QStringLiteral("company (2).sqlite");
    }
    void pickedAccessFileIsImportedAndLoggedOn()
    {
        QFETCH(bool, nameTaken);
        QFETCH(QString, expectedFile);
        // When the row says the name is taken, a foreign file is put at the name the import would
        // try first.
        const QString taken = m_fakes->appFolder() + QStringLiteral("/company.sqlite");
        if (nameTaken) {
            QFile file(taken);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("someone else's file");
        }
        // Hashed before the log-on so the later compare proves the import only read the source.
        const QByteArray before = fileHash(m_legacy);
        LoginDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The old program kept this password in clear; it still opens the account.
        logOn(dialog, QStringLiteral("admin"), QStringLiteral("admin1"));

        const QString imported = m_fakes->appFolder() + u'/' + expectedFile;
        QVERIFY(QFile::exists(imported));
        QCOMPARE(fileHash(m_legacy), before);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(Globals().UserFullName, QStringLiteral("System Administrator"));
        QCOMPARE(Globals().UserIsAdmin, QStringLiteral("yes"));
        QCOMPARE(DbConnection().path(), imported);
        // The second argument is only the fallback for an absent key, and it differs from the
        // copy's path, so a match also proves the key was written.
        QCOMPARE(m_fakes->settings.value(QStringLiteral("Serv"), QStringLiteral("Servid")), imported);
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("ServerText"))->text(), imported);
        // One message tells what was imported and where.
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QVERIFY(m_fakes->messages.last().text.contains(imported));
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Information);
        // The foreign file keeps its exact bytes, so the import chose a new name rather than
        // overwriting it.
        if (nameTaken) {
            QFile file(taken);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("someone else's file"));
        }
    }

    // A wrong password fails against the copy and leaves the dialog open. Typing the right
    // password then logs on, and because no company (2).sqlite appears, no second import took
    // place.
    void wrongPasswordAfterImportIsRefusedOnTheCopy()
    {
        LoginDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        logOn(dialog, QStringLiteral("clerk"), QStringLiteral("wrong"));
        QCOMPARE(m_fakes->messages.texts().last(), QStringLiteral("Account Does not exists!"));
        QVERIFY(dialog.isVisible());
        // The copy is made once; the box now names it, so a second try does not import again.
        const QString imported = m_fakes->appFolder() + QStringLiteral("/company.sqlite");
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("ServerText"))->text(), imported);
        dialog.findChild<QLineEdit *>(QStringLiteral("TxtPassword"))->clear();
        QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("TxtPassword")), QStringLiteral("clerk2024"));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
        QCOMPARE(Globals().UserFullName, QStringLiteral("Maria Lopez"));
        QVERIFY(!QFile::exists(m_fakes->appFolder() + QStringLiteral("/company (2).sqlite")));
    }

    // The sample is cut to a third of its size and the log-on is expected to fail. The dialog must
    // stay open with no connection and show one critical message, and company.mdb must be the only
    // file left, so no partial copy remains.
    void brokenAccessFileLeavesNothingAndStaysOpen()
    {
        QFile file(m_legacy);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.resize(file.size() / 3);
        file.close();
        LoginDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        logOn(dialog, QStringLiteral("admin"), QStringLiteral("admin1"));
        QVERIFY(dialog.isVisible());
        QVERIFY(!DbConnection().isOpen());
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
        QCOMPARE(QDir(m_fakes->appFolder()).entryList(QDir::Files), QStringList{QStringLiteral("company.mdb")});
    }
};

QTEST_MAIN(TestLoginImport)
#include "tst_loginimport.moc"
