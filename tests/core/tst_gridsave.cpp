// Saving detail grids through their four real screens: a Save without an edit writes
// every stored value back as it was (kind and bytes), on a fixture of odd values and
// on every schedule and child line of the sample Access file once imported.

#include "billing/frmbilling.h"
#include "billing/frmbillingfollowup.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/schema.h"
#include "legacy/importer.h"
#include "maintenance/frmmaintenance.h"
#include "maintenance/frmspareparts.h"
#include "support/databasetest.h"
#include "support/detailgridharness.h"

#include <QPointer>
#include <QSqlQuery>
#include <QtTest>

using namespace ScreenHarness;
using namespace DetailGridHarness;

namespace {

// The tables the four screens write; storedRows reads all of them, so a save that touches another
// screen's rows is caught too.
const QStringList kDetailTables{QStringLiteral("MaintenanceD"), QStringLiteral("MaintSPareParts"),
                                QStringLiteral("BillingD"), QStringLiteral("BillingFollowup")};

// Every row of the detail tables as the file holds it: each value's storage kind and
// bytes, one line per row, in a stable order.
QString storedRows(Connection &connection)
{
    // Each column becomes typeof(col) || ':' || hex(col). A value written back under another
    // storage class, such as a whole amount returned as real or a number returned as text,
    // therefore differs even when it reads the same. Any changed byte of a text differs as well.
    QStringList lines;
    for (const QString &table : kDetailTables) {
        QStringList values;
        for (const Schema::Column &column : Schema::findTable(table)->columns)
            values << QStringLiteral("typeof(%1) || ':' || hex(%1)").arg(column.name);
        // Every line starts with its table name, so equal values in two tables stay apart.
        QSqlQuery rows = connection.queryNative(
            QStringLiteral("select '%1 ' || %2 from %1").arg(table, values.join(QStringLiteral(" || ' ' || "))));
        while (rows.next())
            lines << rows.value(0).toString();
    }
    // Sorting the lines makes the snapshot independent of the order the rows are read in.
    lines.sort();
    return lines.join(u'\n');
}

// Opens a connection of its own on the file for a single snapshot.
QString storedRows(const QString &path)
{
    Connection connection;
    connection.open(path);
    return storedRows(connection);
}

} // namespace

class TestGridSave : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void saveWithoutEditKeepsEveryStoredValue_data();
    void saveWithoutEditKeepsEveryStoredValue();
    void everyImportedLineSurvivesASave();

private:
    // The screen named, handed the operation (schedules) or its line (child screens).
    DetailGridScreen *open(const QString &screen, qint64 operation, int line);

    // A QPointer turns null when its screen is deleted, so cleanup's delete does nothing for a
    // screen the test has already deleted.
    QPointer<DetailGridScreen> m_screen;
    // The one operation init stores; every detail line of the fixture belongs to it.
    int m_operation = 0;
};

