// A grid filled from a statement in slices: what arrives later, what a failure
// midway leaves, and sorting held back until every row is in.
#include "core/dberror.h"
#include "core/grid.h"
#include "core/gridfeed.h"
#include "core/rowstream.h"
#include "support/databasetest.h"

#include <QSignalSpy>
#include <QtTest>

class TestGridFeed : public DatabaseTest {
    Q_OBJECT

private:
    static constexpr int kClients = 300;

    // Clients named "Client 300" down to "Client 001", in id order.
    void addClients() const
    {
        m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO Clients (CompanyName) SELECT printf('Client %03d', %1 + 1 - i) FROM n")
                       .arg(kClients));
    }
    std::unique_ptr<RowStream> clients() const
    {
        return std::make_unique<RowStream>(m_db->path(), QStringLiteral("select id, CompanyName from Clients order by id"));
    }
    static RowCells idAndName(const RowStream &rows)
    {
        const int id = rows.column(QStringLiteral("id"));
        const int name = rows.column(QStringLiteral("companyname"));
        return [id, name](const RowStream &row) {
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
        std::unique_ptr<RowStream> rows = clients();
        RowCells cells = idAndName(*rows);
        const int shown = feed->start(std::move(rows), std::move(cells));
        QVERIFY(shown >= 100 && shown < kClients);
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
        std::unique_ptr<RowStream> rows = clients();
        const RowCells cells = idAndName(*rows);
        const int shown = feed->start(std::move(rows), [cells](const RowStream &row) {
            if (row.value(0).toInt() == 150)
                throw DbError(DbError::BadValue, QStringLiteral("row 150 is unreadable"));
            return cells(row);
        });
        QVERIFY(shown < 150);
        fillRest(*feed);
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QVERIFY(m_fakes->messages.texts().constFirst().contains(QStringLiteral("row 150 is unreadable")));
        QVERIFY(grid.rowCount() >= shown && grid.rowCount() < 150);
        QCOMPARE(grid.textMatrix(grid.rows() - 1, 0), QString::number(grid.rowCount()));
    }

    void sortingWaitsForEveryRow()
    {
        Grid grid;
        grid.setColumns({{QStringLiteral("ID")}, {QStringLiteral("Name")}});
        grid.setSortingEnabled(true);
        grid.sortByColumn(1, Qt::AscendingOrder);
        auto *feed = new GridFeed(&grid);
        std::unique_ptr<RowStream> rows = clients();
        RowCells cells = idAndName(*rows);
        feed->start(std::move(rows), std::move(cells));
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
        std::unique_ptr<RowStream> rows = clients();
        RowCells cells = idAndName(*rows);
        feed->start(std::move(rows), std::move(cells));
        QVERIFY(feed->isFilling());

        rows = std::make_unique<RowStream>(m_db->path(),
                                           QStringLiteral("select id, CompanyName from Clients where id <= 3 order by id"));
        cells = idAndName(*rows);
        QCOMPARE(feed->start(std::move(rows), std::move(cells)), 3);
        QVERIFY(!feed->isFilling());
        QCoreApplication::processEvents();
        QCOMPARE(column(grid, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    }
};

QTEST_MAIN(TestGridFeed)
#include "tst_gridfeed.moc"
