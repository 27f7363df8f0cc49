/*
 * Tests for Backup: how copy names carry a database and a time, which folder a setting selects,
 * which copies rotation deletes, and how writing, stopping, listing and restoring copies behave
 * against a real SQLite file. Each test slot gets a fresh TestDatabase inside one temporary
 * folder, and cleanup empties that folder before the next slot. Results are checked through raw
 * SQLite calls or file bytes rather than the Connection being tested. Several cases use a callback
 * passed to writeCopy or takeBackup that runs between copy steps; returning false or throwing from
 * it stops the copy.
 */
#include "core/backup.h"
#include "core/connection.h"
#include "core/dberror.h"
#include "core/schema.h"
#include "support/otherwriter.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

namespace {

// Turns the minute-precision strings of the rotation table into times with zero seconds; text that
// does not match the format gives an invalid QDateTime.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The files of a folder, hidden ones too, but not the list and lock of the copies.
QStringList filesIn(const QString &folder)
{
    // Hidden is needed because a copy in progress is written under a name starting with a dot, and
    // the stop tests must see it.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // A prefix match, so the manifest and every file whose name begins with it are dropped.
    names.removeIf([](const QString &name) { return name.startsWith(Backup::manifestName()); });
    return names;
}

// A value read straight from a file through SQLite.
QString read(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Opened read-only so that inspecting a copy cannot change it.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    QString value;
    // Only the first column of the first row is read; a failed prepare or a query with no row
    // leaves the empty string.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    // sqlite3_finalize accepts a null statement, so this also runs when prepare failed.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, so a byte comparison fails instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QtTest fixture; each private slot is one test, with init and cleanup run around it.
class TestBackup : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    // Owned here and reset in cleanup before the folder is deleted, so the database is closed
    // before its files go.
    std::unique_ptr<TestDatabase> m_db;
    // The default copy folder, "backups" beside the database, as the empty-setting rows of
    // folderFor expect.
    QString backups() const { return m_folder.filePath(QStringLiteral("backups")); }

    // Enough rows that a copy takes many steps; every client has one operation.
    void fill(int clients)
    {
        // The recursive CTE yields i = 1..clients; each Address is hex of 400 random bytes, 800
        // characters, so 6000 clients come to about 4.8 MB of text and many pages.
        m_db->exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Clients (CompanyName, Address) SELECT 'Client ' || i, hex(randomblob(400)) FROM n")
                       .arg(clients));
        // One receipt per existing client, so the two tables always hold equal counts after fill.
        m_db->exec(QStringLiteral("INSERT INTO InvoiceReceipt (ClientID, ItemID, Amount) SELECT id, 0, 1 FROM Clients"));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_db = std::make_unique<TestDatabase>(m_folder.path());
    }
    // removeRecursively deletes the folder itself, and mkpath recreates it so the next init can
    // build a database at the same path.
    void cleanup()
    {
        m_db.reset();
        QDir(m_folder.path()).removeRecursively();
        QDir().mkpath(m_folder.path());
    }

