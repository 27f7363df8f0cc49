/*
 * Fills a combo box from a code table and reads the chosen id back. fillCodeList leaves no entry
 * selected, so selectedCode gives none until the user picks one. codeFilter also gives none when
 * the box's text is blank.
 */
#include "reports/codelist.h"

#include "core/globals.h"
#include "core/recordset.h"

#include <QComboBox>

void fillCodeList(QComboBox *list, const QString &sql)
{
    list->clear();
    Recordset codes;
    // A failure goes to the caller's error trap, whose box alone tells what went wrong.
    openRecordset(codes, DbConnection(), sql, true);
    for (; !codes.atEof(); codes.moveNext())
        list->addItem(codes.text(QStringLiteral("code")).trimmed(), codes.value(QStringLiteral("id")));
    codes.close();
    // Index -1 leaves the box showing nothing until the user chooses.
    list->setCurrentIndex(-1);
}

std::optional<qint64> selectedCode(const QComboBox *list)
{
    if (list->currentIndex() < 0)
        return std::nullopt;
    return list->currentData().toLongLong();
}

std::optional<qint64> codeFilter(const QComboBox *list)
{
    if (list->currentText().trimmed().isEmpty())
        return std::nullopt;
    return selectedCode(list);
}
