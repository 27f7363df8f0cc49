// The pick lists "Client Search" and "Item Search" as widgets: the filter, "No Data",
// picking a line, and every way of cancelling.

#include "core/globals.h"
#include "core/grid.h"
#include "masterdata/helpclients.h"
#include "masterdata/helpitem.h"
#include "support/screenharness.h"

#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTimer>

using namespace ScreenHarness;

namespace {

// Drives the client and item pick lists through their widgets, using fake services and a throwaway
// database that init seeds. Each test opens a list with open(), types into the filter box Text1
// and presses Enter, or picks in Grid1. It then reads the outcome from the hidden state label,
// from pickResult() and from the messages the fakes recorded. The grid's row 0 holds the headings,
// so an empty result still counts one row. The last test swaps in the real services to run the
// registered lists modally and then restores the fakes.
enum class ListKind { Clients, Items, SpareParts };

// Returns the grid's data rows in lexical order, so the _data tables can list them sorted. As
// filterOnEnter_data spells them, each row is its cells joined by '|', with the heading row not
// included.
QStringList sortedRows(Grid *grid)
{
    QStringList rows = gridRows(grid);
    // The lists keep the engine's order, which no statement asks for.
    rows.sort();
    return rows;
}

// A double click as the mouse gives it: a click, then the second press.
void doubleClick(QWidget *target, const QPoint &at)
{
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
}

} // namespace

// Registers ListKind with the meta-type system so QTest::addColumn<ListKind> and QFETCH can carry
// it through the data tables.
Q_DECLARE_METATYPE(ListKind)

class TestHelpLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void filterOnEnter_data();
    void filterOnEnter();
    void noDataKeepsTheListEmpty();
    void pickTakesTheCurrentLine_data();
    void pickTakesTheCurrentLine();
    void headingRowPicksNothing();
    void everyWayOutButAPickIsACancel_data();
    void everyWayOutButAPickIsACancel();
    void activationPutsTheCaretAfterTheStartFilter();
    void failingFilterIsReportedAndTheWindowStays();
    void registeredListsRunModally_data();
    void registeredListsRunModally();

private:
    HelpList *open(ListKind kind, const QString &filter = {});
    Grid *list() const { return m_list->findChild<Grid *>("Grid1"); }
    QLineEdit *filterBox() const { return line(m_list, QStringLiteral("Text1")); }
    // state is a hidden label. The tests expect it empty while the list is open, the picked name
    // after a pick, and "0" after any cancel.
    QString state() const { return m_list->findChild<QLabel *>("state")->text(); }
    void filterFor(const QString &filter);

    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<TestDatabase> m_db;
    // QPointer goes null once the list is destroyed, so the delete in cleanup does nothing when no
    // list was opened.
    QPointer<HelpList> m_list;
    // Id the database gave Beta Co, the client that pickTakesTheCurrentLine picks.
    int m_beta = 0;
};

void TestHelpLists::init()
{
    m_fakes = std::make_unique<FakeServices>();
    m_db = std::make_unique<TestDatabase>(m_fakes->appFolder());
    // The blanks around these values test trimming: column 0 is shown as stored, the other columns
    // trimmed.
    m_db->addClient(QStringLiteral("Acme Ltd "), QStringLiteral("  John Smith "), QStringLiteral(" R-1 "));
    // The contact Ann Acme makes Beta Co match the filter ACME through its contact name.
    m_beta = m_db->addClient(QStringLiteral("Beta Co"), QStringLiteral("Ann Acme"), QVariant());
    // Gamma has acme only in its reference, which the filter must not search.
    m_db->addClient(QStringLiteral("Gamma"), QVariant(), QStringLiteral("acme-ref"));
    // O'Neil and ONeill Bros test the apostrophe rule: the filter O'Neil becomes ONeil, which only
    // ONeill Bros contains.
    m_db->addClient(QStringLiteral("O'Neil"), QVariant(), QVariant());
    m_db->addClient(QStringLiteral("ONeill Bros"), QVariant(), QVariant());
    // The flag marks a spare-part category. Pump and Boiler are item categories and Pump seal is
    // the only spare part, so the item filter pump yields Pump alone.
    m_db->addDescribedItem(QStringLiteral("Pump"), false, QStringLiteral(" Water pump "));
    m_db->addDescribedItem(QStringLiteral("Boiler"), false, QVariant());
    m_db->addDescribedItem(QStringLiteral("Pump seal"), true, QStringLiteral("Seal"));
    m_db->connectShared();
}

