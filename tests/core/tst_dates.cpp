#include "core/dates.h"

#include <QtTest>

class TestDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedDatesAreShownDayMonthYear_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("null") << QVariant() << QString();
        QTest::newRow("empty text") << QVariant(QString()) << QString();
        QTest::newRow("not a date") << QVariant(QStringLiteral("2026-02-30")) << QString();
        QTest::newRow("one-digit day and month") << QVariant(QStringLiteral("2026-03-04")) << QStringLiteral("04-03-2026");
        QTest::newRow("last day of the year") << QVariant(QStringLiteral("1999-12-31")) << QStringLiteral("31-12-1999");
        QTest::newRow("with a time") << QVariant(QStringLiteral("2024-02-29 10:11:12")) << QStringLiteral("29-02-2024");
        QTest::newRow("short year") << QVariant(QDate(987, 6, 5)) << QStringLiteral("05-06-0987");
        QTest::newRow("date value") << QVariant(QDate(2026, 12, 13)) << QStringLiteral("13-12-2026");
    }
    void storedDatesAreShownDayMonthYear()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QCOMPARE(Dates::toDisplay(stored), shown);
        // The same text QDate itself writes for the display format.
        const QDate date = Dates::fromStored(stored);
        if (date.isValid())
            QCOMPARE(shown, date.toString(QLatin1String(Dates::kDisplayFormat)));
    }
};

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
