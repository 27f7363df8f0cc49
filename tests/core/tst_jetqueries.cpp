/*
 * Runs statements in the screens' own form through OpenRecordset on a small fixture and compares
 * the rows, read by column name, with expected text. That form includes dates between # signs in
 * dd-MM-yyyy or unpadded order, top N, true and false, and + to join text. initTestCase builds the
 * fixture once and then calls connectShared. returnsRows_data gives each statement, the columns to
 * read, the expected rows and whether their order is open. returnsRows walks the Recordset to its
 * end and also requires that no message was shown.
 */
#include "core/globals.h"
#include "core/recordset.h"
#include "support/fakeservices.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <algorithm>
#include <memory>

// The screens' own statements, run through the real layer on a small database.
//
// Fixture (today is 13-12-2026 for the statements that use it):
//   clients   1 Acme Trading, 2 Bolt Ltd, 3 Ärger GmbH
//   items     1 Pump, 2 Valve (item categories), 3 Seal (spare-part category)
//   types     1 Under Guarantee, 2 Maintenance Contract, 3 Calibration
//   op 1  Acme, Pump,  INV-1 / REC-1
//         periods  1: type 1  10.10  2025-01-01..2025-12-31
//                  2: type 2  20.20  2026-01-01..2026-12-31  (parts: Seal 3.50, Seal 1.25)
//         bills    1: collected   100.10 due 2026-01-15
//                  2: open          0.10 due 2026-11-30  (calls on 12-01 and 12-05)
//                  3: open          0.20 due 2026-12-20  (call on 2027-01-05)
//                  4: no status     9.00 due 2026-12-01
//   op 2  Acme, Valve, INV-2 / REC-2
//         periods  1: type 2   0.10  2026-01-01..2026-06-30
//                  2: type 3   0.20  2026-07-01..2027-06-30
//         bills    1: open         50.00 due 2027-01-10
//   op 3  Bolt, Pump,  INV-3 / no receipt reference (NULL)
//         periods  1: type 3   0.10  2026-03-01..2027-02-28
//         bills    1: open         70.00 due 2026-12-13
//   users     1 admin, 2 Ärger

