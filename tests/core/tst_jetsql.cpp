/*
 * Tests JetSql::toSqlite, which rewrites Jet-dialect SQL text into SQLite's dialect, using
 * table-driven Qt tests. translates_data pairs each input with the exact string expected back, and
 * translates compares the two, so blanks and letter case count. refuses_data pairs inputs that
 * must be rejected with a word the error message has to contain. refuses then requires a DbError
 * with the Untranslatable number instead of any returned text. The named constants are built by
 * string concatenation, so each input keeps the spacing its pieces produce.
 */
#include "core/dberror.h"
#include "core/jetsql.h"

#include <QtTest>

namespace {

// Statements as the screens build them, piece by piece: what the translator must
// turn into SQLite's dialect. Their rows on the real schema are checked in
// tst_jetqueries.
const QString clientBillsStatus =
    QStringLiteral(" SELECT  '# of Collected Bills' as Title, sum(amount) as totamount,count(*) as "
                   "totcount,irid FROM billingd  where status=2 ")
    + " and irid in (select id from  InvoiceReceipt where  clientid=1" + ")  " + " group by irid "
    + " order by irid " + " Union "
    + " SELECT '# of un-collected Bills' as Title,  sum(amount) as totamount,count(*) as "
      "totcount,irid FROM billingd  where status=1 "
    + " and irid in (select id from  InvoiceReceipt where  clientid=1" + ") " + " group by irid "
    + " order by irid " + " Union "
    + " SELECT '# of un-collected and Due Bills' as Title,sum(amount) as totamount,count(*) as "
      "totcount,irid FROM billingd  where status=1 "
    + " and duedate>= #05-01-2026# " + " and irid in (select id from  InvoiceReceipt where  clientid=1"
    + ") " + " group by irid " + " order by irid ";

// Two TOP-limited rows whose sub-selects count or sum only the highest line per irid. LIMIT must
// land at the very end of the statement and the sum must be wrapped, while the nested max() stays
// as it is.
const QString dashboardTypes =
    QStringLiteral(" select top 2 code,id, ")
    + " (select count(*) from MaintenanceD where MaintenanceD.type=MaintenanceType.id and "
      "MaintenanceD.line=(select max(a.line) from MaintenanceD as a where a.irid=MaintenanceD.irid)) "
      "as totcount, "
    + " (select sum(amount) from MaintenanceD where MaintenanceD.type=MaintenanceType.id and "
      "MaintenanceD.line=(select max(a.line) from MaintenanceD as a where a.irid=MaintenanceD.irid)) "
      "as totamount "
    + " from MaintenanceType order by code ";

// Joins two reference columns with + around a text literal and bounds a BETWEEN with
// day-month-year dates, so the || rewrite and the date rewrite meet in one statement. 01-01-2026
// and 31-01-2026 must become 2026-01-01 and 2026-01-31.
const QString dueDateReport =
    QStringLiteral("select ")
    + " (InvoiceReceipt.InvoiveRef + ' - ' + InvoiceReceipt.ReceiptRef) as InvRecID, "
      "InvoiceReceipt.clientid,InvoiceReceipt.Itemid, "
    + " (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as "
      "BFCount, "
    + " (select code from BStatus where id=BillingD.status) as Statusname, "
    + " BillingD.* from BillingD,InvoiceReceipt " + " where InvoiceReceipt.id=BillingD.irid "
    + " and " + " BillingD.duedate BETWEEN  #" + "01-01-2026" + "#  AND #" + "31-01-2026" + "#  "
    + " and BillingD.status =1" + " order by BillingD.line  ";

// Year-month-day dates without leading zeros inside BETWEEN: 2026-1-1 must be padded to
// 2026-01-01. The aliased tables and a.* must pass unchanged.
const QString maintenanceReport =
    QStringLiteral(" select a.*, d.itemname,c.companyname,b.ReceiptRef,b.InvoiveRef,b.clientid,b.itemid,")
    + " (select code from MaintenanceType where MaintenanceType.id=a.type) as typename  "
    + " from MaintenanceD as a, InvoiceReceipt as b, clients as c, item as d "
    + " where a.irid=b.id and  b.itemid=d.id and c.id=b.clientid  " + " and a.todate BETWEEN  #"
    + "2026-1-1" + "#  AND #" + "2026-12-31" + "#  " + " and type =2" + " order by a.todate asc ";

// The + chain sits inside a sub-select and uses unqualified columns. The ' - ' literal in the
// chain is the only sign that + here joins text.
const QString billingPrint =
    QStringLiteral("select ")
    + " (select InvoiveRef + ' - ' + ReceiptRef from InvoiceReceipt where "
      "InvoiceReceipt.id=BillingD.irid) as InvRecID, "
    + " (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as "
      "BFCount, "
    + " (select code from BStatus where id=BillingD.status) as Statusname, "
    + " * from BillingD where IRID =1" + " order by line  ";

// A search with LIKE patterns holding % and a * after other columns. It serves as both input and
// expected output, so nothing in it may change.
const QString operationSearch =
    QStringLiteral(" select ") + " (select itemname from item where item.id=InvoiceReceipt.itemid) as ItemName,"
    + " (select companyname from Clients where clients.id=InvoiceReceipt.clientid) as companyaname, "
    + " * from  InvoiceReceipt " + "  where " + "  ReceiptRef like '%R-1%'  "
    + "  or InvoiveRef like '%R-1%' ";

} // namespace

