#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class RowStream;

// How a report shows a column of its statement in a cell.
enum class CellKind {
    Number,      // plain decimal
    Text,        // trimmed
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
// give empty cells.
class LineCells {
public:
    LineCells(const RowStream &rows, const QList<CellSource> &sources);
    // The cells of the stream's current row.
    QStringList current() const;

private:
    struct Resolved {
        int index;
        CellKind kind;
        int otherIndex;
    };
    const RowStream &m_rows;
    QList<Resolved> m_cells;
};

// Every row's cells, read to the end of the stream.
QList<QStringList> allLines(RowStream &rows, const QList<CellSource> &sources);
