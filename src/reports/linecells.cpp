#include "reports/linecells.h"

#include "core/dates.h"
#include "core/money.h"
#include "core/rowstream.h"
#include "core/sqltext.h"

namespace {

QString trimmedText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

} // namespace

LineCells::LineCells(const RowStream &rows, const QList<CellSource> &sources) : m_rows(rows)
{
    m_cells.reserve(sources.size());
    for (const CellSource &source : sources)
        m_cells << Resolved{rows.columnIndex(source.field), source.kind,
                            source.kind == CellKind::References ? rows.columnIndex(source.otherField) : -1};
}

QStringList LineCells::current() const
{
    QStringList cells;
    cells.reserve(m_cells.size());
    for (const Resolved &cell : m_cells) {
        const QVariant value = m_rows.value(cell.index);
        switch (cell.kind) {
        case CellKind::Number:
            cells << plainId(value);
            break;
        case CellKind::Text:
            cells << trimmedText(value);
            break;
        case CellKind::Amount:
            cells << fixedAmount(value);
            break;
        case CellKind::Date:
            cells << Dates::toDisplay(value);
            break;
        case CellKind::References:
            cells << trimmedText(value) + QStringLiteral(" - ") + trimmedText(m_rows.value(cell.otherIndex));
            break;
        }
    }
    return cells;
}

QList<QStringList> allLines(RowStream &rows, const QList<CellSource> &sources)
{
    QList<QStringList> lines;
    if (rows.atEnd())
        return lines;
    const LineCells cells(rows, sources);
    for (; !rows.atEnd(); rows.next())
        lines << cells.current();
    return lines;
}
