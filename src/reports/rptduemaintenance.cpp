/*
 * Builds the statements of the maintenance-period report, fills the grid with them and writes a
 * printed page, optionally with each period's spare parts. The grid and the print use two
 * statements with the same conditions and period order; they differ only in the columns they
 * select. When spare parts are asked for, a second statement lists the parts of every printed
 * period in that same order. sparePartsTable consumes it in step with the period rows, so the
 * parts are read strictly forward as the periods advance. The window enables the spare-parts box
 * only after a search has shown periods, and opening a grid line hands that line's hidden ids to
 * the maintenance schedule.
 */
#include "reports/rptduemaintenance.h"

#include "core/dates.h"
#include "core/errors.h"
#include "core/money.h"
#include "core/report.h"
#include "core/rowstream.h"
#include "core/shell.h"
#include "reports/linecells.h"

#include <QCheckBox>
#include <QComboBox>

namespace DueMaintenance {

namespace {

namespace Sql {
const QString types = QStringLiteral("select * from MaintenanceType order by code");

// Periods of the same end date come in operation and line order, so the spare
// parts read in one statement follow them.
const QString periodOrder = QStringLiteral(" order by a.todate asc, a.irid, a.line ");

const QString periodTables =
    QStringLiteral(" from MaintenanceD as a, InvoiceReceipt as b, clients as c, item as d ");
const QString typeName =
    QStringLiteral(" (select code from MaintenanceType where MaintenanceType.id=a.type) as typename  ");

// Joins each period to its operation, client and item and keeps periods whose end date lies within
// the range, both ends included. With no type the type clause is left out; type 2, for example,
// adds " and type =2".
QString conditions(const Filter &filter)
{
    QString sql = QStringLiteral(" where a.irid=b.id and  b.itemid=d.id and c.id=b.clientid  ") +
                  QStringLiteral(" and a.todate BETWEEN  ") + Dates::jetLiteralYmd(filter.range.from) +
                  QStringLiteral("  AND ") + Dates::jetLiteralYmd(filter.range.to) + QStringLiteral("  ");
    if (filter.type)
        sql += QStringLiteral(" and type =") + QString::number(*filter.type);
    return sql;
}

// Unlike the print statement, this one also selects clientid and itemid, which gridCells places in
// the hidden columns that openLine reads.
QString display(const Filter &filter)
{
    return QStringLiteral(" select a.*, d.itemname,c.companyname,b.ReceiptRef,b.InvoiveRef,b.clientid,b.itemid,") +
           typeName + periodTables + conditions(filter) + periodOrder;
}

QString print(const Filter &filter)
{
    return QStringLiteral(" select a.*, d.itemname,c.companyname,b.ReceiptRef,b.InvoiveRef, ") + typeName +
           periodTables + conditions(filter) + periodOrder;
}

// The spare parts of every period the print lists, in the print's order.
QString spareParts(const Filter &filter)
{
    // Parts are joined to the same periods under the same conditions and sorted by periodOrder,
    // then by part line. Each period's parts therefore arrive together, in the print's period
    // order.
    return QStringLiteral(" select (select itemname from Item where item.id=MaintSPareParts.itemid) as itemname,"
                          " MaintSPareParts.* ") +
           QStringLiteral(" from MaintSPareParts, MaintenanceD as a, InvoiceReceipt as b, clients as c, item as d ") +
           conditions(filter) + QStringLiteral(" and MaintSPareParts.irid=a.irid and MaintSPareParts.MID=a.line ") +
           periodOrder + QStringLiteral(", MaintSPareParts.line ");
}
} // namespace Sql

// Twelve sources, one per entry of columns(). The last three, irid, clientid and itemid, become
// cells 9, 10 and 11 of a line.
const QList<CellSource> &gridCells()
{
    static const QList<CellSource> cells{{QStringLiteral("line"), CellKind::Number},
                                         {QStringLiteral("InvoiveRef"), CellKind::References, QStringLiteral("ReceiptRef")},
                                         {QStringLiteral("companyname"), CellKind::Text},
                                         {QStringLiteral("itemname"), CellKind::Text},
                                         {QStringLiteral("Amount"), CellKind::Amount},
                                         {QStringLiteral("FromDate"), CellKind::Date},
                                         {QStringLiteral("ToDate"), CellKind::Date},
                                         {QStringLiteral("typename"), CellKind::Text},
                                         {QStringLiteral("remark"), CellKind::Text},
                                         {QStringLiteral("irid"), CellKind::Number},
                                         {QStringLiteral("clientid"), CellKind::Number},
                                         {QStringLiteral("itemid"), CellKind::Number}};
    return cells;
}

// Seven sources, matching the seven headings that print writes.
const QList<CellSource> &printedCells()
{
    static const QList<CellSource> cells{{QStringLiteral("InvoiveRef"), CellKind::References, QStringLiteral("ReceiptRef")},
                                         {QStringLiteral("itemname"), CellKind::Text},
                                         {QStringLiteral("CompanyName"), CellKind::Text},
                                         {QStringLiteral("Amount"), CellKind::Amount},
                                         {QStringLiteral("FromDate"), CellKind::Date},
                                         {QStringLiteral("ToDate"), CellKind::Date},
                                         {QStringLiteral("typename"), CellKind::Text}};
    return cells;
}

// Returns one period's parts table and advances the stream past that period's parts. When the
// stream is not at this period, it returns an empty string and leaves the stream where it is. This
// relies on the parts being ordered like the periods, so each period's parts are next when its
// turn comes.
QString sparePartsTable(DetailRows &parts, const LineCells &partCells, qint64 irid, qint64 line)
{
    if (!parts.atParent(irid, line))
        return {};
    QString table = QStringLiteral("<Tr><td bgcolor=ffffff></td><tD colspan=6 bgcolor=ffffff>"
                                   "<Table Border=1 bgcolor=000000 cellspacing=1 cellpadding=1 width='100%'>"
                                   "<tr><td colspan=3 bgcolor='#d9d9d9' align=center><b>Spare Parts</b></td></tr>"
                                   "<tr><td bgcolor='#d9d9d9'><b>Item Name</b></td><td bgcolor='#d9d9d9'><b>Price"
                                   "</b></td><td bgcolor='#d9d9d9'><b>Remark</b></td></tr>");
    // The first check above has already passed, so the loop runs at least once and the table never
    // closes empty.
    for (; parts.atParent(irid, line); parts.next()) {
        const QStringList cells = partCells.current();
        // Item name and remark are HTML-escaped; the price is the text produced by the Amount cell
        // kind.
        table += QStringLiteral("<tr><td bgcolor=ffffff>") + htmlEscape(cells.at(0)) +
                 QStringLiteral("</td><td bgcolor=ffffff>") + cells.at(1) + QStringLiteral("</td><td bgcolor=ffffff>") +
                 htmlEscape(cells.at(2)) + QStringLiteral("</td></tr>");
    }
    return table + QStringLiteral("</table></tD></Tr>");
}

} // namespace

QString displayStatement(const Filter &filter)
{
    return Sql::display(filter);
}

QList<QStringList> gridLines(const Filter &filter)
{
    return allLines(Sql::display(filter), gridCells());
}

bool print(const Filter &filter, bool spareParts)
{
    RowStream periods(Sql::print(filter));
    // Returns before BeginReport, so an empty result writes no page.
    if (periods.atEnd())
        return false;
    std::optional<DetailRows> parts;
    if (spareParts)
        parts.emplace(Sql::spareParts(filter), QStringLiteral("irid"), QStringLiteral("MID"));
    BeginReport(QStringLiteral("Maintenance Report by date and Type"));
    WriteReportLine(reportHeaderRow({QStringLiteral("Inv. Rec. Reference"), QStringLiteral("Item Name"),
                                     QStringLiteral("Company Name"), QStringLiteral("Amount"),
                                     QStringLiteral("From Date"), QStringLiteral("To Date"), QStringLiteral("Type")}));
    const LineCells cells(periods, printedCells());
    // Column positions are looked up once, before the loop.
    const int irid = periods.columnIndex(QStringLiteral("irid"));
    const int line = periods.columnIndex(QStringLiteral("line"));
    // Looked up once: a long page may have more parts than periods.
    std::optional<LineCells> partCells;
    // With no parts found at all, partCells stays empty and no period looks for parts.
    if (parts && !parts->atEnd())
        partCells.emplace(*parts, QList<CellSource>{{QStringLiteral("itemname"), CellKind::Stored},
                                                    {QStringLiteral("price"), CellKind::Amount},
                                                    {QStringLiteral("remark"), CellKind::Stored}});
    for (; !periods.atEnd(); periods.next()) {
        // Each period is written as one report line, with its parts table appended to that same
        // line.
        QString printed = reportDataRow(cells.current());
        if (partCells)
            printed += sparePartsTable(*parts, *partCells, periods.value(irid).toLongLong(),
                                       periods.value(line).toLongLong());
        WriteReportLine(printed);
    }
    EndReport();
    return true;
}

} // namespace DueMaintenance