void TestHelpLists::cleanup()
{
    // Deletes the list first, while the globals and the database it was filled from still exist.
    delete m_list;
    resetGlobals();
    m_db.reset();
    m_fakes.reset();
}

// HelpItem serves both item kinds, told apart by setSpareParts. A list that fails to become active
// only warns, so the test runs on and fails at its first check.
HelpList *TestHelpLists::open(ListKind kind, const QString &filter)
{
    if (kind == ListKind::Clients) {
        m_list = new HelpClients;
    } else {
        auto *items = new HelpItem;
        items->setSpareParts(kind == ListKind::SpareParts);
        m_list = items;
    }
    // The start filter is only written into the box; layout() shows that it does not fill the grid
    // by itself.
    m_list->setFilter(filter);
    if (!showActive(m_list))
        qWarning("pick list did not become active");
    return m_list;
}

void TestHelpLists::filterFor(const QString &filter)
{
    // Types into Text1 and presses Enter there, which is how every test here runs a filter.
    type(m_list, QStringLiteral("Text1"), filter);
    QTest::keyClick(filterBox(), Qt::Key_Return);
}

void TestHelpLists::layout_data()
{
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QList<int>>("widths");

    // Width 0 marks the hidden ID column. The other widths are in twips and are compared after
    // Grid::twipsToPixels.
    QTest::newRow("clients") << ListKind::Clients << "Client Search"
                             << QStringList{"Company Name", "Contact Name", "ID", "Reference"}
                             << QList<int>{1500, 2200, 0, 1000};
    QTest::newRow("items") << ListKind::Items << "Item Search"
                           << QStringList{"Item Name", "Description", "ID"} << QList<int>{1500, 2200, 0};
}

void TestHelpLists::layout()
{
    QFETCH(ListKind, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, headings);
    QFETCH(QList<int>, widths);

    // A start filter alone does not fill the list.
    open(kind, QStringLiteral("a"));
    QCOMPARE(m_list->windowTitle(), title);
    QVERIFY(m_list->isModal());
    QCOMPARE(list()->columnCount(), headings.size());
    for (int c = 0; c < headings.size(); ++c) {
        QCOMPARE(list()->textMatrix(0, c), headings.at(c));
        // A column is hidden exactly when its width in the table is zero.
        QCOMPARE(list()->isColumnHidden(c), widths.at(c) == 0);
        if (widths.at(c) > 0)
            QCOMPARE(list()->columnWidth(c), Grid::twipsToPixels(widths.at(c), list()));
    }
    // rows() counts the heading row, so 1 means no data rows even with the start filter "a".
    QCOMPARE(list()->rows(), 1);
    QCOMPARE(list()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(button(m_list, QStringLiteral("Exitbtn"))->text(), QStringLiteral("Cancel"));
    QCOMPARE(m_list->findChild<QLabel *>("lblSearch")->buddy(), filterBox());
    QCOMPARE(m_list->findChild<QLabel *>("lblSearch")->text(), QStringLiteral("Search"));
    QVERIFY(!m_list->findChild<QLabel *>("state")->isVisible());
    QCOMPARE(state(), QString());
    // The spare-parts label exists only on the item lists.
    QCOMPARE(bool(m_list->findChild<QLabel *>("lblspareparts")), kind != ListKind::Clients);
}

void TestHelpLists::filterOnEnter_data()
{
    QTest::addColumn<ListKind>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");

    // Column 0 as stored, the others trimmed; the id in the hidden column.
    const QString acme = QStringLiteral("Acme Ltd |John Smith|1|R-1");
    const QString beta = QStringLiteral("Beta Co|Ann Acme|2|");
    // Ids 1 to 5 follow the insertion order in init, and clients without a contact or reference
    // show empty cells.
    QTest::newRow("empty filter lists every client")
        << ListKind::Clients << ""
        << QStringList{acme, beta, "Gamma||3|acme-ref", "O'Neil||4|", "ONeill Bros||5|"};
    // ACME matches Acme Ltd by company name and Beta Co by contact name. Gamma, whose only acme is
    // in its reference, is left out.
    QTest::newRow("company or contact name, any case, not the reference")
        << ListKind::Clients << "ACME" << QStringList{acme, beta};
    QTest::newRow("blanks around the filter are dropped") << ListKind::Clients << "  beta " << QStringList{beta};
    QTest::newRow("apostrophes are dropped from the filter")
        << ListKind::Clients << "O'Neil" << QStringList{"ONeill Bros||5|"};
    QTest::newRow("item categories only") << ListKind::Items << "pump" << QStringList{"Pump|Water pump|1"};
    // Boiler has no description, so its middle cell is empty; Pump seal, a spare part, is absent.
    QTest::newRow("every item category") << ListKind::Items << "" << QStringList{"Boiler||2", "Pump|Water pump|1"};
    QTest::newRow("spare-part categories only") << ListKind::SpareParts << "" << QStringList{"Pump seal|Seal|3"};
}

void TestHelpLists::filterOnEnter()
{
    QFETCH(ListKind, kind);
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);

    open(kind);
    filterFor(filter);
    QCOMPARE(sortedRows(list()), rows);
    // A filter that matches shows no message box at all, not even No Data.
    QVERIFY(m_fakes->messages.shown.isEmpty());
    // Enter moves on to the list, ready to pick its first line; nothing is picked yet.
    QCOMPARE(QApplication::focusWidget(), list());
    QCOMPARE(list()->currentRow(), 0);
    QVERIFY(m_list->isVisible());
    QCOMPARE(state(), QString());

    // Each run replaces the list.
    filterFor(filter);
    QCOMPARE(sortedRows(list()), rows);
}

