// The client's status grids: the screen's statements give exactly the rows of the
// statements they replace, and they find a client's rows through its operations
// even on a file the planner has no statistics for.

#include "core/dates.h"
#include "core/globals.h"
#include "core/grid.h"
#include "core/jetsql.h"
#include "core/money.h"
#include "core/recordset.h"
#include "masterdata/clientcreation.h"
#include "support/databasetest.h"
#include "support/screenharness.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QtTest>

namespace {

// The statements as first written: one union of three selections, and the latest
// maintenance lines followed by one item query per line.
namespace Quoted {
// Builds the bills statement as one UNION of three grouped selections over billingd, each limited
// to the client's operations through an IN subquery on InvoiceReceipt: status 2 bills titled
// collected, status 1 bills un-collected, and status 1 bills with duedate on or after today titled
// due. A status 1 bill due today or later is therefore counted in two titles. clientId is pasted
// into the text as it stands, so it must already be the numeric id.
QString billsStatus(const QString &clientId, const QDate &today)
{
    // The subquery is left open here; each selection appends its own closing parenthesis after it.
    const QString ofClient =
        QStringLiteral(" and irid in (select id from  InvoiceReceipt where  clientid=") + clientId;
    // The final ORDER BY sorts the whole union by irid. Trace for the first operation of "every
    // kind of bill": collected sums 100 + 50.25 over 2 bills; un-collected sums 10.1 + 20.2 + 30.3
    // over 3; due sums 10.1 + 30.3 over 2, because the bill due yesterday fails duedate >= today
    // and the bill with no status matches neither status.
    return QStringLiteral(" SELECT  '# of Collected Bills' as Title, sum(amount) as totamount,count(*) as totcount,irid FROM billingd  where status=2 ") +
           ofClient + QStringLiteral(")  ") + QStringLiteral(" group by irid ") + QStringLiteral(" Union ") +
           QStringLiteral(" SELECT '# of un-collected Bills' as Title,  sum(amount) as totamount,count(*) as totcount,irid FROM billingd  where status=1 ") +
           ofClient + QStringLiteral(") ") + QStringLiteral(" group by irid ") + QStringLiteral(" Union ") +
           QStringLiteral(" SELECT '# of un-collected and Due Bills' as Title,sum(amount) as totamount,count(*) as totcount,irid FROM billingd  where status=1 ") +
           QStringLiteral(" and duedate>= ") + Dates::jetLiteralDmy(today) + QStringLiteral(" ") + ofClient +
           QStringLiteral(") ") + QStringLiteral(" group by irid ") + QStringLiteral(" order by irid ");
}

// Keeps, for each of the client's operations, only the lines whose number equals that operation's
// highest line, joined to MaintenanceType by type. Two lines sharing the highest number both come
// back. When the highest line has no type, or a type with no MaintenanceType row, the operation
// gives no row at all, even if an earlier line has a valid type.
QString maintenanceStatus(const QString &clientId)
{
    return QStringLiteral(" select MaintenanceD.irid,MaintenanceD.line,MaintenanceD.type,MaintenanceD.FromDate,MaintenanceD.ToDate,MaintenanceType.code ") +
           QStringLiteral(" from MaintenanceD,MaintenanceType where MaintenanceD.type in (select id from MaintenanceType) ") +
           QStringLiteral(" and MaintenanceD.line=(select max(a.line) from MaintenanceD as a where a.irid=MaintenanceD.irid) ") +
           QStringLiteral(" and MaintenanceD.irid in (select id from  InvoiceReceipt where  clientid=") + clientId + QStringLiteral(") ") +
           QStringLiteral(" and MaintenanceD.type=MaintenanceType.id ") + QStringLiteral(" order by MaintenanceD.irid ");
}

// Reads one operation's references and item name; an operation whose Item row is gone gives an
// empty result.
QString operationItem(const QString &operationId)
{
    return QStringLiteral(" select InvoiceReceipt.itemid,InvoiceReceipt.ReceiptRef,InvoiceReceipt.InvoiveRef, ") +
           QStringLiteral(" Item.ItemName From InvoiceReceipt, Item ") + QStringLiteral(" Where InvoiceReceipt.id = ") +
           operationId + QStringLiteral(" and InvoiceReceipt.itemid=Item.id ");
}
} // namespace Quoted

Recordset read(const QString &sql)
{
    Recordset rs;
    openRecordset(rs, DbConnection(), sql, true);
    return rs;
}

// Every value of every row, raw, so that a difference in a sum's last bit shows.
QStringList rawRows(const QString &sql, const QStringList &columns)
{
    QStringList rows;
    for (Recordset rs = read(sql); !rs.atEof(); rs.moveNext()) {
        QStringList cells;
        for (const QString &column : columns)
            cells << (rs.isNull(column) ? QStringLiteral("NULL") : rs.value(column).toString());
        rows << cells.join(u'|');
    }
    return rows;
}

// The maintenance grid as the quoted statements fill it.
QStringList quotedMaintenanceGrid(const QString &clientId)
{
    QStringList rows;
    for (Recordset rs = read(Quoted::maintenanceStatus(clientId)); !rs.atEof(); rs.moveNext()) {
        QString itemName;
        QString reference;
        // One item query per maintenance row, as the quoted code runs it; the irid goes through
        // toLongLong so it enters the statement as a plain integer.
        Recordset item = read(Quoted::operationItem(QString::number(rs.value(QStringLiteral("irid")).toLongLong())));
        // When the item was deleted the query is empty, and both the item name and the reference
        // stay empty, as for "missing item and type".
        if (!item.isEmpty()) {
            itemName = item.text(QStringLiteral("ItemName"));
            // The reference is "InvoiveRef - ReceiptRef", trimmed below, so an operation whose
            // ReceiptRef reads as empty shows "INV 2 -".
            reference = item.text(QStringLiteral("InvoiveRef")) + QStringLiteral(" - ") + item.text(QStringLiteral("ReceiptRef"));
        }
        rows << QStringList{itemName.trimmed(), reference.trimmed(), rs.text(QStringLiteral("code")).trimmed(),
                            Dates::toDisplay(rs.value(QStringLiteral("FromDate"))),
                            Dates::toDisplay(rs.value(QStringLiteral("ToDate")))}
                    .join(u'|');
    }
    return rows;
}

} // namespace

