/*
 * Exercises Grid the way the screens address it. setColumns lays down heading texts, twip widths
 * and hidden columns. addRow and setTextMatrix fill cells, and textMatrix reads them back with row
 * 0 as the heading. commitPendingEdit takes the text from an open cell editor. Each slot builds
 * its own Grid, so nothing carries from one test to the next, and each _data slot feeds its test
 * once per newRow through QFETCH.
 */
#include "core/grid.h"

#include <QLineEdit>
#include <QtTest>

// The grid the screens share: row 0 is the heading row, data rows count from 1.
class TestGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columns_data();
    void columns();
    void rowsCountTheHeadingRow();
    void cellsOutsideTheGridReadEmpty();
    void readOnlyRowsRefuseEditing_data();
    void readOnlyRowsRefuseEditing();
    void pendingEdit_data();
    void pendingEdit();
};

namespace {

using Columns = QList<Grid::ColumnSpec>;

// Headings of the columns the user sees, joined by "|".
QString visibleHeadings(const Grid &grid)
{
    // Hidden columns are skipped, so {hidden id, Code, Name} gives "Code|Name" and the id heading
    // never appears.
    QStringList headings;
    for (int c = 0; c < grid.columnCount(); ++c)
        if (!grid.isColumnHidden(c))
            headings << grid.textMatrix(0, c);
    return headings.join(u'|');
}

} // namespace

void TestGrid::columns_data()
{
    QTest::addColumn<Columns>("specs");
    QTest::addColumn<QString>("visible");

    QTest::newRow("none") << Columns{} << QString();
    // Each spec is a heading, a width in twips and whether the column is hidden, the fields
    // columns() reads back as heading, widthTwips and hidden.
    QTest::newRow("all shown") << Columns{{QStringLiteral("Code"), 1000, false},
                                          {QStringLiteral("Name"), 2880, false}}
                               << QStringLiteral("Code|Name");
    QTest::newRow("hidden id first") << Columns{{QStringLiteral("id"), 0, true},
                                                {QStringLiteral("Code"), 1440, false},
                                                {QStringLiteral("Name"), 2880, false}}
                                     << QStringLiteral("Code|Name");
    QTest::newRow("hidden last") << Columns{{QStringLiteral("Code"), 1440, false},
                                            {QStringLiteral("irid"), 500, true}}
                                 << QStringLiteral("Code");
}

void TestGrid::columns()
{
    QFETCH(Columns, specs);
    QFETCH(QString, visible);

    Grid grid;
    // An old column and a data row are set first, so the second setColumns has to drop both the
    // old heading and the stale row.
    grid.setColumns({{QStringLiteral("old"), 1000, true}});
    grid.addRow({QStringLiteral("stale")});
    grid.setColumns(specs);

    QCOMPARE(grid.columnCount(), specs.size());
    QCOMPARE(grid.rows(), 1);  // a new set of columns starts with the heading row alone
    QCOMPARE(visibleHeadings(grid), visible);
    for (int c = 0; c < specs.size(); ++c) {
        QCOMPARE(grid.textMatrix(0, c), specs.at(c).heading);
        // Widths are checked on shown columns only. They are compared with the same twipsToPixels
        // conversion done for this grid, so the check holds whatever factor that conversion uses.
        if (!specs.at(c).hidden)
            QCOMPARE(grid.columnWidth(c), Grid::twipsToPixels(specs.at(c).widthTwips, &grid));
    }
}

void TestGrid::rowsCountTheHeadingRow()
{
    Grid grid;
    grid.setColumns({{QStringLiteral("id"), 0, true}, {QStringLiteral("Name"), 2000, false}});
    // addRow returns the new row's number, counted from 1 because row 0 is the heading, so after
    // two data rows rows() is 3.
    QCOMPARE(grid.addRow({QStringLiteral("7"), QStringLiteral("Pump")}), 1);
    QCOMPARE(grid.addRow({QStringLiteral("9")}), 2);  // a short row leaves the rest empty
    QCOMPARE(grid.rows(), 3);
    QCOMPARE(grid.textMatrix(1, 1), QStringLiteral("Pump"));
    QCOMPARE(grid.textMatrix(2, 0), QStringLiteral("9"));
    QCOMPARE(grid.textMatrix(2, 1), QString());

    grid.setTextMatrix(2, 1, QStringLiteral("Valve"));
    QCOMPARE(grid.textMatrix(2, 1), QStringLiteral("Valve"));
    grid.setTextMatrix(0, 1, QStringLiteral("Item"));
    QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("Item"));

    // clearRows removes the data rows and keeps the heading row, even a heading rewritten through
    // setTextMatrix.
    grid.clearRows();
    QCOMPARE(grid.rows(), 1);
    QCOMPARE(grid.textMatrix(0, 1), QStringLiteral("Item"));
}

void TestGrid::cellsOutsideTheGridReadEmpty()
{
    Grid grid;
    grid.setColumns({{QStringLiteral("Name"), 2000, false}});
    grid.addRow({QStringLiteral("Pump")});
    // With one column and one data row, (2,0) lies past the last row, and (1,3) and (0,3) lie past
    // the last column; each reads as an empty string instead of failing.
    QCOMPARE(grid.textMatrix(2, 0), QString());
    QCOMPARE(grid.textMatrix(1, 3), QString());
    QCOMPARE(grid.textMatrix(0, 3), QString());
}

void TestGrid::readOnlyRowsRefuseEditing_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("editable");

    QTest::newRow("read-only") << true << false;
    QTest::newRow("editable") << false << true;
}

void TestGrid::readOnlyRowsRefuseEditing()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, editable);

    Grid grid;
    grid.setColumns({{QStringLiteral("Remark"), 2000, false}});
    grid.setReadOnly(readOnly);
    grid.addRow({QStringLiteral("first call")});
    // item() uses the model's own rows, which leave out the heading, so item(0, 0) is the cell
    // textMatrix calls row 1.
    QCOMPARE(bool(grid.item(0, 0)->flags() & Qt::ItemIsEditable), editable);
}

void TestGrid::pendingEdit_data()
{
    QTest::addColumn<bool>("openEditor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // An open editor's text is taken even when it was emptied; with no editor open, the cell keeps
    // the text addRow gave it.
    QTest::newRow("open editor taken") << true << QStringLiteral("called back") << QStringLiteral("called back");
    QTest::newRow("emptied editor taken") << true << QString() << QString();
    QTest::newRow("no editor open") << false << QStringLiteral("ignored") << QStringLiteral("first call");
}

void TestGrid::pendingEdit()
{
    QFETCH(bool, openEditor);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    Grid grid;
    grid.setColumns({{QStringLiteral("Remark"), 2000, false}});
    grid.setReadOnly(false);
    grid.addRow({QStringLiteral("first call")});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentCell(0, 0);
    if (openEditor) {
        // editItem opens the cell's editor, which is then found as the index widget of the current
        // cell; it has to be a QLineEdit for the test to type into it.
        grid.editItem(grid.item(0, 0));
        auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
        QVERIFY(editor);
        editor->setText(typed);
    }

    // commitPendingEdit has to write the editor's text into the cell and also close the editor,
    // which the last check sees as no index widget left on the current cell.
    grid.commitPendingEdit();

    QCOMPARE(grid.textMatrix(1, 0), expected);
    QVERIFY(!grid.indexWidget(grid.currentIndex()));
}

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