void TestHelpLists::noDataKeepsTheListEmpty()
{
    open(ListKind::Clients);
    filterFor(QStringLiteral("Acme"));
    // Three rows: the heading plus Acme Ltd and Beta Co.
    QCOMPARE(list()->rows(), 3);
    filterFor(QStringLiteral("nobody"));
    QCOMPARE(m_fakes->messages.shown.size(), 1);
    QCOMPARE(m_fakes->messages.last().text, QStringLiteral("No Data"));
    QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Information);
    QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
    // The earlier rows are cleared down to the heading row, and focus returns to the filter box
    // for another try.
    QCOMPARE(list()->rows(), 1);
    QCOMPARE(QApplication::focusWidget(), filterBox());
    QVERIFY(m_list->isVisible());
}

void TestHelpLists::pickTakesTheCurrentLine_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("double click") << true;
    QTest::newRow("Enter in the list") << false;
}

void TestHelpLists::pickTakesTheCurrentLine()
{
    QFETCH(bool, byMouse);
    open(ListKind::Clients);
    filterFor(QStringLiteral("Beta"));
    QCOMPARE(list()->rows(), 2);
    if (byMouse) {
        // Double-clicks the contact cell rather than the name. The pick still returns the name
        // from column 0 and the id from the hidden column.
        const QRect cell = list()->visualItemRect(list()->item(0, 1));
        doubleClick(list()->viewport(), cell.center());
    } else {
        QTest::keyClick(list(), Qt::Key_Return);
    }
    // A pick accepts and hides the dialog and writes the picked name into state.
    QVERIFY(!m_list->isVisible());
    QCOMPARE(m_list->result(), int(QDialog::Accepted));
    QCOMPARE(state(), QStringLiteral("Beta Co"));
    const PickResult picked = m_list->pickResult();
    QVERIFY(picked.picked);
    QCOMPARE(picked.id, m_beta);
    QCOMPARE(picked.name, QStringLiteral("Beta Co"));
}

void TestHelpLists::headingRowPicksNothing()
{
    open(ListKind::Clients);
    filterFor(QStringLiteral("Acme"));
    QHeaderView *heading = list()->horizontalHeader();
    // Aims 5 pixels inside the first heading section, halfway down the header.
    doubleClick(heading->viewport(), QPoint(heading->sectionViewportPosition(0) + 5, heading->height() / 2));
    // Below the last line there is no line either.
    doubleClick(list()->viewport(), QPoint(5, list()->viewport()->height() - 3));
    QVERIFY(m_list->isVisible());
    QCOMPARE(state(), QString());

    // An empty list has only its heading row: Enter picks nothing.
    filterFor(QStringLiteral("nobody"));
    QTest::keyClick(list(), Qt::Key_Return);
    QVERIFY(m_list->isVisible());
    QCOMPARE(state(), QString());
}

