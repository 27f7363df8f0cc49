/*
 * Exercises the SQLite data layer against a seeded database that the DatabaseTest fixture opens
 * before each test and closes after it. Each test drives the connection, Recordset and schema
 * helpers the way the application does. It then checks the file directly through m_db's scalar and
 * exec queries, and checks what the user saw through the message boxes recorded in m_fakes.
 * Data-driven tests pair a _data function that builds rows with a body that QFETCHes them. QtTest
 * runs the body once per row with init and cleanup around it, so every row starts again from the
 * seeded file.
 */
#include "core/connection.h"
#include "core/dberror.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/money.h"
#include "core/recordset.h"
#include "core/schema.h"
#include "core/settingsdata.h"
#include "support/databasetest.h"
#include "support/otherwriter.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <tuple>

class TestDatabaseLayer : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before and cleanup after every test function and every data row, so no
    // test sees another's rows or a transaction left open.
    void init() { openDatabase(); }
    void cleanup() { closeDatabase(); }

    void newDatabaseHoldsTablesAndSeedRows()
    {
        // Each schema table must appear exactly once in sqlite_master; the table name is passed as
        // the failure text so a missing table is named in the report.
        for (const Schema::Table &table : Schema::tables())
            QVERIFY2(m_db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name=?"),
                                  {table.name}).toInt() == 1,
                     qPrintable(table.name));
        // The count pins the table list, so adding or removing a table means changing this number
        // too.
        QCOMPARE(Schema::tables().size(), 11);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT value FROM Settings WHERE code='CompanyName'")).toString(),
                 QStringLiteral("CompanyName"));
        // group_concat over a subquery ordered by id fixes both which settings are seeded and
        // their id order; later tests rely on Curr being id 2 and on there being five rows.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(code, '|') FROM (SELECT code FROM Settings ORDER BY id)")).toString(),
                 QStringLiteral("CompanyName|Curr|DBPath|LogoName|BackupFolder"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(id || '=' || code, '|') FROM BStatus")).toString(),
                 QStringLiteral("1=Un-Collected|2=Collected"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(id || '=' || code, '|') FROM MaintenanceType")).toString(),
                 QStringLiteral("1=Under Guarantee|2=Maintenance Contract"));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT UserName || ',' || IsAdmin FROM users WHERE id=1")).toString(),
                 QStringLiteral("admin,1"));
        // Only the prefix is checked: the stored password is a hash string in the argon2id format,
        // not a fixed text that could be compared whole.
        QVERIFY(m_db->scalar(QStringLiteral("SELECT Password FROM users WHERE id=1")).toString().startsWith(u"$argon2id$"));
        // user_version carries the schema version; the upgrade test lowers it to make a file look
        // older.
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kVersion);
    }

    void createRefusesAnExistingFile()
    {
        // The bytes are read before the attempt so the final comparison proves nothing was
        // written, not merely that an error came back.
        const QByteArray before = [&] { QFile f(m_db->path()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        try {
            // The target is the live database's own path, so createDatabaseFile must throw
            // DbError::FileExists before touching the file.
            Schema::createDatabaseFile(m_db->path(), {QStringLiteral("x"), QStringLiteral("y"), {}, {}});
            // Reached only if no exception was thrown.
            QFAIL("an existing file was overwritten");
        } catch (const DbError &error) {
            QCOMPARE(error.number(), int(DbError::FileExists));
        }
        QFile after(m_db->path());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    void fileKindIsReadFromContent_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        // The explicit length of 24 keeps the embedded zero bytes; without it the literal would
        // end at its first byte and give an empty array.
        QTest::newRow("jet 4 header") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00\x01\x00\x00\x00", 24)
                                      << int(DatabaseFileKind::Legacy);
        QTest::newRow("text file") << QByteArray("hello, this is no database at all") << int(DatabaseFileKind::Other);
        // An empty file is Other, not Native, so the kind depends on bytes actually present in the
        // file.
        QTest::newRow("empty file") << QByteArray() << int(DatabaseFileKind::Other);
    }
    void fileKindIsReadFromContent()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        // Every row uses the same .sqlite name, so only the content can decide the kind, never the
        // extension.
        const QString path = m_fakes->appFolder() + QStringLiteral("/named.sqlite");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(int(databaseFileKind(path)), kind);
        // The live database file is checked on every row as the Native counterpart.
        QCOMPARE(int(databaseFileKind(m_db->path())), int(DatabaseFileKind::Native));
    }

    void openingANonDatabaseKeepsNoConnection()
    {
        const QString path = m_fakes->appFolder() + QStringLiteral("/junk.sqlite");
        const QByteArray words("not a database, just words in a file with the right name");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(words);
        file.close();
        // OpenConnection reports the failure itself through a message box rather than throwing,
        // and must leave DbConnection closed.
        OpenConnection(path);
        QVERIFY(!DbConnection().isOpen());
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QVERIFY(m_fakes->messages.last().text.contains(QStringLiteral("not a database")));
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        // Reading the file back proves the failed open left its bytes untouched.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), words);
    }

    void recordsetReadsByNameIgnoringCase()
    {
        Recordset rs;
        // The filter's 'curr' finds the row stored as 'Curr', so the code column compares without
        // case; the field names CODE and Id below show that field lookup ignores case as well.
        OpenRecordset(rs, QStringLiteral("Select * from Settings where code='curr' "), true);
        QVERIFY(!rs.atBof() && !rs.atEof());
        QCOMPARE(rs.text(QStringLiteral("CODE")), QStringLiteral("Curr"));
        QCOMPARE(rs.value(QStringLiteral("Id")).toInt(), 2);
        rs.moveNext();
        // The result holds one row, so a single moveNext passes its end.
        QVERIFY(rs.atEof());
        // Reading a field past the last row throws DbError instead of returning an empty value.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.value(QStringLiteral("code")));
    }

    void emptyResultHasBothFlags()
    {
        Recordset rs;
        // No item has id -1, so the set is empty and both flags are set at once; callers may test
        // either flag to detect that there are no rows.
        OpenRecordset(rs, QStringLiteral("Select * from item where id=-1 "), true);
        QVERIFY(rs.atBof());
        QVERIFY(rs.atEof());
    }

    void failedOpenShowsMessageAndLeavesSetClosed()
    {
        Recordset rs;
        OpenRecordset(rs, QStringLiteral("Select * from NoSuchTable "), true);
        QVERIFY(!rs.isOpen());
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        const RecordedMessage box = m_fakes->messages.last();
        // The text is made of a fixed prefix, the error number, a dash, the driver's message and a
        // trailing carriage return.
        QVERIFY(box.text.startsWith(QStringLiteral("An error occured while opening the connection:1 - ")));
        QVERIFY(box.text.contains(QStringLiteral("no such table")));
        QVERIFY(box.text.endsWith(u'\r'));
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, MsgIcon::Critical);
        QCOMPARE(box.buttons, MsgButtons::Ok);
        // The caller's next use fails into its own trap.
        QVERIFY(!trapErrors([&] { rs.atEof(); }));
        // The second box comes from trapErrors with its own prefix, so the failed open and the
        // later use are reported separately.
        QCOMPARE(m_fakes->messages.shown.size(), 2);
        QVERIFY(m_fakes->messages.last().text.startsWith(QStringLiteral("Cannot continue this operation at this time,\r'")));
    }

    void appendedRowGetsIdAndConvertedValues()
    {
        Recordset rs;
        // The writing tests open with false and the reading ones with true; the id=-1 filter gives
        // an empty set to append to.
        OpenRecordset(rs, QStringLiteral("Select * from item where id=-1 "), false);
        rs.addNew();
        rs.setValue(QStringLiteral("ItemName"), QStringLiteral("Pump"));
        // Text is converted to the column's type on setValue. Here '12.50' is stored as the number
        // 12.5, false as 0, and the day-month-year '03-04-2009' as the ISO date 2009-04-03.
        rs.setValue(QStringLiteral("Price"), QStringLiteral("12.50"));
        rs.setValue(QStringLiteral("SpareParts"), false);
        rs.setValue(QStringLiteral("CreationDate"), QStringLiteral("03-04-2009"));
        rs.update();
        rs.close();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT ItemName || '|' || Price || '|' || SpareParts || '|' || CreationDate FROM item")).toString(),
                 QStringLiteral("Pump|12.5|0|2009-04-03"));
        // The item table started empty, so the appended row takes id 1.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT max(id) FROM item")).toInt(), 1);
    }

    void badValueIsRefusedNotStored_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        // Every row must make setValue throw at once, before update. Dates must be real days from
        // 1753 on. Prices must be plain digits with a dot, with no exponent or unit, and must fit
        // the column, so '99999999999999' is refused even though it is a valid number.
        QTest::newRow("impossible date") << QStringLiteral("CreationDate") << QStringLiteral("31-02-2026");
        QTest::newRow("words for a price") << QStringLiteral("Price") << QStringLiteral("twelve");
        QTest::newRow("comma as decimal separator") << QStringLiteral("Price") << QStringLiteral("12,50");
        QTest::newRow("price as an exponent") << QStringLiteral("Price") << QStringLiteral("1e308");
        QTest::newRow("price beyond the column") << QStringLiteral("Price") << QStringLiteral("99999999999999");
        QTest::newRow("number then currency") << QStringLiteral("Price") << QStringLiteral("12.5 EUR");
        QTest::newRow("year before 1753") << QStringLiteral("CreationDate") << QStringLiteral("01-01-0999");
        QTest::newRow("year first, before 1753") << QStringLiteral("CreationDate") << QStringLiteral("1752-12-31");
    }

    // Text handed to a money column is read as a typed amount is, digit by digit.
    void moneyTextIsReadAsTyped_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        // The body prints the stored amount with printf('%.2f'), so 12.5 reads back as 12.50.
        QTest::newRow("plain") << QStringLiteral("12.5") << QStringLiteral("12.50");
        // As a binary double 1.005 lies just below 1.005 and would round to 1.00; the expected
        // 1.01 shows the half cent is rounded up from the decimal digits as typed.
        QTest::newRow("half a cent") << QStringLiteral("1.005") << QStringLiteral("1.01");
        QTest::newRow("half a cent again") << QStringLiteral("10.075") << QStringLiteral("10.08");
        // Commas are taken only as group separators; the refused '12,50' row shows a comma is
        // never a decimal point.
        QTest::newRow("group separators") << QStringLiteral("1,234.56") << QStringLiteral("1234.56");
        QTest::newRow("negative") << QStringLiteral("-5") << QStringLiteral("-5.00");
    }
    void moneyTextIsReadAsTyped()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        Recordset rs;
        OpenRecordset(rs, QStringLiteral("Select * from item where id=-1 "), false);
        rs.addNew();
        rs.setValue(QStringLiteral("ItemName"), QStringLiteral("Pump"));
        rs.setValue(QStringLiteral("Price"), value);
        rs.update();
        rs.close();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT printf('%.2f', Price) FROM item")).toString(), stored);
    }
    void badValueIsRefusedNotStored()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        Recordset rs;
        OpenRecordset(rs, QStringLiteral("Select * from item where id=-1 "), false);
        rs.addNew();
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setValue(column, value));
    }

    void changedRowIsWrittenBack()
    {
        Recordset rs;
        // The writable set sits on the DBPath row; setValue without addNew edits that row in
        // place.
        OpenRecordset(rs, QStringLiteral("Select * from Settings where code='DBPath' "), false);
        rs.setValue(QStringLiteral("Value"), QStringLiteral("/somewhere/else.sqlite"));
        rs.update();
        rs.close();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT value FROM Settings WHERE code='DBPath'")).toString(),
                 QStringLiteral("/somewhere/else.sqlite"));
        // The count stays at five: update rewrote the existing row and did not append one.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Settings")).toInt(), 5);
    }

    void changeIsWrittenToItsOwnRowWhenMovingOn_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("move to the next row") << QStringLiteral("next");
        QTest::newRow("move to the first row") << QStringLiteral("first");
        QTest::newRow("append a row") << QStringLiteral("add");
    }
    void changeIsWrittenToItsOwnRowWhenMovingOn()
    {
        QFETCH(QString, step);
        Recordset rs;
        // The set opens on the first row, CompanyName, so one moveNext lands on Curr.
        OpenRecordset(rs, QStringLiteral("Select * from Settings order by id "), false);
        rs.moveNext();  // Curr
        rs.setValue(QStringLiteral("Value"), QStringLiteral("EUR"));
        // Each branch leaves Curr with a pending change; the row moved to must still show its own
        // stored values, not EUR.
        if (step == u"next") {
            rs.moveNext();  // DBPath
            QCOMPARE(rs.text(QStringLiteral("code")), QStringLiteral("DBPath"));
            QCOMPARE(rs.text(QStringLiteral("Value")), m_db->path());
        } else if (step == u"first") {
            rs.moveFirst();
            QCOMPARE(rs.text(QStringLiteral("Value")), QStringLiteral("CompanyName"));
        } else {
            rs.addNew();
            rs.setValue(QStringLiteral("code"), QStringLiteral("Extra"));
        }
        rs.update();
        rs.close();
        // The expected text traces ids 1 to 4: CompanyName keeps its seed value, Curr carries EUR,
        // DBPath holds the fixture's file path and LogoName is empty.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(code || '=' || value, '|') FROM (SELECT * FROM Settings WHERE id<5 ORDER BY id)")).toString(),
                 QStringLiteral("CompanyName=CompanyName|Curr=EUR|DBPath=") + m_db->path() + QStringLiteral("|LogoName="));
        // Only the add branch appends, taking the count from five to six.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Settings")).toInt(), step == u"add" ? 6 : 5);
    }

    void textComparisonsFoldEveryLetter_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("count");
        // Both users are added anew for each row; the seeded admin matches none of the patterns.
        QTest::newRow("equal, German capitals") << QStringLiteral("select * from users where UserName='ÄRGER' ") << 1;
        QTest::newRow("equal, Greek small") << QStringLiteral("select * from users where UserName='σοφία' ") << 1;
        // '%RGE%' matches inside Ärger with case folded, and '%äRG%' folds the accented letter
        // too, so LIKE folds letters beyond ASCII.
        QTest::newRow("like, inner part") << QStringLiteral("select * from users where UserName like '%RGE%' ") << 1;
        QTest::newRow("like, accented part") << QStringLiteral("select * from users where UserName like '%äRG%' ") << 1;
        // 'Arger' finds nothing: folding changes case only and keeps the accent, so Ä stays
        // distinct from A.
        QTest::newRow("different letters") << QStringLiteral("select * from users where UserName='Arger' ") << 0;
    }
    void textComparisonsFoldEveryLetter()
    {
        QFETCH(QString, sql);
        QFETCH(int, count);
        m_db->addUser(QStringLiteral("Ärger"), QStringLiteral("x"), false);
        m_db->addUser(QStringLiteral("ΣΟΦΊΑ"), QStringLiteral("x"), false);
        Recordset rs;
        OpenRecordset(rs, sql, true);
        QCOMPARE(rs.recordCount(), count);
    }

    // Sorting by a text column orders by the texts' case-folded forms, whichever
    // part of the two texts differs first.
    void textOrderFoldsEveryLetter_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("order");
        // An order of 0 means equal; the body checks each pair both ways, so a nonzero expectation
        // must flip its sign when the texts are swapped.
        QTest::newRow("same Greek name, other case") << QStringLiteral("ΣΟΦΊΑ") << QStringLiteral("σοφία") << 0;
        // Texts compare letter by letter, not as numbers: after the shared folded prefix, '1'
        // sorts before '4', so 123 comes before 45.
        QTest::newRow("Greek prefix shared, digits differ")
            << QStringLiteral("Εταιρεία Πελάτη 123") << QStringLiteral("εταιρεία πελάτη 45") << -1;
        // Folded, Κβ and κα differ only at the second letter, and β after α gives 1.
        QTest::newRow("letters differ inside one byte sequence") << QStringLiteral("Κβ") << QStringLiteral("κα") << 1;
        QTest::newRow("accented letter in other case, then ASCII") << QStringLiteral("Äb") << QStringLiteral("äa") << 1;
        QTest::newRow("ASCII case aside, a Greek letter decides")
            << QStringLiteral("ABCβ") << QStringLiteral("abcΑ") << 1;
        QTest::newRow("letter beyond ASCII folding to ASCII")
            << QStringLiteral("Ka") << QString(QChar(0x212A)) + QStringLiteral("b") << -1;
        // Müller folded is the start of the longer text, and a text that is a prefix of another
        // sorts first.
        QTest::newRow("one is the start of the other") << QStringLiteral("Müller") << QStringLiteral("MÜLLER Kälte") << -1;
        // After folding, z sorts before ä, as in code-point order.
        QTest::newRow("ASCII before accented") << QStringLiteral("Zeta") << QStringLiteral("Ärger") << -1;
        QTest::newRow("ASCII only, case aside") << QStringLiteral("acme") << QStringLiteral("ACME North") << -1;
        QTest::newRow("CJK after Arabic") << QStringLiteral("株式会社 顧客 1") << QStringLiteral("شركة العميل 1") << 1;
    }
    void textOrderFoldsEveryLetter()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, order);
        // Each pair runs as given and then swapped with the expected order negated, so a collation
        // that is not symmetric fails one of the two passes.
        for (const auto &[a, b, expected] : {std::tuple{first, second, order}, std::tuple{second, first, -order}}) {
            // SQLite's built-in NOCASE folds ASCII letters only, so these rows pass only if the
            // connection's NOCASE collation folds every letter.
            QSqlQuery q = DbConnection().queryNative(
                QStringLiteral("SELECT CASE WHEN ? = ? COLLATE NOCASE THEN 0 "
                               "WHEN ? < ? COLLATE NOCASE THEN -1 ELSE 1 END"),
                {a, b, a, b});
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), expected);
        }
    }

    void sumsAreExactToTheCent()
    {
        const int client = m_db->addClient(QStringLiteral("C"));
        const int item = m_db->addItem(QStringLiteral("I"));
        const int operation = m_db->addOperation(client, item);
        // 0.1 + 0.2 and a long run of 0.01 are where binary sums drift.
        m_db->addBill(operation, 1, 1, 0.1, QDate(2026, 1, 1));
        m_db->addBill(operation, 2, 1, 0.2, QDate(2026, 1, 1));
        for (int line = 3; line < 1003; ++line)
            m_db->addBill(operation, line, 2, 0.01, QDate(2026, 1, 1));
        Recordset rs;
        OpenRecordset(rs, QStringLiteral("SELECT sum(amount) as totamount FROM billingd where status=1 "), true);
        // The plain text 0.3, with no trailing digits, shows the status 1 sum is exact.
        QCOMPARE(plainNumber(rs.value(QStringLiteral("totamount"))), QStringLiteral("0.3"));
        OpenRecordset(rs, QStringLiteral("SELECT sum(amount) as totamount FROM billingd where status=2 "), true);
        QCOMPARE(fixedAmount(rs.value(QStringLiteral("totamount"))), QStringLiteral("10.00"));
        QCOMPARE(rs.value(QStringLiteral("totamount")).toDouble(), 10.0);
        OpenRecordset(rs, QStringLiteral("SELECT sum(amount) as totamount FROM billingd where status=3 "), true);
        // No bill has status 3; SUM over no rows is NULL, not zero, and the field reports it as
        // null.
        QVERIFY(rs.isNull(QStringLiteral("totamount")));
    }

    void reportErrorRollsBackOpenTransaction()
    {
        // trapErrors returns false when its body throws, after showing the error; the checks below
        // show the open transaction was rolled back too.
        const bool handled = trapErrors([] {
            DbConnection().beginTrans();
            DbConnection().execute(QStringLiteral("update Settings set value='Acme' where code='CompanyName'"));
            DbConnection().execute(QStringLiteral("update NoSuchTable set x=1"));
            // Never reached, because the failing update throws first.
            DbConnection().commitTrans();
        });
        QVERIFY(!handled);
        QVERIFY(!DbConnection().inTransaction());
        // The first update had already run, and the rollback undid it.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT value FROM Settings WHERE code='CompanyName'")).toString(),
                 QStringLiteral("CompanyName"));
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        const RecordedMessage box = m_fakes->messages.last();
        QCOMPARE(box.text, QStringLiteral("Cannot continue this operation at this time,\r'no such table: NoSuchTable'\r"
                                          "Error Number : 1 has occured !!!"));
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, MsgIcon::Critical);
        // The connection is usable afterwards: a new transaction can begin.
        DbConnection().beginTrans();
        DbConnection().commitTrans();
    }

    void failingStatementLeavesDatabaseAsItWas()
    {
        // A unique index on code makes a second 'Collected' collide with the seeded row.
        m_db->exec(QStringLiteral("CREATE UNIQUE INDEX probe ON BStatus (code)"));
        // The second row of the insert collides: the first must not stay behind.
        QVERIFY_THROWS_EXCEPTION(DbError, DbConnection().execute(
            QStringLiteral("insert into BStatus (code) select 'New' union all select 'Collected'")));
        // A count of two means only the seeded Un-Collected and Collected rows remain.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM BStatus")).toInt(), 2);
    }

    void loadSettingsTrimsCodesAndKeepsCase_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("currency");
        // Row id 2 is the seeded Curr setting. Values are trimmed as well, so ' EUR ' loads as
        // EUR.
        QTest::newRow("plain") << QStringLiteral("Curr") << QVariant(QStringLiteral(" EUR ")) << QStringLiteral("EUR");
        QTest::newRow("blanks around code") << QStringLiteral("  Curr ") << QVariant(QStringLiteral("USD")) << QStringLiteral("USD");
        // Codes are trimmed but matched with their case kept, so 'curr' is not the Curr setting
        // and the currency stays empty, as it does for a null value.
        QTest::newRow("small letters") << QStringLiteral("curr") << QVariant(QStringLiteral("USD")) << QString();
        QTest::newRow("null value") << QStringLiteral("Curr") << QVariant() << QString();
    }
    void loadSettingsTrimsCodesAndKeepsCase()
    {
        QFETCH(QString, code);
        QFETCH(QVariant, value);
        QFETCH(QString, currency);
        m_db->exec(QStringLiteral("UPDATE Settings SET code=?, value=? WHERE id=2"), {code, value});
        reloadSettings();
        QCOMPARE(Globals().AppCurrency, currency);
        // The company name comes from its own row and must stay untouched by the edits to row 2.
        QCOMPARE(Globals().AppCompanyName, QStringLiteral("CompanyName"));
    }

    void saveWaitsForAnotherWriter_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("saved");
        // One second is well inside the busy timeout, so the save waits for the lock and then
        // completes.
        QTest::newRow("lock held for a second") << 1000 << true;
        // The busy timeout is five seconds.
        QTest::newRow("lock held past the timeout") << 7500 << false;
    }
    void saveWaitsForAnotherWriter()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, saved);
        // OtherWriter holds the lock on the same file for holdMs and lives until the end of the
        // test.
        const OtherWriter other(m_db->path(), std::chrono::milliseconds(holdMs));
        // A save as the screens make it: begin, read, then write.
        const bool handled = trapErrors([] {
            DbConnection().beginTrans();
            Recordset rs;
            OpenRecordset(rs, QStringLiteral("select value from Settings where code='CompanyName'"), true);
            rs.close();
            DbConnection().execute(QStringLiteral("update Settings set value='Acme' where code='CompanyName'"));
            DbConnection().execute(QStringLiteral("update Settings set value='logo.png' where code='LogoName'"));
            DbConnection().commitTrans();
        });
        // trapErrors returns true only when the whole save ran to its commit.
        QCOMPARE(handled, saved);
        QVERIFY(!DbConnection().inTransaction());
        if (saved) {
            // A wait that ends in success shows nothing to the user.
            QVERIFY(m_fakes->messages.shown.isEmpty());
        } else {
            QCOMPARE(m_fakes->messages.shown.size(), 1);
            QCOMPARE(m_fakes->messages.last().text,
                     QStringLiteral("Another computer is saving to this database and has not finished yet. "
                                    "Nothing was saved; what you typed is still on the screen. Press Save "
                                    "again in a moment."));
            // A busy file is shown as a Warning, not the Critical box used for other database
            // errors.
            QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Warning);
        }
        // All of the save or none of it.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT value FROM Settings WHERE code='CompanyName'")).toString(),
                 saved ? QStringLiteral("Acme") : QStringLiteral("CompanyName"));
        // LogoName is checked as well, so a save left half done, with one update written and the
        // other not, fails the test.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT value FROM Settings WHERE code='LogoName'")).toString() == u"logo.png",
                 saved);
    }

    // Transactions do not nest: a second beginTrans throws DbError, and the first is rolled back
    // so cleanup closes an idle connection.
    void secondBeginIsRefused()
    {
        DbConnection().beginTrans();
        QVERIFY_THROWS_EXCEPTION(DbError, DbConnection().beginTrans());
        DbConnection().rollbackTrans();
    }

    // A file of an earlier schema version is brought up to date by the first program
    // that writes to it; a reader beside it changes nothing. Version 1's maintenance
    // index held the line number alone; version 2 had no list-order billing indexes.
    void olderFileIsUpgradedWithItsRowsIntact_data()
    {
        // downgrade runs against the fresh file to make it look older; indexesBefore lists the
        // index columns that the older file must show.
        QTest::addColumn<QStringList>("downgrade");
        QTest::addColumn<QStringList>("indexesBefore");
        const QStringList withoutListOrder{QStringLiteral("DROP INDEX BillingD_Line_IRID"),
                                           QStringLiteral("DROP INDEX BillingFollowup_BID_IRID_Line")};
        // Version 1 also rebuilds the maintenance index on two columns and sets user_version to 1.
        QTest::newRow("version 1") << withoutListOrder + QStringList{
            QStringLiteral("DROP INDEX MaintenanceD_IRID_Line"),
            QStringLiteral("CREATE INDEX MaintenanceD_IRID_Line ON MaintenanceD (IRID, Line)"),
            QStringLiteral("PRAGMA user_version=1")}
                                   << QStringList{QStringLiteral("index|MaintenanceD_IRID_Line|IRID"),
                                                  QStringLiteral("index|MaintenanceD_IRID_Line|Line")};
        // Version 2 keeps the four-column maintenance index and lacks only the two billing
        // indexes.
        QTest::newRow("version 2") << withoutListOrder + QStringList{QStringLiteral("PRAGMA user_version=2")}
                                   << QStringList{QStringLiteral("index|MaintenanceD_IRID_Line|IRID"),
                                                  QStringLiteral("index|MaintenanceD_IRID_Line|Line"),
                                                  QStringLiteral("index|MaintenanceD_IRID_Line|Type"),
                                                  QStringLiteral("index|MaintenanceD_IRID_Line|Amount")};
    }

    void olderFileIsUpgradedWithItsRowsIntact()
    {
        QFETCH(QStringList, downgrade);
        QFETCH(QStringList, indexesBefore);
        // The rows include a name with an apostrophe, a maintenance line with no type, dates or
        // amount, and a bill, so the upgrade must carry quoted text, NULLs and numbers over
        // unchanged.
        const int client = m_db->addClient(QStringLiteral("O'Brien"));
        const int operation = m_db->addOperation(client, m_db->addItem(QStringLiteral("Pump")), 12.5);
        m_db->addMaintenance(operation, 1, 1, 10.1, QDate(2025, 1, 1), QDate(2025, 12, 31));
        m_db->addMaintenance(operation, 2, QVariant(), 0, QDate(), QDate());
        // addMaintenance was given 0, so Amount is set to NULL directly.
        m_db->exec(QStringLiteral("UPDATE MaintenanceD SET Amount = NULL WHERE Line = 2"));
        m_db->addBill(operation, 1, 1, 99.99, QDate(2026, 1, 1));
        for (const QString &statement : downgrade)
            m_db->exec(statement);

        // state opens its own Connection with the given access. It returns every row of every
        // schema table, then user_version, then the columns of the three indexes, each row as one
        // line of '|'-joined cells with NULL written out.
        const auto state = [this](Connection::Access access) {
            Connection connection;
            connection.open(m_db->path(), access);
            QStringList lines;
            const auto read = [&](const QString &sql) {
                QSqlQuery q = connection.queryNative(sql);
                while (q.next()) {
                    QStringList cells;
                    for (int c = 0; c < q.record().count(); ++c)
                        cells << (q.isNull(c) ? QStringLiteral("NULL") : q.value(c).toString());
                    lines << cells.join(u'|');
                }
            };
            for (const Schema::Table &table : Schema::tables())
                read(QStringLiteral("SELECT '%1', * FROM %1 ORDER BY rowid").arg(table.name));
            read(QStringLiteral("PRAGMA user_version"));
            read(QStringLiteral("SELECT 'index', m.name, i.name FROM sqlite_master AS m, pragma_index_info(m.name) AS i"
                                " WHERE m.name IN ('MaintenanceD_IRID_Line', 'BillingD_Line_IRID',"
                                " 'BillingFollowup_BID_IRID_Line') ORDER BY m.name DESC, i.seqno"));
            return lines;
        };
        const QStringList before = state(Connection::Access::ReadOnly);
        // QStringList::contains matches whole lines, and only the user_version line can be a bare
        // number, so this shows the file is not yet at the current version.
        QVERIFY(!before.contains(QString::number(Schema::kVersion)));
        QCOMPARE(before.filter(QStringLiteral("index|")), indexesBefore);
        // A second read-only open must change nothing, not even the version.
        QCOMPARE(state(Connection::Access::ReadOnly), before);

        // Opening for writing runs the upgrade: afterwards both billing indexes exist and the
        // maintenance index has all four columns.
        const QStringList after = state(Connection::Access::ReadWrite);
        QCOMPARE(after.filter(QStringLiteral("index|")),
                 (QStringList{QStringLiteral("index|MaintenanceD_IRID_Line|IRID"),
                              QStringLiteral("index|MaintenanceD_IRID_Line|Line"),
                              QStringLiteral("index|MaintenanceD_IRID_Line|Type"),
                              QStringLiteral("index|MaintenanceD_IRID_Line|Amount"),
                              QStringLiteral("index|BillingFollowup_BID_IRID_Line|BID"),
                              QStringLiteral("index|BillingFollowup_BID_IRID_Line|IRID"),
                              QStringLiteral("index|BillingFollowup_BID_IRID_Line|Line"),
                              QStringLiteral("index|BillingFollowup_BID_IRID_Line|FollowUpDate"),
                              QStringLiteral("index|BillingD_Line_IRID|Line"),
                              QStringLiteral("index|BillingD_Line_IRID|IRID"),
                              QStringLiteral("index|BillingD_Line_IRID|DueDate"),
                              QStringLiteral("index|BillingD_Line_IRID|status")}));
        QVERIFY(after.contains(QString::number(Schema::kVersion)));
        // rows keeps only table lines: index lines are dropped, and the user_version line has no
        // '|'.
        const auto rows = [](const QStringList &lines) {
            QStringList kept;
            for (const QString &line : lines)
                if (line.contains(u'|') && !line.startsWith(QStringLiteral("index|")))
                    kept << line;
            return kept;
        };
        // More than ten lines shows the seeded and added rows were read, so the comparison below
        // is not between two empty lists.
        QVERIFY(rows(before).size() > 10);
        QCOMPARE(rows(after), rows(before));
        // integrity_check returns the single row 'ok' when the upgraded file's tables and indexes
        // agree.
        QCOMPARE(m_db->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
};

QTEST_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
