// The planner's statistics: written when a database is closed and after an
// import, never by the dashboard's read-only connection.

#include "core/connection.h"
#include "core/dberror.h"
#include "core/globals.h"
#include "legacy/importer.h"
#include "support/databasetest.h"

#include <QDir>
#include <QSqlQuery>
#include <QtTest>

class TestStatistics : public DatabaseTest {
    Q_OBJECT

private:
    // sqlite_stat1 only exists once statistics have been gathered. Looking it up in sqlite_master
    // first avoids querying a table that may be missing.
    bool hasStatistics(const QString &path, const QString &table) const
    {
        Connection check;
        check.open(path, Connection::Access::ReadOnly);
        if (!check.queryNative(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_stat1'")).next())
            return false;
        return check.queryNative(QStringLiteral("SELECT 1 FROM sqlite_stat1 WHERE tbl = ?"), {table}).next();
    }

    // A file as a user has it before the program first closes it: no statistics.
    void withoutStatistics()
    {
        // The globals are reset before the drop, so that any shared connection is closed first.
        // Closing writes statistics, as the next test shows.
        resetGlobals();
        m_db->exec(QStringLiteral("DROP TABLE IF EXISTS sqlite_stat1"));
        QVERIFY(!hasStatistics(m_db->path(), QStringLiteral("BillingD")));
    }

private Q_SLOTS:
    void init()
    {
        openDatabase();
        const int client = m_db->addClient(QStringLiteral("C"));
        const int operation = m_db->addOperation(client, m_db->addItem(QStringLiteral("I")));
        for (int line = 1; line <= 3; ++line)
            m_db->addBill(operation, line, 1 + line % 2, 10, QDate(2026, 1, line));
    }
    void cleanup() { closeDatabase(); }

    void closingTheSharedConnectionKeepsStatisticsCurrent()
    {
        withoutStatistics();
        m_db->connectShared();
        DbConnection().queryNative(QStringLiteral("SELECT count(*) FROM BillingD WHERE IRID = 1 AND status = 2"));
        // Closing the shared connection is the step expected to write the statistics.
        resetGlobals();
        QVERIFY(hasStatistics(m_db->path(), QStringLiteral("BillingD")));
    }

    void readOnlyConnectionNeitherWritesNorAnalyses()
    {
        withoutStatistics();
        Connection reader;
        reader.open(m_db->path(), Connection::Access::ReadOnly);
        reader.queryNative(QStringLiteral("SELECT count(*) FROM BillingD WHERE IRID = 1 AND status = 2"));
        // A write through the read-only connection must throw DbError and change nothing. The
        // count below confirms all 3 rows remain.
        QVERIFY_THROWS_EXCEPTION(DbError, reader.executeNative(QStringLiteral("DELETE FROM BillingD")));
        reader.close();
        QVERIFY(!hasStatistics(m_db->path(), QStringLiteral("BillingD")));
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM BillingD")).toInt(), 3);
    }

    void importLeavesStatisticsForEveryFilledTable()
    {
        const QString target = QDir(m_fakes->appFolder()).filePath(QStringLiteral("imported.sqlite"));
        LegacyImport::importFile(QStringLiteral(VEXO_TEST_DATA "/legacy-sample.mdb"), target);
        Connection imported;
        imported.open(target, Connection::Access::ReadOnly);
        // An index with SQL text is an explicit index. SQLite's automatic indexes have NULL sql,
        // so those are excluded.
        QSqlQuery filled = imported.queryNative(QStringLiteral(
            "SELECT DISTINCT tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
        QStringList checked;
        while (filled.next()) {
            const QString table = filled.value(0).toString();
            // Only tables with at least one row must have statistics.
            if (imported.queryNative(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table)).next()) {
                QVERIFY2(hasStatistics(target, table), qPrintable(table));
                checked << table;
            }
        }
        // Makes sure the loop checked at least the billing table, so an import with no indexed,
        // filled tables cannot pass.
        QVERIFY(checked.contains(QStringLiteral("BillingD")));
    }
};

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
