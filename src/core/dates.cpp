#include "dates.h"


namespace Dates {

QDate fromStored(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    return stored.metaType().id() == QMetaType::QDate ? stored.toDate()
                                                      : QDate::fromString(stored.toString().left(10), Qt::ISODate);
}

QString toDisplay(const QVariant &stored)
{
    const QDate date = fromStored(stored);
    if (!date.isValid())
        return {};
    // QDate::toString parses the format and goes through the calendar on every call,
    // which dominates a printed list of thousands of dates.
    const int year = date.year();
    if (year < 1 || year > 9999)
        return date.toString(QLatin1String(kDisplayFormat));
    QString text(10, u'-');
    const auto digits = [&text](qsizetype at, int value, int count) {
        for (qsizetype i = at + count - 1; i >= at; --i, value /= 10)
            text[i] = QChar(u'0' + value % 10);
    };
    digits(0, date.day(), 2);
    digits(3, date.month(), 2);
    digits(6, year, 4);
    return text;
}

QString jetLiteralYmd(const QDate &date)
{
    return QStringLiteral("#%1-%2-%3#").arg(date.year()).arg(date.month()).arg(date.day());
}

QString jetLiteralDmy(const QDate &date)
{
    return u'#' + date.toString(QLatin1String(kDisplayFormat)) + u'#';
}

} // namespace Dates
