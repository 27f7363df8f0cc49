/*
 * Checks how money amounts are shown and read. plainNumber and fixedAmount turn a QVariant into
 * text, with and without fixed two decimals. Money::parse reads typed text into a whole number of
 * cents under a sign rule, or refuses it. toFixed, fromCents, typingRule and fromText cover
 * output, sums, the refusal wording and an ok-flag reader. Each data function pairs inputs with
 * the expected text.
 */
#include "core/money.h"

#include <QtTest>

class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("fixed");
        // A null value gives no text in either form, rather than a zero.
        QTest::newRow("null") << QVariant() << QString() << QString();
        QTest::newRow("integer") << QVariant(qlonglong(42)) << QStringLiteral("42") << QStringLiteral("42.00");
        // 0.1 + 0.2 is 0.30000000000000004 as a double. Both forms must still show three tenths,
        // so formatting rounds to the cent before printing.
        QTest::newRow("binary noise") << QVariant(0.1 + 0.2) << QStringLiteral("0.3") << QStringLiteral("0.30");
        // 0.125 is exact in binary, so this row tests a true tie: it must go up to 0.13, not to
        // the even 0.12.
        QTest::newRow("half cent rounds away") << QVariant(0.125) << QStringLiteral("0.13") << QStringLiteral("0.13");
        // The plain form drops trailing zeros (-12.5), while the fixed form always keeps two
        // decimals (-12.50).
        QTest::newRow("negative") << QVariant(-12.5) << QStringLiteral("-12.5") << QStringLiteral("-12.50");
        QTest::newRow("small negative") << QVariant(-0.05) << QStringLiteral("-0.05") << QStringLiteral("-0.05");
        QTest::newRow("large") << QVariant(123456789.99) << QStringLiteral("123456789.99") << QStringLiteral("123456789.99");
    }
    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, plain);
        QFETCH(QString, fixed);
        QCOMPARE(plainNumber(value), plain);
        QCOMPARE(fixedAmount(value), fixed);
    }

    // Every typed amount goes through this reader; an empty expectation means refused.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("negativeAllowed");
        QTest::addColumn<QString>("read");
        // Each row gives the case name, the typed text, whether negatives are allowed and the
        // expected fixed text.
        const auto row = [](const char *name, const char *typed, bool negative, const char *read) {
            QTest::newRow(name) << QString::fromUtf8(typed) << negative << QString::fromUtf8(read);
        };
        row("one decimal", "12.5", true, "12.50");
        row("whole number", "7", true, "7.00");
        row("blanks around", "  7.1 ", true, "7.10");
        row("point first", ".5", true, "0.50");
        row("point last", "5.", true, "5.00");
        row("plus sign", "+3", true, "3.00");
        // None of these five values is exact as a double; 1.005 is stored just below it, for
        // example. Rounding through a double would give 1.00, so these rows pass only if the
        // rounding works on the digits as typed.
        row("half cent up: 1.005", "1.005", true, "1.01");
        row("half cent up: 0.285", "0.285", true, "0.29");
        row("half cent up: 1.015", "1.015", true, "1.02");
        row("half cent up: 10.075", "10.075", true, "10.08");
        row("half cent up: 0.145", "0.145", true, "0.15");
        // Anything under half a cent rounds down, however many nines follow.
        row("below half a cent", "1.0049999", true, "1.00");
        // Ties round away from zero on both sides: -1.005 becomes -1.01.
        row("negative half cent away from zero", "-1.005", true, "-1.01");
        // A comma counts as a group separator only before groups of exactly three digits. The rows
        // below refuse every other comma, so a decimal comma is never read as thousands.
        row("group separators", "1,234.56", true, "1234.56");
        row("two group separators", "1,234,567.891", true, "1234567.89");
        row("groups without decimals", "12,345", true, "12345.00");
        row("negative with groups", "-1,234.5", true, "-1234.50");
        row("comma as decimal separator", "12,50", true, "");
        row("group of two", "1,23", true, "");
        row("first group of four", "1234,567", true, "");
        row("group separator first", ",123", true, "");
        // A first group of 0 is refused, so "0,125" is not read as 125.
        row("decimal comma after a zero", "0,125", true, "");
        row("group separator after the point", "1.234,5", true, "");
        row("negative allowed", "-5", true, "-5.00");
        row("negative refused", "-5", false, "");
        // Minus zero is allowed where negatives are refused, because its value is not below zero;
        // it reads as 0.00.
        row("minus zero where negatives are refused", "-0", false, "0.00");
        // Exponent notation is refused at any size, even 1e3.
        row("exponent", "1e308", true, "");
        row("small exponent", "1e3", true, "");
        // The column holds at most ten whole digits and two decimals; 14 digits is already past
        // it.
        row("fourteen digits", "99999999999999", true, "");
        row("twenty digits", "99999999999999999999", true, "");
        row("largest the column holds", "9999999999.99", true, "9999999999.99");
        // Leading zeros do not count towards the ten digits.
        row("largest with leading zeros", "0009999999999.99", true, "9999999999.99");
        // The range check comes after rounding: .995 rounds up to 10000000000.00, which is one
        // cent past the largest.
        row("rounds past the largest", "9999999999.995", true, "");
        row("most negative", "-9999999999.99", true, "-9999999999.99");
        row("empty", "", true, "");
        row("blanks", "   ", true, "");
        row("point alone", ".", true, "");
        row("sign alone", "-", true, "");
        row("two points", "1.2.3", true, "");
        row("two signs", "--5", true, "");
        row("currency after", "12.5 EUR", true, "");
        row("letters", "abc", true, "");
        row("blank inside", "1 234", true, "");
        // Only the digits 0 to 9 are taken.
        row("digits of another script", "\u0661\u0662", true, "");
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, negativeAllowed);
        QFETCH(QString, read);
        const std::optional<Money> amount =
            Money::parse(typed, negativeAllowed ? Money::Sign::Any : Money::Sign::NotNegative);
        // A refused text becomes an empty string, to match the empty expectation.
        QCOMPARE(amount ? amount->toFixed() : QString(), read);
    }

    void typedAmountsAddUpToTheCent_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("sum");
        // Sums are made in whole cents, 10 + 20 = 30, so no floating-point error can build up.
        QTest::newRow("tenths") << QStringList{QStringLiteral("0.1"), QStringLiteral("0.2")} << QStringLiteral("0.30");
        QTest::newRow("many cents") << QStringList(10, QStringLiteral("0.01")) << QStringLiteral("0.10");
        // Each 1.005 is rounded on reading to 101 cents, so the sum is 202 cents, "2.02".
        QTest::newRow("rounded halves") << QStringList{QStringLiteral("1.005"), QStringLiteral("1.005")}
                                        << QStringLiteral("2.02");
        // 100010 cents minus 10 cents gives 100000 cents, shown as "1000.00".
        QTest::newRow("grouped and plain") << QStringList{QStringLiteral("1,000.10"), QStringLiteral("-0.1")}
                                           << QStringLiteral("1000.00");
    }
    void typedAmountsAddUpToTheCent()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, sum);
        qint64 cents = 0;
        for (const QString &amount : typed) {
            // No sign rule is passed here, and the -0.1 row succeeds, so the default takes
            // negatives.
            const std::optional<Money> read = Money::parse(amount);
            QVERIFY(read);
            cents += read->cents();
        }
        QCOMPARE(Money::fromCents(cents).toFixed(), sum);
    }

    void refusalsSayWhatIsTaken()
    {
        // The refusal text states the accepted forms and the range for each sign rule.
        QCOMPARE(Money::typingRule(Money::Sign::NotNegative),
                 QStringLiteral("Type an amount such as 1234.56 or 1,234.56, from 0 to 9999999999.99."));
        QCOMPARE(Money::typingRule(),
                 QStringLiteral("Type an amount such as 1234.56, 1,234.56 or -12.50, up to 9999999999.99 either way."));
    }

    void textIsReadToTheCent()
    {
        bool ok = false;
        // Surrounding blanks are trimmed, and 12.50 reads as 1250 cents with ok set.
        QCOMPARE(Money::fromText(QStringLiteral(" 12.50 "), &ok).cents(), 1250);
        QVERIFY(ok);
        // A comma before two digits sets ok to false here as well, matching parse.
        Money::fromText(QStringLiteral("12,50"), &ok);
        QVERIFY(!ok);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
