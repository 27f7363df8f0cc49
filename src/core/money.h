#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// An amount held as whole cents, so sums and displays never show binary noise.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    static Money fromDouble(double value);
    // "12.5", "-3.10", "1e3"; false in ok (when given) for anything else.
    static Money fromText(const QString &text, bool *ok = nullptr);
    // NULL and non-numbers give zero.
    static Money fromVariant(const QVariant &value);

    qint64 cents() const { return m_cents; }
    double toDouble() const { return double(m_cents) / 100.0; }

    // "########0.00": two decimals, point, no thousands separator.
    QString toFixed() const;
    // Plain text form: decimals only when present ("12", "12.5", "0.3").
    QString toPlain() const;

    bool operator==(const Money &) const = default;

private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

// The plain text form of a number read from the database: integers as they are,
// fractions to the cent without trailing zeros; NULL gives the empty text.
QString plainNumber(const QVariant &value);
// "########0.00" of a value read from the database; NULL gives the empty text.
QString fixedAmount(const QVariant &value);
