/*
 * Computes the figures of the Global Status window: four bill and maintenance totals and a
 * per-type grid, recomputed every ten seconds. GlobalCalc fills a shared DashboardRefresh with the
 * database path and today's date and starts a thread that runs read() on a read-only connection of
 * its own. When read() ends, the thread queues showFigures onto the window, which joins the
 * thread, copies whatever figures were set, reports any failure and drops the refresh so the next
 * tick can start another. Closing the window cancels and waits for a running read through
 * stopRefresh.
 */
#include "search/frmglobalstatus.h"

#include "core/dates.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/grid.h"
#include "core/money.h"
#include "core/recordset.h"
#include "core/services.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <optional>
#include <sqlite3.h>

namespace {

namespace Sql {
// Sum and count of the billingd rows with status 1, whatever their due date.
const QString outstandingBills =
    QStringLiteral("SELECT sum(amount) as totamount,count(*) as totcount FROM billingd where status=1 ");
// The same totals limited to rows due on or before today, the date written with
// Dates::jetLiteralDmy.
QString dueBills(const QDate &today)
{
    return QStringLiteral("SELECT sum(amount) as totamount,count(*) as totcount FROM billingd where "
                          "status=1 and duedate<= ") +
           Dates::jetLiteralDmy(today);
}
// Counts type 1 maintenance lines whose ToDate is on or before today; unlike dueBills, the date
// goes through Dates::jetLiteralYmd.
QString expiredGuarantee(const QDate &today)
{
    return QStringLiteral("SELECT count(*) as totGarentee  FROM MaintenanceD where Type=1 and ToDate<= ") +
           Dates::jetLiteralYmd(today) + QStringLiteral("  ");
}
// The same count for type 2 lines, read from the totmaintenace column.
QString expiredContract(const QDate &today)
{
    return QStringLiteral("SELECT count(*) as totmaintenace  FROM MaintenanceD where Type=2 and ToDate<= ") +
           Dates::jetLiteralYmd(today) + QStringLiteral("  ");
}
// Per type, the operations whose latest maintenance line has that type and the
// sum of those lines. Each operation's latest line number is found once, in one
// pass over the (IRID, Line) index, and its type and amount are read from the same
// index; the lines are counted per type before the few types are joined.
const QString byMaintenanceType =
    QStringLiteral(" select top 2 MaintenanceType.code,MaintenanceType.id, ") +
    QStringLiteral(" case when byType.totcount is null then 0 else byType.totcount end as totcount, ") +
    QStringLiteral(" byType.totamount as totamount ") +
    QStringLiteral(" from MaintenanceType left join ") +
    QStringLiteral(" (select MaintenanceD.type, count(*) as totcount, sum(MaintenanceD.amount) as totamount ") +
    QStringLiteral(" from MaintenanceD inner join ") +
    QStringLiteral(" (select irid,max(line) as latestLine from MaintenanceD group by irid) as latest ") +
    QStringLiteral(" on MaintenanceD.irid=latest.irid and MaintenanceD.line=latest.latestLine ") +
    QStringLiteral(" group by MaintenanceD.type) as byType ") +
    QStringLiteral(" on byType.type=MaintenanceType.id ") +
    QStringLiteral(" order by MaintenanceType.code ");
} // namespace Sql

// Formats the totcount and totamount of the current row, e.g. a count of 3 gives "Total #:3 -
// Total Amount:" followed by the amount from Money::toFixed.
QString billFigure(const Recordset &bills)
{
    return QStringLiteral("Total #:") + plainNumber(bills.value(QStringLiteral("totcount"))) +
           QStringLiteral(" - Total Amount:") + Money::fromVariant(bills.value(QStringLiteral("totamount"))).toFixed();
}

} // namespace

// Hands out the very statement the background read runs, so other code can run the grid's query
// unchanged.
QString dashboardByTypeSql()
{
    return Sql::byMaintenanceType;
}

// One recomputation: asked for on the user-interface thread, read on a thread of
// its own through a read-only connection, shown back on the user-interface thread.
struct DashboardRefresh {
    // Copied on the user-interface thread so the reading thread never consults the shared
    // connection.
    QString path;
    // Fixed when the run is asked for, so every date-bound query of one run compares with the same
    // day.
    QDate today;
    // Owned by the refresh; stopRefresh waits for it, deletes it and sets this back to null.
    QThread *thread = nullptr;

    // The figures in the order they are computed; a failure stops at its step.
    std::optional<QString> outstanding;
    // Each figure is set only after its query succeeded, so a failure at the third query leaves
    // outstanding and due set and the rest empty.
    std::optional<QString> due;
    std::optional<QString> expiredGuarantee;
    std::optional<QString> expiredContract;
    std::optional<QList<QStringList>> byType;
    // The DbError that ended read(); it is stored here because an exception cannot cross from the
    // thread to the window.
    std::optional<DbError> failure;
    // True only when the failing step was one of the figure queries, not the opening of the
    // connection.
    bool failedOpeningQuery = false;

