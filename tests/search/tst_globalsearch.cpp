// The global search met the way a person meets it: opened from the main menu,
// searched, printed, and its rows opened on their own screens.

#include "core/childwindow.h"
#include "core/grid.h"
#include "search/frmglobalsearch.h"
#include "support/mainwindowtest.h"
#include "support/reportpages.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {

// Stands in for the operation screen: remembers what it was handed.
class OperationProbe final : public ChildWindow {
    Q_OBJECT
public:
    // The probe registers no screen of its own; tests put it in place of the operation screen
    // through registerScreen, so a double click on an operation row lands here.
    OperationProbe() { setObjectName(QStringLiteral("OperationProbe")); }
    // A RecordHandOver is kept and accepted with true; any other kind of hand-over goes to
    // ChildWindow::receive, so the probe answers those the way the base window does.
    bool receive(const HandOver &value) override
    {
        if (const auto *record = std::get_if<RecordHandOver>(&value)) {
            handed << *record;
            return true;
        }
        return ChildWindow::receive(value);
    }
    // Records arrive in the order they were handed, so index 0 is the first double click and index
    // 1 the second.
    QList<RecordHandOver> handed;
};


} // namespace

// QtTest runs init before and cleanup after each private slot, so every test gets a fresh main
// window and the fixture built anew; m_window, m_db and m_fakes come from MainWindowTest.
class TestGlobalSearch : public MainWindowTest {
    Q_OBJECT

private:
    QMdiArea *area() const { return m_window->mdiArea(); }
    // One pass of the event loop only. Work that posts further events may need more passes, which
    // is why some tests call this in a loop or drain deferred deletes separately.
    static void settle() { QCoreApplication::processEvents(); }

    // Each trigger of the menu action adds a sub-window. The newest one in creation order is taken
    // as the search just opened. The result is nullptr when the area has no sub-windows or the
    // newest widget is not a FrmGlobalSearch.
    FrmGlobalSearch *openSearch() const
    {
        m_window->findChild<QAction *>(QStringLiteral("mnuGlobalSearch"))->trigger();
        settle();
        const QList<QMdiSubWindow *> frames = area()->subWindowList(QMdiArea::CreationOrder);
        return frames.isEmpty() ? nullptr : qobject_cast<FrmGlobalSearch *>(frames.last()->widget());
    }
    // The helpers below find the screen's widgets by object name; findChild gives nullptr when no
    // child has that name.
    static Grid *grid(QWidget *screen) { return screen->findChild<Grid *>(QStringLiteral("MyGrid")); }
    static QComboBox *kindBox(QWidget *screen) { return screen->findChild<QComboBox *>(QStringLiteral("CmbType")); }
    static QLineEdit *keywordsBox(QWidget *screen)
    {
        return screen->findChild<QLineEdit *>(QStringLiteral("TxtToSearch"));
    }
    static QPushButton *button(QWidget *screen, const QString &name)
    {
        return screen->findChild<QPushButton *>(name);
    }
    static QString hint(QWidget *screen) { return screen->findChild<QLabel *>(QStringLiteral("LBLhint"))->text(); }
    static QString storedStatement(QWidget *screen)
    {
        return screen->findChild<QLineEdit *>(QStringLiteral("txtSql"))->text();
    }

    // Chooses a kind from the list with the keyboard, as a user would.
    static void chooseKind(QWidget *screen, const QString &caption)
    {
        // findText gives -1 when the caption is not in the list, which fails the check below.
        QComboBox *box = kindBox(screen);
        const int target = box->findText(caption);
        QVERIFY(target >= 0);
        // The key presses go to the focused box, so it takes focus first.
        box->setFocus(Qt::OtherFocusReason);
        // Down only moves forward, so when the box already sits at or past the target it jumps to
        // the first entry. For example, current 2 and target 1: Home gives 0, then one Down gives
        // 1. Unless the target is the first entry, even re-choosing the current kind walks the box
        // through other entries.
        if (box->currentIndex() >= target)
            QTest::keyClick(box, Qt::Key_Home);
        while (box->currentIndex() < target)
            QTest::keyClick(box, Qt::Key_Down);
    }
    // The keywords are typed at the cursor, so they add to whatever the box already holds. With
    // empty keywords nothing is typed, and the search runs on the box as it is.
    static void search(QWidget *screen, const QString &caption, const QString &keywords)
    {
        chooseKind(screen, caption);
        keywordsBox(screen)->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(keywordsBox(screen), keywords);
        QTest::mouseClick(button(screen, QStringLiteral("Search")), Qt::LeftButton);
        settle();
    }
    // Row 0 of textMatrix holds the headings, so only the result rows are read. A grid whose
    // rows() is 1 has headings only and gives an empty list.
    static QStringList column(Grid *grid, int column)
    {
        QStringList texts;
        for (int row = 1; row < grid->rows(); ++row)
            texts << grid->textMatrix(row, column);
        return texts;
    }
    // The cells are joined with '|', so an empty cell shows as two bars side by side. For example,
    // Boiler with a NULL description and date reads "2|Boiler||".
    static QString rowText(Grid *grid, int row)
    {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->textMatrix(row, c);
        return cells.join(u'|');
    }
    // Grid row numbers count the heading row, while model indexes do not, so grid row n is model
    // row n-1. Column 1 is aimed at, and the row must be on screen for its rect to fall inside the
    // viewport.
    static void doubleClickRow(Grid *grid, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
        // A double click is a click and then the second press, as a mouse sends them.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        settle();
    }

    // A print writes its page at this path under the fake application folder. Tests check whether
    // the file exists to tell whether a print wrote anything.
    QString reportPath() const { return m_fakes->appFolder() + QStringLiteral("/reports/Report.htm"); }

