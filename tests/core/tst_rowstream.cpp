// Reading a statement forward, and the details of a list read by one statement
// beside it.

#include "core/dberror.h"
#include "core/rowstream.h"
#include "support/databasetest.h"

#include <QtTest>

class TestRowStream : public DatabaseTest {
    Q_OBJECT

private:
    // Lists only Type 1 periods, in the same IRID and Line order that parts() sorts its rows by
    // first.
    static QString periods() { return QStringLiteral("select * from MaintenanceD where Type=1 order by IRID, Line"); }
    static QString parts()
    {
        // The join drops parts that have no Type 1 period. The final sort by part Line puts the
        // prices of one period in line order.
        return QStringLiteral("select MaintSPareParts.* from MaintSPareParts, MaintenanceD where "
                              "MaintSPareParts.IRID=MaintenanceD.IRID and MaintSPareParts.MID=MaintenanceD.Line "
                              "and MaintenanceD.Type=1 order by MaintenanceD.IRID, MaintenanceD.Line, "
                              "MaintSPareParts.Line");
    }
    // Each listed period as "operation/line:" and the prices of its parts.
    static QStringList walk(RowStream &list, DetailRows &details)
    {
        QStringList lines;
        for (; !list.atEnd(); list.next()) {
            const qint64 irid = list.value(QStringLiteral("IRID")).toLongLong();
            const qint64 line = list.value(QStringLiteral("Line")).toLongLong();
            QString text = QStringLiteral("%1/%2:").arg(irid).arg(line);
            // Takes detail rows while they belong to the current period. Because both statements
            // share one order, detail rows never need to be skipped backwards.
            for (; details.atParent(irid, line); details.next())
                text += u' ' + details.text(QStringLiteral("Price"));
            lines << text;
        }
        return lines;
    }

private Q_SLOTS:
    void init()
    {
        openDatabase();
        const int client = m_db->addClient(QStringLiteral("Acme"));
        const int item = m_db->addItem(QStringLiteral("Pump"));
        const int part = m_db->addItem(QStringLiteral("Seal"), true);
        for (int operation = 1; operation <= 3; ++operation)
            m_db->addOperation(client, item);
        m_db->addMaintenance(1, 1, 1, 0, QDate(2026, 1, 1), QDate(2026, 12, 31));
        // Type 2, so periods() leaves it out.
        m_db->addMaintenance(1, 2, 2, 0, QDate(2026, 1, 1), QDate(2026, 12, 31));  // not listed
        m_db->addMaintenance(2, 1, 1, 0, QDate(2026, 1, 1), QDate(2026, 12, 31));
        m_db->addMaintenance(3, 1, 1, 0, QDate(2026, 1, 1), QDate(2026, 12, 31));
        m_db->addSparePart(1, 1, 2, part, 12);
        m_db->addSparePart(1, 1, 1, part, 11);
        m_db->addSparePart(1, 2, 1, part, 99);  // under the period not listed
        m_db->addSparePart(3, 1, 1, part, 31);
        // Period 9 of operation 3 does not exist, so the join removes this part.
        m_db->addSparePart(3, 9, 1, part, 98);  // under no period at all
    }
    void cleanup() { closeDatabase(); }

    void detailsAreTakenByTheLineTheyBelongTo()
    {
        RowStream list(periods());
        // The key columns are named in lower case, while the query names them IRID and MID.
        DetailRows details(parts(), QStringLiteral("irid"), QStringLiteral("mid"));
        QCOMPARE(walk(list, details),
                 (QStringList{QStringLiteral("1/1: 11 12"), QStringLiteral("2/1:"), QStringLiteral("3/1: 31")}));
        // All four joined parts were taken, so nothing is left over.
        QVERIFY(details.atEnd());
    }

    void aSaveMadeWhileTheListIsReadIsNotSeenByItsDetails()
    {
        RowStream list(periods());
        // This part belongs to listed period 2/1. It is inserted after the list opens but before
        // the details open, and "2/1:" must still stay empty.
        m_db->exec(QStringLiteral("INSERT INTO MaintSPareParts (IRID, MID, Line, ItemID, Price) VALUES (2, 1, 1, 3, 21)"));
        DetailRows details(parts(), QStringLiteral("irid"), QStringLiteral("mid"));
        QCOMPARE(walk(list, details),
                 (QStringList{QStringLiteral("1/1: 11 12"), QStringLiteral("2/1:"), QStringLiteral("3/1: 31")}));
    }

    void unknownColumnFailsWhenTheStreamOpens()
    {
        // The constructor itself throws, before any row is read.
        QVERIFY_THROWS_EXCEPTION(DbError, DetailRows(parts(), QStringLiteral("irid"), QStringLiteral("nosuch")));
    }
};

QTEST_MAIN(TestRowStream)
#include "tst_rowstream.moc"
