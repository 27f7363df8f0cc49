#include "dates.h"

#include <QRegularExpression>

namespace Dates {

QDate fromStored(const QVariant &stored)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    // A QDate variant is used as it is; anything else is read as ISO from its first ten
    // characters, so "2026-01-05 00:00:00" gives 5 January 2026.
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
    // Writes count digits of value from right to left, starting at index at and padding with
    // zeros: digits(6, 987, 4) puts "0987" at positions 6 to 9.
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
    // A year before 1000 keeps four digits, so the literal still reads year first.
    return QStringLiteral("#%1-%2-%3#").arg(date.year(), 4, 10, QLatin1Char('0')).arg(date.month()).arg(date.day());
}

QString jetLiteralDmy(const QDate &date)
{
    return u'#' + date.toString(QLatin1String(kDisplayFormat)) + u'#';
}

TypedDate readTyped(const QString &text, bool handedOver)
{
    static const QRegularExpression typed(QStringLiteral("^(\\d{2})-(\\d{2})-(\\d{4})$"));
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QString trimmed = text.trimmed();
    // With dashes and underscores removed, a mask with no digits typed leaves nothing, so it
    // counts as Empty just like blank text.
    if (trimmed.isEmpty() || QString(trimmed).remove(u'-').remove(u'_').trimmed().isEmpty())
        return {};
    int year = 0;
    int month = 0;
    int day = 0;
    // A box's text needs a two-digit day and month. A handed-over value may use single digits, and
    // may also come year first; the year-first reading is used only when the day-first one fails.
    const QRegularExpressionMatch dayFirst = (handedOver ? dmy : typed).match(trimmed);
    const QRegularExpressionMatch yearFirst = handedOver ? ymd.match(trimmed) : QRegularExpressionMatch();
    if (dayFirst.hasMatch()) {
        day = dayFirst.captured(1).toInt();
        month = dayFirst.captured(2).toInt();
        year = dayFirst.captured(3).toInt();
    } else if (yearFirst.hasMatch()) {
        year = yearFirst.captured(1).toInt();
        month = yearFirst.captured(2).toInt();
        day = yearFirst.captured(3).toInt();
    } else {
        return {TypedDate::Kind::NotADay, {}};
    }
    if (year < kFirstYear || year > kLastYear) {
        // An out-of-range year gives OutOfRange only when the month and day could form a date. So
        // 31-12-1700 adds the range rule, but 45-13-1700 stays NotADay.
        const bool dayLike = month >= 1 && month <= 12 && day >= 1 && day <= 31;
        return {dayLike ? TypedDate::Kind::OutOfRange : TypedDate::Kind::NotADay, {}};
    }
    const QDate date(year, month, day);
    // Month and day can each be in range and still not make a day: QDate refuses 31-04-2026.
    if (!date.isValid())
        return {TypedDate::Kind::NotADay, {}};
    return {TypedDate::Kind::Day, date};
}

QDate fromTyped(const QString &text)
{
    return readTyped(text).date;
}

QString rangeRule()
{
    return QStringLiteral("Dates run from 01-01-%1 to 31-12-%2.").arg(kFirstYear).arg(kLastYear);
}

QString refusal(const QString &message, const QString &typed)
{
    // The text is read as a box reads it, not as a handed-over value, so a yyyy-MM-dd text is
    // NotADay here and never adds the rule.
    return readTyped(typed).kind == TypedDate::Kind::OutOfRange ? message + u'\r' + rangeRule() : message;
}

} // namespace Dates
