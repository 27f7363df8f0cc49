#pragma once

#include <QStringList>
#include <QTableWidget>

// The grid the screens share. Row 0 is the heading row, as the screens count rows:
// rows() includes it, textMatrix(0, c) is a heading, data rows start at 1.
class Grid : public QTableWidget {
    Q_OBJECT
public:
    struct ColumnSpec {
        QString heading;
        int widthTwips = 1000;
        bool hidden = false;
    };

    explicit Grid(QWidget *parent = nullptr);

    // Sets the headings, widths (twips, 1440 per inch at the screen's DPI) and leaves
    // only the heading row.
    void setColumns(const QList<ColumnSpec> &columns);
    void setColumnWidthTwips(int column, int twips);

    int rows() const { return rowCount() + 1; }
    // Keeps the heading row and removes every data row.
    void clearRows();
    // Appends a data row and returns its number (1-based, as rows are counted here).
    int addRow(const QStringList &cells);
    // Replaces every data row at once, repainting once: for lists of many rows.
    void setDataRows(const QList<QStringList> &rows);
    // Adds data rows after the last one, for a list that arrives in slices.
    void appendDataRows(const QList<QStringList> &rows);
    QString textMatrix(int row, int column) const;
    void setTextMatrix(int row, int column, const QString &text);
    // Cells of every column or of the listed ones refuse in-place editing.
    void setReadOnly(bool readOnly);
    // Takes what is typed in an open cell editor into the cell and closes the editor.
    void commitPendingEdit();

    static int twipsToPixels(int twips, const QWidget *widget);

private:
    // A cell as this grid makes them: left-aligned, and not editable when the grid
    // takes no editing.
    QTableWidgetItem cellPrototype() const;
};