    // The expected name is the database's base name "test", the time as yyyy-MM-dd-HHmmss, and
    // ".sqlite"; rows with an invalid time must not be taken as copies of this database.
    void copyNameCarriesDatabaseAndTime_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QDateTime>("taken");
        const QDateTime moment(QDate(2026, 3, 4), QTime(9, 5, 7));
        QTest::newRow("a copy") << QStringLiteral("test-2026-03-04-090507.sqlite") << moment;
        QTest::newRow("second in the same second") << QStringLiteral("test-2026-03-04-090507-2.sqlite") << moment;
        // The name starts with "test" but belongs to "test2", so a plain prefix test would wrongly
        // accept it.
        QTest::newRow("another database") << QStringLiteral("test2-2026-03-04-090507.sqlite") << QDateTime();
        // The dot-prefixed work name gives no time, so a half-written copy is never listed or
        // rotated.
        QTest::newRow("hidden copy being written") << QStringLiteral(".test-2026-03-04-090507-backup-aB3dE9")
                                                  << QDateTime();
        QTest::newRow("no time") << QStringLiteral("test-latest.sqlite") << QDateTime();
    }
    void copyNameCarriesDatabaseAndTime()
    {
        QFETCH(QString, fileName);
        QFETCH(QDateTime, taken);
        QCOMPARE(Backup::takenFromName(m_db->path(), fileName), taken);
        // The name round-trips only for plain names; copyName given a time yields no "-2", which
        // is added only when a name for that second already exists.
        if (taken.isValid() && !fileName.contains(QStringLiteral("-2.")))
            QCOMPARE(Backup::copyName(m_db->path(), taken), fileName);
    }

    // An empty or blank setting means "backups" beside the database, an absolute one is used as
    // is, and a relative one is resolved against the database's folder: "/data" with "../safe"
    // gives "/safe".
    void folderFollowsSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty: beside the database") << QString() << QStringLiteral("/data/backups");
        QTest::newRow("blanks only") << QStringLiteral("  ") << QStringLiteral("/data/backups");
        QTest::newRow("absolute") << QStringLiteral("/mnt/nas/copies") << QStringLiteral("/mnt/nas/copies");
        QTest::newRow("relative to the database") << QStringLiteral("../safe") << QStringLiteral("/safe");
    }
    void folderFollowsSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, folder);
        QCOMPARE(Backup::folderFor(QStringLiteral("/data/company.sqlite"), setting), folder);
    }

    // Each row lists copy times, the current time, and the labels expected for deletion, newest
    // first, since the comparison is ordered.
    void rotationKeepsDailyWeeklyMonthly_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("deleted");
        QTest::newRow("several today: all stay")
            << QStringList{"2026-05-20 08:00", "2026-05-20 12:00", "2026-05-20 17:00"} << "2026-05-20 18:00"
            << QStringList{};
        // Copies from yesterday keep only 17:00, the latest of that day, while all three of today
        // stay.
        QTest::newRow("several yesterday morning: the newest of the day stays")
            << QStringList{"2026-05-19 08:00", "2026-05-19 12:00", "2026-05-19 17:00"} << "2026-05-20 18:00"
            << QStringList{"2026-05-19 12:00", "2026-05-19 08:00"};
        // Weeks end on Sunday; 2026-05-13 is a Wednesday, and 14 to 17 are newer in its week, so
        // it goes while the seven days from 14 to 20 stay.
        QTest::newRow("eight days in a row: the oldest is not its week's newest")
            << QStringList{"2026-05-13 09:00", "2026-05-14 09:00", "2026-05-15 09:00", "2026-05-16 09:00",
                           "2026-05-17 09:00", "2026-05-18 09:00", "2026-05-19 09:00", "2026-05-20 09:00"}
            << "2026-05-20 18:00" << QStringList{"2026-05-13 09:00"};
        // Days 05-08 to 05-14 stay; 04-29 and 04-22 stay as the newest of the weeks starting Apr
        // 27 and Apr 20; 04-15 and 04-08 are older and April's newest is 04-29, so they go; 03-31
        // and 02-27 stay as their months' newest.
        QTest::newRow("a week of days, then the newest of four weeks and of each month")
            << QStringList{"2026-02-27 09:00", "2026-03-31 09:00", "2026-04-08 09:00", "2026-04-15 09:00",
                           "2026-04-22 09:00", "2026-04-29 09:00", "2026-05-08 09:00", "2026-05-09 09:00",
                           "2026-05-10 09:00", "2026-05-11 09:00", "2026-05-12 09:00", "2026-05-13 09:00",
                           "2026-05-14 09:00"}
            << "2026-05-14 20:00" << QStringList{"2026-04-15 09:00", "2026-04-08 09:00"};
        // Two copies more than a year old both stay because no newer copy exists.
        QTest::newRow("a long pause: the last days used stay, however old")
            << QStringList{"2025-01-06 09:00", "2025-01-07 09:00"} << "2026-05-20 18:00" << QStringList{};
        // Twelve Mondays: the seven latest, Feb 9 to Mar 23, stay; Jan 26 stays as January's
        // newest; Feb 2, Jan 19, 12 and 5 go.
        QTest::newRow("weekly copies beyond four weeks go unless a month's newest")
            << QStringList{"2026-01-05 09:00", "2026-01-12 09:00", "2026-01-19 09:00", "2026-01-26 09:00",
                           "2026-02-02 09:00", "2026-02-09 09:00", "2026-02-16 09:00", "2026-02-23 09:00",
                           "2026-03-02 09:00", "2026-03-09 09:00", "2026-03-16 09:00", "2026-03-23 09:00"}
            << "2026-03-24 09:00"
            << QStringList{"2026-02-02 09:00", "2026-01-19 09:00", "2026-01-12 09:00", "2026-01-05 09:00"};
        // With no copy yet in 2027, the twelve month-ends of 2026 stay and every one of 2025 goes,
        // including 2025-12-31.
        QTest::newRow("two years of month-end copies: the year before goes")
            << QStringList{"2025-01-31 09:00", "2025-02-28 09:00", "2025-03-31 09:00", "2025-04-30 09:00",
                           "2025-05-31 09:00", "2025-06-30 09:00", "2025-07-31 09:00", "2025-08-31 09:00",
                           "2025-09-30 09:00", "2025-10-31 09:00", "2025-11-30 09:00", "2025-12-31 09:00",
                           "2026-01-31 09:00", "2026-02-28 09:00", "2026-03-31 09:00", "2026-04-30 09:00",
                           "2026-05-31 09:00", "2026-06-30 09:00", "2026-07-31 09:00", "2026-08-31 09:00",
                           "2026-09-30 09:00", "2026-10-31 09:00", "2026-11-30 09:00", "2026-12-31 09:00"}
            << "2027-01-01 09:00"
            << QStringList{"2025-12-31 09:00", "2025-11-30 09:00", "2025-10-31 09:00", "2025-09-30 09:00",
                           "2025-08-31 09:00", "2025-07-31 09:00", "2025-06-30 09:00", "2025-05-31 09:00",
                           "2025-04-30 09:00", "2025-03-31 09:00", "2025-02-28 09:00", "2025-01-31 09:00"};
        // A time after now is kept, and 05-01 keeps only 10:00, its latest.
        QTest::newRow("a copy dated after now stays")
            << QStringList{"2026-05-01 09:00", "2026-05-01 10:00", "2030-01-01 09:00"} << "2026-05-20 18:00"
            << QStringList{"2026-05-01 09:00"};
    }
    void rotationKeepsDailyWeeklyMonthly()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, now);
        QFETCH(QStringList, deleted);
        QList<Backup::WrittenCopy> copies;
        for (const QString &time : taken)
            copies << Backup::WrittenCopy{time, at(time)};
        // The first field of WrittenCopy is the label copiesToDelete returns; here it is just the
        // time text.
        QCOMPARE(Backup::copiesToDelete(copies, at(now)), deleted);
    }

    // The copy must show the database as it was when the copy began, even though a second
    // connection commits between steps.
    void copyIsConsistentWhileAnotherConnectionSaves()
    {
        fill(6000);
        const QString target = m_folder.filePath(QStringLiteral("copy.sqlite"));
        Connection other;
        other.open(m_db->path());
        int steps = 0;
        // The two progress arguments are ignored; returning true lets the copy continue.
        Backup::writeCopy(m_db->path(), target, [&](qint64, qint64) {
            // Between two steps of the copy, a save of a client with its operation,
            // and a change to a row already copied.
            if (++steps <= 3) {
                other.beginTrans();
                other.executeNative(QStringLiteral("INSERT INTO Clients (CompanyName) VALUES ('Late')"));
                other.executeNative(QStringLiteral("INSERT INTO InvoiceReceipt (ClientID, ItemID, Amount) "
                                                   "VALUES (last_insert_rowid(), 0, 1)"));
                other.executeNative(QStringLiteral("UPDATE Clients SET CompanyName = 'Renamed' WHERE id = 1"));
                other.commitTrans();
            }
            return true;
        });
        // More than three calls prove all three saves fell between steps of the copy rather than
        // after it.
        QVERIFY(steps > 3);
        QCOMPARE(read(target, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
        // 6000 rather than 6003: none of the late inserts reached the copy.
        QCOMPARE(read(target, QStringLiteral("SELECT count(*) FROM Clients")), QStringLiteral("6000"));
        QCOMPARE(read(target, QStringLiteral("SELECT count(*) FROM InvoiceReceipt")), QStringLiteral("6000"));
        // The rename of row 1, already copied, is not seen either.
        QCOMPARE(read(target, QStringLiteral("SELECT CompanyName FROM Clients WHERE id = 1")),
                 QStringLiteral("Client 1"));
        // The copy is left in delete journal mode, even though the live database uses WAL.
        QCOMPARE(read(target, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
        // All three late saves did reach the live database: 6000 plus 3.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Clients")).toInt(), 6003);
    }

    void copyIsWrittenWhileAnotherProgramHoldsTheWriteLock()
    {
        m_db->addClient(QStringLiteral("Before"));
        const QString target = m_folder.filePath(QStringLiteral("copy.sqlite"));
        {
            // The OtherWriter exists for the whole copy and is destroyed at the end of the block;
            // the copy must still complete.
            OtherWriter writer(m_db->path(), std::chrono::milliseconds(300));
            Backup::writeCopy(m_db->path(), target);
        }
        // Only the row written before the copy appears.
        QCOMPARE(read(target, QStringLiteral("SELECT group_concat(CompanyName) FROM Clients")),
                 QStringLiteral("Before"));
        QCOMPARE(read(target, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }

    // The copy is stopped in two ways: the callback returns false, or it throws a DbError with
    // SQLITE_FULL; both must reach the caller as a DbError.
    void stoppedCopyNeverCarriesABackupName_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("cancelled") << false;
        QTest::newRow("failed") << true;
    }
    void stoppedCopyNeverCarriesABackupName()
    {
        QFETCH(bool, throws);
        fill(3000);
        QStringList duringCopy;
        const auto stop = [&](qint64, qint64) {
            // A snapshot of the folder taken while the copy is half written.
            duringCopy = filesIn(backups());
            if (throws)
                throw DbError(SQLITE_FULL, QStringLiteral("disk full"));
            return false;
        };
        // Arguments: database, copy even if one exists today, empty folder setting meaning the
        // default, the current time, and the stopping callback.
        QVERIFY_THROWS_EXCEPTION(DbError, Backup::takeBackup(m_db->path(), Backup::When::Always, {},
                                                             QDateTime::currentDateTime(), stop));
        // Had the program been killed here, only a hidden work file would remain,
        // which the next copy into the folder removes.
        QVERIFY(!duringCopy.isEmpty());
        // Every file seen mid-copy starts with ".test-" and carries no time, so listing and
        // rotation ignore it.
        for (const QString &name : duringCopy) {
            QVERIFY2(name.startsWith(QStringLiteral(".test-")), qPrintable(name));
            QVERIFY(!Backup::takenFromName(m_db->path(), name).isValid());
        }
        // After the failure the work file is gone too.
        QCOMPARE(filesIn(backups()), QStringList());
        QVERIFY(Backup::listCopies(m_db->path(), {}).isEmpty());
    }

    // A cancelled copy leaves the earlier file at the target byte for byte, and a later full copy
    // replaces it.
    void stoppedCopyLeavesAnEarlierFileAsItWas()
    {
        fill(3000);
        const QString target = m_folder.filePath(QStringLiteral("mine.sqlite"));
        {
            QFile earlier(target);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier copy");
        }
        QVERIFY_THROWS_EXCEPTION(DbError, Backup::writeCopy(m_db->path(), target, [](qint64, qint64) { return false; }));
        QCOMPARE(bytesOf(target), QByteArray("an earlier copy"));
        Backup::writeCopy(m_db->path(), target);
        QCOMPARE(read(target, QStringLiteral("SELECT count(*) FROM Clients")), QStringLiteral("3000"));
    }

    // Both the database file and its "-wal" file are refused as targets, and the database bytes
    // stay unchanged.
    void copyIsNeverWrittenOverTheDatabase()
    {
        const QByteArray before = bytesOf(m_db->path());
        QVERIFY_THROWS_EXCEPTION(DbError, Backup::writeCopy(m_db->path(), m_db->path()));
        QVERIFY_THROWS_EXCEPTION(DbError, Backup::writeCopy(m_db->path(), m_db->path() + QStringLiteral("-wal")));
        QCOMPARE(bytesOf(m_db->path()), before);
    }

    void rotationDeletesOnlyCopiesTheProgramWrote()
    {
        QDir().mkpath(backups());
        // Named like a copy, but put there by someone else.
        const QString foreign = QDir(backups()).filePath(QStringLiteral("test-2026-01-01-090000.sqlite"));
        QVERIFY(QFile::copy(m_db->path(), foreign));
        QStringList written;
        // Ten daily copies, Jan 1 to 10 at 18:00; each call also rotates.
        for (int day = 1; day <= 10; ++day)
            written << Backup::takeBackup(m_db->path(), Backup::When::Always, {},
                                          QDateTime(QDate(2026, 1, day), QTime(18, 0)));
        // Rotation left the foreign file even though its name has a time.
        QVERIFY(QFile::exists(foreign));
        QStringList left;
        for (const Backup::CopyInfo &copy : Backup::listCopies(m_db->path(), {}))
            left << QFileInfo(copy.path).fileName();
        // Ten days in a row: the last seven; the three before are not the newest of
        // their week (which ends on the 4th) nor of their month.
        QCOMPARE(left, (QStringList{"test-2026-01-10-180000.sqlite", "test-2026-01-09-180000.sqlite",
                                    "test-2026-01-08-180000.sqlite", "test-2026-01-07-180000.sqlite",
                                    "test-2026-01-06-180000.sqlite", "test-2026-01-05-180000.sqlite",
                                    "test-2026-01-04-180000.sqlite", "test-2026-01-01-090000.sqlite"}));
        // Index 2 is the Jan 3 copy, which rotation deleted.
        QVERIFY(!QFile::exists(written.at(2)));
    }

    // OncePerDay returns an empty path and writes nothing when a copy exists for that day; the
    // next day writes again.
    void dailyCopyIsWrittenOncePerDay()
    {
        const QDateTime morning(QDate(2026, 2, 3), QTime(8, 0));
        QVERIFY(!Backup::takeBackup(m_db->path(), Backup::When::OncePerDay, {}, morning).isEmpty());
        QCOMPARE(Backup::takeBackup(m_db->path(), Backup::When::OncePerDay, {}, morning.addSecs(3600)), QString());
        QVERIFY(!Backup::takeBackup(m_db->path(), Backup::When::OncePerDay, {}, morning.addDays(1)).isEmpty());
        QCOMPARE(Backup::listCopies(m_db->path(), {}).size(), 2);
    }

    // Both copies fall in the same second, so the second one gets "-2" and must still be listed
    // before the first.
    void copiesOfTheSameSecondAreListedNewestFirst()
    {
        const QDateTime moment(QDate(2026, 2, 3), QTime(8, 0));
        const QString first = Backup::takeBackup(m_db->path(), Backup::When::Always, {}, moment);
        m_db->addClient(QStringLiteral("Between"));
        const QString second = Backup::takeBackup(m_db->path(), Backup::When::Always, {}, moment);
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("test-2026-02-03-080000-2.sqlite"));
        const QList<Backup::CopyInfo> copies = Backup::listCopies(m_db->path(), {});
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies.at(0).path, second);
        QCOMPARE(copies.at(1).path, first);
    }

    void copyGoesToTheFolderOfTheSetting()
    {
        // The setting is stored in the database, so takeBackup with defaults reads it and resolves
        // "elsewhere" beside the database.
        m_db->setSetting(QStringLiteral("BackupFolder"), QStringLiteral("elsewhere"));
        const QString copy = Backup::takeBackup(m_db->path());
        QCOMPARE(QFileInfo(copy).absolutePath(), m_folder.filePath(QStringLiteral("elsewhere")));
        // listCopies does not read the setting; the same folder must be passed in.
        QCOMPARE(Backup::listCopies(m_db->path(), QStringLiteral("elsewhere")).size(), 1);
    }

    void copyOfAFolderThatCannotBeWrittenSaysWhere()
    {
        // A plain file named "blocked" makes the folder "blocked/inner" impossible to create.
        QFile blocker(m_folder.filePath(QStringLiteral("blocked")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            Backup::takeBackup(m_db->path(), Backup::When::Always, m_folder.filePath(QStringLiteral("blocked/inner")));
            QFAIL("no failure");
        } catch (const DbError &error) {
            // The error text must name the part of the path that failed.
            QVERIFY2(error.description().contains(QStringLiteral("blocked")), qPrintable(error.description()));
        }
    }

    void listingReadsRowsFromTheCopy()
    {
        m_db->addClient(QStringLiteral("One"));
        m_db->addClient(QStringLiteral("Two"));
        const QString copy = Backup::takeBackup(m_db->path());
        m_db->addClient(QStringLiteral("Three"));
        const QList<Backup::CopyInfo> copies = Backup::listCopies(m_db->path(), {});
        QCOMPARE(copies.size(), 1);
        QCOMPARE(copies.first().path, copy);
        // The listed size is the file's size on disk.
        QCOMPARE(copies.first().size, QFileInfo(copy).size());
        // Rows added after the copy are not counted: Clients has 2, not 3.
        QCOMPARE(Backup::countRows(copy).first(), qMakePair(QStringLiteral("Clients"), qint64(2)));
    }

    void restorePutsTheCopyInPlaceAndKeepsTheCurrentFile()
    {
        m_db->addClient(QStringLiteral("Kept"));
        const QString copy = Backup::takeBackup(m_db->path(), Backup::When::Always, {},
                                                QDateTime(QDate(2026, 1, 1), QTime(9, 0)));
        m_db->addClient(QStringLiteral("Added after"));
        // The time passed here names the copy of the current file saved before the restore.
        Backup::restore(copy, m_db->path(), QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(CompanyName) FROM Clients")).toString(),
                 QStringLiteral("Kept"));
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The restored database is back in WAL mode, although copies are written in delete mode.
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        const QString before = QDir(backups()).filePath(QStringLiteral("test-2026-01-02-090000.sqlite"));
        // The saved current file holds both rows, including the one added after the copy.
        QCOMPARE(read(before, QStringLiteral("SELECT group_concat(CompanyName) FROM Clients")),
                 QStringLiteral("Kept,Added after"));
    }

    void restoreOfADamagedCopyChangesNothing()
    {
        fill(500);
        const QString copy = Backup::takeBackup(m_db->path());
        {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek(file.size() / 2);
            // Filler bytes over the middle of the copy damage its pages.
            file.write(QByteArray(8192, '\x5a'));
        }
        m_db->addClient(QStringLiteral("Newest"));
        // The count joined with the greatest name serves as a fingerprint of the current contents.
        const QString before = m_db->scalar(QStringLiteral("SELECT count(*) || max(CompanyName) FROM Clients")).toString();
        try {
            Backup::restore(copy, m_db->path());
            QFAIL("the damaged copy was restored");
        } catch (const DbError &error) {
            QVERIFY2(error.description().contains(QStringLiteral("damaged")), qPrintable(error.description()));
            // The message must also say that nothing was restored.
            QVERIFY(error.description().contains(QStringLiteral("Nothing was restored")));
        }
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) || max(CompanyName) FROM Clients")).toString(), before);
        // Still one copy, so a failed check does not save the current file.
        QCOMPARE(Backup::listCopies(m_db->path(), {}).size(), 1);
    }

    void restoreIsRefusedWhileTheDatabaseIsOpen()
    {
        const QString copy = Backup::takeBackup(m_db->path());
        m_db->addClient(QStringLiteral("Still here"));
        Connection desk;
        desk.open(m_db->path());
        // A finished read keeps the connection open without a statement left running.
        QSqlQuery reading = desk.queryNative(QStringLiteral("SELECT count(*) FROM Clients"));
        QVERIFY(reading.next());
        reading.finish();
        try {
            Backup::restore(copy, m_db->path());
            QFAIL("restored over an open database");
        } catch (const DbError &error) {
            // The open Connection makes the restore fail with "in use".
            QVERIFY2(error.description().contains(QStringLiteral("in use")), qPrintable(error.description()));
        }
        // The connection refused the restore and still works afterwards.
        QCOMPARE(desk.queryNative(QStringLiteral("SELECT count(*) FROM Clients")).next(), true);
        desk.close();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(CompanyName) FROM Clients")).toString(),
                 QStringLiteral("Still here"));
        // The database stays in WAL mode after the refused restore.
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    }

    void restoreRefusesAFileOfAnotherProgram()
    {
        const QString other = m_folder.filePath(QStringLiteral("other.sqlite"));
        {
            sqlite3 *db = nullptr;
            // A valid SQLite file whose only table is t, with none of this program's tables.
            sqlite3_open(QFile::encodeName(other).constData(), &db);
            sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        QVERIFY_THROWS_EXCEPTION(DbError, Backup::restore(other, m_db->path()));
        // checkCopy returns a message rather than throwing, and explains the refusal.
        QVERIFY(Backup::checkCopy(other).contains(QStringLiteral("not a database of this program")));
    }

    void upgradeKeepsTheOlderFileAsABackup()
    {
        // Removing the setting and lowering user_version to 3 makes the file look like one from an
        // older schema.
        m_db->exec(QStringLiteral("DELETE FROM Settings WHERE code = 'BackupFolder'"));
        m_db->exec(QStringLiteral("PRAGMA user_version = 3"));
        {
            Connection connection;
            // Just opening a Connection upgrades the file and first saves the older version as a
            // copy in the default folder.
            connection.open(m_db->path());
        }
        const QList<Backup::CopyInfo> copies = Backup::listCopies(m_db->path(), {});
        QCOMPARE(copies.size(), 1);
        // The copy holds the file from before the upgrade: version 3, without the setting.
        QCOMPARE(read(copies.first().path, QStringLiteral("PRAGMA user_version")), QStringLiteral("3"));
        QCOMPARE(read(copies.first().path, QStringLiteral("SELECT count(*) FROM Settings WHERE code = 'BackupFolder'")),
                 QStringLiteral("0"));
        // The upgrade adds the BackupFolder row with an empty or null value, which means the
        // default folder.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT value FROM Settings WHERE code = 'BackupFolder'")).toString(),
                 QString());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Settings WHERE code = 'BackupFolder'")).toInt(), 1);
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersion);
    }
};

// QTEST_MAIN generates main, which runs each private slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
