#include "dates.h"

#include <QLocale>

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
    return date.isValid() ? date.toString(QLatin1String(kDisplayFormat)) : QString();
}

QString toSystemShort(const QDate &date)
{
    return date.isValid() ? QLocale::system().toString(date, QLocale::ShortFormat) : QString();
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
