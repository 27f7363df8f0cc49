#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// Dates are shown and typed day-month-year and stored as ISO text.
namespace Dates {

inline constexpr const char *kDisplayFormat = "dd-MM-yyyy";

// The years every typed date must fall in, so that what one screen takes another can
// show and a report can ask for: the earliest a server's date type holds to the
// last a four-digit year writes.
inline constexpr int kFirstYear = 1753;
inline constexpr int kLastYear = 9999;

// A typed date as one reader sees it, in every box, cell and conversion.
struct TypedDate {
    enum class Kind { Empty, NotADay, OutOfRange, Day };
    Kind kind = Kind::Empty;
    QDate date;  // valid for Day only
};
// Reads "dd-MM-yyyy"; blanks around it and an untouched mask ("__-__-____") count as
// empty. A value handed over to a date column may also be "d-M-yyyy" or "yyyy-MM-dd".
TypedDate readTyped(const QString &text, bool handedOver = false);
// The typed day, or the null date for anything readTyped does not take as a day.
QDate fromTyped(const QString &text);
// What a refusal of an out-of-range date adds to the field's own message.
QString rangeRule();
// The field's message, with rangeRule() on a second line when the text names a
// real day outside the years taken.
QString refusal(const QString &message, const QString &typed);

// A stored (ISO) value as a date; NULL or unreadable gives the null date.
QDate fromStored(const QVariant &stored);
// A stored (ISO) value as "dd-MM-yyyy"; NULL or unreadable gives the empty text.
QString toDisplay(const QVariant &stored);
// "#2026-1-5#": year, month, day as plain numbers (reports, expiry figures).
QString jetLiteralYmd(const QDate &date);
// "#05-01-2026#": the displayed text between # signs.
QString jetLiteralDmy(const QDate &date);

} // namespace Dates