// Each test gets a freshly opened database with the fixture below built into it, and data rows
// name clients that m_clients turns into ids.
class TestClientStatusQueries : public DatabaseTest {
    Q_OBJECT

private:
    // Clients, each showing one kind of edge, with their operations interleaved so
    // that a client's operation ids are not contiguous.
    void buildFixture()
    {
        // Every due date is set relative to the fake clock's date, the same today the statements
        // are given.
        const QDate day = m_fakes->clock.date;
        const int pump = m_db->addItem(QStringLiteral("Pump"));
        const int valve = m_db->addItem(QStringLiteral("Valve's kit"));
        // This item is deleted once its operation exists, leaving that operation pointing at no
        // Item row.
        const int gone = m_db->addItem(QStringLiteral("Gone"));
        const auto client = [&](const char *name) {
            const int id = m_db->addClient(QLatin1String(name));
            m_clients.insert(QLatin1String(name), id);
            return id;
        };
        const int mixed = client("every kind of bill");
        const int nulls = client("NULL amounts");
        const int empty = client("operations without lines");
        const int ties = client("ties");
        const int missing = client("missing item and type");
        // This client has no operations, so both statements and both grids come back empty for it.
        client("no operations");

        const int mixedFirst = m_db->addOperation(mixed, pump, 10, QStringLiteral("INV 1"), QStringLiteral("REC 1"));
        m_db->addOperation(empty, pump);
        const int nullsFirst = m_db->addOperation(nulls, valve);
        const int mixedSecond = m_db->addOperation(mixed, valve, 20, QStringLiteral("INV 2"), QString());
        const int emptySecond = m_db->addOperation(empty, valve);
        const int tiesFirst = m_db->addOperation(ties, pump);
        const int tiesSecond = m_db->addOperation(ties, pump);
        const int missingItem = m_db->addOperation(missing, gone);
        const int missingType = m_db->addOperation(missing, pump);
        const int nullsSecond = m_db->addOperation(nulls, pump);
        // Runs after addOperation, so the operation keeps its itemid while the item itself is
        // gone.
        m_db->exec(QStringLiteral("DELETE FROM item WHERE id = ?"), {gone});

        m_db->addBill(mixedFirst, 1, 2, 100, day.addDays(-40));
        m_db->addBill(mixedFirst, 2, 2, 50.25, day.addDays(-10));
        m_db->addBill(mixedFirst, 3, 1, 10.1, day);              // due today: un-collected and due
        m_db->addBill(mixedFirst, 4, 1, 20.2, day.addDays(-1));  // overdue: un-collected only
        m_db->addBill(mixedFirst, 5, 1, 30.3, day.addDays(1));
        m_db->addBill(mixedFirst, 6, QVariant(), 99, day);       // no status: in no row
        m_db->addBill(mixedSecond, 1, 1, 0.1, day.addDays(5));
        m_db->addBill(mixedSecond, 2, 1, 0.2, day.addDays(6));
        m_db->addBill(mixedSecond, 3, 2, 0.3, day.addDays(-6));
        m_db->addBill(mixedSecond, 4, 1, 7, QDate());            // no due date: never due

        m_db->addBill(nullsFirst, 1, 2, 0, day);
        m_db->addBill(nullsFirst, 2, 1, 0, day);
        m_db->addBill(nullsSecond, 1, 1, 0, day.addDays(3));
        m_db->addBill(nullsSecond, 2, 1, 12.5, day.addDays(3));
        // Only the lines added with 0 become NULL, so nullsSecond keeps 12.5: its un-collected row
        // sums to 12.5 over a count of 2, since sum skips NULL while count(*) counts every row.
        // nullsFirst's collected row sums to NULL over a count of 1.
        m_db->exec(QStringLiteral("UPDATE BillingD SET Amount = NULL WHERE IRID IN (?, ?) AND Amount = 0"),
                   {nullsFirst, nullsSecond});
        // A line with a null amount and no dates, so the grid shows how null FromDate and ToDate
        // display.
        m_db->addMaintenance(nullsFirst, 1, 2, 0, QDate(), QDate());
        m_db->exec(QStringLiteral("UPDATE MaintenanceD SET Amount = NULL WHERE IRID = ?"), {nullsFirst});

        // The second operation of this client has one maintenance line and no bills; its first
        // operation has neither.
        m_db->addMaintenance(emptySecond, 1, 1, 5, day.addYears(-1), day);

        // Equal sums and counts on two operations; two lines share the latest number.
        for (const int operation : {tiesFirst, tiesSecond}) {
            m_db->addBill(operation, 1, 2, 40, day.addDays(-3));
            // irid differs between the two operations, so UNION keeps their identical title, sum
            // and count as separate rows instead of merging them.
            m_db->addBill(operation, 2, 1, 40, day.addDays(3));
        }
        m_db->addMaintenance(tiesFirst, 1, 1, 0, day.addYears(-2), day.addYears(-1));
        // Two lines share the number 2, so both count as latest and give two rows for this
        // operation.
        m_db->addMaintenance(tiesFirst, 2, 2, 300, day.addYears(-1), day);
        m_db->addMaintenance(tiesFirst, 2, 1, 0, day.addYears(-1), day.addDays(1));
        m_db->addMaintenance(tiesSecond, 3, 2, 300, day, day.addYears(1));
        m_db->addMaintenance(tiesSecond, 1, 1, 0, day.addYears(-1), day);

        m_db->addMaintenance(missingItem, 1, 1, 0, day.addYears(-1), day);
        m_db->addMaintenance(missingType, 1, 1, 0, day.addYears(-2), day.addYears(-1));
        m_db->addMaintenance(missingType, 2, 7, 0, day.addYears(-1), day);  // type no row names
        // A bill keeps the operation with the deleted item in the bills grid, which never reads
        // Item.
        m_db->addBill(missingItem, 1, 2, 1, day);

        m_db->addMaintenance(mixedFirst, 1, 1, 0, day.addYears(-1), day);
        m_db->addMaintenance(mixedFirst, 2, QVariant(), 10, day, day.addYears(1));  // latest without type
        m_db->addMaintenance(mixedSecond, 1, 2, 10, day, day.addYears(1));
    }

