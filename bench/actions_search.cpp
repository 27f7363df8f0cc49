// The global search: every kind with and without keywords, through the window as the
// user drives it (kind, keywords, Search): the wait until the first rows are on
// screen, and the longest the window is held while the rest of a long list fills;
// the statement and every row's cells alone; and each kind's print.
#include "benchrunner.h"

#include "core/grid.h"
#include "core/services.h"
#include "search/frmglobalsearch.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <memory>

namespace {

using GlobalSearch::Kind;

QStringList tablesOf(Kind kind)
{
    switch (kind) {
    case Kind::ItemCategories:
    case Kind::SparePartCategories:
        return {QStringLiteral("item")};
    case Kind::Clients:
        return {QStringLiteral("Clients")};
    case Kind::Operations:
        return {QStringLiteral("InvoiceReceipt")};
    }
    return {};
}

// The window with the kind chosen and the keywords typed, as the user leaves it
// before clicking Search.
std::unique_ptr<FrmGlobalSearch> windowReadyToSearch(Kind kind, const QString &keywords)
{
    auto window = std::make_unique<FrmGlobalSearch>();
    window->show();
    auto *kinds = window->findChild<QComboBox *>(QStringLiteral("CmbType"));
    const int index = kinds->findText(GlobalSearch::caption(kind));
    kinds->setCurrentIndex(index);
    // As a user's choice does: the window listens to the choice, not to the index.
    Q_EMIT kinds->activated(index);
    window->findChild<QLineEdit *>(QStringLiteral("TxtToSearch"))->setText(keywords);
    settleEvents();
    return window;
}

// Clicks Search and paints the grid: what the user waits for before the first rows
// are on screen. Returns the milliseconds it took.
double firstScreenful(FrmGlobalSearch &window)
{
    QElapsedTimer timer;
    timer.start();
    window.findChild<QPushButton *>(QStringLiteral("Search"))->click();
    window.findChild<Grid *>(QStringLiteral("MyGrid"))->viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

qint64 rowsListed(const FrmGlobalSearch &window)
{
    return window.findChild<Grid *>(QStringLiteral("MyGrid"))->rowCount();
}

// The statement and the grid's cells alone, without the window.
qint64 searchRows(Kind kind, const QString &keywords)
{
    return GlobalSearch::gridRows(kind, GlobalSearch::statement(kind, keywords)).size();
}

struct SearchCase {
    Kind kind;
    const char *keywords;  // empty lists every row of the kind
    const char *described;
};

// Keywords a user types: a fragment of a name or of a reference, matching a share of
// the rows at every size.
const SearchCase kSearches[] = {
    {Kind::ItemCategories, "", "all"},
    {Kind::ItemCategories, "1", "name fragment"},
    {Kind::SparePartCategories, "", "all"},
    {Kind::SparePartCategories, "1", "name fragment"},
    {Kind::Clients, "", "all"},
    {Kind::Clients, "REF-12", "reference fragment"},
    {Kind::Operations, "", "all"},
    {Kind::Operations, "REC-12", "receipt reference fragment"},
};

const int searches = [] {
    for (const SearchCase &search : kSearches) {
        const Kind kind = search.kind;
        const QString keywords = QLatin1String(search.keywords);
        const QString described = GlobalSearch::caption(kind) + QStringLiteral(", ") + QLatin1String(search.described);
        registerBenchAction({
            .name = QStringLiteral("Search ") + described + QStringLiteral(" (statement and cells)"),
            .tables = tablesOf(kind),
            .run = [kind, keywords](BenchContext &) { return searchRows(kind, keywords); },
        });
        registerBenchAction({
            .name = QStringLiteral("Search ") + described + QStringLiteral(" (window, first screenful shown)"),
            .tables = tablesOf(kind),
            .run = [kind, keywords](BenchContext &context) -> qint64 {
                const auto window = windowReadyToSearch(kind, keywords);
                context.measuredMs = firstScreenful(*window);
                return rowsListed(*window);
            },
        });
        registerBenchAction({
            .name = QStringLiteral("Search ") + described +
                    QStringLiteral(" (window, longest held while the rest fills)"),
            .tables = tablesOf(kind),
            .run = [kind, keywords](BenchContext &context) -> qint64 {
                const auto window = windowReadyToSearch(kind, keywords);
                firstScreenful(*window);
                context.measuredMs = longestHoldWhile([&window] { return window->isFilling(); });
                return rowsListed(*window);
            },
            .runs = kind == Kind::Operations ? 3 : 7,
        });
    }
    return 0;
}();

// Operations printed by a keyword that picks about 20,000 of them at the large size;
// every row of the other kinds.
const SearchCase kPrints[] = {
    {Kind::ItemCategories, "", "all"},
    {Kind::SparePartCategories, "", "all"},
    {Kind::Clients, "", "all"},
    {Kind::Operations, "12", "keyword 12"},
};

const int prints = [] {
    for (const SearchCase &printed : kPrints) {
        const Kind kind = printed.kind;
        const GlobalSearch::Query sql = GlobalSearch::statement(kind, QLatin1String(printed.keywords));
        // Counted before the runs, so that the figure is the print's alone.
        auto rows = std::make_shared<qint64>(0);
        auto previous = std::make_shared<DesktopService *>(nullptr);
        static NoBrowser noBrowser;
        registerBenchAction({
            .name = QStringLiteral("Search print ") + GlobalSearch::caption(kind) + QStringLiteral(", ") +
                    QLatin1String(printed.described),
            .tables = tablesOf(kind),
            .run = [kind, sql, rows](BenchContext &) -> qint64 {
                if (!GlobalSearch::print(kind, sql))
                    benchMessages() << QStringLiteral("Nothing printed");
                return *rows;
            },
            .prepare = [kind, sql, rows, previous](BenchContext &) {
                *rows = GlobalSearch::gridRows(kind, sql).size();
                *previous = services().desktop;
                services().desktop = &noBrowser;
            },
            .finish = [previous](BenchContext &) { services().desktop = *previous; },
        });
    }
    return 0;
}();

} // namespace
