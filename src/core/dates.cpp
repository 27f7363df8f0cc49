#include "dates.h"

namespace Dates {

QString toDisplay(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    QDate date = stored.metaType().id() == QMetaType::QDate
                     ? stored.toDate()
                     : QDate::fromString(stored.toString().left(10), Qt::ISODate);
    return date.isValid() ? date.toString(QLatin1String(kDisplayFormat)) : QString();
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