void TestGridSave::init()
{
    openDatabase();
    const int client = m_db->addClient(QStringLiteral("Acme"));
    const int item = m_db->addItem(QStringLiteral("Pump"));
    // The true flag makes Valve a spare-part item, the kind the parts lines below point to.
    const int valve = m_db->addItem(QStringLiteral("Valve"), true);
    m_operation = m_db->addOperation(client, item);
    // Codes that share their text with another row of the same table.
    m_db->exec(QStringLiteral("insert into MaintenanceType (id, code) values (5, 'Maintenance Contract')"));
    m_db->exec(QStringLiteral("insert into BStatus (id, code) values (5, 'Collected')"));

    // Spaces at both ends, 9990 letters, an accented letter and a character outside the BMP make 2
    // + 9990 + 10 = 10002 UTF-16 units, the emoji taking two. A save that trims, shortens or
    // re-encodes this text changes its bytes.
    const QString longRemark = QStringLiteral("  ") + QString(9990, u'm') + QStringLiteral("é \U0001F600 end  ");
    // A default QVariant, passed below for each column left without a value.
    const QVariant null;
    const auto period = [&](int line, const QVariant &type, const QVariant &amount, const QVariant &from,
                            const QVariant &to, const QVariant &remark) {
        m_db->exec(QStringLiteral("insert into MaintenanceD (IRID, Line, Type, Amount, FromDate, ToDate, Remark) "
                                  "values (?, ?, ?, ?, ?, ?, ?)"),
                   {m_operation, line, type, amount, from, to, remark});
    };
    period(1, 5, 12.345, null, QStringLiteral("2024-12-31"), null);
    period(2, null, 7, QStringLiteral("2024-01-01"), null, longRemark);
    period(3, 2, 0.1, QStringLiteral("2024-02-30"), QStringLiteral("2024-03-01 10:30:00"), QStringLiteral(""));
    const auto part = [&](int periodLine, int line, const QVariant &itemId, const QVariant &price,
                          const QVariant &remark) {
        m_db->exec(QStringLiteral("insert into MaintSPareParts (IRID, MID, Line, ItemID, Price, Remark) "
                                  "values (?, ?, ?, ?, ?, ?)"),
                   {m_operation, periodLine, line, itemId, price, remark});
    };
    part(1, 1, 999, 2.5, null);  // its category is gone
    // A part with neither item nor price, only a remark.
    part(1, 2, null, null, QStringLiteral("no category"));
    part(1, 3, valve, 1.25, longRemark);
    part(2, 1, valve, 3, QStringLiteral(" padded "));
    const auto bill = [&](int line, const QVariant &status, const QVariant &amount, const QVariant &due,
                          const QVariant &remark) {
        m_db->exec(QStringLiteral("insert into BillingD (IRID, Line, status, Amount, DueDate, Remark) "
                                  "values (?, ?, ?, ?, ?, ?)"),
                   {m_operation, line, status, amount, due, remark});
    };
    // Bill 1 uses status 5, whose text is shared; bill 2 has no status and no due date; bill 3 has
    // a zero amount.
    bill(1, 5, 1836.22, QStringLiteral("2021-06-16"), null);
    bill(2, null, 10, null, QString(300, u'b'));
    bill(3, 2, 0, QStringLiteral("2021-08-15"), longRemark);
    const auto call = [&](int billLine, int line, const QVariant &created, const QVariant &followUp,
                          const QVariant &remark) {
        m_db->exec(QStringLiteral("insert into BillingFollowup (IRID, BID, Line, CreationDate, FollowUpDate, Remark) "
                                  "values (?, ?, ?, ?, ?, ?)"),
                   {m_operation, billLine, line, created, followUp, remark});
    };
    // Four calls under bill 2: one created with a time of day, one without a follow-up date, and
    // one with an empty remark beside the first call's missing remark, so empty and missing must
    // stay apart.
    call(2, 1, QStringLiteral("2021-07-12 11:15:00"), QStringLiteral("2021-07-22"), null);
    call(2, 2, QStringLiteral("2021-07-30"), null, QStringLiteral("Called, no answer"));
    call(2, 3, null, QStringLiteral("2021-08-22"), QStringLiteral(""));
    call(2, 4, QStringLiteral("2021-09-01"), QStringLiteral("2021-09-02"), longRemark);
}

void TestGridSave::cleanup()
{
    delete m_screen;
    closeDatabase();
}

DetailGridScreen *TestGridSave::open(const QString &screen, qint64 operation, int line)
{
    // Any other name, here "follow-up", opens the billing follow-up screen.
    if (screen == u"maintenance")
        m_screen = new FrmMaintenance;
    else if (screen == u"billing")
        m_screen = new frmBilling;
    else if (screen == u"spare parts")
        m_screen = new FrmSpareParts;
    else
        m_screen = new frmbillingfollowup;
    // Parent screens are handed the whole operation; child screens are handed the parent line
    // whose rows they show.
    if (m_screen->isParentScreen())
        m_screen->receive(ScheduleHandOver{operation, 0, 0});
    else
        m_screen->receive(ChildLineHandOver{operation, line, {}});
    // A window that does not become active only causes a warning, so the row is still tested.
    if (!showActive(m_screen))
        qWarning("window did not become active");
    return m_screen;
}

void TestGridSave::saveWithoutEditKeepsEveryStoredValue_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("line");     // of the child screen's parent
    QTest::addColumn<int>("lines");    // the grid shows
    // Each count matches init: three periods, three parts under period 1 and one under period 2,
    // three bills, and four calls under bill 2.
    QTest::newRow("maintenance: shared type text, no type, odd amounts, dates and remarks")
        << "maintenance" << 0 << 3;
    QTest::newRow("spare parts: missing and unset category, no price, no remark, long remark")
        << "spare parts" << 1 << 3;
    QTest::newRow("spare parts: padded remark") << "spare parts" << 2 << 1;
    QTest::newRow("billing: shared status text, no status, long remarks") << "billing" << 0 << 3;
    QTest::newRow("follow-up: calls without a remark, a date with its time") << "follow-up" << 2 << 4;
}