namespace {

const QString opClientsStatusBills =
    QStringLiteral(" SELECT  '# of Collected Bills' as Title, sum(amount) as totamount,count(*) as "
                   "totcount,irid FROM billingd  where status=2 ")
    + " and irid in (select id from  InvoiceReceipt where  clientid=" + "1" + ")  " + " group by irid "
    + " order by irid " + " Union "
    + " SELECT '# of un-collected Bills' as Title,  sum(amount) as totamount,count(*) as "
      "totcount,irid FROM billingd  where status=1 "
    + " and irid in (select id from  InvoiceReceipt where  clientid=" + "1" + ") " + " group by irid "
    + " order by irid " + " Union "
    + " SELECT '# of un-collected and Due Bills' as Title,sum(amount) as totamount,count(*) as "
      "totcount,irid FROM billingd  where status=1 "
    + " and duedate>= #" + "13-12-2026" + "# " + " and irid in (select id from  InvoiceReceipt where  clientid="
    + "1" + ") " + " group by irid " + " order by irid ";

const QString clientMaintenanceStatus =
    QStringLiteral(" select MaintenanceD.irid,MaintenanceD.line,MaintenanceD.type,MaintenanceD.FromDate,"
                   "MaintenanceD.ToDate,MaintenanceType.code ")
    + " from MaintenanceD,MaintenanceType where MaintenanceD.type in (select id from MaintenanceType) "
    + " and MaintenanceD.line=(select max(a.line) from MaintenanceD as a where a.irid=MaintenanceD.irid) "
    + " and MaintenanceD.irid in (select id from  InvoiceReceipt where  clientid=" + "1" + ") "
    + " and MaintenanceD.type=MaintenanceType.id ";

// A comma join on the item id for operation 1 gives one row: Pump with its two references.
const QString clientOperationItem =
    QStringLiteral(" select InvoiceReceipt.itemid,InvoiceReceipt.ReceiptRef,InvoiceReceipt.InvoiveRef, ")
    + " Item.ItemName From InvoiceReceipt, Item " + " Where InvoiceReceipt.id = " + "1"
    + " and InvoiceReceipt.itemid=Item.id ";

// top 1 with two scalar sub-selects ahead of *. The data rows append either an order by or a
// where, and * still lets id and both references be read by name.
const QString operationBase =
    QStringLiteral("  Select top 1 ")
    + " (select clients.companyname from clients where clients.id=InvoiceReceipt.clientid) as ClientName, "
    + " (select ItemName from Item where item.id=InvoiceReceipt.itemid) as ItemName," + " *  from InvoiceReceipt  ";

QString operationLatestPeriod(const QString &operationId)
{
    return QStringLiteral(" SELECT  top 1 todate,type,")
           + " (select code from MaintenanceType where MaintenanceType.id=MaintenanceD.type) as TypeName"
           + " from MaintenanceD where  irid=" + operationId + " and type in(1,2) order by line desc";
}

// A four-table comma join for op 1, ascending by to date. a.* brings irid, line, amount and
// todate, and 10.10 reads back as 10.1.
const QString maintenancePrint =
    QStringLiteral(" select a.*, d.itemname,c.companyname,b.ReceiptRef,b.InvoiveRef,  ")
    + " (select code from MaintenanceType where MaintenanceType.id=a.type) as typename  "
    + " from MaintenanceD as a, InvoiceReceipt as b, clients as c, item as d "
    + " where a.irid=b.id and  b.itemid=d.id and c.id=b.clientid  " + " and a.irid=" + "1" + " "
    + " order by a.todate asc ";

// Parts of period 2 of op 1, by line: two Seal rows at 3.5 and 1.25.
const QString maintenanceSpareParts =
    QStringLiteral("select (select itemname from Item where item.id=MaintSPareParts.itemid) as itemname,* "
                   "from MaintSPareParts where irid=")
    + "1" + " and MID=" + "2" + " order by line ";

// + joins the two references with ' - '. The counted calls match on IRID and BID = line, so for op
// 1 bill 2 has two calls, bill 3 one, and bills 1 and 4 none. Bill 4 has no status, so its
// Statusname is NULL.
QString billingPrint(const QString &operationId)
{
    return QStringLiteral("select ")
           + " (select InvoiveRef + ' - ' + ReceiptRef from InvoiceReceipt where "
             "InvoiceReceipt.id=BillingD.irid) as InvRecID, "
           + " (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as "
             "BFCount, "
           + " (select code from BStatus where id=BillingD.status) as Statusname, "
           + " * from BillingD where IRID =" + operationId + " order by line  ";
}

// like '%rec-2%' finds op 2's REC-2, so like ignores letter case here. op 3's NULL receipt
// reference matches neither pattern.
const QString searchOperations =
    QStringLiteral(" select ") + " (select itemname from item where item.id=InvoiceReceipt.itemid) as ItemName,"
    + " (select companyname from Clients where clients.id=InvoiceReceipt.clientid) as companyaname, "
    + " * from  InvoiceReceipt " + "  where " + "  ReceiptRef like '%" + "rec-2" + "%'  "
    + "  or InvoiveRef like '%" + "rec-2" + "%' ";

const QString dashboardTypes =
    QStringLiteral(" select top 2 code,id, ")
    + " (select count(*) from MaintenanceD where MaintenanceD.type=MaintenanceType.id and "
      "MaintenanceD.line=(select max(a.line) from MaintenanceD as a where a.irid=MaintenanceD.irid)) "
      "as totcount, "
    + " (select sum(amount) from MaintenanceD where MaintenanceD.type=MaintenanceType.id and "
      "MaintenanceD.line=(select max(a.line) from MaintenanceD as a where a.irid=MaintenanceD.irid)) "
      "as totamount "
    + " from MaintenanceType order by code ";

// The bounds go between # signs and typeFilter is appended as given. BETWEEN takes both ends, so a
// period whose to date equals a bound is kept.
QString maintenanceReport(const QString &from, const QString &to, const QString &typeFilter)
{
    return QStringLiteral(" select a.*, d.itemname,c.companyname,b.ReceiptRef,b.InvoiveRef,b.clientid,b.itemid,")
           + " (select code from MaintenanceType where MaintenanceType.id=a.type) as typename  "
           + " from MaintenanceD as a, InvoiceReceipt as b, clients as c, item as d "
           + " where a.irid=b.id and  b.itemid=d.id and c.id=b.clientid  " + " and a.todate BETWEEN  #"
           + from + "#  AND #" + to + "#  " + typeFilter + " order by a.todate asc ";
}

QString dueBillsByDueDate(const QString &from, const QString &to, const QString &statusFilter)
{
    return QStringLiteral("select ")
           + " (InvoiceReceipt.InvoiveRef + ' - ' + InvoiceReceipt.ReceiptRef) as InvRecID, "
             "InvoiceReceipt.clientid,InvoiceReceipt.Itemid, "
           + " (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as "
             "BFCount, "
           + " (select code from BStatus where id=BillingD.status) as Statusname, "
           + " BillingD.* from BillingD,InvoiceReceipt " + " where InvoiceReceipt.id=BillingD.irid " + " and "
           + " BillingD.duedate BETWEEN  #" + from + "#  AND #" + to + "#  " + statusFilter
           + " order by BillingD.line  ";
}

QString dueBillsByFollowUp(const QString &from, const QString &to, const QString &statusFilter)
{
    return QStringLiteral(" select ")
           + " (select InvoiceReceipt.Itemid from InvoiceReceipt where InvoiceReceipt.id=BillingD.irid) as "
             " Itemid, "
           + " (select InvoiceReceipt.clientid from InvoiceReceipt where "
             "InvoiceReceipt.id=BillingD.irid) as  clientid, "
           + " (select InvoiceReceipt.InvoiveRef + ' - ' + InvoiceReceipt.ReceiptRef from InvoiceReceipt "
             "where InvoiceReceipt.id=BillingD.irid) as  InvRecID, "
           + " (select code from BStatus where id=BillingD.status) as Statusname, "
           + " (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as "
             "BFCount, "
           + " BillingFollowup.followupdate,BillingFollowup.remark as followupremark, billingd.* "
           + " From " + " BillingFollowup , billingd " + " Where "
           + " BillingFollowup.irid=billingd.irid and BillingFollowup.bid=billingd.line and "
           + " BillingFollowup.FollowUpDate BETWEEN  #" + from + "#  AND #" + to + "#  " + statusFilter
           + " order by BillingD.line  ";
}

QString performanceDisplay(const QString &from, const QString &to, const QString &statusFilter,
                           const QString &threshold)
{
    return QStringLiteral("select ")
           + " (InvoiceReceipt.InvoiveRef + ' - ' + InvoiceReceipt.ReceiptRef) as InvRecID, "
             "InvoiceReceipt.clientid,InvoiceReceipt.Itemid, "
           + " (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as "
             "BFCount, "
           + " (select code from BStatus where id=BillingD.status) as Statusname, "
           + " BillingD.* from BillingD,InvoiceReceipt " + " where  InvoiceReceipt.id=BillingD.irid and "
           + " BillingD.duedate BETWEEN  #" + from + "#  AND #" + to + "#  " + statusFilter
           + " and  (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line)>="
           + threshold + " order by BillingD.line  ";
}

QString performancePrint(const QString &from, const QString &to, const QString &threshold)
{
    return QStringLiteral("select ")
           + " (select InvoiveRef + ' - ' + ReceiptRef from InvoiceReceipt where "
             "InvoiceReceipt.id=BillingD.irid) as InvRecID, "
           + " (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as "
             "BFCount, "
           + " (select code from BStatus where id=BillingD.status) as Statusname, " + " * from BillingD where "
           + " BillingD.duedate BETWEEN  #" + from + "#  AND #" + to + "#  "
           + " and  (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line)>="
           + threshold + " order by line  ";
}

} // namespace