    // Closing the window interrupts the statement that is running.
    std::mutex mutex;
    // The reader's handle while its connection is open; cancel reads it under the mutex, so it
    // never interrupts a handle that is already closed.
    sqlite3 *running = nullptr;
    // Checked before each query, so a cancel that falls between two statements still stops the
    // run.
    std::atomic<bool> cancelled = false;

    void read();
    // Called from the user-interface thread; sqlite3_interrupt makes the statement running on the
    // reader fail early, and the flag stops the queries that have not started yet.
    void cancel()
    {
        const std::lock_guard lock(mutex);
        cancelled = true;
        if (running)
            sqlite3_interrupt(running);
    }
};

// Runs on the refresh's own thread and never touches a widget; every result goes into the fields,
// and showFigures reads them after the thread is joined.
void DashboardRefresh::read()
{
    // A local marker type, so a cancel ends the run without being stored as a failure.
    struct Cancelled {};
    try {
        Connection reader;
        reader.open(path, Connection::Access::ReadOnly);
        {
            const std::lock_guard lock(mutex);
            // The QSQLITE driver's handle is a QVariant holding the sqlite3 pointer, and constData
            // points at that pointer.
            running = *static_cast<sqlite3 *const *>(reader.database().driver()->handle().constData());
        }
        // Declared after reader, so it is destroyed first: running is cleared before the
        // connection closes.
        const auto detach = qScopeGuard([this] {
            const std::lock_guard lock(mutex);
            running = nullptr;
        });

        const auto open = [&](const QString &sql) {
            if (cancelled)
                throw Cancelled();
            Recordset figures;
            try {
                // A DbError from this call sets failedOpeningQuery and is rethrown to the outer
                // catch, which stores it.
                openRecordset(figures, reader, sql, true);
            } catch (const DbError &) {
                failedOpeningQuery = true;
                throw;
            }
            return figures;
        };
        outstanding = billFigure(open(Sql::outstandingBills));
        due = billFigure(open(Sql::dueBills(today)));
        expiredGuarantee = plainNumber(open(Sql::expiredGuarantee(today)).value(QStringLiteral("totGarentee")));
        expiredContract = plainNumber(open(Sql::expiredContract(today)).value(QStringLiteral("totmaintenace")));
        QList<QStringList> rows;
        // One grid row per maintenance type, with the code trimmed and the count and amount
        // formatted as text.
        for (Recordset types = open(Sql::byMaintenanceType); !types.atEof(); types.moveNext())
            rows << QStringList{types.text(QStringLiteral("code")).trimmed(),
                                plainNumber(types.value(QStringLiteral("totcount"))),
                                fixedAmount(types.value(QStringLiteral("totamount")))};
        // Assigned only after every row was read, so a failure part way leaves byType empty
        // instead of holding a partial grid.
        byType = rows;
    } catch (const DbError &error) {
        failure = error;
    } catch (const Cancelled &) {
        // The window is closing; nobody will look at these figures.
    }
}

FrmGlobalStatus::FrmGlobalStatus(QWidget *parent)
    : ChildWindow(parent), m_outstanding(new QLabel(this)), m_due(new QLabel(this)),
      m_expiredGuarantee(new QLabel(this)), m_expiredContract(new QLabel(this)),
      m_currency(new QLabel(this)), m_dateFormat(new QLabel(this)), m_grid(new Grid(this)),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmGlobalStatus"));
    setWindowTitle(QStringLiteral("Global Status"));
    // The main window puts it in the lower right corner.
    setCentredOnFirstShow(false);
    // The object names of the widgets are fixed so that other code can find each widget by its
    // name.
    m_outstanding->setObjectName(QStringLiteral("lblOT"));
    m_due->setObjectName(QStringLiteral("LBLundb"));
    m_expiredGuarantee->setObjectName(QStringLiteral("lblundergarentee"));
    m_expiredContract->setObjectName(QStringLiteral("lblExpieredMaintenance"));
    m_currency->setObjectName(QStringLiteral("lblsyscurrency"));
    m_dateFormat->setObjectName(QStringLiteral("lbldateformat"));
    m_grid->setObjectName(QStringLiteral("MyGrid"));
    m_timer->setObjectName(QStringLiteral("Timer1"));

    auto *layout = new QGridLayout(this);
    int row = 0;
    // Puts the caption in column 0 and the figure in column 1 of the next layout row, bold,
    // selectable and at least 180 pixels wide; the caption is the figure's buddy.
    const auto addFigure = [&](const QString &caption, QLabel *figure) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(figure);
        figure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        figure->setMinimumWidth(180);
        QFont bold = figure->font();
        bold.setBold(true);
        figure->setFont(bold);
        layout->addWidget(label, row, 0);
        layout->addWidget(figure, row, 1);
        ++row;
    };
    addFigure(QStringLiteral("Outstanding Bills (All Time)"), m_outstanding);
    addFigure(QStringLiteral("Un-collected and Due Bills"), m_due);
    addFigure(QStringLiteral("Expired Maintenance under Guarantee"), m_expiredGuarantee);
    addFigure(QStringLiteral("Expired Maintenance under Contract"), m_expiredContract);
    auto *gridCaption = new QLabel(QStringLiteral("Current Status by Maintenance Type"), this);
    gridCaption->setBuddy(m_grid);
    m_grid->setAccessibleName(gridCaption->text());
    // The caption and the grid each span both columns.
    layout->addWidget(gridCaption, row++, 0, 1, 2);
    layout->addWidget(m_grid, row++, 0, 1, 2);
    addFigure(QStringLiteral("System Currency"), m_currency);
    addFigure(QStringLiteral("Date Format"), m_dateFormat);

    // Raised while the window lives; the destructor lowers it again.
    Globals().StatusFormShown = true;
    m_grid->setColumns({{QStringLiteral("Type Name"), 3000},
                        {QStringLiteral("Total Number"), 2000},
                        {QStringLiteral("Total Amount"), 2000}});
    m_grid->setReadOnly(true);
    // The three column widths add up to 7000 (3000 + 2000 + 2000), so the grid is at least as wide
    // as its columns plus 8 pixels.
    m_grid->setMinimumWidth(Grid::twipsToPixels(7000, this) + 8);
    // Room for three rows plus the header and 6 pixels.
    m_grid->setFixedHeight(m_grid->verticalHeader()->defaultSectionSize() * 3 +
                           m_grid->horizontalHeader()->sizeHint().height() + 6);
    showSystemValues();
    // The first figures are asked for at once rather than after the first ten-second tick.
    GlobalCalc();

    // Ticks that come while a run is in progress are ignored by GlobalCalc.
    m_timer->setInterval(10000);
    connect(m_timer, &QTimer::timeout, this, &FrmGlobalStatus::GlobalCalc);
    m_timer->start();
}