void TestGridSave::saveWithoutEditKeepsEveryStoredValue()
{
    QFETCH(QString, screen);
    QFETCH(int, line);
    QFETCH(int, lines);
    // The snapshot is taken before the screen opens, so a write made on opening is caught too.
    const QString before = storedRows(m_db->path());
    DetailGridScreen *shown = open(screen, m_operation, line);
    const QStringList rows = gridRows(grid(shown));
    QCOMPARE(rows.size(), lines);

    // Editbtn is the button the screens save with, as the expected "Data has been saved" shows.
    click(shown, QStringLiteral("Editbtn"));
    QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
    QCOMPARE(storedRows(m_db->path()), before);
    // After the save, the grid shows the same rows it showed on opening.
    QCOMPARE(gridRows(grid(shown)), rows);
    // And once more, from the lines the save reloaded.
    click(shown, QStringLiteral("Editbtn"));
    QCOMPARE(storedRows(m_db->path()), before);
}

void TestGridSave::everyImportedLineSurvivesASave()
{
    // The sample is imported into a new file and the shared connection is moved to it. A second
    // connection reads the snapshots.
    const QString imported = m_fakes->appFolder() + QStringLiteral("/imported.sqlite");
    LegacyImport::importFile(QStringLiteral(VEXO_TEST_DATA "/legacy-sample.mdb"), imported);
    DbConnection().close();
    DbConnection().open(imported);
    Connection reader;
    reader.open(imported);
    const QString before = storedRows(reader);

    // Every schedule of every operation, and every line's child rows.
    QList<std::tuple<QString, qint64, int>> opened;
    {
        // Both parent screens are opened for every operation, the spare parts screen for every
        // period line and the follow-up screen for every bill line.
        QSqlQuery operations = reader.queryNative(QStringLiteral("select id from InvoiceReceipt order by id"));
        while (operations.next()) {
            opened << std::tuple{QStringLiteral("maintenance"), operations.value(0).toLongLong(), 0}
                   << std::tuple{QStringLiteral("billing"), operations.value(0).toLongLong(), 0};
        }
        QSqlQuery periods = reader.queryNative(QStringLiteral("select IRID, Line from MaintenanceD order by 1, 2"));
        while (periods.next())
            opened << std::tuple{QStringLiteral("spare parts"), periods.value(0).toLongLong(),
                                 periods.value(1).toInt()};
        QSqlQuery bills = reader.queryNative(QStringLiteral("select IRID, Line from BillingD order by 1, 2"));
        while (bills.next())
            opened << std::tuple{QStringLiteral("follow-up"), bills.value(0).toLongLong(), bills.value(1).toInt()};
    }
    // More than 100 windows are required, so an import that produced few rows cannot pass
    // unnoticed.
    QVERIFY(opened.size() > 100);
    for (const auto &[screen, operation, line] : std::as_const(opened)) {
        // Messages are cleared for each window, so each window's messages are judged alone.
        m_fakes->messages.shown.clear();
        DetailGridScreen *shown = open(screen, operation, line);
        click(shown, QStringLiteral("Editbtn"));
        const QStringList said = m_fakes->messages.texts();
        // Each screen is deleted right after its save, so only one screen is open at a time.
        delete m_screen;
        // A window without stored rows has nothing to write and says so or not.
        QVERIFY2(said == QStringList{QStringLiteral("Data has been saved")} ||
                     (said.size() == 1 && said.constFirst().startsWith(QStringLiteral("No Data has been saved"))),
                 qPrintable(said.join(u'|')));
        // The file is checked after each window, so a failure names the screen, operation and line
        // that changed it.
        QVERIFY2(storedRows(reader) == before,
                 qPrintable(QStringLiteral("%1 of %2/%3").arg(screen).arg(operation).arg(line)));
    }
}

QTEST_MAIN(TestGridSave)
#include "tst_gridsave.moc"
