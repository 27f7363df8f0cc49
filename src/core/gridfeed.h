#pragma once

#include "readonlyrowstream.h"

#include <QObject>
#include <memory>

class Grid;

// Fills a grid with the rows of a statement without holding the window still,
// however long the list or sparse its matches: the rows are read on a thread of
// their own; the first screenful is in before start() returns, the rest is added in
// short slices while the window is idle, and at once when the user moves to the last
// row in. Sorting by a heading waits until every row is in.
class GridFeed : public QObject {
    Q_OBJECT
public:
    // Makes the cells of one grid row from a row of the stream; built once per
    // stream, on the reading thread.
    using CellsOf = std::function<RowCells(const ReadOnlyRowStream &)>;

    explicit GridFeed(Grid *grid);
    ~GridFeed() override;

    // Replaces the grid's data rows with the statement's (values bound to its "?" in
    // order); returns the rows shown when it returns, 0 when the statement has none. A
    // failure before the first screenful is thrown; a later one ends the filling and
    // goes to ReportError.
    int start(const QString &databasePath, const QString &jetSql, CellsOf cellsOf, const QVariantList &values = {});
    // Keeps the rows shown and lets go of the statement.
    void stop();
    bool isFilling() const { return m_reading != nullptr; }

Q_SIGNALS:
    // The filling has ended: every row is in, or a failure cut it short.
    void finished();

private:
    struct Reading;
    // Adds up to one slice of the rows read so far; ends the filling after the last.
    void takeRows();
    void endReading();
    int firstScreenful() const;

    Grid *m_grid;
    std::shared_ptr<Reading> m_reading;
    bool m_sortingWanted = false;
};
