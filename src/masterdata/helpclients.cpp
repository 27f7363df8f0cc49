/*
 * Client pick list. It searches Clients by company or contact name and fills four cells per row.
 * The hidden third column holds the id, which the base list reads back as the picked id.
 */
#include "helpclients.h"

#include "core/recordset.h"
#include "core/sqltext.h"

HelpClients::HelpClients(QWidget *parent)
    : HelpList(QStringLiteral("Client Search"),
               {{QStringLiteral("Company Name"), 1500},
                {QStringLiteral("Contact Name"), 2200},
                {QStringLiteral("ID"), 0, true},
                {QStringLiteral("Reference"), 1000}},
               parent)
{
    setObjectName(QStringLiteral("HelpClients"));
}

QString HelpClients::filterSql(const QString &f) const
{
    // The reference is shown but not searched.
    return QStringLiteral(" Select * from Clients where companyname like '%") + f +
           QStringLiteral("%' or contactname like '%") + f + QStringLiteral("%'  ");
}

QStringList HelpClients::cells(const Recordset &rs) const
{
    // The cell order must match the constructor's columns, because the base reads the picked name
    // from column 0 and the id from column 2.
    return {rs.text(QStringLiteral("companyname")), rs.text(QStringLiteral("Contactname")).trimmed(),
            plainId(rs.value(QStringLiteral("id"))), rs.text(QStringLiteral("reference")).trimmed()};
}