    // Five categories, four clients and four operations with the awkward values a
    // search meets: NULLs, padding, apostrophes, markup characters, name ties.
    void buildFixture() const
    {
        // The ids come out in insertion order: Pump 1, Boiler 2, OBrien pump 3, Filter cartridge
        // 4, O'Neil seal 5. Items passed true (4 and 5) are the ones listed under "Spare Part
        // Category"; the rest are listed under "Item Category".
        const int pump = m_db->addItem(QStringLiteral("Pump"), false, 120.5);
        const int boiler = m_db->addItem(QStringLiteral("Boiler"));
        const int obrien = m_db->addItem(QStringLiteral("OBrien pump"), false, 10);
        const int filter = m_db->addItem(QStringLiteral("Filter cartridge"), true, 3.25);
        const int seal = m_db->addItem(QStringLiteral("O'Neil seal"), true, 2);
        // Description and CreationDate are bound as parameters, so a null QVariant stores SQL
        // NULL.
        const auto describe = [this](int id, const QVariant &text, const QVariant &created) {
            m_db->exec(QStringLiteral("UPDATE item SET Description = ?, CreationDate = ? WHERE id = ?"),
                       {text, created, id});
        };
        describe(pump, QStringLiteral("  Water pump  "), QStringLiteral("2026-03-04"));
        // Boiler keeps NULL description, date and price; its grid row shows those cells empty.
        describe(boiler, QVariant(), QVariant());
        m_db->exec(QStringLiteral("UPDATE item SET Price = NULL WHERE id = ?"), {boiler});
        describe(obrien, QStringLiteral("Tom & Jerry <b>"), QStringLiteral("2025-11-30"));
        describe(filter, QStringLiteral("Fits all pumps"), QStringLiteral("2024-02-29"));
        describe(seal, QString(), QStringLiteral("2026-01-01"));

        // Clients get ids 1 to 4 in this order. The two "Acme" rows tie on company name and differ
        // only in contact, which makes the secondary sort order visible.
        const int zeta = m_db->addClient(QStringLiteral("Zeta Ltd"), QStringLiteral("Ann Pumpkin"),
                                         QStringLiteral("R1"), QDate(2026, 2, 1));
        const int acme = m_db->addClient(QStringLiteral("Acme"), QStringLiteral("Bob"), QStringLiteral("PUMP-7"),
                                         QDate(2025, 12, 31));
        // This client has an empty reference and a null date, giving the row "3|Acme|Alice
        // Pumper||".
        m_db->addClient(QStringLiteral("Acme"), QStringLiteral("Alice Pumper"), QString(), QDate());
        const int beta = m_db->addClient(QStringLiteral("Beta & Sons"), QStringLiteral("Carl"),
                                         QStringLiteral("X9"));

        // Operations get ids 1 to 4. Their references are what keyword searches match: invoice
        // "INV-100" and receipt "R-100" both contain "100", which is why that search finds
        // operations 1 and 2.
        const int first = m_db->addOperation(zeta, pump, 1500.5, QStringLiteral("INV-100"), QStringLiteral("REC-9"),
                                             QDate(2026, 5, 6));
        // This value appears in the "Item Reference" column, as in "...|Pump|SN 1|INV-100|...".
        m_db->exec(QStringLiteral("UPDATE InvoiceReceipt SET OriginalItemNameRef = 'SN 1' WHERE id = ?"), {first});
        m_db->addOperation(acme, boiler, 20, QStringLiteral("A-7"), QStringLiteral("R-100"), QDate(2026, 6, 7));
        m_db->addOperation(beta, pump, 0, QStringLiteral("B-1"), QStringLiteral("C-1"), QDate(2026, 7, 8));
        // The receipt is stored padded with spaces and shows as "X" in the grid. The amount and
        // date are then set to NULL, so both cells are empty.
        const int last = m_db->addOperation(zeta, obrien, 0, QStringLiteral("OHARA-1"), QStringLiteral(" X "));
        m_db->exec(QStringLiteral("UPDATE InvoiceReceipt SET Amount = NULL, CreationDate = NULL WHERE id = ?"),
                   {last});
    }

private Q_SLOTS:
    // The company name and currency are fixed before the fixture is built, so each run starts from
    // the same globals.
    void init()
    {
        QVERIFY(openMainWindow());
        Globals().AppCompanyName = QStringLiteral("Test Company");
        Globals().AppCurrency = QStringLiteral("USD");
        buildFixture();
    }
    // The main window, with its sub-windows, goes away after each test; the next init opens a new
    // one.
    void cleanup() { closeMainWindow(); }

    // Opening the search twice gives two separate windows. A new window has no kind chosen, no
    // columns, an empty hint, and its print button (Command2) hidden.
    void menuOpensANewEmptySearchEachTime()
    {
        FrmGlobalSearch *first = openSearch();
        FrmGlobalSearch *second = openSearch();
        QVERIFY(first);
        QVERIFY(second);
        QVERIFY(first != second);
        QCOMPARE(area()->subWindowList().size(), 2);
        QCOMPARE(second->windowTitle(), QStringLiteral("Global Search"));
        QCOMPARE(kindBox(second)->currentText(), QString());
        QStringList kinds;
        for (int i = 0; i < kindBox(second)->count(); ++i)
            kinds << kindBox(second)->itemText(i);
        QCOMPARE(kinds, (QStringList{QStringLiteral("Item Category"), QStringLiteral("Clients"),
                                     QStringLiteral("Operations Records"), QStringLiteral("Spare Part Category")}));
        QCOMPARE(grid(second)->columnCount(), 0);
        QCOMPARE(hint(second), QString());
        QVERIFY(button(second, QStringLiteral("Command2"))->isHidden());
        QCOMPARE(grid(second)->toolTip(), QStringLiteral("* Double click line to view related record"));
    }

