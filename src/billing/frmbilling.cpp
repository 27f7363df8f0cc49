/*
 * Sets up a generic detail-grid screen for the bills of one invoice/receipt operation: its
 * statements, grid columns and texts. DetailGridScreen does the loading, editing, saving and
 * deleting from that configuration. This screen adds the schedule header, a due-date check after
 * each edit, F3 to open the shared follow-up screen for a line, and a printed report. print reads
 * the operation's bills, then all their follow-up calls in one query. It groups the calls by bill
 * line and writes one report row per bill, with that bill's call history nested beneath it.
 */
#include "frmbilling.h"

#include "core/dates.h"
#include "core/handover.h"
#include "core/money.h"
#include "core/report.h"
#include "core/scheduleheader.h"
#include "core/services.h"
#include "core/shell.h"

#include <QBoxLayout>
#include <QHash>

namespace {

// Every statement the screen runs; %1 is the operation as a whole number.
namespace Sql {
const QString codeList = QStringLiteral("select * from BStatus order by id");
// BFCount counts each bill's follow-up calls by matching BID to the bill's line, and Statusname
// turns the status id into its BStatus code.
const QString bills = QStringLiteral(
    "select  (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as BFCount,  "
    "(select code from BStatus where id=BillingD.status) as Statusname,  * from BillingD where IRID =%1 "
    "order by line  ");
const QString parentCount = QStringLiteral("select count(*) as cnt from  InvoiceReceipt where id =%1 ");
const QString deleteForSave = QStringLiteral("delete  from BillingD where irid= %1 ");
const QString emptyForAppend = QStringLiteral("Select * from BillingD where irid = 0  ");
const QString deleteCalls = QStringLiteral(" delete  from BillingFollowup where IRID= %1");
const QString deleteBills = QStringLiteral(" delete  from BillingD where IRID= %1");
const QString countBills = QStringLiteral("select count(*) as cnt from BillingD where IRID= %1");
const QString countCalls = QStringLiteral("select count(*) as cnt from BillingFollowup where IRID= %1");
// InvRecID joins the operation's invoice and receipt references with " - " for the report's first
// column.
const QString print = QStringLiteral(
    "select  (select InvoiveRef + ' - ' + ReceiptRef from InvoiceReceipt where InvoiceReceipt.id=BillingD.irid) "
    "as InvRecID,  (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) as "
    "BFCount,  (select code from BStatus where id=BillingD.status) as Statusname,  * from BillingD where IRID =%1 "
    "order by line  ");
// The calls of every bill of the operation at once, rather than one query per bill.
const QString printCalls = QStringLiteral("select * from BillingFollowup where irid=%1 order by BID, line ");
} // namespace Sql

// Grid column positions, in the order the constructor configures them; CountColumn holds the
// follow-up count.
enum Column { LineColumn, StatusColumn, AmountColumn, DueDateColumn, RemarkColumn, CountColumn };

// A value the page shows as one blank when the database holds none.
QString orBlank(const Recordset &rs, const QString &column)
{
    // A null becomes a single space, so a missing value still gives the report cell some content;
    // other values are trimmed.
    return rs.isNull(column) ? QStringLiteral(" ") : rs.text(column).trimmed();
}

// Builds an extra report row. It has an empty first cell, then one cell spanning the other four
// report columns, which holds a nested table with each call's creation date, next contact date and
// remark. Every value is HTML-escaped.
QString followUpTable(const QList<QStringList> &calls)
{
    // The history spans the four columns after the first.
    QString table = QStringLiteral("<Tr><td bgcolor=ffffff></td><tD colspan=") + QString::number(4) +
                    QStringLiteral(" bgcolor=ffffff>"
                                   "<Table Border=1 bgcolor='#000000' width='100%' cellspacing=1 cellpadding=1>"
                                   "<tr bgcolor='#d9d9d9'><td colspan=3 align='center'><b>Follow-up History</b>"
                                   "</td></tr>"
                                   "<tr><td bgcolor='#d9d9d9' width='100'><b>Creation Date</b></td>"
                                   "<td bgcolor='#d9d9d9' width='150'><b>Next Contact Date</b></td>"
                                   "<td bgcolor='#d9d9d9'><b>Remark</b></td></tr>");
    for (const QStringList &call : calls)
        table += QStringLiteral("<tr><td bgcolor=ffffff>") + htmlEscape(call.value(0)) +
                 QStringLiteral("</td><td bgcolor=ffffff>") + htmlEscape(call.value(1)) +
                 QStringLiteral("</td><td bgcolor=ffffff>") + htmlEscape(call.value(2)) +
                 QStringLiteral("</td></tr>");
    return table + QStringLiteral("</table></tD></Tr>");
}

} // namespace

