/*
 * Tests for the command-line entry point. Each case calls runCommandLine with temporary stdio
 * streams and then checks the exit status, the text written to standard output and error, and the
 * files left on disk. The cases cover creating a database with an admin read from input, and the
 * refusals that must leave a folder untouched. They also cover removing leftovers of killed runs,
 * telling the program's own options from Qt's, and backup and restore both with and without
 * another open connection. The database checks go through their own named connection,
 * TestDatabase, Connection or Backup.
 */
#include "app/commandline.h"
#include "core/backup.h"
#include "core/connection.h"
#include "core/passwords.h"
#include "core/workfiles.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

namespace {

// Runs the command line with the given standard input; returns status and both outputs.
struct Run {
    // Exit code returned by runCommandLine; the tests expect 0 on success, 1 for refused work, 2
    // for usage errors and -1 when there is no task.
    int status = 0;
    // Everything written to the standard-output stream, decoded once the run has ended.
    QString out;
    QString err;
};

// Reads a whole stream from its start. The stream has just been written, so without the rewind
// fread would begin at its end and return nothing.
QString readAll(FILE *stream)
{
    std::rewind(stream);
    QByteArray bytes;
    char buffer[512];
    size_t read = 0;
    // Reads in 512-byte chunks until fread returns 0, so output of any length is collected.
    while ((read = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        bytes.append(buffer, qsizetype(read));
    // Decoded with the local 8-bit codec, so the non-ASCII paths printed by the program compare
    // equal to the QStrings passed in.
    return QString::fromLocal8Bit(bytes);
}

// Each of the three streams is an anonymous temporary file, so the program under test reads and
// writes real FILE handles.
Run run(const QStringList &arguments, const QByteArray &input)
{
    FILE *in = std::tmpfile();
    FILE *out = std::tmpfile();
    FILE *err = std::tmpfile();
    // The input is written in full and rewound before the call, so runCommandLine reads it from
    // the first byte as if it were piped in.
    std::fwrite(input.constData(), 1, size_t(input.size()), in);
    std::rewind(in);
    Run result;
    result.status = runCommandLine(arguments, in, out, err);
    // Both outputs are read before the streams are closed, because std::tmpfile files are deleted
    // on fclose.
    result.out = readAll(out);
    result.err = readAll(err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return result;
}

} // namespace

// Each private slot is one Qt Test case; the *_data slots supply rows that QFETCH reads in the
// slot of the same name.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createsDatabaseWithPasswordFromInput()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("new.sqlite"));
        // Only the first input line is the password: the second line, "ignored", is sent to show
        // it is not appended to it.
        const Run result = run({QStringLiteral("--create-database"), path, QStringLiteral("--admin"), QStringLiteral("boss")},
                               QByteArray("s3cret\nignored\n"));
        QCOMPARE(result.status, 0);
        QVERIFY(result.out.contains(path));
        // The password typed on input must not be echoed to standard output.
        QVERIFY(!result.out.contains(QStringLiteral("s3cret")));
        // A separately named connection keeps the check apart from any default connection the
        // program may have opened.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        {
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT UserName, Password, FirstName, LastName, IsAdmin FROM users WHERE id=1")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("boss"));
            // The stored password is a hash, so it is checked through Passwords::verify rather
            // than compared as text.
            QVERIFY(Passwords::verify(q.value(1).toString(), QStringLiteral("s3cret")));
            // With only --admin given, the first and last names both default to the user name, and
            // the account is an administrator (IsAdmin 1).
            QCOMPARE(q.value(2).toString(), QStringLiteral("boss"));
            QCOMPARE(q.value(3).toString(), QStringLiteral("boss"));
            QCOMPARE(q.value(4).toInt(), 1);
            db.close();
        }
        // The handle is cleared before removeDatabase; otherwise Qt warns that the connection is
        // still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }

    // Placeholders in braces are replaced inside refusals, because each row's temporary folder
    // exists only while that row runs.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // The target already exists and is refused with status 1; refusals then checks that its
        // bytes are still "precious".
        QTest::newRow("existing file") << QStringList{QStringLiteral("--create-database"), QStringLiteral("{TAKEN}"), QStringLiteral("--admin"), QStringLiteral("a")}
                                       << QByteArray("pw\n") << 1 << QStringLiteral("already exists");
        // Without --admin the command is a usage error, status 2, printed with the usage text.
        QTest::newRow("no admin") << QStringList{QStringLiteral("--create-database"), QStringLiteral("{NEW}")}
                                  << QByteArray("pw\n") << 2 << QStringLiteral("Usage:");
        // Two apostrophes count as an empty password, so apostrophes are stripped before the
        // emptiness check.
        QTest::newRow("empty password") << QStringList{QStringLiteral("--create-database"), QStringLiteral("{NEW}"), QStringLiteral("--admin"), QStringLiteral("a")}
                                        << QByteArray("''\n") << 1 << QStringLiteral("password is empty");
        // Creating under the .mdb extension is a usage error (status 2), unlike the import targets
        // below, which are refused with status 1.
        QTest::newRow("name the log-in refuses") << QStringList{QStringLiteral("--create-database"), QStringLiteral("{HOME}/new.mdb"), QStringLiteral("--admin"), QStringLiteral("a")}
                                                 << QByteArray("pw\n") << 2 << QStringLiteral("must end in \".sqlite\"");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate")} << QByteArray() << 2 << QStringLiteral("Unknown argument");
        // Accounts the log-on window could never take.
        QTest::newRow("password with a NUL byte") << QStringList{QStringLiteral("--create-database"), QStringLiteral("{NEW}"), QStringLiteral("--admin"), QStringLiteral("a")}
                                                  << QByteArray("pw\0rd\n", 6) << 1 << QStringLiteral("NUL character");
        // 101 characters, one more than the 100 the message allows.
        QTest::newRow("user name longer than at log-on") << QStringList{QStringLiteral("--create-database"), QStringLiteral("{NEW}"), QStringLiteral("--admin"), QString(101, u'u')}
                                                         << QByteArray("pw\n") << 1 << QStringLiteral("at most 100 characters");
        // 101 password bytes plus the newline that ends the input line; the newline is not
        // counted.
        QTest::newRow("password longer than at log-on") << QStringList{QStringLiteral("--create-database"), QStringLiteral("{NEW}"), QStringLiteral("--admin"), QStringLiteral("a")}
                                                        << QByteArray(101, 'p') + '\n' << 1 << QStringLiteral("at most 100 characters");
        // The target is judged before the Access file is read: the Access file named
        // here does not exist, so any other message would mean it was read first.
        const QString missing = QStringLiteral("{HOME}/missing.mdb");
        QTest::newRow("import target of another kind") << QStringList{QStringLiteral("--import"), missing, QStringLiteral("{HOME}/new.db")}
                                                       << QByteArray() << 1 << QStringLiteral("must end in \".sqlite\"");
        QTest::newRow("import target without extension") << QStringList{QStringLiteral("--import"), missing, QStringLiteral("{HOME}/new")}
                                                         << QByteArray() << 1 << QStringLiteral("must end in \".sqlite\"");
        QTest::newRow("import target of text") << QStringList{QStringLiteral("--import"), missing, QStringLiteral("{HOME}/new.txt")}
                                               << QByteArray() << 1 << QStringLiteral("must end in \".sqlite\"");
        QTest::newRow("import target empty") << QStringList{QStringLiteral("--import"), missing, QString()}
                                             << QByteArray() << 1 << QStringLiteral("No name was given");
        // The name is 240 + 7 = 247 characters, above the 239 named in the message.
        QTest::newRow("import target too long for its hidden work file")
            << QStringList{QStringLiteral("--import"), missing, QStringLiteral("{HOME}/") + QString(240, u'n') + QStringLiteral(".sqlite")}
            << QByteArray() << 1 << QStringLiteral("may have at most 239 characters");
        // The parent folder "no" is never created, so the target's folder is missing.
        QTest::newRow("import target in a missing folder") << QStringList{QStringLiteral("--import"), missing, QStringLiteral("{HOME}/no/new.sqlite")}
                                                           << QByteArray() << 1 << QStringLiteral("does not exist");
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QString, error);
        // Each row gets a fresh folder holding one pre-existing file, so "nothing created" and
        // "nothing overwritten" can both be checked.
        QTemporaryDir folder;
        const QString taken = folder.filePath(QStringLiteral("taken.sqlite"));
        QFile file(taken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        // {TAKEN} is replaced first; {HOME} last, since none of the placeholder names contains
        // another.
        arguments.replaceInStrings(QStringLiteral("{TAKEN}"), taken);
        arguments.replaceInStrings(QStringLiteral("{NEW}"), folder.filePath(QStringLiteral("new.sqlite")));
        arguments.replaceInStrings(QStringLiteral("{HOME}"), folder.path());
        const Run result = run(arguments, input);
        QCOMPARE(result.status, status);
        // The error text is printed on failure so a changed message is easy to spot.
        QVERIFY2(result.err.contains(error), qPrintable(result.err));
        // Only non-hidden files are listed: no visible database may appear after any refusal.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("taken.sqlite")});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }

    // A killed import or creation leaves its hidden work file (and journals) beside
    // the target; the next run into that folder removes what no process holds.
    void nextRunRemovesLeftoversOfKilledRuns_data()
    {
        // Both rows write into the same folder name next.sqlite, so one cleanup rule is tested for
        // creation and for import.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("creation") << QStringList{QStringLiteral("--create-database"), QStringLiteral("{HOME}/next.sqlite"),
                                                 QStringLiteral("--admin"), QStringLiteral("boss")};
        QTest::newRow("import") << QStringList{QStringLiteral("--import"), QStringLiteral(VEXO_TEST_DATA "/legacy-sample.mdb"),
                                               QStringLiteral("{HOME}/next.sqlite")};
    }
    void nextRunRemovesLeftoversOfKilledRuns()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir folder;
        // The explicit length keeps the NUL after the SQLite header string; 42 bytes in all.
        const QByteArray sqlite("SQLite format 3\0and the rest of a database", 42);
        // Each QFile is closed when the lambda returns, so no handle from the test stays open on
        // the leftovers.
        auto make = [&](const QString &name, const QByteArray &bytes) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        // Work file of a killed import with its journal; both are expected to be removed.
        make(QStringLiteral(".company-import-Ab12Cd"), sqlite);
        make(QStringLiteral(".company-import-Ab12Cd-journal"), "journal");
        // An empty leftover of another import's name is removed too: the name, not the content,
        // marks it.
        make(QStringLiteral(".other-import-Zz99Yy"), QByteArray());
        make(QStringLiteral(".vexo-new-Qw3rTy.sqlite"), sqlite);
        make(QStringLiteral(".vexo-new-Qw3rTy.sqlite-wal"), "wal");
        make(QStringLiteral(".vexo-new-Qw3rTy.sqlite-shm"), "shm");
        // A -wal file whose database is already gone is removed on its own.
        make(QStringLiteral(".vexo-new-Gone00.sqlite-wal"), "wal of a file already removed");
        // Not ours, though named alike: kept.
        make(QStringLiteral(".notes-import-abcdef"), "my notes");
        // Held by a run that is still going: kept.
        const WorkFiles::Reserved running(folder.path(), WorkFiles::newDatabasePattern());
        // Only the file name is compared, because the listing below gives bare names.
        const QString runningName = QFileInfo(running.path()).fileName();