class TestJetQueries : public QObject {
    Q_OBJECT

private:
    // cleanupTestCase releases these after resetGlobals: the database, which was built in the
    // fakes' folder, first, then the fakes.
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<TestDatabase> m_db;

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void returnsRows_data();
    void returnsRows();
};

void TestJetQueries::initTestCase()
{
    m_fakes = std::make_unique<FakeServices>();
    m_db = std::make_unique<TestDatabase>(m_fakes->appFolder());
    TestDatabase &db = *m_db;

    const int acme = db.addClient(QStringLiteral("Acme Trading"));
    const int bolt = db.addClient(QStringLiteral("Bolt Ltd"));
    db.addClient(QString::fromUtf8("Ärger GmbH"));
    const int pump = db.addItem(QStringLiteral("Pump"));
    const int valve = db.addItem(QStringLiteral("Valve"));
    const int seal = db.addItem(QStringLiteral("Seal"), true);
    // Types 1 and 2 are not inserted here; the statements expect them already present, and
    // Calibration is added with id 3.
    db.exec(QStringLiteral("INSERT INTO MaintenanceType (id, code) VALUES (3, 'Calibration')"));
    db.addUser(QString::fromUtf8("Ärger"), QStringLiteral("pw"), false);

    const int op1 = db.addOperation(acme, pump, 100, QStringLiteral("INV-1"), QStringLiteral("REC-1"));
    const int op2 = db.addOperation(acme, valve, 50, QStringLiteral("INV-2"), QStringLiteral("REC-2"));
    const int op3 = db.addOperation(bolt, pump, 70, QStringLiteral("INV-3"), QStringLiteral("REC-3"));
    // op 3 is created with a receipt reference and then cleared to NULL, so the joined references
    // of op 3 come out NULL.
    db.exec(QStringLiteral("UPDATE InvoiceReceipt SET ReceiptRef=NULL WHERE id=?"), {op3});
    // The statements spell ids as literals, so the fixture first checks that the inserts gave the
    // ids the statements assume.
    QCOMPARE(QList<int>({acme, bolt, pump, valve, seal, op1, op2, op3}), QList<int>({1, 2, 1, 2, 3, 1, 2, 3}));

    // Arguments are operation, line, type, amount, from date and to date.
    db.addMaintenance(op1, 1, 1, 10.10, QDate(2025, 1, 1), QDate(2025, 12, 31));
    db.addMaintenance(op1, 2, 2, 20.20, QDate(2026, 1, 1), QDate(2026, 12, 31));
    db.addMaintenance(op2, 1, 2, 0.10, QDate(2026, 1, 1), QDate(2026, 6, 30));
    db.addMaintenance(op2, 2, 3, 0.20, QDate(2026, 7, 1), QDate(2027, 6, 30));
    db.addMaintenance(op3, 1, 3, 0.10, QDate(2026, 3, 1), QDate(2027, 2, 28));
    db.addSparePart(op1, 2, 1, seal, 3.50);
    db.addSparePart(op1, 2, 2, seal, 1.25);

    db.addBill(op1, 1, 2, 100.10, QDate(2026, 1, 15), QStringLiteral("paid"));
    db.addBill(op1, 2, 1, 0.10, QDate(2026, 11, 30), QStringLiteral("second"));
    db.addBill(op1, 3, 1, 0.20, QDate(2026, 12, 20), QStringLiteral("third"));
    // A default QVariant leaves bill 4 without a status.
    db.addBill(op1, 4, QVariant(), 9, QDate(2026, 12, 1), QStringLiteral("no status"));
    db.addBill(op2, 1, 1, 50, QDate(2027, 1, 10), QStringLiteral("next year"));
    db.addBill(op3, 1, 1, 70, QDate(2026, 12, 13), QStringLiteral("due today"));
    db.addFollowUp(op1, 2, 1, QDate(2026, 11, 20), QDate(2026, 12, 1), QStringLiteral("left message"));
    db.addFollowUp(op1, 2, 2, QDate(2026, 12, 1), QDate(2026, 12, 5), QStringLiteral("promised"));
    db.addFollowUp(op1, 3, 1, QDate(2026, 12, 2), QDate(2027, 1, 5), QStringLiteral("call in January"));

    // Connected only once the fixture is complete, before any statement runs.
    db.connectShared();
}

