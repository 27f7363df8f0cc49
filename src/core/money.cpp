/*
 * Converts amounts between whole cents and their text and database forms. Typed text goes through
 * parse, which checks the characters, splits off the fraction, strips group commas through
 * ungrouped and builds the cents digit by digit; fromText and typingRule rest on parse. Values
 * read from the database go through fromVariant or fromDouble, and toFixed and toPlain write the
 * cents back out as text.
 */
#include "money.h"

#include <cmath>

Money Money::fromDouble(double value)
{
    // llround rounds half away from zero, but on the binary product, so a double stored just under
    // a half cent rounds down; parse keeps typed text away from this.
    return Money(qint64(std::llround(value * 100.0)));
}

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits before the point with their group separators dropped, or nothing when
// commas stand anywhere but between groups of three digits. A first group of 0 is no
// grouping anyone writes: "0,125" is a decimal comma, not 125.
std::optional<QString> ungrouped(QStringView whole)
{
    if (!whole.contains(u','))
        return whole.toString();
    const QList<QStringView> groups = whole.split(u',');
    const QStringView lead = groups.constFirst();
    // The lead group needs one to three digits and no leading 0: "1,234" splits into "1" and "234"
    // and gives "1234", while ",234" has an empty lead and "0,125" a zero lead, both refused.
    if (lead.isEmpty() || lead.size() > 3 || lead.front() == u'0')
        return std::nullopt;
    QString digits;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // Every later group must hold exactly three digits, so "12,50" fails here on "50".
        if (i > 0 && groups.at(i).size() != 3)
            return std::nullopt;
        digits += groups.at(i);
    }
    return digits;
}

} // namespace

std::optional<Money> Money::parse(const QString &typed, Sign sign)
{
    QStringView text = QStringView(typed).trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    // Only ASCII digits, points and commas pass, so "1e3" and "12.5 EUR" stop here.
    for (const QChar c : text)
        if (!isAsciiDigit(c) && c != u'.' && c != u',')
            return std::nullopt;
    // Everything after the first point is the fraction; a second point or any comma there, as in
    // "1.2.3" or "1.234,5", is refused.
    const qsizetype point = text.indexOf(u'.');
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if (fraction.contains(u'.') || fraction.contains(u','))
        return std::nullopt;
    const std::optional<QString> whole = ungrouped(point < 0 ? text : text.left(point));
    // A lone point or a bare sign has neither whole digits nor fraction; ".5" passes with an empty
    // whole part and reads as 50 cents.
    if (!whole || (whole->isEmpty() && fraction.isEmpty()))
        return std::nullopt;

    // Leading zeros aside, more digits than the largest amount has cannot fit.
    qsizetype first = 0;
    while (first < whole->size() && whole->at(first) == u'0')
        ++first;
    // Ten whole digits plus two cent digits make twelve, well inside qint64, so the loops below
    // cannot overflow before the range check.
    if (whole->size() - first > 10)
        return std::nullopt;
    qint64 cents = 0;
    for (qsizetype i = first; i < whole->size(); ++i)
        cents = cents * 10 + (whole->at(i).unicode() - u'0');
    // Exactly two fraction digits are appended, zeros standing in for missing ones: "1.5" gives 1,
    // 15, 150 cents, and "1.005" gives 100 before the rounding step makes it 101; digits past the
    // third are never looked at.
    for (qsizetype i = 0; i < 2; ++i)
        cents = cents * 10 + (i < fraction.size() ? fraction.at(i).unicode() - u'0' : 0);
    // Half away from zero: the magnitude goes up when the first digit dropped is 5 or more.
    if (fraction.size() > 2 && fraction.at(2) >= u'5')
        ++cents;
    // Checked after rounding, so "9999999999.995" becomes 1000000000000 cents and is refused.
    if (cents > kLargestCents)
        return std::nullopt;
    // A minus before an amount that comes to zero, such as "-0.001", passes even under NotNegative
    // and gives plain zero.
    if (negative && cents != 0 && sign == Sign::NotNegative)
        return std::nullopt;
    return Money(negative ? -cents : cents);
}

QString Money::typingRule(Sign sign)
{
    const QString largest = fromCents(kLargestCents).toFixed();
    if (sign == Sign::NotNegative)
        return QStringLiteral("Type an amount such as 1234.56 or 1,234.56, from 0 to %1.").arg(largest);
    return QStringLiteral("Type an amount such as 1234.56, 1,234.56 or -12.50, up to %1 either way.").arg(largest);
}

Money Money::fromText(const QString &text, bool *ok)
{
    const std::optional<Money> read = parse(text);
    if (ok)
        *ok = read.has_value();
    return read.value_or(Money());
}

Money Money::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? fromDouble(number) : Money();
}

QString Money::toFixed() const
{
    // Sign and magnitude are written apart: for -5 cents, -5 / 100 is 0, which would drop the
    // minus, while the magnitude gives "-0.05".
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Money::toPlain() const
{
    QString text = toFixed();
    // Trailing zeros go first, then a bare point: "12.50" gives "12.5", "12.00" gives "12", and
    // "10.00" stops at "10." because the point shields the integer's zeros.
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString plainNumber(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Integer column types print exactly through toLongLong, with no trip through double and no
    // rounding to the cent.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default:
        break;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Text that is no number is shown as it stands; other numbers round to the cent, so 3.14159
    // shows as "3.14".
    if (!ok)
        return value.toString();
    return Money::fromDouble(number).toPlain();
}

QString fixedAmount(const QVariant &value)
{
    // Checked here because fromVariant turns NULL into zero, which would print "0.00" instead of
    // nothing.
    if (value.isNull() || !value.isValid())
        return {};
    return Money::fromVariant(value).toFixed();
}
