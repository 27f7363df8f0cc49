/*
 * Tests the SqlText readers with data-driven rows. number takes the leading integer of trimmed
 * text, for example "12abc" gives 12. It gives 0 when the text starts with a letter, is only a
 * sign, uses non-ASCII digits, or does not fit in 64 bits. typed trims the outer blanks and
 * removes every apostrophe, so " ' " ends up empty. plainId writes a null or invalid QVariant as
 * empty text, and a whole double as "12" rather than "12.0".
 */
#include "core/sqltext.h"

#include <QtTest>

// The readers every screen uses to turn typed text and stored ids into SQL values.
class TestSqlText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void number_data();
    void number();
    void typed_data();
    void typed();
    void plainId_data();
    void plainId();
};

void TestSqlText::number_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("expected");

    QTest::newRow("empty") << QString() << 0LL;
    QTest::newRow("blanks") << QStringLiteral("   ") << 0LL;
    QTest::newRow("plain") << QStringLiteral("12") << 12LL;
    QTest::newRow("blanks around") << QStringLiteral(" 12 ") << 12LL;
    QTest::newRow("trailing letters") << QStringLiteral("12abc") << 12LL;
    QTest::newRow("letters first") << QStringLiteral("abc12") << 0LL;
    // Digits stop at the point, so 7.9 gives 7 with no rounding.
    QTest::newRow("decimal part dropped") << QStringLiteral("7.9") << 7LL;
    QTest::newRow("negative") << QStringLiteral("-5") << -5LL;
    QTest::newRow("plus sign") << QStringLiteral("+5") << 5LL;
    QTest::newRow("sign alone") << QStringLiteral("-") << 0LL;
    QTest::newRow("non-ASCII digits") << QStringLiteral("\u0661\u0662") << 0LL;
    // Twenty nines overflow qint64, and the result falls back to 0 rather than being clamped.
    QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999") << 0LL;
}

void TestSqlText::number()
{
    QFETCH(QString, text);
    QFETCH(qlonglong, expected);
    QCOMPARE(SqlText::number(text), expected);
}

void TestSqlText::typed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks around trimmed") << QStringLiteral("  Acme  ") << QStringLiteral("Acme");
    QTest::newRow("inner blanks kept") << QStringLiteral("Acme  Ltd") << QStringLiteral("Acme  Ltd");
    QTest::newRow("apostrophes removed") << QStringLiteral("O'Brien's") << QStringLiteral("OBriens");
    QTest::newRow("apostrophe alone") << QStringLiteral(" ' ") << QString();
    QTest::newRow("letters beyond ASCII kept") << QStringLiteral("\u00c4rger") << QStringLiteral("\u00c4rger");
}

void TestSqlText::typed()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SqlText::typed(text), expected);
}

void TestSqlText::plainId_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // A typed null qlonglong, unlike the invalid variant on the next row. Both must give empty
    // text.
    QTest::newRow("null") << QVariant(QMetaType::fromType<qlonglong>()) << QString();
    QTest::newRow("invalid") << QVariant() << QString();
    QTest::newRow("integer") << QVariant(12LL) << QStringLiteral("12");
    QTest::newRow("whole double") << QVariant(12.0) << QStringLiteral("12");
    QTest::newRow("numeric text") << QVariant(QStringLiteral("12")) << QStringLiteral("12");
    // Text that is not a number is passed on unchanged, not read as 12.
    QTest::newRow("other text kept") << QVariant(QStringLiteral("12abc")) << QStringLiteral("12abc");
}

void TestSqlText::plainId()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    // The global scope is needed here: inside the slot plainId, an unqualified plainId would name
    // the slot itself.
    QCOMPARE(::plainId(value), expected);
}

QTEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