FrmGlobalStatus::~FrmGlobalStatus()
{
    // The reading thread is cancelled and joined before the window goes, because its lambda
    // captures this.
    stopRefresh();
    Globals().StatusFormShown = false;
}

void FrmGlobalStatus::stopRefresh()
{
    // Returns when nothing is running or the thread was already joined; m_refresh itself is left
    // in place.
    if (!m_refresh || !m_refresh->thread)
        return;
    m_refresh->cancel();
    // Blocks until read() has returned; a statement interrupted by cancel usually ends this wait
    // quickly.
    m_refresh->thread->wait();
    delete m_refresh->thread;
    m_refresh->thread = nullptr;
}

void FrmGlobalStatus::showSystemValues()
{
    m_currency->setText(Globals().AppCurrency);
    m_dateFormat->setText(QString::fromLatin1(Dates::kDisplayFormat));
}

void FrmGlobalStatus::GlobalCalc()
{
    // A tick while a run is still reading, or while its error message is open,
    // would read twice or stack another message on it.
    if (m_refresh)
        return;
    // Held by m_refresh until showFigures resets it, which comes after the thread is joined, so
    // the raw pointer the thread uses stays valid.
    m_refresh = std::make_shared<DashboardRefresh>();
    m_refresh->path = DbConnection().path();
    m_refresh->today = today();
    DashboardRefresh *refresh = m_refresh.get();
    // The window waits for this thread before it goes, so `this` outlives it.
    m_refresh->thread = QThread::create([this, refresh] {
        refresh->read();
        // Queued, so showFigures runs on the window's thread once it gets control back.
        QMetaObject::invokeMethod(this, &FrmGlobalStatus::showFigures, Qt::QueuedConnection);
    });
    m_refresh->thread->start();
}

void FrmGlobalStatus::showFigures()
{
    // The window may already have dropped the run, for example when a log-on change made it start
    // again.
    if (!m_refresh)
        return;
    // The thread has finished by this point, since the queued call was its last step; the join
    // only ends it for good and frees it.
    stopRefresh();
    // Keeps the figures alive after m_refresh.reset() in the branch below.
    const std::shared_ptr<DashboardRefresh> refresh = m_refresh;
    if (refresh->path != DbConnection().path()) {
        // A new log-on came while the old file was being read: read the new one.
        m_refresh.reset();
        GlobalCalc();
        return;
    }
    // The stored failure is rethrown inside trapErrors, so it is reported like any other database
    // error.
    trapErrors([&] {
        m_outstanding->clear();
        m_due->clear();
        if (refresh->outstanding)
            m_outstanding->setText(*refresh->outstanding);
        if (refresh->due)
            m_due->setText(*refresh->due);
        if (refresh->expiredGuarantee)
            m_expiredGuarantee->setText(*refresh->expiredGuarantee);
        if (refresh->expiredContract)
            m_expiredContract->setText(*refresh->expiredContract);
        if (refresh->byType || refresh->expiredContract)
            m_grid->clearRows();
        if (refresh->byType)
            for (const QStringList &row : *refresh->byType)
                m_grid->addRow(row);
        if (refresh->failure) {
            if (refresh->failedOpeningQuery)
                showOpenFailure(*refresh->failure);
            throw *refresh->failure;
        }
    });
    // Reset only after trapErrors returns, so while a failure message is open, GlobalCalc sees a
    // run still pending and skips its ticks.
    m_refresh.reset();
    // Sent on success and on failure alike, once the figures are shown or the error reported.
    Q_EMIT refreshed();
}
