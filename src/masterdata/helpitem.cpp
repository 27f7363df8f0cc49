/*
 * Item-category pick list. It searches Item by name, limited to spare-part or ordinary categories
 * by the text of a hidden label. Each row shows the name, the description and the id in a hidden
 * third column.
 */
#include "helpitem.h"

#include "core/recordset.h"
#include "core/sqltext.h"

#include <QLabel>

HelpItem::HelpItem(QWidget *parent)
    : HelpList(QStringLiteral("Item Search"),
               {{QStringLiteral("Item Name"), 1500},
                {QStringLiteral("Description"), 2200},
                {QStringLiteral("ID"), 0, true}},
               parent)
{
    setObjectName(QStringLiteral("HelpItem"));
    m_spareParts = new QLabel(this);
    m_spareParts->setObjectName(QStringLiteral("lblspareparts"));
    m_spareParts->hide();
}

void HelpItem::setSpareParts(bool spareParts)
{
    // Only emptiness matters to filterSql, so any non-blank text selects spare parts.
    m_spareParts->setText(spareParts ? QStringLiteral("SP") : QString());
}

QString HelpItem::filterSql(const QString &f) const
{
    // Blank or whitespace-only label text, the constructor's default, gives SpareParts=false.
    const QString kind = m_spareParts->text().trimmed().isEmpty() ? QStringLiteral("false")
                                                                  : QStringLiteral("true");
    return QStringLiteral(" Select * from Item where SpareParts=") + kind +
           QStringLiteral(" and ItemName like '%") + f + QStringLiteral("%' ");
}

QStringList HelpItem::cells(const Recordset &rs) const
{
    return {rs.text(QStringLiteral("itemname")), rs.text(QStringLiteral("description")).trimmed(),
            plainId(rs.value(QStringLiteral("id")))};
}
