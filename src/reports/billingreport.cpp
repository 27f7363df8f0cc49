#include "reports/billingreport.h"

#include "core/dates.h"
#include "core/detailrows.h"
#include "core/money.h"
#include "core/recordset.h"
#include "core/report.h"
#include "core/shell.h"
#include "core/sqltext.h"

namespace BillingLines {

namespace {

QString remarkOf(const Recordset &bills, Remark remark)
{
    return bills.text(remark == Remark::Bill ? QStringLiteral("remark") : QStringLiteral("followupremark")).trimmed();
}

} // namespace

QList<QStringList> gridLines(const QString &statement, Remark remark)
{
    QList<QStringList> lines;
    Recordset bills;
    OpenRecordset(bills, statement, true);
    lines.reserve(bills.recordCount());
    for (; !bills.atEof(); bills.moveNext())
        lines << QStringList{plainId(bills.value(QStringLiteral("line"))),
                             bills.text(QStringLiteral("InvRecID")).trimmed(),
                             fixedAmount(bills.value(QStringLiteral("Amount"))),
                             Dates::toDisplay(bills.value(QStringLiteral("DueDate"))),
                             bills.text(QStringLiteral("Statusname")).trimmed(),
                             remarkOf(bills, remark),
                             plainId(bills.value(QStringLiteral("BFCount"))),
                             plainId(bills.value(QStringLiteral("clientid"))),
                             plainId(bills.value(QStringLiteral("Itemid"))),
                             plainId(bills.value(QStringLiteral("irid")))};
    bills.close();
    return lines;
}

QString printedHeader()
{
    return reportHeaderRow({QStringLiteral("Inv. Rec. Reference"), QStringLiteral("Amount"),
                            QStringLiteral("Due Date"), QStringLiteral("Status"), QStringLiteral("Remark")});
}

QString printedRow(const Recordset &bills, Remark remark)
{
    return reportDataRow({bills.text(QStringLiteral("InvRecID")).trimmed(),
                          fixedAmount(bills.value(QStringLiteral("amount"))),
                          Dates::toDisplay(bills.value(QStringLiteral("DueDate"))),
                          bills.text(QStringLiteral("statusName")).trimmed(), remarkOf(bills, remark)});
}

QString followUpTable(DetailRows &calls, const Recordset &bills, const FollowUpTableMarkup &markup)
{
    const qint64 irid = bills.value(QStringLiteral("irid")).toLongLong();
    const qint64 line = bills.value(QStringLiteral("line")).toLongLong();
    if (!calls.atParent(irid, line))
        return {};
    QString table = QStringLiteral("<Tr><td bgcolor=ffffff></td><tD colspan=5 bgcolor=ffffff>") + markup.table +
                    markup.captionRow +
                    QStringLiteral("<tr><td bgcolor='#d9d9d9'><b>Remark</b></td><td bgcolor='#d9d9d9'><b>Creation "
                                   "Date</b></td><td bgcolor='#d9d9d9'><b>Follow-up Date</b></td></tr>");
    for (; calls.atParent(irid, line); calls.next())
        table += QStringLiteral("<tr><td bgcolor=ffffff>") + htmlEscape(calls.text(QStringLiteral("remark"))) +
                 QStringLiteral("</td><td bgcolor=ffffff>") + Dates::toDisplay(calls.value(QStringLiteral("creationdate"))) +
                 QStringLiteral("</td><td bgcolor=ffffff>") + Dates::toDisplay(calls.value(QStringLiteral("FollowUpDate"))) +
                 QStringLiteral("</td></tr>");
    return table + QStringLiteral("</table></tD></Tr>");
}

} // namespace BillingLines

QList<Grid::ColumnSpec> BillingReport::columns() const
{
    return {{QStringLiteral("Line"), 300},
            {QStringLiteral("Inv. Rec. Reference"), 2000},
            {QStringLiteral("Amount"), 1800},
            {QStringLiteral("Due Date"), 1200},
            {QStringLiteral("Status"), 1500},
            {QStringLiteral("Remark"), 3000},
            {QStringLiteral("# Follow-up Calls"), 1500},
            {QString(), 0, true},
            {QString(), 0, true},
            {QString(), 0, true}};
}

void BillingReport::openLine(int line)
{
    shell()->openScreen(ScreenKinds::BillingSchedule,
                        ScheduleHandOver{cellNumber(line, 9), cellNumber(line, 7), cellNumber(line, 8)});
}
