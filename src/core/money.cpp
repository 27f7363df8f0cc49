#include "money.h"

#include <cmath>

Money Money::fromDouble(double value)
{
    return Money(qint64(std::llround(value * 100.0)));
}

Money Money::fromText(const QString &text, bool *ok)
{
    bool parsed = false;
    const double value = text.trimmed().toDouble(&parsed);
    if (ok)
        *ok = parsed && std::isfinite(value);
    return parsed && std::isfinite(value) ? fromDouble(value) : Money();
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
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Money::toPlain() const
{
    QString text = toFixed();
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
    if (!ok)
        return value.toString();
    return Money::fromDouble(number).toPlain();
}

QString fixedAmount(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    return Money::fromVariant(value).toFixed();
}
