/*
 * Checks the import of a legacy Access file into a native SQLite file from end to end.
 * initTestCase runs one import of the sample, and most slots then read its result, either through
 * NativeFile, which opens the file read-only with plain QtSql, or through the Report the import
 * returned. The rows listed in the sample's JSON are the reference: mismatch and centsOfJson
 * compare each stored value with its listed value according to the column's listed type. Other
 * slots run fresh imports in their own temporary folders on damaged, altered or specially made
 * inputs, then check what the Report or Failure says and that no file is left behind. A few slots
 * call the importer's helpers directly: value conversion, finding a free name, and the
 * verification table of a hand-built Report.
 */
#include "core/connection.h"
#include "core/money.h"
#include "core/passwords.h"
#include "core/schema.h"
#include "legacy/importer.h"
#include "legacyfixtures.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <bit>
#include <cmath>
#include <limits>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace LegacyFixtures;
using LegacyImport::Failure;
using LegacyImport::Report;

namespace {

// Reads a native file with plain QtSql, independent of the code under test.
class NativeFile {
public:
    // Each instance registers its own connection under a name made unique by the shared counter,
    // so two NativeFile objects open at once never share or replace a connection. The file is
    // opened read-only, and a failure to open ends the whole run at once through qFatal.
    explicit NativeFile(const QString &path) : m_name(QStringLiteral("check-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
    }
    // Closes and unregisters the connection named in the constructor. Copying is deleted below
    // because a copy would close and remove the same name a second time.
    ~NativeFile()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    NativeFile(const NativeFile &) = delete;
    NativeFile &operator=(const NativeFile &) = delete;

    // Runs sql with the values bound by position, in list order. It returns the first column of
    // the first row, or an invalid QVariant when the query yields no row. A failing statement
    // aborts the run with the SQL and the driver's error text.
    QVariant value(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return query.next() ? query.value(0) : QVariant();
    }
    // Works like value, but hands back the executed query positioned before its first row, so the
    // caller steps through rows and columns itself.
    QSqlQuery query(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return query;
    }

private:
    QString m_name;
    // Counter shared by all instances. It only grows, so names such as check-1 and check-2 are not
    // reused within a run.
    static inline int s_count = 0;
};

// The columns that name a row of each table (detail rows have no id).
QStringList keyOf(const QString &table)
{
    // Any table not named here is taken to have a single id column. Each list fixes both the WHERE
    // clause and the order in which key values are bound, so those two always follow the same
    // order.
    if (table == u"MaintenanceD" || table == u"BillingD")
        return {QStringLiteral("IRID"), QStringLiteral("Line")};
    if (table == u"MaintSPareParts")
        return {QStringLiteral("IRID"), QStringLiteral("MID"), QStringLiteral("Line")};
    if (table == u"BillingFollowup")
        return {QStringLiteral("IRID"), QStringLiteral("BID"), QStringLiteral("Line")};
    return {QStringLiteral("id")};
}

// Turns a listed amount into whole cents. A JSON string is parsed with Money::fromText, and one it
// cannot parse gives the fixed -999999999. A JSON number is scaled and rounded to nearest: 0.1 *
// 100.0 is 10.000000000000002, which rounds to 10.
qint64 centsOfJson(const QJsonValue &value)
{
    if (value.isString()) {
        bool ok = false;
        const Money money = Money::fromText(value.toString(), &ok);
        return ok ? money.cents() : -999999999;
    }
    return std::llround(value.toDouble() * 100.0);
}

// Why a stored value differs from the value the JSON lists, or nothing.
QString mismatch(const QString &table, const QString &column, const QString &jsonType,
                 const QJsonValue &expected, const QVariant &stored)
{
    // Builds the message for a difference. The listed value is printed as compact JSON by wrapping
    // it in a one-element array, since a QJsonDocument holds only an array or an object; so a
    // listed string shows in quotes and a number without them.
    const auto differs = [&](const QString &what) {
        return QStringLiteral("%1.%2: %3 (listed %4, stored %5)")
            .arg(table, column, what,
                 QString::fromUtf8(QJsonDocument(QJsonArray{expected}).toJson(QJsonDocument::Compact)),
                 stored.isNull() ? QStringLiteral("NULL") : stored.toString());
    };
    // A listed NULL must stay NULL, and a listed value must not become NULL. Only when neither
    // case applies does the comparison go by the listed type.
    if (expected.isNull())
        return stored.isNull() ? QString() : differs(QStringLiteral("NULL was not kept"));
    if (stored.isNull())
        return differs(QStringLiteral("a value became NULL"));
    // Whole-number types compare as 64-bit integers. Yes/No compares the stored 0 or 1 with the
    // listed boolean.
    if (jsonType == u"AutoNumber" || jsonType == u"Long" || jsonType == u"Integer")
        return stored.toLongLong() == expected.toInteger() ? QString() : differs(QStringLiteral("number"));
    if (jsonType == u"Yes/No")
        return stored.toInt() == (expected.toBool() ? 1 : 0) ? QString() : differs(QStringLiteral("yes/no"));
    // A listed date carries a time part. Only its first ten characters, the date itself, are
    // expected in the stored text.
    if (jsonType == u"Date/Time")
        return stored.toString() == expected.toString().left(10) ? QString()
                                                                 : differs(QStringLiteral("date"));
    // Currency and Double both go through whole cents. A listed 0.1 gives 10 cents, and the stored
    // double must then equal exactly 10 / 100.0.
    if (jsonType == u"Currency" || jsonType == u"Double") {
        const qint64 cents = centsOfJson(expected);
        // Exactly the double nearest the cent value: sums then show no noise.
        return stored.toDouble() == double(cents) / 100.0 ? QString() : differs(QStringLiteral("amount"));
    }
    // Passwords are stored hashed, so the listed plain password is normalised and verified against
    // the stored hash instead of being compared as text.
    if (table == u"users" && column == u"Password")
        return Passwords::verify(stored.toString(), Passwords::normalise(expected.toString()))
            ? QString()
            : differs(QStringLiteral("old password does not log on"));
    // Every other type is compared as exact text.
    return stored.toString() == expected.toString() ? QString() : differs(QStringLiteral("text"));
}

} // namespace

// QTest runs these slots in declaration order against the members that initTestCase fills. Slots
// that need other inputs make their own QTemporaryDir and read the shared import without changing
// it.
class TestImporter : public QObject {
    Q_OBJECT

private:
    // Holds the copied sample and its import for the whole run; it is removed together with the
    // test object.
    QTemporaryDir m_folder;
    QString m_sample; // the imported copy of the sample file
    QString m_imported; // its native file
    // The Report of the one shared import, read by several slots without importing again.
    Report m_report;
    // Hash and modification time taken before the import, so leavesTheAccessFileUnchanged can tell
    // whether reading the file altered it.
    QByteArray m_sampleHashBefore;
    QDateTime m_sampleModifiedBefore;
    // Folder listing taken right after the shared import, before any slot can add files, so it
    // shows only what the import itself left.
    QStringList m_entriesAfterImport;

private Q_SLOTS:
    // The order matters. The sample's hash and time are recorded before importFile reads it, and
    // the listing is taken as soon as the import returns.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The sample is copied into the folder under a fixed name, and both later checks and the
        // import use that copy.
        m_sample = copyOf(kSample, m_folder.path(), QStringLiteral("company.mdb"));
        m_sampleHashBefore = sha256(m_sample);
        m_sampleModifiedBefore = QFileInfo(m_sample).lastModified();
        m_imported = m_folder.filePath(QStringLiteral("company.sqlite"));
        m_report = LegacyImport::importFile(m_sample, m_imported);
        m_entriesAfterImport = entries(m_folder.path());
    }