    // Filled by buildFixture and cleared in init, so no name left from an earlier test's database
    // remains.
    QHash<QString, int> m_clients;

private Q_SLOTS:
    void init()
    {
        // The database must be open before buildFixture writes to it.
        openDatabase();
        m_clients.clear();
        buildFixture();
    }
    void cleanup() { closeDatabase(); }

    void screenShowsTheRowsOfTheQuotedStatements_data()
    {
        QTest::addColumn<QString>("client");
        for (const char *name : {"every kind of bill", "NULL amounts", "operations without lines", "ties",
                                 "missing item and type", "no operations"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void screenShowsTheRowsOfTheQuotedStatements()
    {
        QFETCH(QString, client);
        // An unknown name would give id 0; every data row names a fixture client.
        const QString id = QString::number(m_clients.value(client));
        const QDate day = m_fakes->clock.date;

        // The bills statement returns the same rows, value for value, in the same order.
        const QStringList columns{QStringLiteral("Title"), QStringLiteral("totamount"), QStringLiteral("totcount"),
                                  QStringLiteral("irid")};
        const QStringList quotedBills = rawRows(Quoted::billsStatus(id, day), columns);
        // The screen's statement must match the quoted one cell for cell, including row order and
        // NULL sums.
        QCOMPARE(rawRows(ClientStatusSql::billsStatus(id, day), columns), quotedBills);

        // And the screen shows them, and the maintenance rows of the per-line queries.
        ClientCreation screen;
        screen.openOnRecord(id, client);
        screen.show();
        QStringList shownBills;
        // The expected bills grid holds the title, count and amount of each quoted row, formatted
        // with plainNumber and fixedAmount.
        for (Recordset rs = read(Quoted::billsStatus(id, day)); !rs.atEof(); rs.moveNext())
            shownBills << QStringList{rs.text(QStringLiteral("Title")), plainNumber(rs.value(QStringLiteral("totcount"))),
                                      fixedAmount(rs.value(QStringLiteral("totamount")))}
                              .join(u'|');
        QCOMPARE(ScreenHarness::gridRows(screen.findChild<Grid *>(QStringLiteral("vsFlexGrid1"))), shownBills);
        // Compared with the quoted per-line item queries, so the screen must reproduce item name,
        // reference, code and both dates for each latest line.
        QCOMPARE(ScreenHarness::gridRows(screen.findChild<Grid *>(QStringLiteral("vsFlexGrid2"))), quotedMaintenanceGrid(id));
        // Opening the screen must raise no message box.
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // A file is never analysed until the program closes it, and an index on the
    // status would make the planner read every collected bill of every client.
    void statementsReadThroughTheOperationIndex_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("index");
        const QString id = QStringLiteral("1");
        // Only the plan is checked, so a fixed client id and date serve here.
        QTest::newRow("bills") << ClientStatusSql::billsStatus(id, QDate(2026, 12, 13)) << QStringLiteral("billingd")
                               << QStringLiteral("BillingD_IRID_Line");
        QTest::newRow("maintenance") << ClientStatusSql::maintenanceStatus(id) << QStringLiteral("MaintenanceD")
                                     << QStringLiteral("MaintenanceD_IRID_Line");
    }
    void statementsReadThroughTheOperationIndex()
    {
        QFETCH(QString, statement);
        QFETCH(QString, table);
        QFETCH(QString, index);
        // The fixture's own connections may have left statistics behind on closing.
        resetGlobals();
        m_db->exec(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
        m_db->connectShared();
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_stat1'")).toInt(), 0);

        // The statement is translated to SQLite before planning, as the program runs it; column 3
        // of EXPLAIN QUERY PLAN holds each step's text.
        QSqlQuery plan = DbConnection().queryNative(QStringLiteral("EXPLAIN QUERY PLAN ") + JetSql::toSqlite(statement));
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        // Picks the steps that read the given table; \b keeps a longer table name starting with
        // the same letters from matching.
        const QRegularExpression readsTable(QStringLiteral("^(SCAN|SEARCH) %1\\b").arg(table),
                                            QRegularExpression::CaseInsensitiveOption);
        const QStringList reads = steps.filter(readsTable);
        // At least one step must read the table, so a plan that never mentions it cannot pass; the
        // whole plan is printed on failure.
        QVERIFY2(!reads.isEmpty(), qPrintable(steps.join(u'\n')));
        // Every read of the table must be a SEARCH through the named index with IRID as its first
        // constraint; a full SCAN or any other index fails the row.
        for (const QString &step : reads)
            QVERIFY2(step.startsWith(QStringLiteral("SEARCH"), Qt::CaseInsensitive)
                         && step.contains(QStringLiteral("USING INDEX ") + index + QStringLiteral(" (IRID=?"),
                                          Qt::CaseInsensitive),
                     qPrintable(steps.join(u'\n')));
    }
};

QTEST_MAIN(TestClientStatusQueries)
#include "tst_clientstatusqueries.moc"
