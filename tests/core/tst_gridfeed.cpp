// A grid filled from a statement read on a thread of its own: what arrives later,
// what a failure leaves, and sorting held back until every row is in.
#include "core/dberror.h"
#include "core/grid.h"
#include "core/gridfeed.h"
#include "core/readonlyrowstream.h"
#include "support/databasetest.h"

#include <QSignalSpy>
#include <QtTest>

class TestGridFeed : public DatabaseTest {
    Q_OBJECT

private:
    // There are more rows than one start shows at once: the checks expect at least 100 but fewer
    // than all 300. Some rows are therefore left for the feed to add later.
    static constexpr int kClients = 300;

    // Clients named "Client 300" down to "Client 001", in id order.
    void addClients() const
    {
        // The recursive count runs i from 1 to kClients, and the name numbers count back as
        // kClients + 1 - i, padded to three digits, so id 1 gets Client 300 and id 300 gets Client
        // 001.
        m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO Clients (CompanyName) SELECT printf('Client %03d', %1 + 1 - i) FROM n")
                       .arg(kClients));
    }
    QString path() const { return m_db->path(); }
    static QString clients() { return QStringLiteral("select id, CompanyName from Clients order by id"); }
    // Finds the two columns by name once per statement, matching the name without letter case, as
    // "companyname" shows. It then returns a function that turns each row into the grid's cells by
    // position.
    static RowCells idAndName(const ReadOnlyRowStream &rows)
    {
        const int id = rows.column(QStringLiteral("id"));
        const int name = rows.column(QStringLiteral("companyname"));
        return [id, name](const ReadOnlyRowStream &row) {
            return QStringList{row.value(id).toString(), row.value(name).toString()};
        };
    }
    static QStringList column(const Grid &grid, int column)
    {
        QStringList texts;
        for (int row = 1; row < grid.rows(); ++row)
            texts << grid.textMatrix(row, column);
        return texts;
    }
    // Runs the event loop until the feed reports it is done; the remaining rows reach the grid
    // only while events are processed here.
    static void fillRest(const GridFeed &feed)
    {
        while (feed.isFilling())
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        openDatabase();
        addClients();
    }
    void cleanup() { closeDatabase(); }

    void restArrivesInOrderWhileIdle()
    {
        Grid grid;
        grid.setColumns({{QStringLiteral("ID")}, {QStringLiteral("Name")}});
        auto *feed = new GridFeed(&grid);
        QSignalSpy finished(feed, &GridFeed::finished);
        // start shows a first screenful and returns how many rows that was. The rest are still to
        // come, so the feed is still filling.
        const int shown = feed->start(path(), clients(), idAndName);
        QVERIFY(shown >= 100 && shown < kClients);
        // rowCount counts data rows only, while rows() adds the heading row.
        QCOMPARE(grid.rowCount(), shown);
        QVERIFY(feed->isFilling());

        fillRest(*feed);
        QCOMPARE(finished.size(), 1);
        QStringList ids;
        for (int id = 1; id <= kClients; ++id)
            ids << QString::number(id);
        QCOMPARE(column(grid, 0), ids);
        QCOMPARE(grid.textMatrix(kClients, 1), QStringLiteral("Client 001"));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void failureMidwayIsReportedOnceAndKeepsTheRowsShown()
    {
        Grid grid;
        grid.setColumns({{QStringLiteral("ID")}, {QStringLiteral("Name")}});
        auto *feed = new GridFeed(&grid);
        const int shown = feed->start(path(), clients(), [](const ReadOnlyRowStream &rows) -> RowCells {
            const RowCells cells = idAndName(rows);
            return [cells](const ReadOnlyRowStream &row) {
                // Row 150 throws, but the first screenful ends before it, since fewer than 150
                // rows are shown. The failure therefore comes during the later fill and has to be
                // shown once as a message rather than thrown.
                if (row.value(0).toInt() == 150)
                    throw DbError(DbError::BadValue, QStringLiteral("row 150 is unreadable"));
                return cells(row);
            };
        });
        QVERIFY(shown >= 100 && shown < 150);
        QVERIFY(m_fakes->messages.shown.isEmpty());
        fillRest(*feed);
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QVERIFY(m_fakes->messages.texts().constFirst().contains(QStringLiteral("row 150 is unreadable")));
        // Rows 1 to 149 stay shown; the failing row and every row after it are never added.
        QCOMPARE(grid.rowCount(), 149);
        QCOMPARE(grid.textMatrix(149, 0), QStringLiteral("149"));
    }

    void failureBeforeTheFirstScreenfulIsThrown()
    {
        Grid grid;
        grid.setColumns({{QStringLiteral("ID")}, {QStringLiteral("Name")}});
        auto *feed = new GridFeed(&grid);
        // The statement has no CompanyName column, so the failure comes within the first
        // screenful. start throws the DbError itself, leaves nothing to fill later and shows no
        // message.
        QVERIFY_THROWS_EXCEPTION(DbError, feed->start(path(), QStringLiteral("select id, Nothing from Clients"),
                                                      idAndName));
        QVERIFY(!feed->isFilling());
        QCOMPARE(grid.rowCount(), 0);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void sortingWaitsForEveryRow()
    {
        Grid grid;
        grid.setColumns({{QStringLiteral("ID")}, {QStringLiteral("Name")}});
        grid.setSortingEnabled(true);
        grid.sortByColumn(1, Qt::AscendingOrder);
        auto *feed = new GridFeed(&grid);
        feed->start(path(), clients(), idAndName);
        // start turns sorting off so rows arrive in id order, with Client 300 first. Once every
        // row is in, sorting is turned back on and sorts by name, bringing Client 001 to the top.
        QVERIFY(!grid.isSortingEnabled());
        QCOMPARE(grid.textMatrix(1, 1), QStringLiteral("Client 300"));

        fillRest(*feed);
        QVERIFY(grid.isSortingEnabled());
        QCOMPARE(grid.rowCount(), kClients);
        QCOMPARE(grid.textMatrix(1, 1), QStringLiteral("Client 001"));
        QCOMPARE(grid.textMatrix(kClients, 1), QStringLiteral("Client 300"));
    }

    void newStartDropsTheRowsStillToCome()
    {
        Grid grid;
        grid.setColumns({{QStringLiteral("ID")}, {QStringLiteral("Name")}});
        auto *feed = new GridFeed(&grid);
        feed->start(path(), clients(), idAndName);
        QVERIFY(feed->isFilling());

        // A second start while the first is still filling drops the rows the first had left. The
        // three-row statement fits in one screenful, so start returns 3 and is done at once.
        QCOMPARE(feed->start(path(), QStringLiteral("select id, CompanyName from Clients where id <= 3 order by id"),
                             idAndName),
                 3);
        QVERIFY(!feed->isFilling());
        // Events are processed once more, so any row left over from the first start would show up
        // in the check below.
        QCoreApplication::processEvents();
        QCOMPARE(column(grid, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    }
};

QTEST_MAIN(TestGridFeed)
#include "tst_gridfeed.moc"
