/*
 * Wraps a table widget so that screens count rows with a heading row 0: textMatrix and
 * setTextMatrix map row 0 to the horizontal header and row r to table row r-1. setColumns lays out
 * headings and widths given in twips. addRow adds rows one at a time, and setDataRows and
 * appendDataRows add them in bulk. All three clone cellPrototype, so alignment and editability
 * follow the grid's edit triggers at the moment a row is added.
 */
#include "grid.h"

#include <QSignalBlocker>

#include <QHeaderView>

Grid::Grid(QWidget *parent) : QTableWidget(parent)
{
    verticalHeader()->setVisible(false);
    // Row height is the font height plus 6 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
}

int Grid::twipsToPixels(int twips, const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    // Example: 1440 twips at 96 DPI give 96 pixels; integer division truncates, so 1000 twips give
    // 66. Without a widget, 96 DPI is assumed.
    return twips * dpi / 1440;
}

void Grid::setColumns(const QList<ColumnSpec> &columns)
{
    // clear() also drops the header items, which is why the headings are set again below.
    clear();
    setRowCount(0);
    setColumnCount(int(columns.size()));
    QStringList headings;
    for (const ColumnSpec &column : columns)
        headings << column.heading;
    setHorizontalHeaderLabels(headings);
    for (int c = 0; c < columns.size(); ++c) {
        setColumnWidthTwips(c, columns.at(c).widthTwips);
        setColumnHidden(c, columns.at(c).hidden);
    }
}

void Grid::setColumnWidthTwips(int column, int twips)
{
    setColumnWidth(column, twipsToPixels(twips, this));
}

void Grid::clearRows()
{
    setRowCount(0);
}

QTableWidgetItem Grid::cellPrototype() const
{
    QTableWidgetItem prototype;
    prototype.setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (editTriggers() == QAbstractItemView::NoEditTriggers)
        prototype.setFlags(prototype.flags() & ~Qt::ItemIsEditable);
    return prototype;
}

int Grid::addRow(const QStringList &cells)
{
    const int row = rowCount();
    insertRow(row);
    const QTableWidgetItem prototype = cellPrototype();
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem *item = prototype.clone();
        // cells.value(c) gives an empty string past the end of the list, so a short list leaves
        // the rest of the row blank; extra entries are ignored.
        item->setText(cells.value(c));
        setItem(row, c, item);
    }
    // Returns the row number as this grid counts, so the first data row is 1.
    return row + 1;
}

void Grid::setDataRows(const QList<QStringList> &rows)
{
    // Updates are off between clearing and refilling, so the grid is not repainted half-filled.
    setUpdatesEnabled(false);
    setRowCount(0);
    appendDataRows(rows);
    setUpdatesEnabled(true);
}

void Grid::appendDataRows(const QList<QStringList> &rows)
{
    const int first = rowCount();
    // All new rows are made in one step before any cell is filled.
    setRowCount(first + int(rows.size()));
    const QTableWidgetItem prototype = cellPrototype();
    {
        // Each cell's change notice would only ask for the repaint done once below.
        const QSignalBlocker quiet(model());
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList &cells = rows.at(r);
            for (int c = 0; c < columnCount(); ++c) {
                QTableWidgetItem *item = prototype.clone();
                item->setText(cells.value(c));
                setItem(first + r, c, item);
            }
        }
    }
    viewport()->update();
}

QString Grid::textMatrix(int row, int column) const
{
    if (row == 0) {
        const QTableWidgetItem *heading = horizontalHeaderItem(column);
        return heading ? heading->text() : QString();
    }
    // Data row r is table row r-1; a cell with no item reads as empty.
    const QTableWidgetItem *cell = item(row - 1, column);
    return cell ? cell->text() : QString();
}

void Grid::setTextMatrix(int row, int column, const QString &text)
{
    if (row == 0) {
        // Each call puts a new header item in place of the previous one.
        setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return;
    }
    QTableWidgetItem *cell = item(row - 1, column);
    // A cell with no item gets one here, so text can be set on any existing row even when it was
    // never filled.
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row - 1, column, cell);
    }
    cell->setText(text);
}

void Grid::setReadOnly(bool readOnly)
{
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
}

void Grid::commitPendingEdit()
{
    // Outside editing there is no open editor and nothing to commit.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // commitData writes the editor's text into the cell before closeEditor removes the editor;
        // the other order would lose what was typed.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}
