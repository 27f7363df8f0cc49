#pragma once

#include "core/gridfeed.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class RowStream;

// How a report shows a column of its statement in a cell.
enum class CellKind {
    Number,      // plain decimal
    Text,        // trimmed
    Stored,      // as stored
    Amount,      // "########0.00"
    Date,        // "dd-MM-yyyy", empty when not a date
    References,  // field and otherField trimmed, joined by " - "
};

struct CellSource {
    QString field;
    CellKind kind;
    QString otherField = {};
};

// The cells of each row of a statement, its columns looked up once; NULL values
// give empty cells. Reads the shared connection's stream or a read-only one alike.
class LineCells {
public:
    LineCells(const RowStream &rows, const QList<CellSource> &sources);
    LineCells(const ReadOnlyRowStream &rows, const QList<CellSource> &sources);
    // The cells of the stream's current row.
    QStringList current() const;

private:
    struct Resolved {
        int index;
        CellKind kind;
        int otherIndex;
    };
    void resolve(const QList<CellSource> &sources, const std::function<int(const QString &)> &indexOf);

    std::function<QVariant(int)> m_value;
    QList<Resolved> m_cells;
};

// Every row's cells of a statement, read as the grid's feed reads them (on a
// read-only connection of its own) but all at once, without a window.
QList<QStringList> allLines(const QString &jetSql, const QList<CellSource> &sources);
// The cells of a grid fed from a read-only stream.
GridFeed::CellsOf feedCells(const QList<CellSource> &sources);
