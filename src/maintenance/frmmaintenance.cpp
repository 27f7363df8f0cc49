/*
 * Maintenance schedule screen for one invoice/receipt operation, built on DetailGridScreen with a
 * ScheduleHeader above the grid. The constructor gives the base class the MaintenanceD grid
 * layout, the MaintSPareParts child table and a set of SQL statements, where %1 is always the
 * operation id. This class adds its own behaviour on top of that. It validates edited dates, fills
 * default dates and amount when a type is chosen, and opens the spare-parts screen on F3. It also
 * prints an HTML report in which each period's spare parts are nested under it. The three
 * handed-over values (operation, client, item) feed both the header and the print.
 */
#include "frmmaintenance.h"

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
const QString codeList = QStringLiteral("select * from maintenancetype order by id");
// SPCount counts the spare parts whose MID equals the period's line, and propertytypename turns
// the type id into its code; these feed the Count and Type columns.
const QString periods = QStringLiteral(
    "select (select count(*) from MaintSPareParts where IRID=MaintenanceD.IRID and MID=MaintenanceD.line) as SPCount, "
    "(select code from MaintenanceType where id=MaintenanceD.type) as propertytypename,* from MaintenanceD "
    "where IRID =%1 order by line");
const QString reload = QStringLiteral(
    "Select (select count(*) from MaintSPareParts where IRID=MaintenanceD.IRID and MID=MaintenanceD.line) as SPCount,"
    "(select code from MaintenanceType where id=MaintenanceD.type) as propertytypename,* from MaintenanceD "
    "where irid= %1 order by line");
const QString parentCount = QStringLiteral("select count(*) as cnt from  InvoiceReceipt where id =%1 ");
const QString deleteForSave = QStringLiteral("delete  from MaintenanceD where irid= %1 ");
// Matches rows with irid 0 and is handed to the base class as the recordset to append new lines
// to.
const QString emptyForAppend = QStringLiteral("Select * from MaintenanceD where irid = 0  ");
// Listed first in deleteAll, so an operation's spare parts are removed before its periods.
const QString deleteParts = QStringLiteral(" delete  from MaintSPareParts where IRID= %1");
const QString deletePeriods = QStringLiteral(" delete  from MaintenanceD where IRID= %1");
const QString countPeriods = QStringLiteral("select count(*) as cnt from MaintenanceD where IRID= %1");
const QString countParts = QStringLiteral("select count(*) as cnt from MaintSPareParts where IRID= %1");
// Joins each period to its invoice/receipt, client and item so one row carries everything a report
// line needs, earliest end date first.
const QString print = QStringLiteral(
    " select a.*, d.itemname,c.companyname,b.ReceiptRef,b.InvoiveRef,   "
    "(select code from MaintenanceType where MaintenanceType.id=a.type) as typename   "
    "from MaintenanceD as a, InvoiceReceipt as b, clients as c, item as d  "
    "where a.irid=b.id and  b.itemid=d.id and c.id=b.clientid   and a.irid=%1  order by a.todate asc ");
// The parts of every period of the operation at once, rather than one query per period.
const QString printParts = QStringLiteral(
    "select (select itemname from Item where item.id=MaintSPareParts.itemid) as itemname,* "
    "from MaintSPareParts where irid=%1 order by MID, line ");
} // namespace Sql

// Indexes must follow the order of the columns passed to configure; reordering one without the
// other makes afterEdit touch the wrong cells.
enum Column { LineColumn, TypeColumn, AmountColumn, FromColumn, ToColumn, RemarkColumn, CountColumn };

// Compared with the trimmed Type cell; only these two types get a one-day span by default.
const QString kGuarantee = QStringLiteral("Under Guarantee");
const QString kContract = QStringLiteral("Maintenance Contract");

QString dateText(const QDate &date)
{
    return date.toString(QLatin1String(Dates::kDisplayFormat));
}

