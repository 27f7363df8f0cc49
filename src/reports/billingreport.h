#pragma once

#include "reports/daterangereport.h"

class DetailRows;
class RowStream;

// What the two billing reports share: the bill lines, their grid, the printed row
// with its follow-up calls, and the double click that opens the bill's schedule.
namespace BillingLines {

// Which remark a line shows: the bill's own, or the follow-up call's.
enum class Remark { Bill, FollowUp };

// The grid's cells of a bill line.
QList<CellSource> gridCells(Remark remark);
// The grid lines of every bill the statement returns, in its order.
QList<QStringList> gridLines(const QString &statement, Remark remark);

// How a report spells the opening of its follow-up table (the two reports quote
// the table's width and the caption's alignment differently).
struct FollowUpTableMarkup {
    QString table;
    QString captionRow;
};
// Headings of the printed page.
QString printedHeader();
// One printed row per bill to the end of the stream, each followed by its calls
// when they are given.
void printLines(RowStream &bills, Remark remark, DetailRows *calls, const FollowUpTableMarkup &markup);

} // namespace BillingLines

class BillingReport : public DateRangeReport {
    Q_OBJECT
protected:
    using DateRangeReport::DateRangeReport;

    QList<Grid::ColumnSpec> columns() const override;
    // Opens the billing schedule of the line's operation.
    void openLine(int line) override;
};
