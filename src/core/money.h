#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <optional>

// An amount held as whole cents, so sums and displays never show binary noise.
class Money {
public:
    // The largest amount a money column holds (DECIMAL(12,2)): 9999999999.99.
    static constexpr qint64 kLargestCents = 999'999'999'999;

    // Whether a typed amount may be below zero.
    enum class Sign { Any, NotNegative };

    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    static Money fromDouble(double value);
    // A typed amount, the one way every field, cell and conversion reads it: blanks
    // around it, an optional sign, digits with a decimal point, and commas between
    // groups of three digits before the point ("1,234.56"). Rounded to the cent half
    // away from zero on the digits as typed, never through binary floating point, so
    // "1.005" is 1.01. Nothing for an empty text, for anything else ("12,50", "1e3",
    // "12.5 EUR"), for a sign not allowed, and beyond kLargestCents either way.
    static std::optional<Money> parse(const QString &typed, Sign sign = Sign::Any);
    // What parse takes, as a refusal tells the user.
    static QString typingRule(Sign sign = Sign::Any);
    // parse with any sign; false in ok (when given) for what it does not take.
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