// Each part is {name, price, remark}, and value() yields an empty string for a missing entry. The
// empty first cell plus colspan 6 spans the seven report columns.
QString sparePartsTable(const QList<QStringList> &parts)
{
    QString table = QStringLiteral("<Tr><td bgcolor=ffffff></td><tD colspan=6 bgcolor=ffffff>"
                                   "<Table Border=1 bgcolor=000000 cellspacing=1 cellpadding=1 width='100%'>"
                                   "<tr bgcolor='#d9d9d9'><td colspan=3 align=center><b>Spare Parts</b></td></tr>"
                                   "<tr bgcolor='#d9d9d9' width='250'><td><b>Item Name</b></td><td width='150'>"
                                   "<b>Price</b></td><td><b>Remark</b></td></tr>");
    for (const QStringList &part : parts)
        table += QStringLiteral("<tr><td bgcolor=ffffff>") + htmlEscape(part.value(0)) +
                 QStringLiteral("</td><td bgcolor=ffffff>") + htmlEscape(part.value(1)) +
                 QStringLiteral("</td><td bgcolor=ffffff>") + htmlEscape(part.value(2)) +
                 QStringLiteral("</td></tr>");
    return table + QStringLiteral("</table></tD></Tr>");
}

} // namespace

FrmMaintenance::FrmMaintenance(QWidget *parent) : DetailGridScreen(parent)
{
    setObjectName(QStringLiteral("FrmMaintenance"));
    m_header = new ScheduleHeader(this);
    headerArea()->addWidget(m_header);

    // The handOverLabels order is the order handOver(0..2) reads them in, and the widths are in
    // the grid's own units.
    configure({
        .title = QStringLiteral("Maintenance MGT"),
        .detailTable = QStringLiteral("MaintenanceD"),
        .handOverLabels = {QStringLiteral("lblinvoicebillingID"), QStringLiteral("lblclientid"),
                           QStringLiteral("lblitemid")},
        .parentKeyColumns = {QStringLiteral("IRID")},
        .columns = {{QStringLiteral("Line"), 500, DetailColumnKind::Line, QStringLiteral("Line")},
                    {QStringLiteral("Type"), 2500, DetailColumnKind::Code, QStringLiteral("propertytypename"),
                     QStringLiteral("Type")},
                    {QStringLiteral("Amount"), 1500, DetailColumnKind::Amount, QStringLiteral("Amount"),
                     QStringLiteral("Amount")},
                    {QStringLiteral("From Date"), 1000, DetailColumnKind::Date, QStringLiteral("FromDate"),
                     QStringLiteral("FromDate")},
                    {QStringLiteral("To Date"), 1000, DetailColumnKind::Date, QStringLiteral("ToDate"),
                     QStringLiteral("ToDate")},
                    {QStringLiteral("Remark"), 3000, DetailColumnKind::Text, QStringLiteral("Remark"),
                     QStringLiteral("Remark"), 3500},
                    {QStringLiteral("Spare Parts (F3)"), 1500, DetailColumnKind::Count, QStringLiteral("SPCount")}},
        .sql = {.codeList = Sql::codeList,
                .load = Sql::periods,
                .reload = Sql::reload,
                .parentCount = Sql::parentCount,
                .deleteForSave = Sql::deleteForSave,
                .emptyForAppend = Sql::emptyForAppend,
                .deleteAll = {Sql::deleteParts, Sql::deletePeriods},
                .countLines = Sql::countPeriods,
                .countChildren = Sql::countParts},
        .children = {QStringLiteral("MaintSPareParts"), QStringLiteral("MID")},
        .hint = QStringLiteral("* Spare Parts can be added just in Edit Mode (locate specific line before and press "
                               "F3) * Double click to add a new line * To delete a line press Delete bottom from "
                               "your keyboard"),
        .emptyGridMessage = QStringLiteral("No Data has been saved!!!"),
        .unsavedLineF3Message = QStringLiteral("Spare Parts can be added just in Edit Mode"),
        .deleteWording = {QStringLiteral("maintenance line"), QStringLiteral("maintenance lines"),
                          QStringLiteral("this operation"), QStringLiteral("spare part"), QStringLiteral("spare parts")},
    });
}

void FrmMaintenance::showHeader()
{
    // Operation, client and item, in handOverLabels order.
    m_header->showOperation(handOver(0), handOver(1), handOver(2));
}

