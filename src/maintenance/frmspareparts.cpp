/*
 * Sets up a detail grid of spare-part lines for one maintenance period, keyed by the operation and
 * the period's line number that arrive through two hand-over labels. Apart from the F3 pick and
 * the written-line test, the grid is driven by this configuration: the base screen runs the
 * statements given here to load, count, delete and append lines. F3 fills the visible name and the
 * hidden category id together, and that hidden id decides whether a line is stored.
 */
#include "frmspareparts.h"

#include "core/handover.h"
#include "core/services.h"

namespace {

// %1 is the operation, %2 the period's line number, %3 a part's line number.
namespace Sql {
// The part's name comes from Item through a sub-select per row, so a part whose category row is
// gone loads with no name; rows follow their stored line numbers.
const QString parts = QStringLiteral(
    " select (select ItemName from Item where id=MaintSPareParts.ItemID) as ItemName,*  from MaintSPareParts "
    " Where IRID = %1 and MID=%2 order by line ");
const QString parentCount = QStringLiteral("select count(*) as cnt from  MaintenanceD where irid =%1 and line=%2 ");
const QString deletePart = QStringLiteral(" delete  from MaintSPareParts where IRID= %1 and MID= %2 and line=%3 ");
const QString emptyForAppend = QStringLiteral("Select * from MaintSPareParts where irid = 0  ");
// One statement both clears the period before a save and serves as the delete-all step; it removes
// every part of the period.
const QString deleteAll = QStringLiteral(" delete  from MaintSPareParts where IRID= %1 and MID= %2 ");
const QString countParts = QStringLiteral("select count(*) as cnt from MaintSPareParts where IRID= %1 and MID= %2 ");
} // namespace Sql

// Indexes into the column list below, in the same order; ItemIdColumn is the zero-width hidden id.
enum Column { LineColumn, NameColumn, AmountColumn, RemarkColumn, ItemIdColumn };

} // namespace

FrmSpareParts::FrmSpareParts(QWidget *parent) : DetailGridScreen(parent)
{
    setObjectName(QStringLiteral("FrmSpareParts"));
    setSharedKind(ScreenKinds::SpareParts);
    // Amount, Remark and the hidden id each name a second field to write (Price, Remark, ItemID).
    // The name column names only ItemName, which the parts query computes, so a part's name is
    // never written back, only its category id.
    configure({
        .title = QStringLiteral("Spare Parts"),
        .detailTable = QStringLiteral("MaintSPareParts"),
        .parentTable = QStringLiteral("MaintenanceD"),
        .handOverLabels = {QStringLiteral("lblIRID"), QStringLiteral("lblMID")},
        .parentKeyColumns = {QStringLiteral("IRID"), QStringLiteral("MID")},
        .columns = {{QStringLiteral("Line"), 500, DetailColumnKind::Line, QStringLiteral("Line")},
                    {QStringLiteral("Spare Parts Name (F3)"), 3000, DetailColumnKind::Text, QStringLiteral("ItemName")},
                    {QStringLiteral("Amount"), 1000, DetailColumnKind::Amount, QStringLiteral("price"),
                     QStringLiteral("Price")},
                    {QStringLiteral("Remark"), 2000, DetailColumnKind::Text, QStringLiteral("Remark"),
                     QStringLiteral("Remark"), 3500},
                    {QStringLiteral("ITEMID"), 0, DetailColumnKind::HiddenId, QStringLiteral("itemid"),
                     QStringLiteral("ItemID")}},
        .sql = {.load = Sql::parts,
                .reload = Sql::parts,
                .parentCount = Sql::parentCount,
                .deleteForSave = Sql::deleteAll,
                .emptyForAppend = Sql::emptyForAppend,
                .deleteAll = {Sql::deleteAll},
                .deleteLine = Sql::deletePart,
                .countLines = Sql::countParts},
        .hint = QStringLiteral("* Double click to add a new line"),
        .emptyGridMessage = QStringLiteral("No Data has been saved!!!"),
        .deleteWording = {.line = QStringLiteral("spare part"), .lines = QStringLiteral("spare parts"),
                          .owner = QStringLiteral("this maintenance line")},
    });
}

void FrmSpareParts::f3Pressed(int row)
{
    const PickResult picked = pickFromList(PickListKind::SparePartCategories, QString());
    grid()->setTextMatrix(row, NameColumn, picked.picked ? picked.name : QString());
    // Cancelling clears both cells, so a row never keeps a name with the id of another part;
    // cancelling on a row that holds a part leaves both its name and its id empty.
    grid()->setTextMatrix(row, ItemIdColumn, picked.picked ? QString::number(picked.id) : QString());
    // The price comes next; left on the name, the next keys would replace the pick.
    if (picked.picked)
        moveRightAfterEdit(row, NameColumn);
}

bool FrmSpareParts::lineIsWritten(int row) const
{
    return CellHasText(grid(), ItemIdColumn, row) || cellAsLoaded(row, ItemIdColumn);
}
