#include "gridfeed.h"

#include "errors.h"
#include "grid.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>
#include <limits>

namespace {

// Rows shown at once however small the grid: a list that fits is never filled in slices.
constexpr int kFirstRowsAtLeast = 100;
// Reading time of one idle slice; with the rows' cells added and painted, the window
// stays well within 50 ms of answering even on a busy machine.
constexpr qint64 kSliceNs = 12'000'000;

} // namespace

GridFeed::GridFeed(Grid *grid) : QObject(grid), m_grid(grid)
{
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &GridFeed::fillSlice);
    QScrollBar *bar = grid->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (value >= bar->maximum() - bar->pageStep())
            fillSlice();
    });
}

// The grid is being destroyed when its children are: only the statement is let go.
GridFeed::~GridFeed() = default;

int GridFeed::start(std::unique_ptr<RowStream> rows, RowCells cells)
{
    stop();
    m_grid->clearRows();
    m_rows = std::move(rows);
    m_cells = std::move(cells);
    m_sortingWanted = m_grid->isSortingEnabled();
    m_grid->setSortingEnabled(false);
    try {
        fill(firstScreenful(), std::numeric_limits<qint64>::max());
    } catch (...) {
        stop();
        throw;
    }
    if (isFilling())
        m_idle.start();
    return m_grid->rowCount();
}

void GridFeed::stop()
{
    m_idle.stop();
    m_cells = {};
    if (!m_rows)
        return;
    m_rows.reset();
    if (m_sortingWanted)
        m_grid->setSortingEnabled(true);
}

int GridFeed::firstScreenful() const
{
    const int rowHeight = qMax(1, m_grid->verticalHeader()->defaultSectionSize());
    return qMax(kFirstRowsAtLeast, 2 * (m_grid->viewport()->height() / rowHeight + 1));
}

void GridFeed::fill(int limit, qint64 budgetNs)
{
    m_reading = true;
    const auto done = qScopeGuard([this] { m_reading = false; });
    QElapsedTimer clock;
    clock.start();
    QList<QStringList> rows;
    bool more = true;
    while (rows.size() < limit && clock.nsecsElapsed() < budgetNs) {
        more = m_rows->next();
        if (!more)
            break;
        rows << m_cells(*m_rows);
    }
    m_grid->appendDataRows(rows);
    if (!more) {
        stop();
        Q_EMIT finished();
    }
}

void GridFeed::fillSlice()
{
    if (!isFilling() || m_reading)
        return;
    trapErrors([this] {
        try {
            fill(std::numeric_limits<int>::max(), kSliceNs);
        } catch (...) {
            // Stopped before the message, whose own event loop would fill on.
            stop();
            Q_EMIT finished();
            throw;
        }
    });
}