void FrmMaintenance::afterEdit(int row, int column)
{
    Grid *view = grid();
    const QString cell = view->textMatrix(row, column).trimmed();
    // An empty date cell is accepted; only text that dateForSave cannot parse is rejected.
    if ((column == FromColumn || column == ToColumn) && !cell.isEmpty() && !dateForSave(cell).isValid()) {
        showMessage(column == FromColumn ? QStringLiteral("Invalid From Date") : QStringLiteral("Invalid To Date"));
        // A save would otherwise store no date at all in place of the one kept.
        view->setTextMatrix(row, column, cellBeforeEdit(row, column));
        return;
    }
    // The base class runs only after the date check has passed.
    DetailGridScreen::afterEdit(row, column);
    // Defaults apply only when the Type cell was edited and is not empty.
    if (column != TypeColumn || !CellHasText(view, TypeColumn, row))
        return;
    // A guarantee or a contract runs from today to tomorrow until the user says more.
    const QDate from = today();
    const QString type = view->textMatrix(row, TypeColumn).trimmed();
    // For example, if today is 10 March, a guarantee gets 10 to 11 March and any other type gets
    // 10 to 10 March. Both dates and the amount are overwritten on every type change.
    const QDate to = (type == kGuarantee || type == kContract) ? from.addDays(1) : from;
    view->setTextMatrix(row, FromColumn, dateText(from));
    view->setTextMatrix(row, ToColumn, dateText(to));
    view->setTextMatrix(row, AmountColumn, QStringLiteral("0"));
}

void FrmMaintenance::f3Pressed(int row)
{
    // Without a shell nothing opens; childLine(row) identifies the period whose parts are shown.
    if (Shell *main = shell())
        main->openSharedScreen(ScreenKinds::SpareParts, childLine(row));
}

void FrmMaintenance::print()
{
    const QString id = QString::number(handOverNumber(0));
    Recordset periods = query(QString(Sql::print).arg(id));
    // When there are no periods, no report is begun at all.
    if (periods.isEmpty()) {
        periods.close();
        return;
    }
    // Parts are grouped by MID, the period line they belong to; the query's MID, line ordering
    // keeps each group in line order.
    QHash<qint64, QList<QStringList>> partsByLine;
    Recordset parts = query(QString(Sql::printParts).arg(id));
    while (!parts.atEof()) {
        partsByLine[parts.value(QStringLiteral("MID")).toLongLong()]
            << QStringList{parts.text(QStringLiteral("itemname")), fixedAmount(parts.value(QStringLiteral("price"))),
                           parts.text(QStringLiteral("remark"))};
        parts.moveNext();
    }
    parts.close();

    BeginReport(QStringLiteral("Maintenance MGT"));
    WriteReportLine(reportHeaderRow({QStringLiteral("Inv. Rec. Reference"), QStringLiteral("Item Name"),
                                     QStringLiteral("Company Name"), QStringLiteral("Amount"),
                                     QStringLiteral("From Date"), QStringLiteral("To Date"), QStringLiteral("Type")}));
    while (!periods.atEof()) {
        QString line = reportDataRow(
            {periods.text(QStringLiteral("InvoiveRef")).trimmed() + QStringLiteral(" - ") +
                 periods.text(QStringLiteral("ReceiptRef")).trimmed(),
             periods.text(QStringLiteral("itemname")).trimmed(), periods.text(QStringLiteral("companyname")).trimmed(),
             Money::fromVariant(periods.value(QStringLiteral("Amount"))).toFixed(),
             Dates::toDisplay(periods.value(QStringLiteral("FromDate"))),
             Dates::toDisplay(periods.value(QStringLiteral("ToDate"))), periods.text(QStringLiteral("typename")).trimmed()});
        // Periods without parts print without a nested table.
        const auto found = partsByLine.constFind(periods.value(QStringLiteral("line")).toLongLong());
        if (found != partsByLine.cend())
            line += sparePartsTable(*found);
        WriteReportLine(line);
        periods.moveNext();
    }
    periods.close();
    // Closes the report opened by BeginReport after every period row is written.
    EndReport();
}
