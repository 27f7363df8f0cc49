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
        QTest::newRow("null") << QVariant() << QString() << QString();
        QTest::newRow("integer") << QVariant(qlonglong(42)) << QStringLiteral("42") << QStringLiteral("42.00");
        QTest::newRow("binary noise") << QVariant(0.1 + 0.2) << QStringLiteral("0.3") << QStringLiteral("0.30");
        QTest::newRow("half cent rounds away") << QVariant(0.125) << QStringLiteral("0.13") << QStringLiteral("0.13");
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

    void textIsReadToTheCent()
    {
        bool ok = false;
        QCOMPARE(Money::fromText(QStringLiteral(" 12.50 "), &ok).cents(), 1250);
        QVERIFY(ok);
        Money::fromText(QStringLiteral("12,50"), &ok);
        QVERIFY(!ok);
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