void TestJetQueries::cleanupTestCase()
{
    // Globals are reset before the database and fakes they may refer to are released.
    resetGlobals();
    m_db.reset();
    m_fakes.reset();
}

void TestJetQueries::returnsRows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("columns"); // read by name, as the screens do
    QTest::addColumn<QString>("rows");    // "a|b;c|d", NULL spelled out
    QTest::addColumn<bool>("anyOrder");   // the statement leaves (part of) the order open

    // Clients (status grids)
    QTest::newRow("client bills status: union of three selections, dd-MM-yyyy date")
        << opClientsStatusBills << "Title,totamount,totcount,irid"
        << "# of Collected Bills|100.1|1|1;# of un-collected Bills|0.3|2|1;"
           "# of un-collected and Due Bills|0.2|1|1;# of un-collected Bills|50|1|2;"
           "# of un-collected and Due Bills|50|1|2"
        << true;
    QTest::newRow("client maintenance status: latest period of each operation")
        << clientMaintenanceStatus << "irid,line,type,FromDate,ToDate,code"
        << "1|2|2|2026-01-01|2026-12-31|Maintenance Contract;2|2|3|2026-07-01|2027-06-30|Calibration" << true;
    QTest::newRow("client maintenance status: item of the operation")
        << clientOperationItem << "itemid,ReceiptRef,InvoiveRef,ItemName" << "1|REC-1|INV-1|Pump" << false;

    // Operation screen: top 1
    QTest::newRow("operation: top 1 in id order") << operationBase + " order by id"
                                                  << "ClientName,ItemName,id" << "Acme Trading|Pump|1" << false;
    QTest::newRow("operation: top 1 of one id") << operationBase + " where id = " + "3"
                                                << "ClientName,ItemName,InvoiveRef,ReceiptRef"
                                                << "Bolt Ltd|Pump|INV-3|NULL" << false;
    QTest::newRow("operation: latest guarantee or contract period")
        << operationLatestPeriod("1") << "todate,type,TypeName" << "2026-12-31|2|Maintenance Contract" << false;
    QTest::newRow("operation: latest period of another type is passed over")
        << operationLatestPeriod("2") << "todate,type,TypeName" << "2026-06-30|2|Maintenance Contract" << false;

    // Maintenance schedule print
    QTest::newRow("maintenance print: periods by to date")
        << maintenancePrint << "irid,line,amount,todate,itemname,companyname,ReceiptRef,InvoiveRef,typename"
        << "1|1|10.1|2025-12-31|Pump|Acme Trading|REC-1|INV-1|Under Guarantee;"
           "1|2|20.2|2026-12-31|Pump|Acme Trading|REC-1|INV-1|Maintenance Contract"
        << false;
    QTest::newRow("maintenance print: spare parts of a period")
        << maintenanceSpareParts << "itemname,irid,MID,line,price" << "Seal|1|2|1|3.5;Seal|1|2|2|1.25" << false;

    // Billing schedule print
    QTest::newRow("billing print: references joined, counts and status codes")
        << billingPrint("1") << "InvRecID,BFCount,Statusname,line,amount,duedate,remark"
        << "INV-1 - REC-1|0|Collected|1|100.1|2026-01-15|paid;INV-1 - REC-1|2|Un-Collected|2|0.1|2026-11-30|second;"
           "INV-1 - REC-1|1|Un-Collected|3|0.2|2026-12-20|third;INV-1 - REC-1|0|NULL|4|9|2026-12-01|no status"
        << false;
    // Joining with + gives NULL when either reference is NULL, so op 3's InvRecID is NULL while
    // its status and amount still read.
    QTest::newRow("billing print: a NULL reference makes the joined text NULL")
        << billingPrint("3") << "InvRecID,Statusname,amount" << "NULL|Un-Collected|70" << false;

    // Global search
    QTest::newRow("search items: SpareParts=false")
        << QString(" select * from item where SpareParts=false and ") + "  itemname like '%" + "a" + "%' order by itemname "
        << "id,ItemName,SpareParts" << "2|Valve|0" << false;
    // The upper-case "A" still matches Seal, so like ignores letter case; the flag reads back as
    // 1.
    QTest::newRow("search spare parts: SpareParts=true, upper-case filter")
        << QString(" select * from item where SpareParts=true and ") + "  itemname like '%" + "A" + "%' order by itemname "
        << "id,ItemName,SpareParts" << "3|Seal|1" << false;
    QTest::newRow("search items without filter")
        << " select * from item where SpareParts=false order by itemname " << "ItemName" << "Pump;Valve" << false;
    QTest::newRow("item pick list: SpareParts=false, filter without letter case")
        << " Select * from Item where SpareParts=false and ItemName like '%pum%' " << "id,ItemName,SpareParts"
        << "1|Pump|0" << false;
    // The lower-case filter matches Acme Trading on CompanyName.
    QTest::newRow("search clients")
        << QString(" select * from Clients where ") + "  CompanyName like '%" + "acme" + "%' or ContactName like '%"
               + "acme" + "%' or Reference like '%" + "acme" + "%'  order by CompanyName, ContactName"
        << "id,CompanyName" << "1|Acme Trading" << false;
    QTest::newRow("search operations: sub-selects then *")
        << searchOperations << "ItemName,companyaname,id,InvoiveRef,ReceiptRef,Amount"
        << "Valve|Acme Trading|2|INV-2|REC-2|50" << false;

    // Status dashboard
    QTest::newRow("dashboard: outstanding bills, sum exact to the cent")
        << "SELECT sum(amount) as totamount,count(*) as totcount FROM billingd where status=1 "
        << "totamount,totcount" << "120.3|4" << false;
    // Status-1 bills due on or before today: op 1 bill 2 (0.10) and op 3's bill due today (70),
    // giving 70.1 and 2.
    QTest::newRow("dashboard: un-collected and due, dd-MM-yyyy date includes today")
        << QString("SELECT sum(amount) as totamount,count(*) as totcount FROM billingd where status=1 and duedate<= #")
               + "13-12-2026" + "#"
        << "totamount,totcount" << "70.1|2" << false;
    // No row qualifies, so sum gives NULL while count gives 0.
    QTest::newRow("dashboard: no bill due gives a NULL sum")
        << QString("SELECT sum(amount) as totamount,count(*) as totcount FROM billingd where status=1 and duedate<= #")
               + "01-01-2020" + "#"
        << "totamount,totcount" << "NULL|0" << false;
    QTest::newRow("dashboard: expired guarantees")
        << QString("SELECT count(*) as totGarentee  FROM MaintenanceD where Type=1 and ToDate<= #") + "2026-12-13" + "#  "
        << "totGarentee" << "1" << false;
    // The unpadded bound equals op 2 period 1's to date. Compared as text, op 1 period 2's
    // December to date would also pass, since its month digit 1 sorts before 6, giving a count of
    // 2. Read as a date, only op 2's period passes and the count is 1.
    QTest::newRow("dashboard: expired contracts, date without leading zeros")
        << QString("SELECT count(*) as totmaintenace  FROM MaintenanceD where Type=2 and ToDate<= #") + "2026-6-30" + "#  "
        << "totmaintenace" << "1" << false;
    QTest::newRow("dashboard: top 2 types by code, latest periods only")
        << dashboardTypes << "code,id,totcount,totamount"
        << "Calibration|3|2|0.3;Maintenance Contract|2|1|20.2" << false;

    // Reports
    QTest::newRow("maintenance by date and type: both ends of BETWEEN included")
        << maintenanceReport("2026-6-30", "2026-12-31", " and type =2")
        << "irid,line,todate,itemname,companyname,clientid,itemid,typename"
        << "2|1|2026-06-30|Valve|Acme Trading|1|2|Maintenance Contract;1|2|2026-12-31|Pump|Acme Trading|1|1|Maintenance Contract"
        << false;
    QTest::newRow("maintenance by date, any type")
        << maintenanceReport("2026-7-1", "2027-3-1", "") << "irid,line,todate,typename"
        << "1|2|2026-12-31|Maintenance Contract;3|1|2027-02-28|Calibration" << false;
    QTest::newRow("billing by due date and status, dd-MM-yyyy dates")
        << dueBillsByDueDate("01-12-2026", "31-12-2026", " and BillingD.status =1")
        << "InvRecID,clientid,Itemid,BFCount,Statusname,irid,line,amount"
        << "NULL|2|1|0|Un-Collected|3|1|70;INV-1 - REC-1|1|1|1|Un-Collected|1|3|0.2" << false;
    // Without the status filter, bill 4 joins with a NULL Statusname.
    QTest::newRow("billing by due date, any status")
        << dueBillsByDueDate("01-12-2026", "31-12-2026", "") << "irid,line,Statusname"
        << "3|1|Un-Collected;1|3|Un-Collected;1|4|NULL" << false;
    QTest::newRow("billing by follow-up date: one row per call")
        << dueBillsByFollowUp("2026-12-1", "2026-12-31", " and BillingD.status =1")
        << "Itemid,clientid,InvRecID,Statusname,BFCount,followupdate,followupremark,irid,line,remark"
        << "1|1|INV-1 - REC-1|Un-Collected|2|2026-12-01|left message|1|2|second;"
           "1|1|INV-1 - REC-1|Un-Collected|2|2026-12-05|promised|1|2|second"
        << true;
    QTest::newRow("clients performance: at least one call")
        << performanceDisplay("01-11-2026", "31-12-2026", " and BillingD.status =1", "1")
        << "InvRecID,BFCount,line,amount" << "INV-1 - REC-1|2|2|0.1;INV-1 - REC-1|1|3|0.2" << false;
    QTest::newRow("clients performance: at least two calls")
        << performanceDisplay("01-11-2026", "31-12-2026", " and BillingD.status =1", "2")
        << "InvRecID,BFCount,line" << "INV-1 - REC-1|2|2" << false;
    QTest::newRow("clients performance print: every status, threshold 0")
        << performancePrint("2026-1-1", "2026-12-31", "0") << "InvRecID,Statusname,irid,line"
        << "INV-1 - REC-1|Collected|1|1;NULL|Un-Collected|3|1;INV-1 - REC-1|Un-Collected|1|2;"
           "INV-1 - REC-1|Un-Collected|1|3;INV-1 - REC-1|NULL|1|4"
        << true;

    // Letter case beyond ASCII
    QTest::newRow("user name compared without letter case beyond ASCII")
        << QString("select count(*) as cnt from  users where UserName='") + QString::fromUtf8("ÄRGER") + "' "
        << "cnt" << "1" << false;
    QTest::newRow("like without letter case beyond ASCII")
        << QString("select UserName from users where UserName like '%") + QString::fromUtf8("ärg") + "%'"
        << "UserName" << QString::fromUtf8("Ärger") << false;
    QTest::newRow("client pick list finds upper-case umlaut with lower-case filter")
        << QString(" Select * from Clients where companyname like '%") + QString::fromUtf8("ärger") + "%' or contactname like '%"
               + QString::fromUtf8("ärger") + "%'  "
        << "id,CompanyName" << QString::fromUtf8("3|Ärger GmbH") << false;
    // = ignores letter case within ASCII too.
    QTest::newRow("company name compared without letter case")
        << "select count(*) as cnt from  Clients where CompanyName='ACME trading' " << "cnt" << "1" << false;
}