// Qt runs each test slot once per row of the table that its matching _data slot fills.
class TestJetSql : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows of Jet input paired with the exact SQLite text expected back.
    void translates_data();
    void translates();
    // Rows of Jet input that must be rejected, each paired with a word the error has to name.
    void refuses_data();
    void refuses();
};

void TestJetSql::translates_data()
{
    // These column names must match the QFETCH names in translates, or the fetch fails.
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");

    // TOP n
    QTest::newRow("top 1 of a navigation read")
        << "select top 1 * from item order by id" << "select * from item order by id LIMIT 1";
    // The sub-selects carry no TOP of their own, so LIMIT 1 belongs to the outer statement and
    // goes after its where clause. The blanks before TOP and "top 1" itself are removed, while the
    // blanks after it stay. Here "Select top 1  (" becomes "Select  (", keeping the two blanks
    // that followed.
    QTest::newRow("top 1 with sub-selects in the column list, then where")
        << QString("  Select top 1 "
                   " (select clients.companyname from clients where clients.id=InvoiceReceipt.clientid) as ClientName, "
                   " (select ItemName from Item where item.id=InvoiceReceipt.itemid) as ItemName,"
                   " *  from InvoiceReceipt   where id = 12")
        << QString("  Select  (select clients.companyname from clients where clients.id=InvoiceReceipt.clientid) as ClientName, "
                   " (select ItemName from Item where item.id=InvoiceReceipt.itemid) as ItemName,"
                   " *  from InvoiceReceipt   where id = 12 LIMIT 1");
    // The same rule in the other direction: "SELECT  top 1 todate" loses "  top 1" and keeps the
    // single blank after it. LIMIT goes after order by desc but before the two trailing blanks.
    QTest::newRow("top 1 goes after order by desc, before trailing blanks")
        << " SELECT  top 1 todate,type from MaintenanceD where  irid=7 and type in(1,2) order by line desc  "
        << " SELECT todate,type from MaintenanceD where  irid=7 and type in(1,2) order by line desc LIMIT 1  ";
    // LIMIT is placed before the closing parenthesis of the sub-select that held TOP, and the
    // outer order by gets no limit.
    QTest::newRow("top in a sub-select limits that sub-select only")
        << "select * from item where id = (select top 1 id from item order by ItemName desc) order by id"
        << "select * from item where id = (select id from item order by ItemName desc LIMIT 1) order by id";
    // TOP is still found after DISTINCT, and DISTINCT stays in place.
    QTest::newRow("distinct top")
        << "select distinct top 3 ItemName from item order by ItemName"
        << "select distinct ItemName from item order by ItemName LIMIT 3";
    // sum(x) becomes (sum(round((x)*100))/100.0). Each value is scaled to hundredths and rounded
    // before the sum, then divided by the real 100.0, so the result is not integer division. For
    // example, amounts 0.1 and 0.2 add up as 10+20=30, giving 0.3. count(*) is left alone.
    QTest::newRow("dashboard grid: top 2, sums in sub-selects")
        << dashboardTypes
        << QString(" select code,id, "
                   " (select count(*) from MaintenanceD where MaintenanceD.type=MaintenanceType.id and "
                   "MaintenanceD.line=(select max(a.line) from MaintenanceD as a where a.irid=MaintenanceD.irid)) as totcount, "
                   " (select (sum(round((amount)*100))/100.0) from MaintenanceD where MaintenanceD.type=MaintenanceType.id and "
                   "MaintenanceD.line=(select max(a.line) from MaintenanceD as a where a.irid=MaintenanceD.irid)) as totamount "
                   " from MaintenanceType order by code LIMIT 2 ");
    // Every union branch holding TOP is wrapped as select * from (...), because SQLite allows
    // LIMIT only at the end of a whole compound select, not per branch.
    QTest::newRow("top in union branches wraps each branch")
        << "select top 1 id from item order by id union select top 1 id from Clients"
        << "select * from (select id from item order by id LIMIT 1) union select * from (select id from Clients LIMIT 1)";
    // Only the branch with TOP is wrapped. The first branch and the enclosing sub-select
    // parentheses stay as they were.
    QTest::newRow("top in a union inside a sub-select")
        << "select * from item where id in (select id from item union all select top 1 id from Clients)"
        << "select * from item where id in (select id from item union all select * from (select id from Clients LIMIT 1))";
    // LIMIT goes before the semicolon that ends the statement.
    QTest::newRow("top before a final semicolon")
        << "select top 1 * from item;" << "select * from item LIMIT 1;";

    // UNION with ORDER BY in every branch (client status grid)
    QTest::newRow("client bills status union")
        << clientBillsStatus
        << QString(" select * from (SELECT  '# of Collected Bills' as Title, (sum(round((amount)*100))/100.0) as totamount,count(*) as "
                   "totcount,irid FROM billingd  where status=2 "
                   " and irid in (select id from  InvoiceReceipt where  clientid=1)   group by irid "
                   " order by irid)  Union "
                   " select * from (SELECT '# of un-collected Bills' as Title,  (sum(round((amount)*100))/100.0) as totamount,count(*) as "
                   "totcount,irid FROM billingd  where status=1 "
                   " and irid in (select id from  InvoiceReceipt where  clientid=1)  group by irid "
                   " order by irid)  Union "
                   " SELECT '# of un-collected and Due Bills' as Title,(sum(round((amount)*100))/100.0) as totamount,count(*) as "
                   "totcount,irid FROM billingd  where status=1 "
                   " and duedate>= '2026-01-05'  and irid in (select id from  InvoiceReceipt where  clientid=1)  group by irid "
                   " order by irid ");
    // With no TOP and no ORDER BY before a later branch, nothing is wrapped, and a final order by
    // stays as the order of the whole union. The same holds for the bare last branch of the status
    // union above.
    QTest::newRow("union without order or top is left alone")
        << "select id from item Union select id from Clients order by id"
        << "select id from item Union select id from Clients order by id";

    // Dates
    QTest::newRow("due bills: day-month-year date")
        << "SELECT sum(amount) as totamount,count(*) as totcount FROM billingd where status=1 and duedate<= #05-01-2026#"
        << "SELECT (sum(round((amount)*100))/100.0) as totamount,count(*) as totcount FROM billingd where status=1 and duedate<= '2026-01-05'";
    // Which way a date is read depends on where its four-digit part sits: leading means
    // year-month-day, trailing means day-month-year. Month and day get zero padding, so 2026-1-5
    // becomes 2026-01-05.
    QTest::newRow("expired guarantee: year-month-day date without leading zeros")
        << "SELECT count(*) as totGarentee  FROM MaintenanceD where Type=1 and ToDate<= #2026-1-5#  "
        << "SELECT count(*) as totGarentee  FROM MaintenanceD where Type=1 and ToDate<= '2026-01-05'  ";
    QTest::newRow("year-month-day date with leading zeros")
        << "select * from BillingD where DueDate = #2026-01-05#" << "select * from BillingD where DueDate = '2026-01-05'";
    // #5-1-2026# is day 5 of month 1, so it gives 2026-01-05.
    QTest::newRow("day-month-year date without leading zeros")
        << "select * from BillingD where DueDate = #5-1-2026#" << "select * from BillingD where DueDate = '2026-01-05'";
    // Blanks between the # signs and the date are dropped, but a blank inside the date itself is
    // refused below.
    QTest::newRow("blanks inside the # signs")
        << "select * from BillingD where DueDate = # 13-12-2026 #" << "select * from BillingD where DueDate = '2026-12-13'";
    // 29 February is accepted in 2028, while 31-02-2026 is refused below, so the day is checked
    // against the real calendar.
    QTest::newRow("leap day") << "select * from BillingD where DueDate = #29-02-2028#"
                              << "select * from BillingD where DueDate = '2028-02-29'";
    QTest::newRow("maintenance report: BETWEEN with year-month-day dates")
        << maintenanceReport
        << QString(" select a.*, d.itemname,c.companyname,b.ReceiptRef,b.InvoiveRef,b.clientid,b.itemid,"
                   " (select code from MaintenanceType where MaintenanceType.id=a.type) as typename  "
                   " from MaintenanceD as a, InvoiceReceipt as b, clients as c, item as d "
                   " where a.irid=b.id and  b.itemid=d.id and c.id=b.clientid  "
                   " and a.todate BETWEEN  '2026-01-01'  AND '2026-12-31'   and type =2 order by a.todate asc ");

    // + between texts
    QTest::newRow("due-date report: references joined, day-month-year BETWEEN")
        << dueDateReport
        << QString("select  (InvoiceReceipt.InvoiveRef || ' - ' || InvoiceReceipt.ReceiptRef) as InvRecID, "
                   "InvoiceReceipt.clientid,InvoiceReceipt.Itemid, "
                   " (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as BFCount, "
                   " (select code from BStatus where id=BillingD.status) as Statusname, "
                   " BillingD.* from BillingD,InvoiceReceipt  where InvoiceReceipt.id=BillingD.irid  and "
                   " BillingD.duedate BETWEEN  '2026-01-01'  AND '2026-01-31'   and BillingD.status =1 order by BillingD.line  ");
    QTest::newRow("billing print: unqualified references joined in a sub-select")
        << billingPrint
        << QString("select  (select InvoiveRef || ' - ' || ReceiptRef from InvoiceReceipt where "
                   "InvoiceReceipt.id=BillingD.irid) as InvRecID, "
                   " (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as BFCount, "
                   " (select code from BStatus where id=BillingD.status) as Statusname, "
                   " * from BillingD where IRID =1 order by line  ");
    // A literal at the start of the chain is enough to turn every + in it into ||.
    QTest::newRow("literal on the left of a chain")
        << "select 'Ref: ' + InvoiveRef + ReceiptRef from InvoiceReceipt"
        << "select 'Ref: ' || InvoiveRef || ReceiptRef from InvoiceReceipt";
    // With no text literal in the expression, + between columns or numbers stays addition.
    QTest::newRow("+ without text literal stays arithmetic")
        << "select Amount + 1, Price+Amount from item where id = 3 + 4"
        << "select Amount + 1, Price+Amount from item where id = 3 + 4";
    // The parenthesised sum keeps its +, and only the + beside the ' EUR' literal becomes ||.
    QTest::newRow("parenthesised sum stays arithmetic beside a joined text")
        << "select (Price + Amount) + ' EUR' from item" << "select (Price + Amount) || ' EUR' from item";
    // Joining stops at the comparison: the = and the literal on its right stay as they are.
    QTest::newRow("text joined inside a comparison")
        << "select * from InvoiceReceipt where InvoiveRef + '/' + ReceiptRef = 'INV-1/R-1'"
        << "select * from InvoiceReceipt where InvoiveRef || '/' || ReceiptRef = 'INV-1/R-1'";

    // true / false
    QTest::newRow("item pick list: false")
        << " Select * from Item where SpareParts=false and ItemName like '%pump%' "
        << " Select * from Item where SpareParts=0 and ItemName like '%pump%' ";
    QTest::newRow("spare-part search: true")
        << " select * from item where SpareParts=true order by itemname "
        << " select * from item where SpareParts=1 order by itemname ";
    QTest::newRow("TRUE and False in other letter case")
        << "select * from users where IsAdmin=TRUE or IsAdmin = False"
        << "select * from users where IsAdmin=1 or IsAdmin = 0";
    // true and false are replaced only as standalone words. Longer names containing them, the
    // qualified T.true and the bracketed [false] are all kept.
    QTest::newRow("names containing true or false are names")
        << "select IsTrue, falsehood, T.true, [false] from T where untrue=1"
        << "select IsTrue, falsehood, T.true, [false] from T where untrue=1";

    // Literals and everything else unchanged
    QTest::newRow("log-in: literals untouched")
        << "Select * from users where UserName='it''s # top true + 1' and Password='a+b#c' "
        << "Select * from users where UserName='it''s # top true + 1' and Password='a+b#c' ";
    // Inside a quoted literal, #, top, true and sum are plain text and get no rewriting.
    QTest::newRow("literal that looks like a date and a sum")
        << "select * from Clients where CompanyName = 'Sum(true) #1-1-2026# select top 1'"
        << "select * from Clients where CompanyName = 'Sum(true) #1-1-2026# select top 1'";
    QTest::newRow("status grid title literal with # stays")
        << "select '# of Collected Bills' as Title from BillingD"
        << "select '# of Collected Bills' as Title from BillingD";
    QTest::newRow("duplicate check") << "select count(*) as cnt from  item where ItemName='Pump' "
                                     << "select count(*) as cnt from  item where ItemName='Pump' ";
    QTest::newRow("navigation with sub-select")
        << "Select * from item where id= (select max(id) from item where id< 7)"
        << "Select * from item where id= (select max(id) from item where id< 7)";
    QTest::newRow("delete with two blanks") << "delete  from item where id= 7" << "delete  from item where id= 7";
    QTest::newRow("update") << "update Settings set value='x' where code='DBPath'"
                            << "update Settings set value='x' where code='DBPath'";
    QTest::newRow("insert with column list")
        << "insert into BStatus (id, code) values (3, 'Late')" << "insert into BStatus (id, code) values (3, 'Late')";
    QTest::newRow("operation search: * after other columns")
        << operationSearch << operationSearch;
    QTest::newRow("min max avg count unchanged")
        << "select min(Amount), max(Amount), avg(Amount), count(*) from BillingD"
        << "select min(Amount), max(Amount), avg(Amount), count(*) from BillingD";
    QTest::newRow("sum with a blank before the parenthesis")
        << "select Sum (Amount) as total from BillingD" << "select (Sum (round((Amount)*100))/100.0) as total from BillingD";
    QTest::newRow("sum of an expression") << "select sum(Price * 2) from item"
                                         << "select (sum(round((Price * 2)*100))/100.0) from item";
    QTest::newRow("bracketed names pass") << "select [Item Name] from [item] where [id]=1"
                                          << "select [Item Name] from [item] where [id]=1";
    // A double-quoted string becomes single-quoted, and its apostrophe is doubled so it stays part
    // of the text.
    QTest::newRow("double-quoted text becomes a text literal")
        << "select * from item where ItemName = \"Bob's pump\""
        << "select * from item where ItemName = 'Bob''s pump'";
    // * and ? inside a LIKE literal pass through as they are.
    QTest::newRow("* and ? in a LIKE pattern are plain characters")
        << "select * from item where ItemName like '%a*b?%'" << "select * from item where ItemName like '%a*b?%'";
    // A bound ? as the whole LIKE pattern is accepted together with its escape clause. A pattern
    // taken from a column or joined with + is refused below.
    QTest::newRow("LIKE with a bound pattern and its escape")
        << "select * from Clients where CompanyName like ? escape '\\' order by CompanyName"
        << "select * from Clients where CompanyName like ? escape '\\' order by CompanyName";
    // Line breaks and tabs count as blanks around TOP, and LIMIT goes before the trailing \r\n.
    QTest::newRow("line breaks and tabs kept")
        << "select top 1 *\n\tfrom item\r\n" << "select *\n\tfrom item LIMIT 1\r\n";
    QTest::newRow("letters beyond ASCII") << "select * from users where UserName='ÄRGER'"
                                          << "select * from users where UserName='ÄRGER'";
    // An empty statement comes back empty rather than throwing.
    QTest::newRow("empty statement") << "" << "";
}