frmBilling::frmBilling(QWidget *parent) : DetailGridScreen(parent)
{
    setObjectName(QStringLiteral("frmBilling"));
    // The schedule header sits above the grid and is filled in by showHeader.
    m_header = new ScheduleHeader(this);
    headerArea()->addWidget(m_header);
    // The three hand-over labels become handOver(0) to handOver(2); the first is the operation id
    // used as %1 in every statement.
    configure({
        .title = QStringLiteral("Billing MGT"),
        .detailTable = QStringLiteral("BillingD"),
        .handOverLabels = {QStringLiteral("lblinvoicebillingID"), QStringLiteral("lblclientid"),
                           QStringLiteral("lblitemid")},
        .parentKeyColumns = {QStringLiteral("IRID")},
        .columns = {{QStringLiteral("Line"), 500, DetailColumnKind::Line, QStringLiteral("Line")},
                    {QStringLiteral("Status"), 2500, DetailColumnKind::Code, QStringLiteral("Statusname"),
                     QStringLiteral("status")},
                    {QStringLiteral("Amount"), 1500, DetailColumnKind::Amount, QStringLiteral("Amount"),
                     QStringLiteral("Amount")},
                    {QStringLiteral("Due Date"), 1000, DetailColumnKind::Date, QStringLiteral("DueDate"),
                     QStringLiteral("DueDate")},
                    {QStringLiteral("Remark"), 3000, DetailColumnKind::Text, QStringLiteral("Remark"),
                     QStringLiteral("Remark"), 250},
                    {QStringLiteral("Follow Up (F3)"), 1500, DetailColumnKind::Count, QStringLiteral("BFCount")}},
        .sql = {.codeList = Sql::codeList,
                .load = Sql::bills,
                .reload = Sql::bills,
                .parentCount = Sql::parentCount,
                .deleteForSave = Sql::deleteForSave,
                .emptyForAppend = Sql::emptyForAppend,
                .deleteAll = {Sql::deleteCalls, Sql::deleteBills},
                .countLines = Sql::countBills,
                .countChildren = Sql::countCalls},
        .children = {QStringLiteral("BillingFollowup"), QStringLiteral("BID")},
        .hint = QStringLiteral("* Double click to add a new line * Follow up calls can be added just in Edit Mode "
                               "(locate specific line before and press F3)"),
        .emptyGridMessage = QStringLiteral("No Data has been saved"),
        .deleteLineQuestion = QStringLiteral("Are you sure you want to Delete this line"),
        .unsavedLineF3Message = QStringLiteral("Follow-up calls can be added just in Edit Mode"),
        .deleteWording = {QStringLiteral("bill"), QStringLiteral("bills"), QStringLiteral("this operation"),
                          QStringLiteral("follow-up call"), QStringLiteral("follow-up calls")},
    });
}

void frmBilling::showHeader()
{
    // The header shows the operation from the three values handed over when the screen was opened.
    m_header->showOperation(handOver(0), handOver(1), handOver(2));
}

void frmBilling::afterEdit(int row, int column)
{
    const QString cell = grid()->textMatrix(row, column).trimmed();
    // An empty due date is accepted. Only non-empty text that dateForSave cannot read is refused.
    if (column == DueDateColumn && !cell.isEmpty() && !dateForSave(cell).isValid()) {
        showMessage(QStringLiteral("Invalid To Date"));
        // A save would otherwise store no date at all in place of the one kept.
        grid()->setTextMatrix(row, column, cellBeforeEdit(row, column));
        return;
    }
    DetailGridScreen::afterEdit(row, column);
}

void frmBilling::f3Pressed(int row)
{
    // Nothing opens when the screen has no shell; otherwise the shared follow-up screen receives
    // childLine(row) for the chosen bill.
    if (Shell *main = shell())
        main->openSharedScreen(ScreenKinds::FollowUp, childLine(row));
}

void frmBilling::print()
{
    // The operation id is formatted as a whole number and fills %1 in both print statements.
    const QString id = QString::number(handOverNumber(0));
    Recordset bills = query(QString(Sql::print).arg(id));
    // An operation with no bills produces no report at all.
    if (bills.isEmpty()) {
        bills.close();
        return;
    }
    // Calls are keyed by BID, so each bill finds its history with one lookup by its own line. For
    // example, calls with BID 2 are printed under the bill whose line is 2.
    QHash<qint64, QList<QStringList>> callsByBill;
    Recordset calls = query(QString(Sql::printCalls).arg(id));
    while (!calls.atEof()) {
        // printCalls is ordered by BID and then line, so each bill's list is already in call
        // order.
        callsByBill[calls.value(QStringLiteral("BID")).toLongLong()]
            << QStringList{Dates::toDisplay(calls.value(QStringLiteral("CreationDate"))),
                           Dates::toDisplay(calls.value(QStringLiteral("FollowUpDate"))),
                           calls.text(QStringLiteral("Remark")).trimmed()};
        calls.moveNext();
    }
    calls.close();

    BeginReport(QStringLiteral("Billing MGT"));
    WriteReportLine(QStringLiteral("<Tr bgcolor='#d9d9d9'><Td valign=top width=150><b>Invoice / Receipt</b></td>"
                                   "<Td valign=top width=100><b>Amount</b></td>"
                                   "<Td valign=top width=100><b>Due Date</b></td>"
                                   "<Td valign=top width=200><b>Status</b></td>"
                                   "<Td valign=top><b>Remark</b></td></Tr>"));
    while (!bills.atEof()) {
        // The amount goes through Money for fixed formatting, and the due date through
        // Dates::toDisplay, like the call dates.
        QString line = reportDataRow({orBlank(bills, QStringLiteral("InvRecID")),
                                      Money::fromVariant(bills.value(QStringLiteral("Amount"))).toFixed(),
                                      Dates::toDisplay(bills.value(QStringLiteral("DueDate"))),
                                      orBlank(bills, QStringLiteral("Statusname")),
                                      orBlank(bills, QStringLiteral("Remark"))});
        const auto found = callsByBill.constFind(bills.value(QStringLiteral("line")).toLongLong());
        // A bill with no calls gets no history row.
        if (found != callsByBill.cend())
            line += followUpTable(*found);
        WriteReportLine(line);
        bills.moveNext();
    }
    bills.close();
    EndReport();
}