void TestHelpLists::everyWayOutButAPickIsACancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Esc in the filter") << "Esc filter";
    QTest::newRow("Esc in the list") << "Esc list";
    QTest::newRow("close control of the frame") << "close";
}

void TestHelpLists::everyWayOutButAPickIsACancel()
{
    QFETCH(QString, how);
    open(ListKind::Items);
    filterFor(QString());
    // A line highlighted but not picked.
    list()->setCurrentCell(1, 0);
    // Four exits, chosen by name: the Exitbtn button, Esc in either widget, and close() as the
    // frame's close control does.
    if (how == u"Cancel")
        click(m_list, QStringLiteral("Exitbtn"));
    else if (how == u"Esc filter")
        QTest::keyClick(filterBox(), Qt::Key_Escape);
    else if (how == u"Esc list")
        QTest::keyClick(list(), Qt::Key_Escape);
    else
        m_list->close();
    QVERIFY(!m_list->isVisible());
    // Every cancel writes "0" to state and leaves pickResult unpicked, even with a line
    // highlighted.
    QCOMPARE(state(), QStringLiteral("0"));
    QVERIFY(!m_list->pickResult().picked);
}

void TestHelpLists::activationPutsTheCaretAfterTheStartFilter()
{
    open(ListKind::Clients, QStringLiteral("Ac"));
    // Focus lands in the filter box with the caret after Ac, so the typed keys append to it.
    QCOMPARE(QApplication::focusWidget(), filterBox());
    QTest::keyClicks(filterBox(), QStringLiteral("me"));
    QCOMPARE(filterBox()->text(), QStringLiteral("Acme"));
}

void TestHelpLists::failingFilterIsReportedAndTheWindowStays()
{
    open(ListKind::Clients);
    filterFor(QStringLiteral("Acme"));
    // Dropping the Clients table makes the next filter fail in the database instead of returning
    // no rows.
    DbConnection().executeNative(QStringLiteral("DROP TABLE Clients"));
    filterFor(QStringLiteral("Beta"));
    QVERIFY(m_list->isVisible());
    // The failure is reported with the generic error text, and No Data is not shown on top of it.
    QVERIFY(m_fakes->messages.last().text.startsWith(QStringLiteral("Cannot continue this operation at this time,")));
    QVERIFY(!m_fakes->messages.texts().contains(QStringLiteral("No Data")));
}

void TestHelpLists::registeredListsRunModally_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("id");

    // The ids follow the insertion order in init: Beta Co is client 2, Pump item 1 and Pump seal
    // item 3.
    QTest::newRow("clients") << int(PickListKind::Clients) << "Beta" << "Beta Co" << qint64(2);
    QTest::newRow("item categories") << int(PickListKind::ItemCategories) << "pump" << "Pump" << qint64(1);
    QTest::newRow("spare-part categories") << int(PickListKind::SparePartCategories) << "pump" << "Pump seal" << qint64(3);
}

void TestHelpLists::registeredListsRunModally()
{
    QFETCH(int, kind);
    QFETCH(QString, filter);
    QFETCH(QString, name);
    QFETCH(qint64, id);

    // Keeps the fake services to restore afterwards, and gives the real services the fakes'
    // message sink so any message is still recorded.
    const Services fakes = services();
    installRealServices();
    services().messages = fakes.messages;
    registerHelpLists();
    QString filterShown;
    // The user, once the modal window is up: run the start filter, take its line.
    QTimer::singleShot(0, this, [&filterShown] {
        // The zero timer fires inside the modal loop that pickFromList runs. Without a HelpList
        // up, the lambda returns and the checks below fail.
        auto *shown = qobject_cast<HelpList *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        auto *box = shown->findChild<QLineEdit *>(QStringLiteral("Text1"));
        filterShown = box->text();
        // Enter in the box runs the start filter; Enter in the grid then picks its current line.
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(shown->findChild<Grid *>(QStringLiteral("Grid1")), Qt::Key_Return);
    });
    const PickResult picked = pickFromList(PickListKind(kind), filter);
    // Restores the fakes before any check, so a failing comparison cannot leave the real services
    // installed for later tests.
    services() = fakes;
    QCOMPARE(filterShown, filter);
    QVERIFY(picked.picked);
    QCOMPARE(picked.name, name);
    QCOMPARE(picked.id, id);
}

QTEST_MAIN(TestHelpLists)
#include "tst_helplists.moc"