    // One data row per table listed in the sample JSON, named after the table.
    void matchesTheListedRowsValueByValue_data()
    {
        QTest::addColumn<QString>("table");
        for (const QJsonValue &table : sampleJson().value(u"tables").toArray()) {
            const QString name = table.toObject().value(u"name").toString();
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    // Row counts must match first. Then each listed row is looked up by its key, and every listed
    // column is compared with mismatch.
    void matchesTheListedRowsValueByValue()
    {
        QFETCH(QString, table);
        const QJsonObject json = jsonTable(table);
        const QJsonArray columns = json.value(u"columns").toArray();
        const QJsonArray rows = json.value(u"rows").toArray();
        const NativeFile file(m_imported);
        QCOMPARE(file.value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), rows.size());

        // The SELECT lists columns in the JSON's order, so query.value(c) and row.at(c) below
        // refer to the same column.
        QStringList names;
        for (const QJsonValue &column : columns)
            names << column.toObject().value(u"name").toString();
        QStringList where;
        for (const QString &key : keyOf(table))
            where << key + QStringLiteral(" = ?");
        const QString sql =
            QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                .arg(names.join(QStringLiteral(", ")), table, where.join(QStringLiteral(" AND ")));
        for (const QJsonValue &rowValue : rows) {
            const QJsonArray row = rowValue.toArray();
            QVariantList key;
            // Key values are taken from the listed row by finding each key column's position in
            // names. They are bound in keyOf order, which is the order of the ? marks in the WHERE
            // clause.
            for (const QString &keyColumn : keyOf(table))
                key << row.at(names.indexOf(keyColumn)).toInteger();
            QSqlQuery query = file.query(sql, key);
            QVERIFY2(query.next(),
                     qPrintable(QStringLiteral("%1 row %2 is missing")
                                    .arg(table, QVariant(key).toStringList().join(u','))));
            // Each column gets its own QVERIFY2, so the first differing value stops the slot with
            // a message naming the table, the column and both values.
            for (int c = 0; c < names.size(); ++c) {
                const QString problem =
                    mismatch(table, names.at(c), columns.at(c).toObject().value(u"type").toString(),
                             row.at(c), query.value(c));
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
        }
    }

    // Each row pairs a query on the shared import with the value it must return. Together they
    // cover quoting, non-Latin text, markup, CRLF line breaks, NULLs, a long memo, a leap day, a
    // dropped time, money and yes/no values.
    void keepsTrickyValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("apostrophe in a name")
            << "SELECT CompanyName FROM Clients WHERE id = 1" << QVariant(QStringLiteral("O'Brien Ltd"));
        QTest::newRow("Arabic company name") << "SELECT CompanyName FROM Clients WHERE id = 2"
                                             << QVariant(QStringLiteral("شركة النور للتجارة والمقاولات"));
        QTest::newRow("ampersand and tags")
            << "SELECT CompanyName FROM Clients WHERE id = 3"
            << QVariant(QStringLiteral("Smith & Sons <b>Industrial</b> Supplies"));
        QTest::newRow("line breaks of an address")
            << "SELECT Address FROM Clients WHERE id = 5"
            << QVariant(QStringLiteral("Route 9, Km 14\r\nGreenfield\r\nWI 53220"));
        // Queries that test for NULL or take a length return a number, so the expected value is 0
        // or 1, or a length, rather than the text itself.
        QTest::newRow("NULL contact stays NULL")
            << "SELECT ContactName IS NULL FROM Clients WHERE id = 4" << QVariant(1);
        QTest::newRow("long memo in full")
            << "SELECT length(Remark) FROM InvoiceReceipt WHERE id = 3" << QVariant(3205);
        QTest::newRow("29 February") << "SELECT CreationDate FROM Clients WHERE id = 2"
                                     << QVariant(QStringLiteral("2024-02-29"));
        QTest::newRow("time dropped from a date")
            << "SELECT FromDate FROM MaintenanceD WHERE IRID = 4 AND Line = 4"
            << QVariant(QStringLiteral("2026-11-06"));
        // 0.1 is given as a double so that keepsTrickyValues compares it as a number. Both the
        // Currency amount and the Double price must come out as exactly the double nearest 0.1.
        QTest::newRow("ten cents of currency")
            << "SELECT Amount FROM InvoiceReceipt WHERE id = 2" << QVariant(0.1);
        QTest::newRow("price of 0.1 held as double")
            << "SELECT Price FROM item WHERE id = 14" << QVariant(0.1);
        // %.17g prints enough digits to show any binary noise in the sum, so only a sum that is
        // the double nearest 219710.88 prints as those digits. In cents this is 21971088, the
        // total used in verificationFailsOnAnyDifference.
        QTest::newRow("sum of amounts to the cent")
            << "SELECT printf('%.17g', SUM(Amount)) FROM InvoiceReceipt"
            << QVariant(QStringLiteral("219710.88"));
        QTest::newRow("Yes of a spare part") << "SELECT SpareParts FROM item WHERE id = 9" << QVariant(1);
        QTest::newRow("No of an item") << "SELECT SpareParts FROM item WHERE id = 1" << QVariant(0);
        QTest::newRow("NULL status of a bill")
            << "SELECT status IS NULL FROM BillingD WHERE IRID = 14 AND Line = 3" << QVariant(1);
        // Id 3 lies past ids 1 and 2, so this row shows that a listed code beyond those two is
        // kept.
        QTest::newRow("code beyond the fixed ones")
            << "SELECT code FROM MaintenanceType WHERE id = 3" << QVariant(QStringLiteral("On Call"));
        QTest::newRow("settings kept") << "SELECT value FROM Settings WHERE code = 'CompanyName'"
                                       << QVariant(QStringLiteral("Northwind Services"));
    }
    // A double expectation is compared numerically and everything else through its text form, so
    // an integer count read back still equals QVariant(1).
    void keepsTrickyValues()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        const NativeFile file(m_imported);
        const QVariant stored = file.value(sql);
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(stored.toDouble(), expected.toDouble());
        else
            QCOMPARE(stored.toString(), expected.toString());
    }

