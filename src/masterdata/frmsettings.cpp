/*
 * Shows every Settings row in one grid, ordered by code, with id, code, description and value per
 * row and only the value cells editable. Save writes each grid row's value back to its row by id
 * inside one transaction, then reloads the grid, the in-memory settings and the main window title.
 * Errors in loading and saving go through trapErrors.
 */
#include "masterdata/frmsettings.h"

#include "core/errors.h"
#include "core/globals.h"
#include "core/grid.h"
#include "core/recordset.h"
#include "core/services.h"
#include "core/settingsdata.h"
#include "core/shell.h"
#include "core/sqltext.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace Sql {
const QString allByCode = QStringLiteral("select * from Settings order by code ");
// SaveSettings appends the id after turning it into a number.
const QString oneById = QStringLiteral("Select * from Settings where id=");
} // namespace Sql

// The Line column shows each row's id, which SaveSettings uses to find the row again.
enum Column { LineColumn, CodeColumn, DescriptionColumn, ValueColumn };

} // namespace

FrmSettings::FrmSettings(QWidget *parent) : ChildWindow(parent), m_grid(new Grid(this))
{
    setObjectName(QStringLiteral("FrmSettings"));
    setWindowTitle(QStringLiteral("Application Settings"));
    setHasCloseControl(false);

    m_grid->setObjectName(QStringLiteral("MGrid"));
    m_grid->setAccessibleName(QStringLiteral("Settings"));
    auto *saveButton = new QPushButton(QStringLiteral("&Save"), this);
    saveButton->setObjectName(QStringLiteral("Editbtn"));
    auto *exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton->setObjectName(QStringLiteral("Exitbtn"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);

    connect(saveButton, &QPushButton::clicked, this, &FrmSettings::save);
    connect(exitButton, &QPushButton::clicked, this, &ChildWindow::closeWindow);

    FormatGrid();
    // The four column widths in twips, converted to pixels, plus 24 pixels of margin; this sum has
    // to follow FormatGrid's widths.
    const int gridWidth = Grid::twipsToPixels(500 + 1500 + 4500 + 2000, this) + 24;
    m_grid->setMinimumSize(gridWidth, 220);
    trapErrors([this] { reloadGrid(); });
}

void FrmSettings::firstShown()
{
    // The values are what the user came to change.
    if (m_grid->rows() > 1)
        m_grid->setCurrentCell(0, ValueColumn);
    m_grid->setFocus();
}

void FrmSettings::FormatGrid()
{
    m_grid->setColumns({{QStringLiteral("Line"), 500},
                        {QStringLiteral("Code"), 1500},
                        {QStringLiteral("Description"), 4500},
                        {QStringLiteral("Value"), 2000}});
    m_grid->setReadOnly(false);
}

void FrmSettings::FillGrid(Recordset &result)
{
    m_grid->clearRows();
    while (!result.atEof()) {
        const int row = m_grid->addRow({plainId(result.value(QStringLiteral("id"))),
                                        result.text(QStringLiteral("code")).trimmed(),
                                        result.text(QStringLiteral("description")).trimmed(),
                                        result.text(QStringLiteral("value")).trimmed()});
        // Only "Value" cells take an edit.
        for (int column = LineColumn; column < ValueColumn; ++column) {
            // addRow returns the row counting the header as 0, while item() counts data rows from
            // 0, hence row - 1.
            QTableWidgetItem *cell = m_grid->item(row - 1, column);
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        }
        result.moveNext();
    }
    result.close();
}

void FrmSettings::reloadGrid()
{
    Recordset settings;
    OpenRecordset(settings, Sql::allByCode, true);
    // Both flags true means an empty result; FillGrid closes the recordset itself, so only the
    // empty case closes it here.
    if (!(settings.atBof() && settings.atEof()))
        FillGrid(settings);
    else
        settings.close();
}

void FrmSettings::SaveSettings()
{
    if (m_grid->rows() > 1) {
        for (int row = 1; row < m_grid->rows(); ++row) {
            Recordset setting;
            // The id text is turned into a number before it joins the statement, so only a number
            // reaches the SQL.
            OpenRecordset(setting, Sql::oneById + QString::number(SqlText::number(m_grid->textMatrix(row, LineColumn))) +
                                       u' ',
                          false);
            setting.setValue(QStringLiteral("Value"),
                             SqlText::typed(m_grid->textMatrix(row, ValueColumn)));
            setting.update();
            setting.close();
        }
        showMessage(QStringLiteral("Data has been saved"));
    } else {
        showMessage(QStringLiteral("No Data has been saved!!!"));
    }
    // Reloading shows the values as stored; reloadSettings and refreshTitle then pass them to the
    // rest of the application, and shell() may be null.
    reloadGrid();
    reloadSettings();
    if (Shell *main = shell())
        main->refreshTitle();
}

void FrmSettings::save()
{
    // A value still in its cell editor (Alt+S leaves the focus there) is part of the save.
    m_grid->commitPendingEdit();
    trapErrors([this] {
        DbConnection().beginTrans();
        SaveSettings();
        // The commit is reached only when SaveSettings returns normally.
        DbConnection().commitTrans();
    });
}
