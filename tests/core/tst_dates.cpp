/*
 * Checks the date helpers that move dates between stored ISO text or QDate values, typed
 * day-month-year text and report literals. Dates::toDisplay and fromStored read what the database
 * holds, and readTyped sorts typed or handed-over text into kinds. refusal builds the error text
 * from that kind. jetLiteralYmd and JetSql::toSqlite must agree on the literal a report query
 * carries. Each test is data driven, one row per case.
 */
#include "core/dates.h"
#include "core/jetsql.h"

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
        // A date that cannot exist is shown as empty, the same as null, not as a nearby day.
        QTest::newRow("not a date") << QVariant(QStringLiteral("2026-02-30")) << QString();
        QTest::newRow("one-digit day and month") << QVariant(QStringLiteral("2026-03-04")) << QStringLiteral("04-03-2026");
        QTest::newRow("last day of the year") << QVariant(QStringLiteral("1999-12-31")) << QStringLiteral("31-12-1999");
        // A time after the date is dropped; only the day is shown.
        QTest::newRow("with a time") << QVariant(QStringLiteral("2024-02-29 10:11:12")) << QStringLiteral("29-02-2024");
        // The year is padded to four digits, so 987 shows as 0987.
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
        // Rows shown as empty have no valid date and skip this comparison.
        if (date.isValid())
            QCOMPARE(shown, date.toString(QLatin1String(Dates::kDisplayFormat)));
    }

    // Every typed date goes through this reader: boxes, grid cells and conversions.
    void typedDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("date");
        using Kind = Dates::TypedDate::Kind;
        // iso is the handedOver flag; date defaults to an invalid QDate for every kind except Day.
        const auto row = [](const char *name, const char *typed, bool iso, Kind kind, QDate date = {}) {
            QTest::newRow(name) << QString::fromLatin1(typed) << iso << int(kind) << date;
        };
        row("a day", "05-03-2026", false, Kind::Day, QDate(2026, 3, 5));
        row("blanks around", " 05-03-2026 ", false, Kind::Day, QDate(2026, 3, 5));
        // Typed text needs a two-digit day and month, while handed-over text may use one digit:
        // '5-3-2026' is NotADay when typed and 5 March 2026 when handed over.
        row("one-digit day and month typed", "5-3-2026", false, Kind::NotADay);
        row("one-digit day and month handed over", "5-3-2026", true, Kind::Day, QDate(2026, 3, 5));
        row("leap day", "29-02-2024", false, Kind::Day, QDate(2024, 2, 29));
        row("first day taken", "01-01-1753", false, Kind::Day, QDate(1753, 1, 1));
        row("last day taken", "31-12-9999", false, Kind::Day, QDate(9999, 12, 31));
        // Accepted years run from 1753 to 9999, so 31-12-1752, one day short, is OutOfRange rather
        // than NotADay.
        row("day before the first", "31-12-1752", false, Kind::OutOfRange);
        row("year 999", "01-01-0999", false, Kind::OutOfRange);
        row("year 0", "15-06-0000", false, Kind::OutOfRange);
        row("no such day", "31-02-2024", false, Kind::NotADay);
        row("month 13", "01-13-2024", false, Kind::NotADay);
        // An impossible day outranks an early year: day 32 in 0999 is NotADay.
        row("no such day in an early year", "32-01-0999", false, Kind::NotADay);
        row("half typed", "01-02-", false, Kind::NotADay);
        row("year first not asked for", "2024-02-29", false, Kind::NotADay);
        row("year first asked for", "2024-02-29", true, Kind::Day, QDate(2024, 2, 29));
        row("year first, early", "0999-01-01", true, Kind::OutOfRange);
        // Blank text and the mask's own separators or prompts count as Empty, so an untouched
        // field is not a bad date.
        row("empty", "", false, Kind::Empty);
        row("untouched mask", "--", false, Kind::Empty);
        row("mask prompts", "__-__-____", false, Kind::Empty);
    }
    void typedDates()
    {
        QFETCH(QString, typed);
        QFETCH(bool, handedOver);
        QFETCH(int, kind);
        QFETCH(QDate, date);
        const Dates::TypedDate read = Dates::readTyped(typed, handedOver);
        QCOMPARE(int(read.kind), kind);
        QCOMPARE(read.date, date);
        // fromTyped is checked only for typed rows; it gives the date for Day and an invalid QDate
        // otherwise.
        if (!handedOver)
            QCOMPARE(Dates::fromTyped(typed), date);
    }

    void refusalNamesTheRangeOnlyForEarlyYears_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Only OutOfRange adds a second line naming the range after a carriage return; other
        // refusals keep the caller's text alone.
        QTest::newRow("year 999") << QStringLiteral("01-01-0999")
                                  << QStringLiteral("Invalid From Date\rDates run from 01-01-1753 to 31-12-9999.");
        QTest::newRow("no such day") << QStringLiteral("31-02-2024") << QStringLiteral("Invalid From Date");
        QTest::newRow("empty") << QString() << QStringLiteral("Invalid From Date");
    }
    void refusalNamesTheRangeOnlyForEarlyYears()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QCOMPARE(Dates::refusal(QStringLiteral("Invalid From Date"), typed), message);
    }

    // A report's date literal reads year first whatever the year, so the translator
    // never meets a literal it cannot place.
    void reportLiteralsKeepFourYearDigits_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("translated");
        // The literal leaves month and day unpadded but keeps four year digits; the translator
        // turns it into a quoted ISO date with every field padded.
        QTest::newRow("ordinary") << QDate(2026, 1, 5) << QStringLiteral("#2026-1-5#") << QStringLiteral("'2026-01-05'");
        QTest::newRow("year 999") << QDate(999, 12, 31) << QStringLiteral("#0999-12-31#")
                                  << QStringLiteral("'0999-12-31'");
    }
    void reportLiteralsKeepFourYearDigits()
    {
        QFETCH(QDate, date);
        QFETCH(QString, literal);
        QFETCH(QString, translated);
        QCOMPARE(Dates::jetLiteralYmd(date), literal);
        QCOMPARE(JetSql::toSqlite(QStringLiteral("select * from BillingD where DueDate>=") + literal),
                 QStringLiteral("select * from BillingD where DueDate>=") + translated);
    }
};

// No GUI is needed, so the date tests run with a core application only.
QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