    void verifiesEveryTableAgainstTheListedData_data()
    {
        QTest::addColumn<QString>("table");
        for (const QJsonValue &table : sampleJson().value(u"tables").toArray()) {
            const QString name = table.toObject().value(u"name").toString();
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    // Checks the importer's own per-table verification against figures worked out here from the
    // JSON listing. The stored, read and imported row counts must each equal the listed count, and
    // every money column's sums must match.
    void verifiesEveryTableAgainstTheListedData()
    {
        QFETCH(QString, table);
        const QJsonObject json = jsonTable(table);
        const qint64 rows = json.value(u"rows").toArray().size();
        // The report must hold a check for every listed table; a missing one fails before any
        // field is read through the iterator.
        const auto check = std::find_if(m_report.checks.cbegin(), m_report.checks.cend(),
                                        [&](const LegacyImport::TableCheck &c) { return c.table == table; });
        QVERIFY(check != m_report.checks.cend());
        QCOMPARE(check->storedRows, rows);
        QCOMPARE(check->readRows, rows);
        QCOMPARE(check->importedRows, rows);
        QVERIFY(check->passed());

        // Sums worked out from the listing, not from the import.
        const QJsonArray columns = json.value(u"columns").toArray();
        // Counts the Currency and Double columns, so the last compare shows that the report sums
        // no other column.
        int moneyColumns = 0;
        for (int c = 0; c < columns.size(); ++c) {
            const QString type = columns.at(c).toObject().value(u"type").toString();
            if (type != u"Currency" && type != u"Double")
                continue;
            ++moneyColumns;
            // Adding whole cents as integers keeps the total free of floating noise: a column
            // listing 0.1 and 0.2 sums to exactly 30 cents.
            qint64 cents = 0;
            for (const QJsonValue &row : json.value(u"rows").toArray())
                cents += centsOfJson(row.toArray().at(c));
            const QString name = columns.at(c).toObject().value(u"name").toString();
            const auto sum = std::find_if(check->sums.cbegin(), check->sums.cend(),
                                          [&](const LegacyImport::MoneySum &s) { return s.column == name; });
            QVERIFY2(sum != check->sums.cend(), qPrintable(name));
            QCOMPARE(sum->sourceCents, cents);
            QCOMPARE(sum->importedCents, cents);
        }
        QCOMPARE(check->sums.size(), moneyColumns);
        // Finds the table's line in the printed verification table by the table name followed by a
        // space, so a longer name that starts with the same letters is not picked. When no line
        // matches, value(0) gives an empty string and the checks below fail.
        const QString line = m_report.verificationTable()
                                 .split(u'\n')
                                 .filter(QRegularExpression(u'^' + table + u' '))
                                 .value(0);
        QVERIFY2(line.endsWith(QStringLiteral("ok")), qPrintable(line));
        // The row count must appear between spaces, as a column of its own rather than as part of
        // a larger number.
        QVERIFY(line.contains(QStringLiteral(" %1 ").arg(rows)));
    }

    // The figures follow the sample's InvoiceReceipt: 30 rows and 21971088 cents, the 219710.88
    // summed in keepsTrickyValues. Each failing row changes exactly one figure.
    void verificationFailsOnAnyDifference_data()
    {
        QTest::addColumn<qint64>("read");
        QTest::addColumn<qint64>("imported");
        QTest::addColumn<qint64>("importedCents");
        QTest::addColumn<bool>("passes");
        QTest::newRow("all equal") << qint64(30) << qint64(30) << qint64(21971088) << true;
        QTest::newRow("a row not read") << qint64(29) << qint64(29) << qint64(21971088) << false;
        QTest::newRow("a row not stored") << qint64(30) << qint64(29) << qint64(21971088) << false;
        QTest::newRow("a cent lost") << qint64(30) << qint64(30) << qint64(21971087) << false;
    }
    void verificationFailsOnAnyDifference()
    {
        QFETCH(qint64, read);
        QFETCH(qint64, imported);
        QFETCH(qint64, importedCents);
        QFETCH(bool, passes);
        // The braces fill TableCheck in member order: table name, stored rows, read rows, imported
        // rows, then the sums. The one sum entry holds the column, the source cents and the
        // imported cents. Only the row in which all counts and both cent totals agree is expected
        // to pass.
        Report report;
        report.checks.append({QStringLiteral("InvoiceReceipt"),
                              30,
                              read,
                              imported,
                              {{QStringLiteral("Amount"), 21971088, importedCents}}});
        QCOMPARE(report.verified(), passes);
        // A failed verification must print DIFFERENT in the table, and a passed one must not.
        QCOMPARE(report.verificationTable().contains(QStringLiteral("DIFFERENT")), !passes);
    }

    void summaryShowsTheVerificationTable()
    {
        // A carriage return as separator lets the test require that every verification line stands
        // between two separators, and that no newline from the table leaks into the summary.
        const QString summary = m_report.summary(QStringLiteral("\r"));
        QVERIFY(summary.contains(QDir::toNativeSeparators(m_imported)));
        // 483 rows in 11 tables are the sample's totals, the same figures
        // reportsProgressTableByTable expects.
        QVERIFY(summary.contains(QStringLiteral("483 rows in 11 tables")));
        for (const QString &line : m_report.verificationTable().split(u'\n'))
            QVERIFY2(summary.contains(u'\r' + line + u'\r'), qPrintable(line));
        QVERIFY(!summary.contains(u'\n'));
        // The clean sample needs no skipped tables or columns, no added rows and no added
        // administrator.
        QVERIFY(m_report.skippedTables.isEmpty());
        QVERIFY(m_report.skippedColumns.isEmpty());
        QVERIFY(m_report.addedRows.isEmpty());
        QVERIFY(m_report.addedAdministrator.isEmpty());
    }

    // Opens the import through the program's own Connection rather than NativeFile, so the file
    // must be accepted by the code that will later use it.
    void opensAsANativeDatabase()
    {
        Connection connection;
        connection.open(m_imported);
        QSqlQuery check = connection.queryNative(QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
        // finish releases each statement before the next query runs on the same connection.
        check.finish();
        QSqlQuery version = connection.queryNative(QStringLiteral("PRAGMA user_version"));
        QVERIFY(version.next());
        QCOMPARE(version.value(0).toInt(), Schema::kVersion);
        version.finish();
        // Indexes that SQLite creates by itself for key and unique constraints have no sql text,
        // so this count covers only indexes created explicitly.
        QSqlQuery indexes = connection.queryNative(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        QVERIFY(indexes.next());
        QVERIFY(indexes.value(0).toInt() > 0);
    }

    // Compares against the hash, time and listing recorded in initTestCase, so the result does not
    // depend on which slots ran before.
    void leavesTheAccessFileUnchanged()
    {
        QCOMPARE(sha256(m_sample), m_sampleHashBefore);
        QCOMPARE(QFileInfo(m_sample).lastModified(), m_sampleModifiedBefore);
        // Nothing beside the new file either: no journal, no temporary copy.
        QCOMPARE(m_entriesAfterImport,
                 QStringList({QStringLiteral("company.mdb"), QStringLiteral("company.sqlite")}));
    }

    void hashesPasswordsSoOldOnesStillLogOn_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("oldPassword");
        QTest::newRow("administrator") << QStringLiteral("admin") << QStringLiteral("admin1");
        QTest::newRow("clerk") << QStringLiteral("clerk") << QStringLiteral("clerk2024");
        QTest::newRow("dollar signs") << QStringLiteral("jdoe") << QStringLiteral("pa$$w0rd");
    }
    // The old password must not survive in plain form anywhere: not in the column, not in the
    // file's raw bytes and not in the report. Yet the normalised old password must still verify,
    // and one with a letter added must not.
    void hashesPasswordsSoOldOnesStillLogOn()
    {
        QFETCH(QString, userName);
        QFETCH(QString, oldPassword);
        const NativeFile file(m_imported);
        const QString stored =
            file.value(QStringLiteral("SELECT Password FROM users WHERE UserName = ?"), {userName})
                .toString();
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(Passwords::verify(stored, Passwords::normalise(oldPassword)));
        QVERIFY(!Passwords::verify(stored, oldPassword + u'x'));
        QVERIFY(!contents(m_imported).contains(oldPassword.toUtf8()));
        QVERIFY(!m_report.summary(QStringLiteral("\n")).contains(oldPassword));
        // The count covers the whole shared import, so every data row expects the same three.
        QCOMPARE(m_report.passwordsHashed, 3);
    }

    void administratorKeepsItsRights()
    {
        const NativeFile file(m_imported);
        QCOMPARE(file.value(QStringLiteral("SELECT IsAdmin FROM users WHERE id = 1")).toInt(), 1);
        QCOMPARE(file.value(QStringLiteral("SELECT UserName FROM users WHERE id = 1")).toString(),
                 QStringLiteral("admin"));
    }

    // Each expected next id is one past the highest id imported into that table.
    void nextIdFollowsTheHighestImported_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("nextId");
        QTest::newRow("Clients") << QStringLiteral("Clients") << qint64(13);
        QTest::newRow("item") << QStringLiteral("item") << qint64(15);
        QTest::newRow("InvoiceReceipt") << QStringLiteral("InvoiceReceipt") << qint64(31);
        QTest::newRow("MaintenanceType beyond the fixed codes")
            << QStringLiteral("MaintenanceType") << qint64(4);
        QTest::newRow("users") << QStringLiteral("users") << qint64(4);
    }
    // Inserts into a copy so that the shared import keeps exactly its listed rows for the other
    // slots.
    void nextIdFollowsTheHighestImported()
    {
        QFETCH(QString, table);
        QFETCH(qint64, nextId);
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("copy.sqlite"));
        QVERIFY(QFile::copy(m_imported, copy));
        // A fixed connection name is safe here because it is removed before the slot ends.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("next-id"));
        db.setDatabaseName(copy);
        QVERIFY(db.open());
        {
            // The query lives in its own block so it is destroyed before the connection closes.
            QSqlQuery insert(db);
            QVERIFY(insert.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)));
            QCOMPARE(insert.lastInsertId().toLongLong(), nextId);
        }
        db.close();
        // The handle is dropped before removeDatabase, which otherwise warns that the connection
        // is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("next-id"));
    }

    // Turns the NULL ContactName of client 4 into an empty text before importing. The empty text
    // must arrive as text of length 0, while other NULL fields on the same row and on another row
    // stay NULL.
    void keepsAnEmptyTextApartFromNull()
    {
        QTemporaryDir folder;
        const QString legacy = copyOf(kSample, folder.path(), QStringLiteral("old.mdb"));
        makeNullValueEmpty(legacy, QStringLiteral("Clients"), 4, QStringLiteral("ContactName"));
        const QString target = folder.filePath(QStringLiteral("new.sqlite"));
        LegacyImport::importFile(legacy, target);
        const NativeFile file(target);
        QCOMPARE(
            file.value(QStringLiteral("SELECT typeof(ContactName) FROM Clients WHERE id = 4")).toString(),
            QStringLiteral("text"));
        QCOMPARE(file.value(QStringLiteral("SELECT length(ContactName) FROM Clients WHERE id = 4")).toInt(),
                 0);
        QCOMPARE(file.value(QStringLiteral("SELECT Phone IS NULL FROM Clients WHERE id = 4")).toInt(), 1);
        QCOMPARE(file.value(QStringLiteral("SELECT Mobile IS NULL FROM Clients WHERE id = 7")).toInt(), 1);
    }

    // Renaming BStatus makes the importer meet a table it does not know and miss one it expects.
    // The unknown table is skipped with its row count, the expected one is reported absent, and
    // neither gets a verification check.
    void reportsAndSkipsUnknownTables()
    {
        QTemporaryDir folder;
        const QString legacy = copyOf(kSample, folder.path(), QStringLiteral("old.mdb"));
        renameTable(legacy, QStringLiteral("BStatus"), QStringLiteral("XStatus"));
        const QString target = folder.filePath(QStringLiteral("new.sqlite"));
        const Report report = LegacyImport::importFile(legacy, target);
        // The skipped entry carries the renamed table's row count, so the user sees how much was
        // left out.
        QCOMPARE(report.skippedTables, QStringList{QStringLiteral("XStatus (2 rows)")});
        QCOMPARE(report.absentTables, QStringList{QStringLiteral("BStatus")});
        QVERIFY(report.summary(QStringLiteral("\n")).contains(QStringLiteral("XStatus (2 rows)")));
        QVERIFY(std::none_of(report.checks.cbegin(), report.checks.cend(),
                             [](const LegacyImport::TableCheck &c) { return c.table.contains(u"Status"); }));
        const NativeFile file(target);
        QCOMPARE(
            file.value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'XStatus'")).toInt(),
            0);
        // The fixed codes the program relies on come back as rows it adds.
        QCOMPARE(file.value(QStringLiteral("SELECT code FROM BStatus WHERE id = 1")).toString(),
                 QStringLiteral("Un-Collected"));
        QCOMPARE(file.value(QStringLiteral("SELECT code FROM BStatus WHERE id = 2")).toString(),
                 QStringLiteral("Collected"));
        // Two added rows, matching the two BStatus codes checked just above.
        QCOMPARE(report.addedRows.size(), 2);
    }

    // Each data row runs a fresh import of kAccessWritten and checks one fact of its result: its
    // users and settings, and the rows and administrator the importer adds.
    void reportsUnknownColumnsAndAddsNeededRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("Chinese user name")
            << "SELECT COUNT(*) FROM users WHERE UserName = '张三'" << QVariant(1);
        QTest::newRow("absent password stays NULL")
            << "SELECT COUNT(*) FROM users WHERE Password IS NULL" << QVariant(3);
        QTest::newRow("company name setting")
            << "SELECT COUNT(*) FROM Settings WHERE code = 'CompanyName'" << QVariant(1);
        QTest::newRow("currency setting")
            << "SELECT COUNT(*) FROM Settings WHERE code = 'Curr'" << QVariant(1);
        QTest::newRow("path setting") << "SELECT COUNT(*) FROM Settings WHERE code = 'DBPath'" << QVariant(1);
        QTest::newRow("logo setting")
            << "SELECT COUNT(*) FROM Settings WHERE code = 'LogoName'" << QVariant(1);
        QTest::newRow("bill status codes 1 and 2")
            << "SELECT COUNT(*) FROM BStatus WHERE id IN (1, 2)" << QVariant(2);
        QTest::newRow("maintenance types 1 and 2")
            << "SELECT COUNT(*) FROM MaintenanceType WHERE id IN (1, 2)" << QVariant(2);
        QTest::newRow("one administrator") << "SELECT COUNT(*) FROM users WHERE IsAdmin = 1" << QVariant(1);
        QTest::newRow("administrator has the protected id 1")
            << "SELECT UserName FROM users WHERE id = 1 AND IsAdmin = 1" << QVariant(QStringLiteral("admin"));
        // Users who are not administrators get ids 2, 3 and 4 in order, after the administrator at
        // id 1.
        QTest::newRow("users without ids numbered after it")
            << "SELECT group_concat(id) FROM (SELECT id FROM users WHERE IsAdmin IS NULL ORDER BY id)"
            << QVariant(QStringLiteral("2,3,4"));
    }
    void reportsUnknownColumnsAndAddsNeededRows()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        QTemporaryDir folder;
        // This fixture has one known table and four Users columns the importer does not take, so
        // there is exactly one check and those four skipped columns.
        const QString legacy = copyOf(kAccessWritten, folder.path(), QStringLiteral("users.mdb"));
        const QString target = folder.filePath(QStringLiteral("users.sqlite"));
        const Report report = LegacyImport::importFile(legacy, target);
        QCOMPARE(report.skippedColumns,
                 QStringList({QStringLiteral("Users.UserId"), QStringLiteral("Users.UserSex"),
                              QStringLiteral("Users.UserBirthday"), QStringLiteral("Users.UserMarried")}));
        QCOMPARE(report.checks.size(), 1);
        QVERIFY(report.checks.first().passed());
        const NativeFile file(target);
        QCOMPARE(file.value(sql).toString(), expected.toString());

        // The added administrator logs on with the password the user was shown.
        QCOMPARE(report.addedAdministrator, QStringLiteral("admin"));
        const QString stored =
            file.value(QStringLiteral("SELECT Password FROM users WHERE UserName = 'admin' AND IsAdmin = 1"))
                .toString();
        // The added administrator's password is shown in the summary so the user can log on, but
        // the file holds only its hash.
        QVERIFY(Passwords::verify(stored, report.addedAdministratorPassword));
        QVERIFY(report.summary(QStringLiteral("\n")).contains(report.addedAdministratorPassword));
        QVERIFY(!contents(target).contains(report.addedAdministratorPassword.toUtf8()));
    }

    // Each row either damages the copied sample or cancels through the progress handler. says is
    // text the failure message must contain; an empty says matches any message.
    void failureLeavesNoFileBehind_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("cancelAt");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("says");
        QTest::newRow("cancelled while the file is checked")
            << QString() << "first report" << true << QString();
        QTest::newRow("cancelled between two tables") << QString() << "third report" << true << QString();
        QTest::newRow("cancelled when the last table is read")
            << QString() << "last table" << true << QString();
        QTest::newRow("cut in the middle of a page")
            << QStringLiteral("cut mid-page") << QString() << false << QString();
        QTest::newRow("cut at a page boundary")
            << QStringLiteral("cut at page") << QString() << false << QString();
        QTest::newRow("signature byte flipped")
            << QStringLiteral("signature") << QString() << false << QString();
        QTest::newRow("row count of a table altered")
            << QStringLiteral("row count") << QString() << false << QString();
        QTest::newRow("data page no longer marked as data")
            << QStringLiteral("page type") << QString() << false << QString();
        QTest::newRow("row pointing outside its page") << QStringLiteral("row offset") << QString() << false
                                                       << QStringLiteral("row 1 of table 'Clients'");
        QTest::newRow("row libmdb cannot take apart")
            << QStringLiteral("value offset") << QString() << false
            << QStringLiteral(
                   "The Access file is damaged: row 7 of table 'Clients' (on page 22) cannot be read");
    }
    void failureLeavesNoFileBehind()
    {
        QFETCH(QString, damage);
        QFETCH(QString, cancelAt);
        QFETCH(bool, cancelled);
        QFETCH(QString, says);
        QTemporaryDir folder;
        const QString legacy = copyOf(kSample, folder.path(), QStringLiteral("old.mdb"));
        // bytes is both what gets written back and what the source must still hold after the
        // failed import, so any write to the Access file would be caught.
        QByteArray bytes = contents(legacy);
        if (!damage.isEmpty()) {
            Jet::Reader reader(legacy);
            const Jet::Table *clients = findTable(reader, QStringLiteral("Clients"));
            // A page number times the page size gives that page's byte offset. The data page is
            // the one that holds row 1 of Clients.
            const qint64 tableDefinition = qint64(clients->definitionPage) * reader.pageSize();
            const Jet::RowPlace row = placeOfRow(legacy, QStringLiteral("Clients"), 1);
            const qint64 dataPage = qint64(row.page) * reader.pageSize();
            if (damage == u"cut mid-page")
                bytes.truncate(150000);
            else if (damage == u"cut at page")
                bytes.truncate(20 * reader.pageSize());
            else if (damage == u"signature")
                bytes[5] = char(bytes.at(5) ^ 0xff);
            else if (damage == u"row count") // Jet 4 keeps it at offset 16 of the definition
                bytes[tableDefinition + 16] = char(bytes.at(tableDefinition + 16) + 1);
            else if (damage == u"page type")
                bytes[dataPage] = char(bytes.at(dataPage) ^ 0xff);
            else if (damage == u"row offset") // the first row's offset, after the row count at 12
                bytes.replace(dataPage + 14, 2, QByteArray("\xff\x1f", 2));
            else if (damage == u"value offset") // in the table of value offsets of client 7
                bytes[0x16C18] = 2;
        }
        // Written back even when nothing was damaged, so every row starts from a file written the
        // same way.
        writeContents(legacy, bytes);
        const QStringList before = entries(folder.path());

        int reports = 0;
        // Returning false asks the importer to cancel. 'first report' cancels on the very first
        // call, even a checking one. Otherwise checking calls are not counted, so 'third report'
        // cancels on the third table report, and 'last table' cancels when the last table is
        // reported finished.
        const LegacyImport::ProgressHandler progress = [&](const LegacyImport::Progress &step) {
            if (cancelAt == u"first report")
                return false;
            if (step.checking)
                return true;
            ++reports;
            if (cancelAt == u"third report")
                return reports < 3;
            if (cancelAt == u"last table")
                return !(step.tableFinished && step.tableNumber == step.tableCount);
            return true;
        };
        const QString target = folder.filePath(QStringLiteral("new.sqlite"));
        try {
            // The five-second limit bounds the import. Every row must throw Failure, whose
            // cancelled flag tells a cancel apart from damage.
            LegacyImport::importFile(legacy, target, progress, std::chrono::seconds(5));
            QFAIL("the import went through");
        } catch (const Failure &failure) {
            QCOMPARE(failure.cancelled(), cancelled);
            QVERIFY(!failure.description().isEmpty());
            QVERIFY2(failure.description().contains(says), qPrintable(failure.description()));
        }
        // After any failure the folder must list exactly what it did before: no new file and no
        // leftover.
        QCOMPARE(entries(folder.path()), before);
        QCOMPARE(contents(legacy), bytes);
    }

    void fullDiskLeavesNoFileBehind()
    {
        // A limit on file size makes every write past it fail as a full disk would.
        QTemporaryDir folder;
        const QString legacy = copyOf(kSample, folder.path(), QStringLiteral("old.mdb"));
        const QStringList before = entries(folder.path());
        // The current limit and the old SIGXFSZ handler are saved so they can be put back. With
        // SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous;
        // While the limit holds, 48 KiB is the largest size any file written by the process may
        // reach.
        small.rlim_cur = 48 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString description;
        try {
            LegacyImport::importFile(legacy, folder.filePath(QStringLiteral("new.sqlite")));
        } catch (const Failure &failure) {
            description = failure.description();
        }
        // Both are restored before any check, since a failing QVERIFY returns from the slot and
        // would leave the limit in force for every later slot.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY2(description.contains(QStringLiteral("could not be written")), qPrintable(description));
        QCOMPARE(entries(folder.path()), before);
    }

    void fileThatNeverFinishesReadingFails()
    {
        // Stands for a file on which libmdb loops: a pipe nobody writes to.
        QTemporaryDir folder;
        const QString legacy = folder.filePath(QStringLiteral("old.mdb"));
        // The named pipe has no writer, so opening it for reading waits until one appears, and
        // none ever does.
        QCOMPARE(::mkfifo(QFile::encodeName(legacy).constData(), 0600), 0);
        int checks = 0;
        try {
            LegacyImport::importFile(
                legacy, folder.filePath(QStringLiteral("new.sqlite")),
                [&](const LegacyImport::Progress &step) {
                    // Only checking calls are counted; they must keep arriving while the read
                    // waits.
                    checks += step.checking ? 1 : 0;
                    return true;
                },
                std::chrono::seconds(2));
            QFAIL("the import went through");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().contains(QStringLiteral("did not come to an end")),
                     qPrintable(failure.description()));
        }
        // The user interface was served all along.
        QVERIFY(checks > 10);
        // Only the pipe itself remains, so the import left nothing behind after timing out.
        QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("old.mdb")});
    }

    // Amounts are kept exactly to the cent only up to a limit; one beyond it fails the
    // import naming where it is, before anything is put in place.
    void amountBeyondWhatIsKeptToTheCentIsNamed_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QByteArray>("stored"); // the value's bytes in the row
        QTest::addColumn<QByteArray>("replacement");
        QTest::addColumn<QString>("message");
        // Gives a number's bytes in little-endian order, the order in which they are searched for
        // and replaced within the row.
        auto bytesOf = [](auto number) {
            const auto little = qToLittleEndian(number);
            return QByteArray(reinterpret_cast<const char *>(&little), sizeof little);
        };
        // Row 2 of InvoiceReceipt holds 0.1, the ten cents checked in keepsTrickyValues. With four
        // decimal places that is the 64-bit integer 1000. The largest qint64 then reads as
        // 922337203685477.5807, the amount the message names.
        QTest::newRow("largest Currency value")
            << QStringLiteral("InvoiceReceipt") << qint64(2) << bytesOf(qint64(1000))
            << bytesOf(std::numeric_limits<qint64>::max())
            << QStringLiteral("The row with id 2 of table 'InvoiceReceipt' has in column 'Amount' the amount "
                              "922337203685477.5807, more than the largest amount the program keeps exactly to "
                              "the cent (90000000000000.00).");
        QTest::newRow("smallest Currency value")
            << QStringLiteral("InvoiceReceipt") << qint64(2) << bytesOf(qint64(1000))
            << bytesOf(std::numeric_limits<qint64>::min())
            << QStringLiteral("The row with id 2 of table 'InvoiceReceipt' has in column 'Amount' the amount "
                              "-922337203685477.5808, more than the largest amount the program keeps exactly to "
                              "the cent (90000000000000.00).");
        // Searches for the bit pattern of 12999.99, the price item 2 holds, and puts that of
        // 1.0e14 in its place. This is just past the limit of 90000000000000.00.
        QTest::newRow("Double price")
            << QStringLiteral("item") << qint64(2) << bytesOf(std::bit_cast<quint64>(12999.99))
            << bytesOf(std::bit_cast<quint64>(1.0e14))
            << QStringLiteral("The row with id 2 of table 'item' has in column 'Price' the amount "
                              "100000000000000.00, more than the largest amount the program keeps exactly to "
                              "the cent (90000000000000.00).");
    }
    void amountBeyondWhatIsKeptToTheCentIsNamed()
    {
        QFETCH(QString, table);
        QFETCH(qint64, id);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, replacement);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString legacy = copyOf(kSample, folder.path(), QStringLiteral("old.mdb"));
        const Jet::RowPlace row = placeOfRow(legacy, table, id);
        QByteArray bytes = contents(legacy);
        // The row's byte offset is its page times 4096 plus its start within the page. The search
        // is kept to the row's size, so equal bytes in another row are not hit.
        const qsizetype rowStart = qsizetype(row.page) * 4096 + row.start;
        const qsizetype at = bytes.mid(rowStart, row.size).indexOf(stored);
        QVERIFY(at >= 0);
        bytes.replace(rowStart + at, replacement.size(), replacement);
        writeContents(legacy, bytes);
        const QStringList before = entries(folder.path());
        try {
            LegacyImport::importFile(legacy, folder.filePath(QStringLiteral("new.sqlite")));
            QFAIL("the import went through");
        } catch (const Failure &failure) {
            // The whole message is compared, so the wording, row id, column, amount and limit must
            // all match exactly.
            QCOMPARE(failure.description(), message);
        }
        QCOMPARE(entries(folder.path()), before);
        QCOMPARE(contents(legacy), bytes);
    }

    void neverOverwritesAnExistingFile_data()
    {
        QTest::addColumn<QString>("targetName");
        QTest::newRow("existing database") << QStringLiteral("taken.sqlite");
        QTest::newRow("existing file of another kind") << QStringLiteral("notes.txt");
    }
    // A file that looks like a database and one that does not must both be left alone: the import
    // throws Failure, and the folder keeps just its two files.
    void neverOverwritesAnExistingFile()
    {
        QFETCH(QString, targetName);
        QTemporaryDir folder;
        const QString legacy = copyOf(kSample, folder.path(), QStringLiteral("old.mdb"));
        const QString target = folder.filePath(targetName);
        writeContents(target, "keep me");
        QVERIFY_THROWS_EXCEPTION(Failure, LegacyImport::importFile(legacy, target));
        QCOMPARE(contents(target), QByteArray("keep me"));
        QCOMPARE(entries(folder.path()).size(), 2);
    }

    // The first step is a checking one, and no table finishes before the checking steps end. After
    // that rowsDone never falls, rowsTotal stays at the sample's 483, and each finished table
    // reports all of its rows.
    void reportsProgressTableByTable()
    {
        QTemporaryDir folder;
        QList<LegacyImport::Progress> steps;
        LegacyImport::importFile(m_sample, folder.filePath(QStringLiteral("new.sqlite")),
                                 [&](const LegacyImport::Progress &step) {
                                     steps << step;
                                     return true;
                                 });
        QStringList finished;
        qint64 previous = 0;
        QVERIFY(steps.first().checking);
        for (const LegacyImport::Progress &step : steps) {
            if (step.checking) {
                // A checking step after a finished table would mean checking resumed in the middle
                // of the import.
                QVERIFY(finished.isEmpty());
                continue;
            }
            QVERIFY(step.rowsDone >= previous);
            previous = step.rowsDone;
            QCOMPARE(step.rowsTotal, 483);
            if (step.tableFinished) {
                finished << step.table;
                QCOMPARE(step.tableRows, step.tableTotal);
            }
        }
        QCOMPARE(finished.size(), 11);
        QCOMPARE(steps.last().rowsDone, 483);
    }

    void convertsValuesForTheirColumn_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<double>("real");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("declaredType");
        QTest::addColumn<QVariant>("expected"); // invalid: refused
        const QString money = QStringLiteral("DECIMAL(12,2)");
        // The whole part is the day number and the fraction 9.5/24 is 09:30, which the TEXT row
        // keeps as the time.
        const double feb29 = 45351.0 + 9.5 / 24;
        // A null QVariant of type QString is valid but null, which is what a NULL must convert to.
        // An invalid QVariant instead means the value must be refused.
        QTest::newRow("NULL text stays NULL") << int(Jet::Value::Null) << qint64(0) << 0.0 << QString()
                                              << "TEXT" << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("empty text stays empty") << int(Jet::Value::Text) << qint64(0) << 0.0 << ""
                                                << "TEXT" << QVariant(QString(""));
        // Currency integers carry four decimal places: 12345600 is 1234.56, 70000 is exactly 7,
        // and 70100 is 7.01, whose cent an integer column refuses. 12345678 kept as text is
        // 1234.5678.
        QTest::newRow("currency to the cent") << int(Jet::Value::Currency) << qint64(12345600) << 0.0
                                              << QString() << money << QVariant(1234.56);
        // -50 is -0.005, half a cent, which rounds to -0.01, away from zero.
        QTest::newRow("half a cent rounds away from zero")
            << int(Jet::Value::Currency) << qint64(-50) << 0.0 << QString() << money << QVariant(-0.01);
        QTest::newRow("double money without noise")
            << int(Jet::Value::Real) << qint64(0) << 0.1 << QString() << money << QVariant(0.1);
        QTest::newRow("date with time into a date")
            << int(Jet::Value::DateTime) << qint64(0) << feb29 << QString() << "DATE"
            << QVariant(QStringLiteral("2024-02-29"));
        QTest::newRow("date with time into a text keeps the time")
            << int(Jet::Value::DateTime) << qint64(0) << feb29 << QString() << "TEXT"
            << QVariant(QStringLiteral("2024-02-29 09:30:00"));
        // The text is read day first: 03-04-2009 becomes 3 April 2009.
        QTest::newRow("day-month-year text into a date")
            << int(Jet::Value::Text) << qint64(0) << 0.0 << "03-04-2009"
            << "DATE" << QVariant(QStringLiteral("2009-04-03"));
        QTest::newRow("blank text into a date is NULL") << int(Jet::Value::Text) << qint64(0) << 0.0 << " "
                                                        << "DATE" << QVariant(QMetaType(QMetaType::QString));
        QTest::newRow("Yes into yes/no")
            << int(Jet::Value::Bool) << qint64(1) << 0.0 << QString() << "BOOLEAN" << QVariant(1);
        // An integer -1, the value Access stores for Yes, becomes 1.
        QTest::newRow("-1 of an integer into yes/no")
            << int(Jet::Value::Integer) << qint64(-1) << 0.0 << QString() << "BOOLEAN" << QVariant(1);
        QTest::newRow("whole currency into an integer") << int(Jet::Value::Currency) << qint64(70000) << 0.0
                                                        << QString() << "INTEGER" << QVariant(qint64(7));
        QTest::newRow("currency with cents refused by an integer")
            << int(Jet::Value::Currency) << qint64(70100) << 0.0 << QString() << "INTEGER" << QVariant();
        QTest::newRow("words refused by an integer") << int(Jet::Value::Text) << qint64(0) << 0.0 << "seven"
                                                     << "INTEGER" << QVariant();
        QTest::newRow("binary refused everywhere")
            << int(Jet::Value::Unsupported) << qint64(0) << 0.0 << QString() << "TEXT" << QVariant();
        QTest::newRow("currency into a text stays exact")
            << int(Jet::Value::Currency) << qint64(12345678) << 0.0 << QString() << "TEXT"
            << QVariant(QStringLiteral("1234.5678"));
    }
    // Builds a Jet::Value by hand. convertValue returns no value and fills problem when it refuses
    // a conversion.
    void convertsValuesForTheirColumn()
    {
        QFETCH(int, kind);
        QFETCH(qint64, integer);
        QFETCH(double, real);
        QFETCH(QString, text);
        QFETCH(QString, declaredType);
        QFETCH(QVariant, expected);
        Jet::Value value;
        value.kind = Jet::Value::Kind(kind);
        value.integer = integer;
        value.real = real;
        value.text = text;
        QString problem;
        const std::optional<QVariant> converted = LegacyImport::convertValue(value, declaredType, &problem);
        if (!expected.isValid()) {
            QVERIFY(!converted);
            QVERIFY(!problem.isEmpty());
            return;
        }
        QVERIFY2(converted, qPrintable(problem));
        // Null-ness is compared first, since a null result has no value left to compare.
        QCOMPARE(converted->isNull(), expected.isNull());
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(converted->toDouble(), expected.toDouble());
        else if (!expected.isNull())
            QCOMPARE(converted->toString(), expected.toString());
    }

    // Data rows name files to create first. The free name replaces only the suffix after the last
    // dot, then adds (2), (3) and so on while each name is taken.
    void findsAFreeNameBesideTheAccessFile_data()
    {
        QTest::addColumn<QString>("legacyName");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free name") << "company.mdb" << QStringList() << "company.sqlite";
        QTest::newRow("name taken") << "company.mdb" << QStringList{"company.sqlite"} << "company (2).sqlite";
        QTest::newRow("two names taken")
            << "company.mdb" << QStringList{"company.sqlite", "company (2).sqlite"} << "company (3).sqlite";
        QTest::newRow("dots in the name") << "my.firm.mde" << QStringList() << "my.firm.sqlite";
    }
    void findsAFreeNameBesideTheAccessFile()
    {
        QFETCH(QString, legacyName);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        for (const QString &name : taken)
            writeContents(folder.filePath(name), "x");
        QCOMPARE(LegacyImport::freeNativePathBeside(folder.filePath(legacyName)), folder.filePath(expected));
    }
};

// Runs the slots under a QCoreApplication. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestImporter)
#include "tst_importer.moc"
