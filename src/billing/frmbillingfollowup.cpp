/*
 * Sets up the grid of follow-up calls recorded against one bill, whose row in BillingD is
 * identified by the operation and the bill's line number. Loading, saving, appending and deleting
 * are done by DetailGridScreen, driven by the columns, statements and wording handed to configure.
 * The two edit hooks add behaviour for the date cells only. The creation date is filled with today
 * when editing starts, and a date that cannot be read is put back to its old value before the base
 * class sees the edit.
 */
#include "frmbillingfollowup.h"

#include "core/dates.h"
#include "core/handover.h"
#include "core/services.h"

namespace {

// Every statement the screen runs; %1 is the operation, %2 the bill's line number and
// %3 the number of one call, each as a whole number.
namespace Sql {
// Ordered by line so the grid lists calls in the order they were numbered; the same statement
// serves both the first load and each reload.
const QString calls =
    QStringLiteral(" select *  from BillingFollowup  Where IRID = %1 and BID=%2 order by line ");
const QString parentCount = QStringLiteral("select count(*) as cnt from  BillingD where irid =%1 and line=%2 ");
const QString deleteCall = QStringLiteral("delete  from BillingFollowup where IRID= %1 and BID= %2 and line=%3 ");
const QString emptyForAppend = QStringLiteral("Select * from BillingFollowup where irid = 0  ");
// Removes every call of the bill; it is used both to clear the rows before a save writes them
// again and to delete them all.
const QString deleteCalls = QStringLiteral(" delete  from BillingFollowup where IRID= %1 and BID= %2 ");
const QString countCalls = QStringLiteral("select count(*) as cnt from BillingFollowup where IRID= %1 and BID= %2 ");
} // namespace Sql

// These indices follow the order of .columns in configure; reordering one without the other makes
// the edit hooks test the wrong cells.
enum Column { LineColumn, RemarkColumn, CreationDateColumn, FollowUpDateColumn };

} // namespace

frmbillingfollowup::frmbillingfollowup(QWidget *parent) : DetailGridScreen(parent)
{
    setObjectName(QStringLiteral("frmbillingfollowup"));
    setSharedKind(ScreenKinds::FollowUp);
    // The hand-over labels and the parent key columns are listed in matching order, two of each.
    configure({
        .title = QStringLiteral("Billing Follow-up"),
        .detailTable = QStringLiteral("BillingFollowup"),
        .parentTable = QStringLiteral("BillingD"),
        .handOverLabels = {QStringLiteral("lblIRID"), QStringLiteral("lblMID")},
        .parentKeyColumns = {QStringLiteral("IRID"), QStringLiteral("BID")},
        .columns = {{QStringLiteral("Line"), 500, DetailColumnKind::Line, QStringLiteral("Line")},
                    {QStringLiteral("Remark"), 3000, DetailColumnKind::Text, QStringLiteral("Remark"),
                     QStringLiteral("Remark"), 3000},
                    {QStringLiteral("Creation Date"), 1500, DetailColumnKind::Date, QStringLiteral("CreationDate"),
                     QStringLiteral("CreationDate")},
                    {QStringLiteral("Follow-up Date"), 1500, DetailColumnKind::Date,
                     QStringLiteral("FollowUpDate"), QStringLiteral("FollowUpDate")}},
        .sql = {.load = Sql::calls,
                .reload = Sql::calls,
                .parentCount = Sql::parentCount,
                .deleteForSave = Sql::deleteCalls,
                .emptyForAppend = Sql::emptyForAppend,
                .deleteAll = {Sql::deleteCalls},
                .deleteLine = Sql::deleteCall,
                .countLines = Sql::countCalls},
        .hint = QStringLiteral("* Double click to add a new line"),
        .deleteWording = {.line = QStringLiteral("follow-up call"), .lines = QStringLiteral("follow-up calls"),
                          .owner = QStringLiteral("this bill")},
    });
}

bool frmbillingfollowup::beforeEdit(int row, int column)
{
    // When the base refuses the edit, returning here leaves the cell untouched.
    if (!DetailGridScreen::beforeEdit(row, column))
        return false;
    // A call is made today unless the user types another day.
    if (column == CreationDateColumn)
        grid()->setTextMatrix(row, column, today().toString(QLatin1String(Dates::kDisplayFormat)));
    // The cell was overwritten before the edit began, so even reopening a stored call's creation
    // date starts from today.
    return true;
}

void frmbillingfollowup::afterEdit(int row, int column)
{
    if (column == CreationDateColumn || column == FollowUpDateColumn) {
        // Trimmed, so a cell of spaces counts as empty, and an empty date is accepted as no date.
        const QString cell = grid()->textMatrix(row, column).trimmed();
        if (!cell.isEmpty() && !dateForSave(cell).isValid()) {
            showMessage(column == CreationDateColumn ? QStringLiteral("Invalid Creation Date")
                                                     : QStringLiteral("Invalid Follow-up Date"));
            // A save would otherwise store no date at all in place of the one kept.
            grid()->setTextMatrix(row, column, cellBeforeEdit(row, column));
            // Returning skips the base handling, so the restored value is not treated as a new
            // edit.
            return;
        }
    }
    // Other columns, and dates that are empty or readable, go through the base handling.
    DetailGridScreen::afterEdit(row, column);
}