RptDueMaintenance::RptDueMaintenance(QWidget *parent)
    : DateRangeReport(QStringLiteral("RptDueMaintenance"), QStringLiteral("Maintenance Report by date and Type"),
                      QStringLiteral("To  Date"), parent),
      m_type(new QComboBox(this)), m_spareParts(new QCheckBox(QStringLiteral("Spare Parts"), this))
{
    m_type->setObjectName(QStringLiteral("cmbtype"));
    m_spareParts->setObjectName(QStringLiteral("chkSpareParts"));
    // Starts disabled; display enables it only once a search has shown rows.
    m_spareParts->setEnabled(false);
    addField(QStringLiteral("Type"), m_type);
    addField(m_spareParts);
    trapErrors([this] { fillCodeList(m_type, DueMaintenance::Sql::types); });
}

QList<Grid::ColumnSpec> RptDueMaintenance::columns() const
{
    // Widths are in twips. The last three entries have no heading and zero width, and they receive
    // the irid, clientid and itemid cells.
    return {{QStringLiteral("Line"), 300},
            {QStringLiteral("Inv. Rec. Reference"), 1500},
            {QStringLiteral("Company Name"), 1500},
            {QStringLiteral("Item Name"), 1500},
            {QStringLiteral("Amount"), 1000},
            {QStringLiteral("From Date"), 1000},
            {QStringLiteral("To Date"), 1000},
            {QStringLiteral("Type"), 1000},
            {QStringLiteral("Remark"), 2000},
            {QString(), 0, true},
            {QString(), 0, true},
            {QString(), 0, true}};
}

void RptDueMaintenance::display()
{
    clearResult();
    // Disabled again at the start, so it stays off when this search is refused or finds nothing.
    m_spareParts->setEnabled(false);
    const std::optional<DateRange> range = checkedRange();
    if (!range || !selectedCode(m_type))
        return;
    if (!showLines(DueMaintenance::displayStatement({*range, codeFilter(m_type)}), DueMaintenance::gridCells())) {
        showNothingFound();
        return;
    }
    m_spareParts->setEnabled(true);
}

void RptDueMaintenance::print()
{
    const std::optional<DateRange> range = checkedRange();
    if (!range)
        return;
    // Prints with the same range and type filter that display uses, adding spare parts only when
    // the box is checked.
    DueMaintenance::print({*range, codeFilter(m_type)}, m_spareParts->isChecked());
}

void RptDueMaintenance::openLine(int line)
{
    // Cells 9, 10 and 11 are the line's irid, clientid and itemid, in gridCells order.
    shell()->openScreen(ScreenKinds::MaintenanceSchedule,
                        ScheduleHandOver{cellNumber(line, 9), cellNumber(line, 10), cellNumber(line, 11)});
}
