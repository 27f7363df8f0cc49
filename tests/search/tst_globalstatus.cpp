#include "core/globals.h"
#include "core/grid.h"
#include "search/frmglobalstatus.h"
#include "support/databasetest.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

class TestGlobalStatus : public DatabaseTest {
    Q_OBJECT

private:
    static QString label(const QWidget &screen, const char *name)
    {
        const auto *found = screen.findChild<QLabel *>(QLatin1String(name));
        return found ? found->text() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }
    static QStringList gridRows(const QWidget &screen)
    {
        const auto *grid = screen.findChild<Grid *>(QStringLiteral("MyGrid"));
        QStringList rows;
        for (int row = 0; row < grid->rows(); ++row)
            rows << QStringList{grid->textMatrix(row, 0), grid->textMatrix(row, 1), grid->textMatrix(row, 2)}.join(u'|');
        return rows;
    }

private Q_SLOTS:
    void init() { openDatabase(); }
    void cleanup() { closeDatabase(); }

    void emptyDatabaseShowsZeroes()
    {
        FrmGlobalStatus status;
        QCOMPARE(label(status, "lblOT"), QStringLiteral("Total #:0 - Total Amount:"));
        QCOMPARE(label(status, "LBLundb"), QStringLiteral("Total #:0 - Total Amount:"));
        QCOMPARE(label(status, "lblundergarentee"), QStringLiteral("0"));
        QCOMPARE(label(status, "lblExpieredMaintenance"), QStringLiteral("0"));
        QCOMPARE(gridRows(status), (QStringList{QStringLiteral("Type Name|Total Number|Total Amount"),
                                                QStringLiteral("Maintenance Contract|0|"),
                                                QStringLiteral("Under Guarantee|0|")}));
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void figuresFollowTheBillsAndPeriods_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::newRow("day above 12") << QDate(2026, 12, 13);
        // Day and month could swap: the bill due tomorrow must still not count as due.
        QTest::newRow("day and month both below 13") << QDate(2026, 2, 3);
        QTest::newRow("last day of a month") << QDate(2026, 1, 31);
    }
    void figuresFollowTheBillsAndPeriods()
    {
        QFETCH(QDate, today);
        m_fakes->clock.date = today;
        Globals().AppCurrency = QStringLiteral("EUR");
        const int client = m_db->addClient(QStringLiteral("C"));
        const int item = m_db->addItem(QStringLiteral("I"));
        const int first = m_db->addOperation(client, item);
        const int second = m_db->addOperation(client, item);
        const int third = m_db->addOperation(client, item);
        m_db->addBill(first, 1, 1, 100.10, today);                 // due today: due
        m_db->addBill(first, 2, 1, 50.20, today.addDays(1));       // due tomorrow: outstanding only
        m_db->addBill(first, 3, 1, 0.01, today.addYears(-1));      // long overdue
        m_db->addBill(second, 1, 2, 999, today.addDays(-3));       // collected
        m_db->addBill(second, 2, QVariant(), 77, today.addDays(-3)); // no status: in no figure
        // first: line 1 guarantee then line 2 contract, both ended; only line 2 is current.
        m_db->addMaintenance(first, 1, 1, 10, today.addYears(-2), today.addYears(-1));
        m_db->addMaintenance(first, 2, 2, 20.5, today.addYears(-1), today);
        // second: one guarantee running on.
        m_db->addMaintenance(second, 1, 1, 30, today.addYears(-1), today.addDays(1));
        // third: a period without a type is counted nowhere.
        m_db->addMaintenance(third, 1, QVariant(), 40, today.addYears(-1), today.addDays(-1));

        FrmGlobalStatus status;
        QCOMPARE(label(status, "lblOT"), QStringLiteral("Total #:3 - Total Amount:150.31"));
        QCOMPARE(label(status, "LBLundb"), QStringLiteral("Total #:2 - Total Amount:100.11"));
        QCOMPARE(label(status, "lblundergarentee"), QStringLiteral("1"));
        QCOMPARE(label(status, "lblExpieredMaintenance"), QStringLiteral("1"));
        QCOMPARE(gridRows(status), (QStringList{QStringLiteral("Type Name|Total Number|Total Amount"),
                                                QStringLiteral("Maintenance Contract|1|20.5"),
                                                QStringLiteral("Under Guarantee|1|30")}));
        QCOMPARE(label(status, "lblsyscurrency"), QStringLiteral("EUR"));
        QCOMPARE(label(status, "lbldateformat"), QStringLiteral("dd-MM-yyyy"));
    }

    void onlyTheFirstTwoTypesByCodeAreShown()
    {
        m_db->exec(QStringLiteral("INSERT INTO MaintenanceType (code) VALUES ('Annual Service')"));
        FrmGlobalStatus status;
        QCOMPARE(gridRows(status), (QStringList{QStringLiteral("Type Name|Total Number|Total Amount"),
                                                QStringLiteral("Annual Service|0|"),
                                                QStringLiteral("Maintenance Contract|0|")}));
    }

    void timerRecomputesAndClosingClearsTheFlag()
    {
        auto *status = new FrmGlobalStatus;
        QVERIFY(Globals().StatusFormShown);
        auto *timer = status->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 10000);
        const int client = m_db->addClient(QStringLiteral("C"));
        m_db->addBill(m_db->addOperation(client, m_db->addItem(QStringLiteral("I"))), 1, 1, 5, m_fakes->clock.date);
        QCOMPARE(label(*status, "lblOT"), QStringLiteral("Total #:0 - Total Amount:"));
        QMetaObject::invokeMethod(timer, "timeout");
        QCOMPARE(label(*status, "lblOT"), QStringLiteral("Total #:1 - Total Amount:5"));
        delete status;
        QVERIFY(!Globals().StatusFormShown);
    }

    void tickDuringAnErrorMessageWaits()
    {
        FrmGlobalStatus status;
        auto *timer = status.findChild<QTimer *>(QStringLiteral("Timer1"));
        m_db->exec(QStringLiteral("ALTER TABLE BillingD RENAME TO BillingGone"));
        int ticks = 0;
        m_fakes->messages.onShow = [&](const RecordedMessage &) {
            // The timer fires while the user still looks at the box.
            if (ticks++ < 3)
                QMetaObject::invokeMethod(timer, "timeout");
        };
        status.GlobalCalc();
        QCOMPARE(m_fakes->messages.shown.size(), 2);
        QVERIFY(m_fakes->messages.texts().at(1).startsWith(QStringLiteral("Cannot continue this operation at this time,")));
        // Once the box is answered, the next tick tries again.
        m_fakes->messages.onShow = nullptr;
        QMetaObject::invokeMethod(timer, "timeout");
        QCOMPARE(m_fakes->messages.shown.size(), 4);
    }

    void failingQueryKeepsEarlierFigures()
    {
        FrmGlobalStatus status;
        m_db->exec(QStringLiteral("ALTER TABLE MaintenanceD RENAME TO MaintenanceGone"));
        status.GlobalCalc();
        QCOMPARE(label(status, "lblOT"), QStringLiteral("Total #:0 - Total Amount:"));
        // The open message, then the trap's message; nothing more.
        QCOMPARE(m_fakes->messages.shown.size(), 2);
        QVERIFY(m_fakes->messages.texts().at(0).startsWith(QStringLiteral("An error occured while opening the connection:")));
        QVERIFY(m_fakes->messages.texts().at(1).startsWith(QStringLiteral("Cannot continue this operation at this time,")));
    }
};

QTEST_MAIN(TestGlobalStatus)
#include "tst_globalstatus.moc"
