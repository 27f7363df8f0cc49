/*
 * Turns text typed by the user and values read from the database into the plain text and numbers
 * that the screens put into SQL.
 */
#include "sqltext.h"

namespace SqlText {

QString typed(const QString &text)
{
    return text.trimmed().remove(u'\'');
}

qlonglong number(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == u'-' || trimmed.at(end) == u'+'))
        ++end;
    // Only ASCII digits count, so " +42kg" gives 42, while "-" alone or too many digits make
    // toLongLong fail and give 0.
    while (end < trimmed.size() && trimmed.at(end).isDigit() && trimmed.at(end).unicode() < 128)
        ++end;
    bool ok = false;
    const qlonglong value = trimmed.left(end).toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace SqlText

QString plainId(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? QString::number(number) : value.toString();
}
