#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// Dates are shown and typed day-month-year and stored as ISO text.
namespace Dates {

inline constexpr const char *kDisplayFormat = "dd-MM-yyyy";

// A stored (ISO) value as a date; NULL or unreadable gives the null date.
QDate fromStored(const QVariant &stored);
// A stored (ISO) value as "dd-MM-yyyy"; NULL or unreadable gives the empty text.
QString toDisplay(const QVariant &stored);
// "#2026-1-5#": year, month, day as plain numbers (reports, expiry figures).
QString jetLiteralYmd(const QDate &date);
// "#05-01-2026#": the displayed text between # signs.
QString jetLiteralDmy(const QDate &date);

} // namespace Dates
