/*
 * Builds the cells, grid columns and printed rows of bill lines that the billing reports share.
 * cellsOf picks the statement columns a line reads: five for the printed page, or ten for the
 * grid, which add the line number, the call count and three hidden ids. printLines walks the bill
 * stream and writes one report row per bill. When a calls stream is given, it also draws that
 * bill's calls from the stream into a nested table. The calls stream only moves forward while it
 * sits on the current bill, so it must list calls in the same bill order as the bills stream.
 */
#include "reports/billingreport.h"

#include "core/dates.h"
#include "core/rowstream.h"
#include "core/money.h"
#include "core/report.h"
#include "core/shell.h"
#include "core/sqltext.h"
#include "reports/linecells.h"

#include <optional>

namespace BillingLines {

namespace {

// The grid variant's positions match columns() one for one. Positions 7, 8 and 9 (clientid,
// Itemid, irid) are the hidden cells that openLine reads by index.
QList<CellSource> cellsOf(Remark remark, bool grid)
{
    // Both variants take the same remark cell: "remark" for Remark::Bill and "followupremark" for
    // Remark::FollowUp.
    const CellSource remarkCell{remark == Remark::Bill ? QStringLiteral("remark") : QStringLiteral("followupremark"),
                                CellKind::Text};
    if (!grid)
        return {{QStringLiteral("InvRecID"), CellKind::Text},
                {QStringLiteral("amount"), CellKind::Amount},
                {QStringLiteral("DueDate"), CellKind::Date},
                {QStringLiteral("statusName"), CellKind::Text},
                remarkCell};
    return {{QStringLiteral("line"), CellKind::Number},
            {QStringLiteral("InvRecID"), CellKind::Text},
            {QStringLiteral("Amount"), CellKind::Amount},
            {QStringLiteral("DueDate"), CellKind::Date},
            {QStringLiteral("Statusname"), CellKind::Text},
            remarkCell,
            {QStringLiteral("BFCount"), CellKind::Number},
            {QStringLiteral("clientid"), CellKind::Number},
            {QStringLiteral("Itemid"), CellKind::Number},
            {QStringLiteral("irid"), CellKind::Number}};
}

// The bill's follow-up calls as a sub-table following its row; empty without calls.
QString followUpTable(DetailRows &calls, const LineCells &callCells, qint64 irid, qint64 line,
                      const FollowUpTableMarkup &markup)
{
    // When the next call belongs to another bill, nothing is written, not even the caption, so a
    // bill without calls prints only its own row.
    if (!calls.atParent(irid, line))
        return {};
    QString table = QStringLiteral("<Tr><td bgcolor=ffffff></td><tD colspan=5 bgcolor=ffffff>") + markup.table +
                    markup.captionRow +
                    QStringLiteral("<tr><td bgcolor='#d9d9d9'><b>Remark</b></td><td bgcolor='#d9d9d9'><b>Creation "
                                   "Date</b></td><td bgcolor='#d9d9d9'><b>Follow-up Date</b></td></tr>");
    // Consumes every call of this bill and leaves the stream on the first call of a later bill,
    // ready for the next bill's row.
    for (; calls.atParent(irid, line); calls.next()) {
        const QStringList cells = callCells.current();
        // Only the remark is escaped here, since it is read as Stored. Cells 1 and 2 are dates
        // that Dates::toDisplay has already formatted.
        table += QStringLiteral("<tr><td bgcolor=ffffff>") + htmlEscape(cells.at(0)) +
                 QStringLiteral("</td><td bgcolor=ffffff>") + cells.at(1) + QStringLiteral("</td><td bgcolor=ffffff>") +
                 cells.at(2) + QStringLiteral("</td></tr>");
    }
    return table + QStringLiteral("</table></tD></Tr>");
}

} // namespace

QList<CellSource> gridCells(Remark remark)
{
    return cellsOf(remark, true);
}

QList<QStringList> gridLines(const QString &statement, Remark remark)
{
    return allLines(statement, gridCells(remark));
}

QString printedHeader()
{
    return reportHeaderRow({QStringLiteral("Inv. Rec. Reference"), QStringLiteral("Amount"),
                            QStringLiteral("Due Date"), QStringLiteral("Status"), QStringLiteral("Remark")});
}

void printLines(RowStream &bills, Remark remark, DetailRows *calls, const FollowUpTableMarkup &markup)
{
    const LineCells cells(bills, cellsOf(remark, false));
    // Looked up once, then read for every bill to find the calls that belong to it.
    const int irid = bills.columnIndex(QStringLiteral("irid"));
    const int line = bills.columnIndex(QStringLiteral("line"));
    // Looked up once: a long page has more calls than bills.
    std::optional<LineCells> callCells;
    // Without a calls stream, or with one that is already empty, callCells stays unset and no bill
    // gets a follow-up table.
    if (calls && !calls->atEnd())
        callCells.emplace(*calls, QList<CellSource>{{QStringLiteral("remark"), CellKind::Stored},
                                                    {QStringLiteral("creationdate"), CellKind::Date},
                                                    {QStringLiteral("FollowUpDate"), CellKind::Date}});
    for (; !bills.atEnd(); bills.next()) {
        QString printed = reportDataRow(cells.current());
        if (callCells)
            printed += followUpTable(*calls, *callCells, bills.value(irid).toLongLong(), bills.value(line).toLongLong(),
                                     markup);
        WriteReportLine(printed);
    }
}

} // namespace BillingLines

// These are the ten grid columns, in the order of the grid variant of cellsOf. The last three have
// no title and zero width; they hold the clientid, Itemid and irid that openLine needs.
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
    // The hand-over takes the irid (column 9), then the clientid (column 7), then the Itemid
    // (column 8).
    shell()->openScreen(ScreenKinds::BillingSchedule,
                        ScheduleHandOver{cellNumber(line, 9), cellNumber(line, 7), cellNumber(line, 8)});
}
