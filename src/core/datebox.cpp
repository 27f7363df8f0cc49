/*
 * A QLineEdit masked to day-month-year digits that reads and writes its date through Dates, like
 * every other date field.
 */
#include "datebox.h"

#include "dates.h"

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99-99-9999;_"));
    setToolTip(QLatin1String(Dates::kDisplayFormat));
}

QDate DateBox::date() const
{
    return Dates::fromTyped(text());
}

void DateBox::setDate(const QDate &date)
{
    setText(date.isValid() ? date.toString(QLatin1String(Dates::kDisplayFormat)) : QString());
}
