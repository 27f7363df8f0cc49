#pragma once

#include "rowstream.h"

#include <QObject>
#include <QTimer>
#include <memory>

class Grid;

// Fills a grid from a row stream without holding the window still, however long the
// list: the first screenful before start() returns, the rest in short slices while
// the window is idle, and a slice at once when the user scrolls to the last row in.
// Sorting by a heading waits until every row is in.
class GridFeed : public QObject {
    Q_OBJECT
public:
    explicit GridFeed(Grid *grid);
    ~GridFeed() override;

    // Replaces the grid's data rows with the stream's; returns the rows shown when it
    // returns, 0 when the stream has none. A failure before it returns is thrown; a
    // later one ends the filling and goes to ReportError.
    int start(std::unique_ptr<RowStream> rows, RowCells cells);
    // Keeps the rows shown and lets go of the statement.
    void stop();
    bool isFilling() const { return m_rows != nullptr; }

Q_SIGNALS:
    // The filling has ended: every row is in, or a failure cut it short.
    void finished();

private:
    // Reads rows into the grid until `limit` rows or the time budget is spent.
    void fill(int limit, qint64 budgetNs);
    void fillSlice();
    int firstScreenful() const;

    Grid *m_grid;
    QTimer m_idle;
    std::unique_ptr<RowStream> m_rows;
    RowCells m_cells;
    bool m_sortingWanted = false;
    bool m_reading = false;
};
