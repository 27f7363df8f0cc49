#include "gridfeed.h"

#include "dberror.h"
#include "errors.h"
#include "grid.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sqlite3.h>

namespace {

// Rows shown at once however small the grid: a list that fits is never filled in slices.
constexpr int kFirstRowsAtLeast = 100;
// Rows are added to the grid a hundred at a time for about 10 ms per idle slice, so
// the window answers well within 50 ms even on a busy machine.
constexpr int kRowsPerStep = 100;
constexpr qint64 kSliceNs = 10'000'000;
// How long the reading thread gathers rows before handing them over.
constexpr qint64 kBatchNs = 10'000'000;

} // namespace

// One statement read on its own thread; rows handed over under the mutex.
struct GridFeed::Reading {
    QString path;
    QString sql;
    QVariantList values;
    CellsOf cellsOf;
    int firstRows = 0;

    std::mutex mutex;
    std::condition_variable arrived;
    QList<QStringList> rows;  // read, not yet in the grid
    bool done = false;
    bool takePosted = false;
    std::optional<DbError> failure;
    sqlite3 *engine = nullptr;
    std::atomic<bool> cancelled = false;
    QThread *thread = nullptr;

    void read(GridFeed *feed);
    void handOver(QList<QStringList> &batch, GridFeed *feed);
    void cancel()
    {
        const std::lock_guard lock(mutex);
        cancelled = true;
        if (engine)
            sqlite3_interrupt(engine);
    }
};

void GridFeed::Reading::handOver(QList<QStringList> &batch, GridFeed *feed)
{
    bool post = false;
    {
        const std::lock_guard lock(mutex);
        rows += batch;
        post = !takePosted;
        takePosted = true;
    }
    batch.clear();
    arrived.notify_all();
    if (post)
        QMetaObject::invokeMethod(feed, &GridFeed::takeRows, Qt::QueuedConnection);
}

void GridFeed::Reading::read(GridFeed *feed)
{
    QList<QStringList> batch;
    try {
        ReadOnlyRowStream stream(path, sql, values);
        {
            const std::lock_guard lock(mutex);
            engine = stream.engine();
        }
        const auto detach = qScopeGuard([this] {
            const std::lock_guard lock(mutex);
            engine = nullptr;
        });
        const RowCells cells = cellsOf(stream);
        QElapsedTimer clock;
        clock.start();
        qsizetype handed = 0;
        while (!cancelled && stream.next()) {
            batch << cells(stream);
            // The first screenful goes over as soon as it is complete.
            if ((handed < firstRows && handed + batch.size() >= firstRows) || clock.nsecsElapsed() > kBatchNs) {
                handed += batch.size();
                handOver(batch, feed);
                clock.restart();
            }
        }
    } catch (const DbError &error) {
        const std::lock_guard lock(mutex);
        failure = error;
    } catch (const std::exception &error) {
        const std::lock_guard lock(mutex);
        failure = DbError(-1, QString::fromLocal8Bit(error.what()));
    }
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    handOver(batch, feed);
}

GridFeed::GridFeed(Grid *grid) : QObject(grid), m_grid(grid)
{
    QScrollBar *bar = grid->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (isFilling() && value >= bar->maximum() - bar->pageStep())
            takeRows();
    });
}

// The grid is being destroyed when its children are: only the reading is ended.
GridFeed::~GridFeed()
{
    endReading();
}

void GridFeed::endReading()
{
    if (!m_reading)
        return;
    m_reading->cancel();
    m_reading->thread->wait();
    delete m_reading->thread;
    m_reading.reset();
}

int GridFeed::start(const QString &databasePath, const QString &jetSql, CellsOf cellsOf, const QVariantList &values)
{
    stop();
    m_grid->clearRows();
    m_sortingWanted = m_grid->isSortingEnabled();
    m_grid->setSortingEnabled(false);

    m_reading = std::make_shared<Reading>();
    Reading *reading = m_reading.get();
    reading->path = databasePath;
    reading->sql = jetSql;
    reading->values = values;
    reading->cellsOf = std::move(cellsOf);
    reading->firstRows = firstScreenful();
    // The feed ends the thread before it goes, so `this` outlives it.
    reading->thread = QThread::create([this, reading] { reading->read(this); });
    reading->thread->start();

    QList<QStringList> first;
    bool all = false;
    std::optional<DbError> failure;
    {
        std::unique_lock lock(reading->mutex);
        reading->arrived.wait(lock, [reading] { return reading->done || reading->rows.size() >= reading->firstRows; });
        const qsizetype count = qMin(reading->rows.size(), qsizetype(reading->firstRows));
        first = reading->rows.mid(0, count);
        reading->rows.remove(0, count);
        all = reading->done && reading->rows.isEmpty();
        // A failure after the first screenful is reported once the rows before it are in.
        if (all)
            failure = reading->failure;
    }
    m_grid->appendDataRows(first);
    if (all) {
        stop();
        if (failure)
            throw *failure;
        Q_EMIT finished();
    }
    return m_grid->rowCount();
}

void GridFeed::stop()
{
    if (!m_reading)
        return;
    endReading();
    if (m_sortingWanted)
        m_grid->setSortingEnabled(true);
}

int GridFeed::firstScreenful() const
{
    const int rowHeight = qMax(1, m_grid->verticalHeader()->defaultSectionSize());
    return qMax(kFirstRowsAtLeast, 2 * (m_grid->viewport()->height() / rowHeight + 1));
}

void GridFeed::takeRows()
{
    QElapsedTimer clock;
    clock.start();
    while (m_reading) {
        QList<QStringList> rows;
        bool waiting = false;
        bool last = false;
        std::optional<DbError> failure;
        {
            const std::lock_guard lock(m_reading->mutex);
            const qsizetype count = qMin(m_reading->rows.size(), qsizetype(kRowsPerStep));
            rows = m_reading->rows.mid(0, count);
            m_reading->rows.remove(0, count);
            waiting = !m_reading->rows.isEmpty();
            m_reading->takePosted = waiting;
            last = m_reading->done && !waiting;
            failure = m_reading->failure;
        }
        m_grid->appendDataRows(rows);
        if (last) {
            stop();
            Q_EMIT finished();
            if (failure)
                ReportError(*failure);
            return;
        }
        // Nothing more yet: the reading thread asks again when it has some.
        if (!waiting)
            return;
        if (clock.nsecsElapsed() > kSliceNs) {
            // The rest after the events that came meanwhile.
            QTimer::singleShot(0, this, &GridFeed::takeRows);
            return;
        }
    }
}
