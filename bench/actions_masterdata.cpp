// Master-data screens: each shown on its first row, and saved unchanged where the
// screen saves.
#include "benchrunner.h"

#include "core/grid.h"
#include "masterdata/clientcreation.h"
#include "masterdata/frmitemcreation.h"
#include "masterdata/frmsettings.h"
#include "masterdata/frmusers.h"

#include <QPushButton>

namespace {

// Finds a push button by object name and clicks it as a user would.
void click(const QWidget &screen, const char *button)
{
    screen.findChild<QPushButton *>(QLatin1String(button))->click();
}

// Returns the grid's rows less one, the same line count the schedule actions compare with. For
// example, 6 rows for 5 bills gives 5.
qint64 gridRows(const QWidget &screen, const char *grid)
{
    return screen.findChild<Grid *>(QLatin1String(grid))->rows() - 1;
}

// Shown on its first row, then Edit and Save.
template <typename Screen>
qint64 showAndSave()
{
    // The screen is built and shown, so it opens on its first row before any click.
    Screen screen;
    screen.show();
    // The same button is clicked twice, first for Edit and then for Save, so the shown record is
    // written back unchanged. The result is one record.
    click(screen, "Editbtn");
    click(screen, "Editbtn");
    return 1;
}

const int clientShown = registerBenchAction({
    .name = QStringLiteral("Client shown (the busiest, both status grids)"),
    .tables = {QStringLiteral("BillingD"), QStringLiteral("MaintenanceD"), QStringLiteral("InvoiceReceipt")},
    .run = [](BenchContext &) -> qint64 {
        ClientCreation screen;
        screen.show();
        // The client screen reports the lines of both status grids added together, rather than one
        // record.
        return gridRows(screen, "vsFlexGrid1") + gridRows(screen, "vsFlexGrid2");
    },
});

const int itemShownAndSaved = registerBenchAction({
    .name = QStringLiteral("Item category shown and saved"),
    .tables = {QStringLiteral("item")},
    .run = [](BenchContext &) { return showAndSave<FrmItemCreation>(); },
});

const int userShownAndSaved = registerBenchAction({
    .name = QStringLiteral("User shown and saved"),
    .tables = {QStringLiteral("users")},
    .run = [](BenchContext &) { return showAndSave<frmusers>(); },
});

const int settingsShownAndSaved = registerBenchAction({
    .name = QStringLiteral("Settings shown and saved"),
    .tables = {QStringLiteral("Settings")},
    .run = [](BenchContext &) -> qint64 {
        FrmSettings screen;
        screen.show();
        // Settings gets a single Editbtn click, and its result is its grid's line count.
        click(screen, "Editbtn");
        return gridRows(screen, "MGrid");
    },
});

} // namespace