    // Each row pairs a kind with the hint shown on choosing it, and with the headings and widths
    // that a search then gives the grid.
    void kindSetsHintAndSearchSetsColumns_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QStringList>("headings");
        // 0: the grid's default width.
        QTest::addColumn<QList<int>>("twips");
        QTest::newRow("item categories")
            << QStringLiteral("Item Category") << QStringLiteral("Filter By Name")
            << QStringList{QStringLiteral("ID"), QStringLiteral("Item Category"), QStringLiteral("Description"),
                           QStringLiteral("Created On")}
            << QList<int>{500, 2000, 2000, 0};
        QTest::newRow("spare-part categories")
            << QStringLiteral("Spare Part Category") << QStringLiteral("Filter By Name")
            << QStringList{QStringLiteral("ID"), QStringLiteral("Spare Part Category"), QStringLiteral("Description"),
                           QStringLiteral("Created On")}
            << QList<int>{500, 2000, 2000, 0};
        QTest::newRow("clients")
            << QStringLiteral("Clients") << QStringLiteral("Filter By: Client Name, Contact Name, or Reference")
            << QStringList{QStringLiteral("ID"), QStringLiteral("Client Name"), QStringLiteral("Contact Name"),
                           QStringLiteral("Reference"), QStringLiteral("Created On")}
            << QList<int>{500, 2000, 2000, 2000, 0};
        QTest::newRow("operations")
            << QStringLiteral("Operations Records") << QStringLiteral("Filter By: Invoice Reference, or Receipt Reference")
            << QStringList{QStringLiteral("ID"), QStringLiteral("Client Name"), QStringLiteral("Item Category"),
                           QStringLiteral("Item Reference"), QStringLiteral("Invoice Ref."),
                           QStringLiteral("Receipt Ref."), QStringLiteral("Creation Date"), QStringLiteral("Amount")}
            << QList<int>{500, 2000, 1500, 1000, 1000, 1000, 1000, 1000};
    }
    // The search runs with no keywords, and every kind has rows in the fixture, so no message box
    // is expected.
    void kindSetsHintAndSearchSetsColumns()
    {
        QFETCH(QString, kind);
        QFETCH(QString, hint);
        QFETCH(QStringList, headings);
        QFETCH(QList<int>, twips);
        FrmGlobalSearch *screen = openSearch();
        chooseKind(screen, kind);
        QCOMPARE(this->hint(screen), hint);
        // Choosing a kind sets only the hint; the grid stays without columns until Search is
        // clicked.
        QCOMPARE(grid(screen)->columnCount(), 0);

        // No event pass follows the click, so the headings and widths below are set while the
        // click is handled.
        QTest::mouseClick(button(screen, QStringLiteral("Search")), Qt::LeftButton);
        Grid *results = grid(screen);
        QCOMPARE(results->columnCount(), headings.size());
        for (int c = 0; c < headings.size(); ++c) {
            QCOMPARE(results->textMatrix(0, c), headings.at(c));
            // Widths in the data are in twips and turned into pixels for this grid; a 0 stands for
            // the header's default section size.
            const int expected = twips.at(c) ? Grid::twipsToPixels(twips.at(c), results)
                                             : results->horizontalHeader()->defaultSectionSize();
            QCOMPARE(results->columnWidth(c), expected);
        }
        QVERIFY(!button(screen, QStringLiteral("Command2"))->isHidden());
        // The first row is current, so Print works at once.
        QCOMPARE(results->currentRow(), 0);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // The apostrophe rows show that a typed apostrophe is dropped: "O'Brien" finds "OBrien pump",
    // "Bet'a" finds "Beta & Sons", and "o'hara" finds operation 4 ("OHARA-1") regardless of letter
    // case.
    void searchListsMatchingRowsInOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("items, no keywords") << QStringLiteral("Item Category") << QString() << 1
            << QStringList{QStringLiteral("Boiler"), QStringLiteral("OBrien pump"), QStringLiteral("Pump")};
        QTest::newRow("items, any letter case") << QStringLiteral("Item Category") << QStringLiteral("PUMP") << 1
            << QStringList{QStringLiteral("OBrien pump"), QStringLiteral("Pump")};
        QTest::newRow("items, apostrophe typed") << QStringLiteral("Item Category") << QStringLiteral("O'Brien") << 1
            << QStringList{QStringLiteral("OBrien pump")};
        QTest::newRow("spare parts, no keywords") << QStringLiteral("Spare Part Category") << QString() << 1
            << QStringList{QStringLiteral("Filter cartridge"), QStringLiteral("O'Neil seal")};
        QTest::newRow("spare parts, padded keywords") << QStringLiteral("Spare Part Category")
            << QStringLiteral("  filter ") << 1 << QStringList{QStringLiteral("Filter cartridge")};
        // Company names tie here; the column shows the same text whichever comes first.
        QTest::newRow("clients, no keywords") << QStringLiteral("Clients") << QString() << 1
            << QStringList{QStringLiteral("Acme"), QStringLiteral("Acme"), QStringLiteral("Beta & Sons"),
                           QStringLiteral("Zeta Ltd")};
        // Contact names appear in column 2, sorted by company and then contact. "Alice Pumper" and
        // "Bob" both belong to Acme: Alice matches on her contact, Bob on his reference "PUMP-7".
        // "Ann Pumpkin" comes last because Zeta Ltd sorts after Acme; Beta & Sons matches nothing.
        QTest::newRow("clients, name, contact or reference, ties by contact") << QStringLiteral("Clients")
            << QStringLiteral("pump") << 2
            << QStringList{QStringLiteral("Alice Pumper"), QStringLiteral("Bob"), QStringLiteral("Ann Pumpkin")};
        QTest::newRow("clients, apostrophe typed") << QStringLiteral("Clients") << QStringLiteral("Bet'a") << 1
            << QStringList{QStringLiteral("Beta & Sons")};
        QTest::newRow("operations, no keywords, in id order") << QStringLiteral("Operations Records") << QString() << 0
            << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
        // Invoice "INV-100" (operation 1) and receipt "R-100" (operation 2) both contain "100".
        QTest::newRow("operations, invoice or receipt reference") << QStringLiteral("Operations Records")
            << QStringLiteral("100") << 0 << QStringList{QStringLiteral("1"), QStringLiteral("2")};
        QTest::newRow("operations, apostrophe typed") << QStringLiteral("Operations Records")
            << QStringLiteral("o'hara") << 0 << QStringList{QStringLiteral("4")};
    }
    void searchListsMatchingRowsInOrder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keywords);
        QFETCH(int, column);
        QFETCH(QStringList, expected);
        FrmGlobalSearch *screen = openSearch();
        search(screen, kind, keywords);
        QCOMPARE(this->column(grid(screen), column), expected);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // The expected cells show how values are formatted. A date "2025-11-30" shows as "30-11-2025",
    // an amount 1500.5 shows as "1500.50", and NULLs give empty cells. Markup in a description
    // appears in the grid as typed.
    void rowCellsAreFormatted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("cells");
        QTest::newRow("item, trimmed description")
            << QStringLiteral("Item Category") << QStringLiteral("OBrien")
            << QStringLiteral("3|OBrien pump|Tom & Jerry <b>|30-11-2025");
        QTest::newRow("item, nulls") << QStringLiteral("Item Category") << QStringLiteral("boiler")
                                     << QStringLiteral("2|Boiler||");
        QTest::newRow("client, empty reference and date")
            << QStringLiteral("Clients") << QStringLiteral("Alice") << QStringLiteral("3|Acme|Alice Pumper||");
        QTest::newRow("operation")
            << QStringLiteral("Operations Records") << QStringLiteral("INV-100")
            << QStringLiteral("1|Zeta Ltd|Pump|SN 1|INV-100|REC-9|06-05-2026|1500.50");
        QTest::newRow("operation, nulls and padding") << QStringLiteral("Operations Records")
            << QStringLiteral("OHARA") << QStringLiteral("4|Zeta Ltd|OBrien pump||OHARA-1|X||");
    }
    void rowCellsAreFormatted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keywords);
        QFETCH(QString, cells);
        FrmGlobalSearch *screen = openSearch();
        search(screen, kind, keywords);
        // rows() counts the heading row, so 2 means exactly one match.
        QCOMPARE(grid(screen)->rows(), 2);
        QCOMPARE(rowText(grid(screen), 1), cells);
    }

    // After a search, the screen's txtSql field holds the statement it ran. The comparison is
    // exact, so even a change in spacing inside the statement fails it.
    void searchKeepsItsStatementForThePrint_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("statement");
        QTest::newRow("items") << QStringLiteral("Item Category") << QString()
                               << QStringLiteral("select * from item where SpareParts=false order by itemname");
        // Typed words are bound to the statement, never written into it.
        QTest::newRow("spare parts, keywords bound")
            << QStringLiteral("Spare Part Category") << QStringLiteral(" O'Ne ")
            << QStringLiteral("select * from item where SpareParts=true and   itemname like ? escape '\\' order by "
                              "itemname");
        QTest::newRow("clients") << QStringLiteral("Clients") << QString()
                                 << QStringLiteral("select * from Clients order by CompanyName");
        // With keywords, clients bind the same pattern three times (name, contact, reference).
        // Operations bind it twice (receipt, then invoice reference).
        QTest::newRow("clients, keywords")
            << QStringLiteral("Clients") << QStringLiteral("a'b")
            << QStringLiteral("select * from Clients where   CompanyName like ? escape '\\' or ContactName like ? "
                              "escape '\\' or Reference like ? escape '\\'  order by CompanyName, ContactName");
        const QString operations = QStringLiteral(
            "select  (select itemname from item where item.id=InvoiceReceipt.itemid) as ItemName, "
            "(select companyname from Clients where clients.id=InvoiceReceipt.clientid) as companyaname,  * from  "
            "InvoiceReceipt ");
        QTest::newRow("operations") << QStringLiteral("Operations Records") << QString()
                                    << operations + QStringLiteral(" order by InvoiceReceipt.id");
        QTest::newRow("operations, keywords")
            << QStringLiteral("Operations Records") << QStringLiteral("7")
            << operations + QStringLiteral("  where   ReceiptRef like ? escape '\\'    or InvoiveRef like ? "
                                           "escape '\\'  order by InvoiceReceipt.id");
    }
    void searchKeepsItsStatementForThePrint()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keywords);
        QFETCH(QString, statement);
        FrmGlobalSearch *screen = openSearch();
        search(screen, kind, keywords);
        QCOMPARE(storedStatement(screen), statement);
    }

    // What the user types is found as typed: brackets, % and _ are characters like any other.
    void typedCharactersAreMatchedLiterally_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QStringList>("found");  // column 1, or "No data is found" when empty
        // Each searched row has a near-twin added below that differs only where a LIKE pattern
        // character would match loosely: "50% Off" and "500 Off", "A_B Works" and "AxB Works",
        // "Valve [v2]" and "Valve v2", "INV-[7]" and "INV-7". Only the literal match may appear.
        QTest::newRow("bracketed word") << QStringLiteral("Clients") << QStringLiteral("[Bracket]")
                                        << QStringList{QStringLiteral("[Bracket] Co")};
        QTest::newRow("opening bracket alone") << QStringLiteral("Clients") << QStringLiteral("[")
                                               << QStringList{QStringLiteral("[Bracket] Co")};
        QTest::newRow("character list finds nothing") << QStringLiteral("Clients") << QStringLiteral("[BR]acket")
                                                      << QStringList{};
        QTest::newRow("percent sign") << QStringLiteral("Clients") << QStringLiteral("50%")
                                      << QStringList{QStringLiteral("50% Off")};
        QTest::newRow("underscore") << QStringLiteral("Clients") << QStringLiteral("a_b")
                                    << QStringList{QStringLiteral("A_B Works")};
        QTest::newRow("backslash") << QStringLiteral("Clients") << QStringLiteral("\\x")
                                   << QStringList{QStringLiteral("Back\\x")};
        QTest::newRow("item category") << QStringLiteral("Item Category") << QStringLiteral("[v2]")
                                       << QStringList{QStringLiteral("Valve [v2]")};
        // Operations list the client name in column 1. Both added operations use client 1 (Zeta
        // Ltd), and only "INV-[7]" contains "[7]".
        QTest::newRow("operation reference") << QStringLiteral("Operations Records") << QStringLiteral("[7]")
                                             << QStringList{QStringLiteral("Zeta Ltd")};
    }
    void typedCharactersAreMatchedLiterally()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keywords);
        QFETCH(QStringList, found);
        // The extra rows are added before the window opens, on top of the fixture, and only for
        // this test.
        m_db->addClient(QStringLiteral("[Bracket] Co"));
        m_db->addClient(QStringLiteral("B Bracket"));
        m_db->addClient(QStringLiteral("50% Off"));
        m_db->addClient(QStringLiteral("500 Off"));
        m_db->addClient(QStringLiteral("A_B Works"));
        m_db->addClient(QStringLiteral("AxB Works"));
        m_db->addClient(QStringLiteral("Back\\x"));
        m_db->addItem(QStringLiteral("Valve [v2]"));
        m_db->addItem(QStringLiteral("Valve v2"));
        // Client 1 and item 1 are the fixture's Zeta Ltd and Pump.
        m_db->addOperation(1, 1, 0, QStringLiteral("INV-[7]"), QStringLiteral("R"));
        m_db->addOperation(1, 1, 0, QStringLiteral("INV-7"), QStringLiteral("R"));
        FrmGlobalSearch *screen = openSearch();
        search(screen, kind, keywords);
        QCOMPARE(column(grid(screen), 1), found);
        // An empty result shows exactly one "No data is found" box; a found row shows none.
        QCOMPARE(m_fakes->messages.texts(),
                 found.isEmpty() ? QStringList{QStringLiteral("No data is found")} : QStringList());
    }

    // The printed page holds one white row per record listed, so a count of 1 means only
    // "[Bracket] Co" was found at print time, not "B Bracket".
    void printOfABracketSearchListsWhatWasFound()
    {
        m_db->addClient(QStringLiteral("[Bracket] Co"));
        m_db->addClient(QStringLiteral("B Bracket"));
        FrmGlobalSearch *screen = openSearch();
        search(screen, QStringLiteral("Clients"), QStringLiteral("[Bracket]"));
        QTest::mouseClick(button(screen, QStringLiteral("Command2")), Qt::LeftButton);
        const QByteArray page = writtenReportPage(*m_fakes);
        QCOMPARE(page.count("<Tr bgcolor=ffffff>"), 1);
        QVERIFY(page.contains("<b>[Bracket] Co</b>"));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // The table is dropped after the window opens, so only the search itself meets the missing
    // table.
    void failedSearchShowsOneBoxSayingWhatWentWrong()
    {
        FrmGlobalSearch *screen = openSearch();
        m_db->exec(QStringLiteral("DROP TABLE Clients"));
        search(screen, QStringLiteral("Clients"), QStringLiteral("Acme"));
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        const QString text = m_fakes->messages.last().text;
        // The message text starts with a fixed sentence, then a carriage return and an apostrophe,
        // and it carries SQLite's own error text.
        QVERIFY2(text.startsWith(QStringLiteral("Cannot continue this operation at this time,\r'")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("no such table: Clients")), qPrintable(text));
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
    }

    void nothingFoundLeavesHeadingsAndAPrintThatDoesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keywords");
        QTest::newRow("items") << QStringLiteral("Item Category") << QStringLiteral("zzz");
        // The stored name keeps its apostrophe; the typed one loses it.
        QTest::newRow("spare parts, apostrophe in the stored name")
            << QStringLiteral("Spare Part Category") << QStringLiteral("O'Neil");
        QTest::newRow("clients") << QStringLiteral("Clients") << QStringLiteral("zzz");
        // "Zeta" appears only as a client name, and operations are searched by invoice and receipt
        // reference only, so nothing is found.
        QTest::newRow("operations, client names are not searched")
            << QStringLiteral("Operations Records") << QStringLiteral("Zeta");
    }
    // Nothing found shows one plain OK box, while the headings stay in the grid with no result
    // rows. Print stays visible, but clicking it writes no page, opens nothing on the desktop and
    // adds no second box.
    void nothingFoundLeavesHeadingsAndAPrintThatDoesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keywords);
        FrmGlobalSearch *screen = openSearch();
        search(screen, kind, keywords);
        QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("No data is found")});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        QVERIFY(grid(screen)->columnCount() > 0);
        QCOMPARE(grid(screen)->rows(), 1);
        QPushButton *print = button(screen, QStringLiteral("Command2"));
        QVERIFY(!print->isHidden());

        QTest::mouseClick(print, Qt::LeftButton);
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(m_fakes->desktop.opened.isEmpty());
        QCOMPARE(m_fakes->messages.shown.size(), 1);
    }

    void choosingAnotherKindEmptiesTheSearch()
    {
        FrmGlobalSearch *screen = openSearch();
        search(screen, QStringLiteral("Clients"), QStringLiteral("Acme"));
        // "Acme" matches two clients, plus the heading row, giving 3.
        QCOMPARE(grid(screen)->rows(), 3);

        // Changing the kind clears columns, rows and keywords, hides print and shows the new
        // kind's hint.
        chooseKind(screen, QStringLiteral("Operations Records"));
        QCOMPARE(grid(screen)->columnCount(), 0);
        QCOMPARE(grid(screen)->rowCount(), 0);
        QCOMPARE(keywordsBox(screen)->text(), QString());
        QVERIFY(button(screen, QStringLiteral("Command2"))->isHidden());
        QCOMPARE(hint(screen), QStringLiteral("Filter By: Invoice Reference, or Receipt Reference"));

        // Back to the first kind: it too starts empty.
        chooseKind(screen, QStringLiteral("Clients"));
        QCOMPARE(grid(screen)->columnCount(), 0);
        QCOMPARE(hint(screen), QStringLiteral("Filter By: Client Name, Contact Name, or Reference"));
    }

    // Each row names a stored page that the written report must equal byte for byte. The clients
    // row searches "pump", which includes Alice Pumper with her empty reference.
    void printWritesTheListOfTheKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("goldenFile");
        QTest::newRow("item categories") << QStringLiteral("Item Category") << QString()
                                         << QStringLiteral("search-items.htm");
        QTest::newRow("spare-part categories") << QStringLiteral("Spare Part Category") << QString()
                                               << QStringLiteral("search-spareparts.htm");
        QTest::newRow("clients, one with an empty reference") << QStringLiteral("Clients") << QStringLiteral("pump")
                                                              << QStringLiteral("search-clients.htm");
        QTest::newRow("operations") << QStringLiteral("Operations Records") << QString()
                                    << QStringLiteral("search-operations.htm");
    }
    void printWritesTheListOfTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keywords);
        QFETCH(QString, goldenFile);
        FrmGlobalSearch *screen = openSearch();
        search(screen, kind, keywords);
        QTest::mouseClick(button(screen, QStringLiteral("Command2")), Qt::LeftButton);
        QVERIFY(m_fakes->messages.shown.isEmpty());
        const QByteArray expected = goldenReportPage(goldenFile, *m_fakes);
        // This guards against comparing two empty pages.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(writtenReportPage(*m_fakes), expected);
        // The print opens exactly one file on the desktop: the report page just written.
        QCOMPARE(m_fakes->desktop.opened, QList<QUrl>{QUrl::fromLocalFile(reportPath())});
    }

    // "INV" matches only operation 1, so the grid has one result row. The rows are then deleted
    // behind the screen's back, and the print writes no page, opens nothing and shows no box. The
    // print works from the database at the time of printing, not from the grid's cells.
    void printOfRowsGoneSinceTheSearchWritesNoPage()
    {
        FrmGlobalSearch *screen = openSearch();
        search(screen, QStringLiteral("Operations Records"), QStringLiteral("INV"));
        QCOMPARE(grid(screen)->rows(), 2);
        m_db->exec(QStringLiteral("DELETE FROM InvoiceReceipt"));
        QTest::mouseClick(button(screen, QStringLiteral("Command2")), Qt::LeftButton);
        QVERIFY(!QFile::exists(reportPath()));
        QVERIFY(m_fakes->desktop.opened.isEmpty());
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // keyField is the object name of the line edit on the opened screen that must show the row's
    // name.
    void doubleClickOpensTheRowOnItsScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("shown");
        QTest::newRow("item category") << QStringLiteral("Item Category") << QStringLiteral("boiler")
                                       << QStringLiteral("TXTItemName") << QStringLiteral("Boiler");
        QTest::newRow("spare-part category") << QStringLiteral("Spare Part Category") << QStringLiteral("filter")
                                             << QStringLiteral("TXTItemName") << QStringLiteral("Filter cartridge");
        QTest::newRow("client") << QStringLiteral("Clients") << QStringLiteral("Carl")
                                << QStringLiteral("TxtCompanyName") << QStringLiteral("Beta & Sons");
    }
    void doubleClickOpensTheRowOnItsScreen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keywords);
        QFETCH(QString, keyField);
        QFETCH(QString, shown);
        FrmGlobalSearch *screen = openSearch();
        search(screen, kind, keywords);

        // The heading row opens nothing.
        QTest::mouseDClick(grid(screen)->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        settle();
        // The double click on the header opened nothing; the search is still the only window.
        QCOMPARE(area()->subWindowList().size(), 1);

        doubleClickRow(grid(screen), 1);
        QCOMPARE(area()->subWindowList().size(), 2);
        // The double click brings the opened screen to the front, so the active sub-window holds
        // it.
        auto *target = qobject_cast<ChildWindow *>(area()->activeSubWindow()->widget());
        QVERIFY(target && target != screen);
        QVERIFY(!target->sharedKind().isEmpty());
        QCOMPARE(target->findChild<QLineEdit *>(keyField)->text(), shown);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // With no keywords, clients sort Acme, Acme, Beta & Sons, Zeta Ltd, so grid rows 3 and 4 are
    // Beta & Sons and Zeta Ltd.
    void clientWindowIsSharedAcrossDoubleClicks()
    {
        FrmGlobalSearch *screen = openSearch();
        search(screen, QStringLiteral("Clients"), QString());
        Grid *results = grid(screen);
        const QString firstName = results->textMatrix(3, 1);
        const QString secondName = results->textMatrix(4, 1);

        doubleClickRow(results, 3);
        // QPointer becomes null once the window is deleted, which the check after closing relies
        // on.
        QPointer<ChildWindow> clients = qobject_cast<ChildWindow *>(area()->activeSubWindow()->widget());
        QVERIFY(clients);
        QCOMPARE(clients->findChild<QLineEdit *>(QStringLiteral("TxtCompanyName"))->text(), firstName);

        // Back to the search, another row: the same window comes to the front on it.
        area()->setActiveSubWindow(screen->subWindow());
        // Bringing the search to the front runs its search again. Since nothing changed in
        // between, rows 3 and 4 still hold the same clients.
        doubleClickRow(results, 4);
        QCOMPARE(area()->subWindowList().size(), 2);
        QCOMPARE(area()->activeSubWindow(), clients->subWindow());
        QCOMPARE(clients->findChild<QLineEdit *>(QStringLiteral("TxtCompanyName"))->text(), secondName);

        // Closed, it is made anew by the next double click.
        clients->closeWindow();
        settle();
        // processEvents does not run deferred deletes, so they are flushed here before the
        // QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(clients.isNull());
        area()->setActiveSubWindow(screen->subWindow());
        doubleClickRow(results, 3);
        QCOMPARE(area()->subWindowList().size(), 2);
        auto *again = qobject_cast<ChildWindow *>(area()->activeSubWindow()->widget());
        QVERIFY(again && again != screen);
        QCOMPARE(again->findChild<QLineEdit *>(QStringLiteral("TxtCompanyName"))->text(), firstName);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // The factory replaces the operation screen with a probe and counts how often it is called. A
    // count of 1 after two double clicks means the second double click reused the first window.
    void operationIsHandedToTheSharedOperationWindow()
    {
        int made = 0;
        m_window->registerScreen(ScreenKinds::Operation, [&made] {
            ++made;
            return new OperationProbe;
        });
        FrmGlobalSearch *screen = openSearch();
        search(screen, QStringLiteral("Operations Records"), QString());
        // Operations are listed in id order here, so grid row 3 is operation 3 and row 2 is
        // operation 2, which the handed ids confirm.
        doubleClickRow(grid(screen), 3);
        auto *probe = qobject_cast<OperationProbe *>(area()->activeSubWindow()->widget());
        QVERIFY(probe);
        area()->setActiveSubWindow(screen->subWindow());
        doubleClickRow(grid(screen), 2);
        QCOMPARE(made, 1);
        QCOMPARE(area()->activeSubWindow(), probe->subWindow());
        QCOMPARE(probe->handed.size(), 2);
        QCOMPARE(probe->handed.at(0).id, 3);
        QCOMPARE(probe->handed.at(1).id, 2);
    }

    // The real operation screen, as a person meets it: found again on each double
    // click, closed by its own Exit, made anew by the next double click.
    void operationWindowIsSharedAcrossDoubleClicks()
    {
        FrmGlobalSearch *screen = openSearch();
        search(screen, QStringLiteral("Operations Records"), QString());
        Grid *results = grid(screen);
        // Reads the invoice reference shown on the operation screen.
        const auto invoiceShown = [](QWidget *operation) {
            return operation->findChild<QLineEdit *>(QStringLiteral("TXTInvoiveRef"))->text();
        };

        doubleClickRow(results, 3);
        QPointer<ChildWindow> operation = qobject_cast<ChildWindow *>(area()->activeSubWindow()->widget());
        QVERIFY(operation && operation != screen);
        QCOMPARE(operation->windowTitle(), QStringLiteral("Operation Creation"));
        // Row 3 is operation 3, whose invoice is "B-1". Row 2 below is "A-7", and row 1 is
        // "INV-100".
        QCOMPARE(invoiceShown(operation), QStringLiteral("B-1"));

        area()->setActiveSubWindow(screen->subWindow());
        doubleClickRow(results, 2);
        QCOMPARE(area()->subWindowList().size(), 2);
        QCOMPARE(area()->activeSubWindow(), operation->subWindow());
        QCOMPARE(invoiceShown(operation), QStringLiteral("A-7"));

        // The screen's own Exit button closes it. The deferred delete is flushed so the QPointer
        // reads null afterwards.
        QTest::mouseClick(operation->findChild<QPushButton *>(QStringLiteral("Exitbtn")), Qt::LeftButton);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(operation.isNull());
        QCOMPARE(area()->subWindowList().size(), 1);

        area()->setActiveSubWindow(screen->subWindow());
        doubleClickRow(results, 1);
        QCOMPARE(area()->subWindowList().size(), 2);
        auto *again = qobject_cast<ChildWindow *>(area()->activeSubWindow()->widget());
        QVERIFY(again && again != screen);
        QCOMPARE(invoiceShown(again), QStringLiteral("INV-100"));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // "Acme North" is added after the search. The grid keeps its 3 rows while another window is in
    // front and picks up the new client only when the search becomes active again.
    void searchRunsAgainWhenTheWindowIsActiveAgain()
    {
        FrmGlobalSearch *screen = openSearch();
        search(screen, QStringLiteral("Clients"), QStringLiteral("Acme"));
        QCOMPARE(grid(screen)->rows(), 3);
        m_db->addClient(QStringLiteral("Acme North"));

        // Another window in front and back again: the list follows the data.
        FrmGlobalSearch *other = openSearch();
        QCOMPARE(area()->activeSubWindow(), other->subWindow());
        QCOMPARE(grid(screen)->rows(), 3);
        area()->setActiveSubWindow(screen->subWindow());
        // The sort is by company, then contact, so the two "Acme" rows come before "Acme North".
        // The typed keywords are kept for the re-run.
        QCOMPARE(column(grid(screen), 1),
                 (QStringList{QStringLiteral("Acme"), QStringLiteral("Acme"), QStringLiteral("Acme North")}));
        QCOMPARE(keywordsBox(screen)->text(), QStringLiteral("Acme"));

        // A window with no kind chosen stays empty.
        area()->setActiveSubWindow(other->subWindow());
        QCOMPARE(grid(other)->columnCount(), 0);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // Operations "BULK-1" ... "BULK-<count>" after the fixture's four, more than a
    // screenful.
    void addManyOperations(int count) const
    {
        // The recursive query counts i from 1 to count and inserts one operation per i for client
        // 1 and item 1, with invoice "BULK-i", receipt "R", amount i and no date. With the
        // fixture's four operations first, "BULK-400" gets id 404.
        m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO InvoiceReceipt (ClientID, ItemID, InvoiveRef, ReceiptRef, Amount) "
                                  "SELECT 1, 1, 'BULK-' || i, 'R', i FROM n")
                       .arg(count));
    }
    // Unlike search(), no event pass follows the click, so the screen can still be seen mid-fill.
    static void clickSearch(QWidget *screen)
    {
        QTest::mouseClick(button(screen, QStringLiteral("Search")), Qt::LeftButton);
    }
    // Rows after the first batch arrive through the event loop, so the loop is spun until the
    // screen reports that filling is over.
    static void fillRest(FrmGlobalSearch *screen)
    {
        while (screen->isFilling())
            QCoreApplication::processEvents();
    }

    // Right after the click, only part of the 404 rows is in the grid: at least 100, but not all.
    // The first row is already current and print is already visible.
    void longListShowsItsFirstRowsAtOnceAndTheRestAfter()
    {
        addManyOperations(400);
        FrmGlobalSearch *screen = openSearch();
        chooseKind(screen, QStringLiteral("Operations Records"));
        clickSearch(screen);
        Grid *results = grid(screen);
        QVERIFY(screen->isFilling());
        const int first = results->rowCount();
        QVERIFY(first >= 100 && first < 404);
        QCOMPARE(results->currentRow(), 0);
        QVERIFY(!button(screen, QStringLiteral("Command2"))->isHidden());

        fillRest(screen);
        QStringList ids;
        for (int id = 1; id <= 404; ++id)
            ids << QString::number(id);
        QCOMPARE(column(results, 0), ids);
        // Row 404 traced: id 404, client 1 Zeta Ltd, item 1 Pump, empty item reference, invoice
        // "BULK-400", receipt "R", no date, amount 400 shown as "400.00".
        QCOMPARE(rowText(results, 404), QStringLiteral("404|Zeta Ltd|Pump||BULK-400|R||400.00"));
        QVERIFY(m_fakes->messages.shown.isEmpty());

        // A row that arrived last opens like any other.
        int made = 0;
        m_window->registerScreen(ScreenKinds::Operation, [&made] {
            ++made;
            return new OperationProbe;
        });
        // Row 404 lies below the visible area, so the grid is scrolled to bring it into view
        // before doubleClickRow takes its rect.
        results->scrollToBottom();
        doubleClickRow(results, 404);
        auto *probe = qobject_cast<OperationProbe *>(area()->activeSubWindow()->widget());
        QVERIFY(probe);
        QCOMPARE(probe->handed.size(), 1);
        QCOMPARE(probe->handed.at(0).id, 404);
    }

    // Printing mid-fill still lists all 404 operations, counted by their white row tags, even
    // though the grid does not yet hold them all.
    void printWhileFillingListsEveryRow()
    {
        addManyOperations(400);
        FrmGlobalSearch *screen = openSearch();
        chooseKind(screen, QStringLiteral("Operations Records"));
        clickSearch(screen);
        QVERIFY(screen->isFilling());
        QTest::mouseClick(button(screen, QStringLiteral("Command2")), Qt::LeftButton);
        const QByteArray page = writtenReportPage(*m_fakes);
        QCOMPARE(page.count("<Tr bgcolor=ffffff>"), 404);
        QVERIFY(page.contains("<Td valign=top>BULK-400</td>"));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void anotherKindOrClosingWhileFillingStopsTheRows_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("another kind chosen") << false;
        QTest::newRow("window closed") << true;
    }
    // Closing with Command1, or choosing another kind, must stop the fill. The later event passes
    // give any queued batch a chance to run; after a kind change the grid must still be empty, and
    // in neither case may a box appear.
    void anotherKindOrClosingWhileFillingStopsTheRows()
    {
        QFETCH(bool, close);
        addManyOperations(400);
        QPointer<FrmGlobalSearch> screen = openSearch();
        chooseKind(screen, QStringLiteral("Operations Records"));
        clickSearch(screen);
        QVERIFY(screen->isFilling());
        if (close) {
            QTest::mouseClick(button(screen, QStringLiteral("Command1")), Qt::LeftButton);
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(screen.isNull());
        } else {
            chooseKind(screen, QStringLiteral("Clients"));
            // The fill stops as soon as the other kind is chosen, before any further event pass.
            QVERIFY(!screen->isFilling());
        }
        for (int i = 0; i < 5; ++i)
            settle();
        if (!close) {
            QCOMPARE(grid(screen)->rowCount(), 0);
            QCOMPARE(grid(screen)->columnCount(), 0);
        }
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // Command1 closes the search. Once the deferred delete is flushed, the area has no sub-windows
    // left.
    void exitClosesTheWindow()
    {
        FrmGlobalSearch *screen = openSearch();
        QTest::mouseClick(button(screen, QStringLiteral("Command1")), Qt::LeftButton);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(area()->subWindowList().isEmpty());
    }
};

// QTEST_MAIN creates the application and runs every private slot. The moc file is included because
// this .cpp declares Q_OBJECT classes.
QTEST_MAIN(TestGlobalSearch)
#include "tst_globalsearch.moc"