void TestJetSql::translates()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    // QCOMPARE reports both strings on mismatch, so any difference in blanks or case fails the row
    // visibly.
    QCOMPARE(JetSql::toSqlite(jet), sqlite);
}

void TestJetSql::refuses_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("named"); // what the message must name

    // These functions are refused rather than rewritten, and the message must name the function
    // itself.
    QTest::newRow("IIF") << "select IIF(SpareParts, 'Part', 'Item') from item" << "IIF";
    QTest::newRow("Format") << "select Format(CreationDate, 'dd-mm-yyyy') from item" << "Format";
    QTest::newRow("Now()") << "select * from BillingD where DueDate <= Now()" << "Now";
    QTest::newRow("Date()") << "select * from BillingD where DueDate <= Date()" << "Date";
    QTest::newRow("Nz") << "select Nz(Amount, 0) from BillingD" << "Nz";
    // Left used as a function call is refused, as the row name says it is not a join.
    QTest::newRow("Left function, not a join") << "select Left(ItemName, 2) from item" << "Left";
    // & is refused, while + next to a text literal is translated above.
    QTest::newRow("& concatenation") << "select InvoiveRef & ' - ' & ReceiptRef from InvoiceReceipt" << "&";
    // For an invalid date the message must quote the whole #...# literal. 31 February is refused
    // because that day never exists.
    QTest::newRow("impossible day") << "select * from BillingD where DueDate = #31-02-2026#" << "#31-02-2026#";
    QTest::newRow("month 13") << "select * from BillingD where DueDate = #2026-13-01#" << "#2026-13-01#";
    // Slashes and two-digit years are refused, so only dashed dates with a four-digit year pass.
    QTest::newRow("US slashes") << "select * from BillingD where DueDate = #1/5/2026#" << "#1/5/2026#";
    QTest::newRow("two-digit year") << "select * from BillingD where DueDate = #5-1-26#" << "#5-1-26#";
    // For these three malformed dates the message only has to contain the word date.
    QTest::newRow("blank inside the date") << "select * from BillingD where DueDate = #13 -12-2026#" << "date";
    QTest::newRow("date with a time") << "select * from BillingD where DueDate = #2026-01-05 10:00#" << "date";
    QTest::newRow("empty date") << "select * from BillingD where DueDate = ##" << "date";
    QTest::newRow("date without closing #") << "select * from BillingD where DueDate = #2026-01-05" << "#";
    // TOP with PERCENT, with a non-number, with a fraction or outside the select list is refused,
    // and the message names the keyword.
    QTest::newRow("top percent") << "select top 10 percent * from item" << "PERCENT";
    QTest::newRow("top without a number") << "select top n * from item" << "TOP";
    QTest::newRow("top with a fraction") << "select top 1.5 * from item" << "TOP";
    QTest::newRow("top not after select") << "select id, top 1 from item" << "TOP";
    // In the last branch, a following ORDER BY belongs to the whole union. The row requires
    // refusal when that branch also carries TOP.
    QTest::newRow("top in the last union branch with order by")
        << "select id from item union select top 1 id from Clients order by id" << "TOP";
    QTest::newRow("distinctrow") << "select distinctrow ItemName from item" << "distinctrow";
    QTest::newRow("mod operator") << "select id mod 2 from item" << "mod";
    // A leading [ in a LIKE literal is refused, and the message must name the bracket.
    QTest::newRow("LIKE character list") << "select * from item where ItemName like '[ab]%'" << "[";
    // A LIKE pattern must be a single literal or a bound ?, so a column or a + chain is refused.
    QTest::newRow("LIKE pattern from a column") << "select * from item where ItemName like Description" << "LIKE";
    QTest::newRow("LIKE pattern joined with +")
        << "select * from item where ItemName like '%' + Description" << "LIKE";
    QTest::newRow("bound LIKE pattern joined with +")
        << "select * from item where ItemName like ? + Description" << "LIKE";
    // sum(distinct ...) is refused rather than wrapped in the rounding form.
    QTest::newRow("sum distinct") << "select sum(distinct Amount) from BillingD" << "sum";
    // Mixing a text + with * or - in one expression is refused, and the message names +.
    QTest::newRow("text + after multiplication") << "select Amount * 2 + ' EUR' from BillingD" << "+";
    QTest::newRow("text + before subtraction") << "select 'x' + Amount - 1 from BillingD" << "+";
    // An unclosed quote or parenthesis is refused before any rewrite could yield partial SQL.
    QTest::newRow("unclosed text literal") << "select * from item where ItemName = 'pump" << "quote";
    QTest::newRow("unbalanced parenthesis") << "select * from item where id = (select max(id) from item" << "(";
    // Comment openers are refused, since in SQLite they would hide the rest of the statement.
    QTest::newRow("-- would comment out the rest") << "select * from item where id = 5--3" << "--";
    QTest::newRow("/* would open a comment") << "select * from item /* x */" << "/*";
    // A semicolon followed by more text is refused, while a single trailing semicolon is
    // translated above.
    QTest::newRow("two statements") << "delete from item; delete from Clients" << "statement";
    QTest::newRow("form reference with !") << "select * from item where id = Forms!F!id" << "!";
}

void TestJetSql::refuses()
{
    QFETCH(QString, jet);
    QFETCH(QString, named);
    // Any returned string fails the row, and the failure shows the translation it produced.
    try {
        const QString sqlite = JetSql::toSqlite(jet);
        QFAIL(qPrintable("translated to: " + sqlite));
    } catch (const DbError &e) {
        // The error must carry the Untranslatable number, so any other DbError number fails the
        // row.
        QCOMPARE(e.number(), int(DbError::Untranslatable));
        // The match ignores case, so TOP is satisfied by top or Top in the message, and a failure
        // prints the whole description.
        QVERIFY2(e.description().contains(named, Qt::CaseInsensitive), qPrintable(e.description()));
    }
}

// Runs the tests without a GUI application object. The moc include below supplies the meta-object
// code for the Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(TestJetSql)
#include "tst_jetsql.moc"
