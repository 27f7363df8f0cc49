#include "reports/rptduemaintenance.h"

#include "core/dates.h"
#include "core/detailrows.h"
#include "core/errors.h"
#include "core/money.h"
#include "core/recordset.h"
#include "core/report.h"
#include "core/shell.h"
#include "core/sqltext.h"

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

QString conditions(const Filter &filter)
{
    QString sql = QStringLiteral(" where a.irid=b.id and  b.itemid=d.id and c.id=b.clientid  ") +
                  QStringLiteral(" and a.todate BETWEEN  ") + Dates::jetLiteralYmd(filter.range.from) +
                  QStringLiteral("  AND ") + Dates::jetLiteralYmd(filter.range.to) + QStringLiteral("  ");
    if (filter.type)
        sql += QStringLiteral(" and type =") + QString::number(*filter.type);
    return sql;
}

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
    return QStringLiteral(" select (select itemname from Item where item.id=MaintSPareParts.itemid) as itemname,"
                          " MaintSPareParts.* ") +
           QStringLiteral(" from MaintSPareParts, MaintenanceD as a, InvoiceReceipt as b, clients as c, item as d ") +
           conditions(filter) + QStringLiteral(" and MaintSPareParts.irid=a.irid and MaintSPareParts.MID=a.line ") +
           periodOrder + QStringLiteral(", MaintSPareParts.line ");
}
} // namespace Sql

QString references(const Recordset &periods)
{
    return periods.text(QStringLiteral("InvoiveRef")).trimmed() + QStringLiteral(" - ") +
           periods.text(QStringLiteral("ReceiptRef")).trimmed();
}

QString sparePartsTable(DetailRows &parts, qint64 irid, qint64 line)
{
    if (!parts.atParent(irid, line))
        return {};
    QString table = QStringLiteral("<Tr><td bgcolor=ffffff></td><tD colspan=6 bgcolor=ffffff>"
                                   "<Table Border=1 bgcolor=000000 cellspacing=1 cellpadding=1 width='100%'>"
                                   "<tr><td colspan=3 bgcolor='#d9d9d9' align=center><b>Spare Parts</b></td></tr>"
                                   "<tr><td bgcolor='#d9d9d9'><b>Item Name</b></td><td bgcolor='#d9d9d9'><b>Price"
                                   "</b></td><td bgcolor='#d9d9d9'><b>Remark</b></td></tr>");
    for (; parts.atParent(irid, line); parts.next())
        table += QStringLiteral("<tr><td bgcolor=ffffff>") + htmlEscape(parts.text(QStringLiteral("itemname"))) +
                 QStringLiteral("</td><td bgcolor=ffffff>") + fixedAmount(parts.value(QStringLiteral("price"))) +
                 QStringLiteral("</td><td bgcolor=ffffff>") + htmlEscape(parts.text(QStringLiteral("remark"))) +
                 QStringLiteral("</td></tr>");
    return table + QStringLiteral("</table></tD></Tr>");
}

} // namespace

QString displayStatement(const Filter &filter)
{
    return Sql::display(filter);
}

QList<QStringList> gridLines(const Filter &filter)
{
    QList<QStringList> lines;
    Recordset periods;
    OpenRecordset(periods, Sql::display(filter), true);
    lines.reserve(periods.recordCount());
    for (; !periods.atEof(); periods.moveNext())
        lines << QStringList{plainId(periods.value(QStringLiteral("line"))),
                             references(periods),
                             periods.text(QStringLiteral("companyname")).trimmed(),
                             periods.text(QStringLiteral("itemname")).trimmed(),
                             fixedAmount(periods.value(QStringLiteral("Amount"))),
                             Dates::toDisplay(periods.value(QStringLiteral("FromDate"))),
                             Dates::toDisplay(periods.value(QStringLiteral("ToDate"))),
                             periods.text(QStringLiteral("typename")).trimmed(),
                             periods.text(QStringLiteral("remark")).trimmed(),
                             plainId(periods.value(QStringLiteral("irid"))),
                             plainId(periods.value(QStringLiteral("clientid"))),
                             plainId(periods.value(QStringLiteral("itemid")))};
    periods.close();
    return lines;
}

bool print(const Filter &filter, bool spareParts)
{
    Recordset periods;
    OpenRecordset(periods, Sql::print(filter), true);
    if (periods.atEof()) {
        periods.close();
        return false;
    }
    std::optional<DetailRows> parts;
    if (spareParts)
        parts.emplace(Sql::spareParts(filter), QStringLiteral("irid"), QStringLiteral("MID"));
    BeginReport(QStringLiteral("Maintenance Report by date and Type"));
    WriteReportLine(reportHeaderRow({QStringLiteral("Inv. Rec. Reference"), QStringLiteral("Item Name"),
                                     QStringLiteral("Company Name"), QStringLiteral("Amount"),
                                     QStringLiteral("From Date"), QStringLiteral("To Date"), QStringLiteral("Type")}));
    for (; !periods.atEof(); periods.moveNext()) {
        QString line = reportDataRow({references(periods), periods.text(QStringLiteral("itemname")).trimmed(),
                                      periods.text(QStringLiteral("CompanyName")).trimmed(),
                                      fixedAmount(periods.value(QStringLiteral("Amount"))),
                                      Dates::toDisplay(periods.value(QStringLiteral("FromDate"))),
                                      Dates::toDisplay(periods.value(QStringLiteral("ToDate"))),
                                      periods.text(QStringLiteral("typename")).trimmed()});
        if (parts)
            line += sparePartsTable(*parts, periods.value(QStringLiteral("irid")).toLongLong(),
                                    periods.value(QStringLiteral("line")).toLongLong());
        WriteReportLine(line);
    }
    periods.close();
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
    m_spareParts->setEnabled(false);
    addField(QStringLiteral("Type"), m_type);
    addField(m_spareParts);
    trapErrors([this] { fillCodeList(m_type, DueMaintenance::Sql::types); });
}

QList<Grid::ColumnSpec> RptDueMaintenance::columns() const
{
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
    m_spareParts->setEnabled(false);
    const std::optional<DateRange> range = checkedRange();
    if (!range || !selectedCode(m_type))
        return;
    const QList<QStringList> lines = DueMaintenance::gridLines({*range, codeFilter(m_type)});
    if (lines.isEmpty()) {
        showNothingFound();
        return;
    }
    m_spareParts->setEnabled(true);
    showLines(lines);
}

void RptDueMaintenance::print()
{
    const std::optional<DateRange> range = checkedRange();
    if (!range)
        return;
    DueMaintenance::print({*range, codeFilter(m_type)}, m_spareParts->isChecked());
}

void RptDueMaintenance::openLine(int line)
{
    shell()->openScreen(ScreenKinds::MaintenanceSchedule,
                        ScheduleHandOver{cellNumber(line, 9), cellNumber(line, 10), cellNumber(line, 11)});
}
