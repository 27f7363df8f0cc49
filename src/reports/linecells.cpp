/*
 * Turns the rows of a statement into display strings. LineCells resolves each CellSource's column
 * name to an index once, using the stream's own lookup. It also keeps a function that reads a
 * value by index from the stream it was built on, and current formats that stream's present row by
 * kind. allLines and feedCells build one over a read-only stream, either for all rows at once or
 * per grid feed.
 */
#include "reports/linecells.h"

#include "core/dates.h"
#include "core/globals.h"
#include "core/money.h"
#include "core/rowstream.h"
#include "core/sqltext.h"

#include <memory>

namespace {

QString trimmedText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

} // namespace

LineCells::LineCells(const RowStream &rows, const QList<CellSource> &sources)
    : m_value([&rows](int index) { return rows.value(index); })
{
    resolve(sources, [&rows](const QString &name) { return rows.columnIndex(name); });
}

LineCells::LineCells(const ReadOnlyRowStream &rows, const QList<CellSource> &sources)
    : m_value([&rows](int index) { return rows.value(index); })
{
    resolve(sources, [&rows](const QString &name) { return rows.column(name); });
}

void LineCells::resolve(const QList<CellSource> &sources, const std::function<int(const QString &)> &indexOf)
{
    m_cells.reserve(sources.size());
    for (const CellSource &source : sources)
        m_cells << Resolved{indexOf(source.field), source.kind,
                            source.kind == CellKind::References ? indexOf(source.otherField) : -1};
}

QStringList LineCells::current() const
{
    QStringList cells;
    cells.reserve(m_cells.size());
    for (const Resolved &cell : m_cells) {
        const QVariant value = m_value(cell.index);
        switch (cell.kind) {
        case CellKind::Number:
            cells << plainId(value);
            break;
        case CellKind::Text:
            cells << trimmedText(value);
            break;
        case CellKind::Stored:
            // Unlike Text, Stored keeps any leading and trailing spaces.
            cells << (value.isNull() ? QString() : value.toString());
            break;
        case CellKind::Amount:
            cells << fixedAmount(value);
            break;
        case CellKind::Date:
            cells << Dates::toDisplay(value);
            break;
        case CellKind::References:
            cells << trimmedText(value) + QStringLiteral(" - ") + trimmedText(m_value(cell.otherIndex));
            break;
        }
    }
    return cells;
}

QList<QStringList> allLines(const QString &jetSql, const QList<CellSource> &sources)
{
    ReadOnlyRowStream rows(DbConnection().path(), jetSql);
    const LineCells cells(rows, sources);
    QList<QStringList> lines;
    // The first next() moves onto the first row, and the loop ends when next() reports no further
    // row.
    while (rows.next())
        lines << cells.current();
    return lines;
}

GridFeed::CellsOf feedCells(const QList<CellSource> &sources)
{
    return [sources](const ReadOnlyRowStream &rows) -> RowCells {
        // Built once per stream that the feed opens and shared by the per-row function, so columns
        // are looked up once per stream. The per-row argument is ignored because the cells already
        // read from that stream.
        auto cells = std::make_shared<const LineCells>(rows, sources);
        return [cells](const ReadOnlyRowStream &) { return cells->current(); };
    };
}