        arguments.replaceInStrings(QStringLiteral("{HOME}"), folder.path());
        // The same input is sent to both rows; the creation row reads it as the admin password.
        const Run result = run(arguments, QByteArray("pw\n"));
        QCOMPARE(result.status, 0);
        // Sorted on both sides, so the comparison does not depend on the order the folder is
        // listed in.
        QStringList expected = {QStringLiteral(".notes-import-abcdef"), runningName, QStringLiteral("next.sqlite")};
        expected.sort();
        // Hidden is needed because every leftover name begins with a dot.
        QStringList found = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        found.sort();
        QCOMPARE(found, expected);
    }

    // A target with no extension is given .sqlite, e.g. "shop" becomes "shop.sqlite", whereas
    // --import refuses such a name.
    void nameWithoutExtensionGetsTheNativeOne()
    {
        QTemporaryDir folder;
        const Run result = run({QStringLiteral("--create-database"), folder.filePath(QStringLiteral("shop")),
                                QStringLiteral("--admin"), QStringLiteral("boss")},
                               QByteArray("pw\n"));
        QCOMPARE(result.status, 0);
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("shop.sqlite"))));
    }

    // Tells which argument lists the command line handles instead of the window: its own options,
    // any unknown long option and -h.
    void onlyOurOptionsAreTasks_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("task");
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("create") << QStringList{QStringLiteral("--create-database"), QStringLiteral("x")} << true;
        QTest::newRow("unknown long option") << QStringList{QStringLiteral("--frobnicate")} << true;
        QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << true;
        // Qt's single-dash options such as -style and -platform are not tasks, so a window start
        // with them still counts as no task.
        QTest::newRow("Qt style option") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << false;
        QTest::newRow("Qt platform option") << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")} << false;
    }
    void onlyOurOptionsAreTasks()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, task);
        QCOMPARE(isCommandLineTask(arguments), task);
    }

    void noArgumentsMeansNoTask()
    {
        // An empty argument list returns -1 from runCommandLine, the "no task" status.
        QCOMPARE(run({}, {}).status, -1);
    }

    void backupGoesWhereAsked_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("folder");
        // Without a destination the copy goes into a "backups" folder beside the database.
        QTest::newRow("no destination: the backups folder") << QString() << QStringLiteral("backups");
        // A trailing slash marks the destination as a folder; "nas" does not exist beforehand, so
        // the run creates it.
        QTest::newRow("a folder") << QStringLiteral("nas/") << QStringLiteral("nas");
    }
    void backupGoesWhereAsked()
    {
        QFETCH(QString, destination);
        QFETCH(QString, folder);
        QTemporaryDir home;
        // TestDatabase puts the database in the temporary home, so "backups" and "nas" both end up
        // under home.
        const TestDatabase db(home.path(), QStringLiteral("company"));
        db.addClient(QStringLiteral("Saved"));
        // The program is open on the file meanwhile, on another desk.
        Connection desk;
        // A second connection stays open during the backup, and the run must still succeed with no
        // error text.
        desk.open(db.path());
        QStringList arguments{QStringLiteral("--backup"), db.path()};
        if (!destination.isEmpty())
            arguments << home.filePath(destination);
        const Run result = run(arguments, {});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        // Copies are named after the database with a suffix, matched here by the pattern
        // company-*.sqlite.
        const QStringList copies = QDir(home.filePath(folder)).entryList({QStringLiteral("company-*.sqlite")});
        QCOMPARE(copies.size(), 1);
        // The name must carry a time Backup can read back, giving a valid value.
        QVERIFY(Backup::takenFromName(db.path(), copies.first()).isValid());
        const QString copy = QDir(home.filePath(folder)).filePath(copies.first());
        QCOMPARE(result.out, QStringLiteral("Backed up %1 to %2\n").arg(db.path(), copy));
        // An empty string from checkCopy means the copy passed its check.
        QCOMPARE(Backup::checkCopy(copy), QString());
        // The first count holds the single client added above, so the copy has the data as
        // written.
        QCOMPARE(Backup::countRows(copy).first().second, qint64(1));
    }

    void backupToAFileName()
    {
        QTemporaryDir home;
        const TestDatabase db(home.path(), QStringLiteral("company"));
        // A destination ending in .sqlite is taken as the copy's file name, not as a folder.
        const QString copy = home.filePath(QStringLiteral("tonight.sqlite"));
        const Run result = run({QStringLiteral("--backup"), db.path(), copy}, {});
        QCOMPARE(result.status, 0);
        QCOMPARE(result.out, QStringLiteral("Backed up %1 to %2\n").arg(db.path(), copy));
        QCOMPARE(Backup::checkCopy(copy), QString());
    }

    // In every row '@' stands for the temporary home; backupFailuresSayWhy puts it in both the
    // arguments and the expected message.
    void backupFailuresSayWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no database") << QStringList{QStringLiteral("--backup"), QStringLiteral("@/missing.sqlite")} << 1
                                     << QStringLiteral("The database '@/missing.sqlite' does not exist; no backup was written.\n");
        // notes.sqlite is a text file created in backupFailuresSayWhy, so its extension alone does
        // not make it a database.
        QTest::newRow("not a database of ours") << QStringList{QStringLiteral("--backup"), QStringLiteral("@/notes.sqlite")} << 1
                                                << QStringLiteral("No backup was written: The file '@/notes.sqlite' is not a database of this program.\n");
        // A folder below notes.sqlite cannot be made because notes.sqlite is a file; the message
        // shows the path without the trailing slash.
        QTest::newRow("folder that cannot be made") << QStringList{QStringLiteral("--backup"), QStringLiteral("@/db.sqlite"),
                                                                   QStringLiteral("@/notes.sqlite/inner/")} << 1
                                                    << QStringLiteral("No backup was written: The backup folder '@/notes.sqlite/inner' could not be created.\n");
        // An empty expected message stands for a usage error, checked only by its "Usage:" start.
        QTest::newRow("too many arguments") << QStringList{QStringLiteral("--backup"), QStringLiteral("a"), QStringLiteral("b"),
                                                           QStringLiteral("c")} << 2 << QString();
        QTest::newRow("restore without database") << QStringList{QStringLiteral("--restore"), QStringLiteral("a")} << 2 << QString();
        // db.sqlite is a real database, so only the missing target is wrong here.
        QTest::newRow("restore onto no database") << QStringList{QStringLiteral("--restore"), QStringLiteral("@/db.sqlite"),
                                                                 QStringLiteral("@/missing.sqlite")} << 1
                                                  << QStringLiteral("The database '@/missing.sqlite' does not exist; nothing was restored.\n");
    }
    void backupFailuresSayWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        QTemporaryDir home;
        const TestDatabase db(home.path(), QStringLiteral("db"));
        {
            QFile notes(home.filePath(QStringLiteral("notes.sqlite")));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("shopping list");
        }
        // QString::replace with a QChar puts the whole home path wherever '@' appears.
        for (QString &argument : arguments)
            argument.replace(u'@', home.path());
        const Run result = run(arguments, {});
        QCOMPARE(result.status, status);
        // Nothing goes to standard output on any failure.
        QCOMPARE(result.out, QString());
        if (message.isEmpty())
            QVERIFY(result.err.startsWith(QStringLiteral("Usage:")));
        else
            QCOMPARE(result.err, QString(message).replace(u'@', home.path()));
    }

    void restorePutsTheBackupInPlace()
    {
        QTemporaryDir home;
        const TestDatabase db(home.path(), QStringLiteral("company"));
        db.addClient(QStringLiteral("In the backup"));
        // The backup holds only the first client; the second is added afterwards, so the restore's
        // effect is visible.
        const QString copy = Backup::takeBackup(db.path());
        db.addClient(QStringLiteral("After the backup"));
        const Run result = run({QStringLiteral("--restore"), copy, db.path()}, {});
        QCOMPARE(result.err, QString());
        QCOMPARE(result.status, 0);
        QVERIFY(result.out.startsWith(QStringLiteral("Restored %1 over %2.\nThe file it replaced was kept as ")
                                          .arg(copy, db.path())));
        // After the restore only the client from the backup remains.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(CompanyName) FROM Clients")).toString(),
                 QStringLiteral("In the backup"));
        // Two copies are expected: the backup taken above and the copy of the file that the
        // restore replaced.
        QCOMPARE(Backup::listCopies(db.path(), {}).size(), 2);
    }

    void restoreIsRefusedWhileTheDatabaseIsInUse()
    {
        QTemporaryDir home;
        const TestDatabase db(home.path(), QStringLiteral("company"));
        // Backup taken before the day's client, so a restore that went ahead would drop that
        // client.
        const QString copy = Backup::takeBackup(db.path());
        db.addClient(QStringLiteral("Today's work"));
        Run result;
        {
            // The inner scope keeps this connection open during the run and closes it only
            // afterwards.
            Connection desk;
            desk.open(db.path());
            // A query is run through the connection before the restore is tried.
            desk.queryNative(QStringLiteral("SELECT count(*) FROM Clients")).finish();
            result = run({QStringLiteral("--restore"), copy, db.path()}, {});
        }
        QCOMPARE(result.status, 1);
        QCOMPARE(result.err, QStringLiteral("The database '%1' is in use by another program or desk; close it there "
                                            "first. Nothing was restored.\n").arg(db.path()));
        // The refused restore leaves the day's client in place.
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(CompanyName) FROM Clients")).toString(),
                 QStringLiteral("Today's work"));
    }
};

// Qt Test main without a GUI application object, since no widget is used here.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