void TestJetQueries::returnsRows()
{
    QFETCH(QString, sql);
    QFETCH(QString, columns);
    QFETCH(QString, rows);
    QFETCH(bool, anyOrder);

    // Cleared for each row, so the checks at the end see only this statement's messages.
    m_fakes->messages.shown.clear();
    Recordset rs;
    OpenRecordset(rs, sql, true);
    // On failure, the last shown message's text becomes the test message.
    QVERIFY2(rs.isOpen(), qPrintable(m_fakes->messages.last().text));

    QStringList actual;
    while (!rs.atEof()) {
        QStringList fields;
        for (const QString &column : columns.split(u',')) {
            // NULL is spelled out so it differs from an empty text; doubles read back in their
            // shortest form, so 100.10 gives 100.1.
            const QVariant v = rs.value(column);
            fields << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        actual << fields.join(u'|');
        rs.moveNext();
    }
    rs.close();

    QStringList expected = rows.split(u';');
    // Both lists are sorted only when the statement leaves the order open.
    if (anyOrder) {
        std::sort(actual.begin(), actual.end());
        std::sort(expected.begin(), expected.end());
    }
    QCOMPARE(actual.join(u';'), expected.join(u';'));
    // Any message shown while opening or reading fails the row, even when the rows matched.
    QCOMPARE(m_fakes->messages.texts(), QStringList());
}

QTEST_MAIN(TestJetQueries)
#include "tst_jetqueries.moc"
