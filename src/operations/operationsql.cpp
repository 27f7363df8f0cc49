/*
 * SQL text for the operation screen: moves over InvoiceReceipt by id, exact-name lookups, counts
 * and cascade deletes of an operation's schedule lines, and the maintenance status line. The move
 * statements carry a %1 that the caller fills with an id, while the others splice the id in
 * through withId. Each shown row carries ClientName and ItemName from subqueries ahead of the
 * table's own columns.
 */
#include "operationsql.h"

#include "core/dates.h"
#include "core/recordset.h"

#include <QVariant>


namespace OperationSql {

namespace {

QString withId(const QString &piece, qint64 operationId)
{
    return piece + QString::number(operationId);
}

QString names()
{
    // The trailing comma joins these subqueries to the * that follows in each caller.
    return QStringLiteral(" (select clients.companyname from clients where clients.id=InvoiceReceipt.clientid) as ClientName, ") +
           QStringLiteral(" (select ItemName from Item where item.id=InvoiceReceipt.itemid) as ItemName,");
}

// The moves share one form: the names, every column, and a condition on id.
QString moveTo(const QString &condition)
{
    return QStringLiteral("  Select ") + names() + QStringLiteral(" *  from InvoiceReceipt where ") + condition;
}

QDate dateOf(const QVariant &stored)
{
    // The column may come back as a date or as text; for text, only the first ten characters are
    // parsed as an ISO date, so a time part is dropped and unreadable text gives an invalid date.
    if (stored.metaType().id() == QMetaType::QDate)
        return stored.toDate();
    return QDate::fromString(stored.toString().left(10), Qt::ISODate);
}

} // namespace

QString shownColumns()
{
    return names() + QStringLiteral(" *  from InvoiceReceipt  ");
}

QString firstRow()
{
    // firstRow and firstInOrder both reach the lowest id, one by order and top 1, the other by a
    // min subquery.
    return QStringLiteral("  Select top 1 ") + shownColumns() + QStringLiteral(" order by id");
}

QString rowById()
{
    return QStringLiteral("  Select top 1 ") + shownColumns() + QStringLiteral(" where id = %1");
}

QString firstInOrder()
{
    return moveTo(QStringLiteral(" id= (select min(id) from InvoiceReceipt)"));
}

QString before()
{
    // before and after take the nearest id on either side of %1, so gaps in the ids are skipped;
    // with no such id the query returns no row.
    return moveTo(QStringLiteral(" id= (select max(id) from InvoiceReceipt where id< %1)"));
}

QString after()
{
    return moveTo(QStringLiteral(" id = (select min(id) from InvoiceReceipt where id > %1)"));
}

QString lastInOrder()
{
    return moveTo(QStringLiteral(" id = (select max(id) from InvoiceReceipt)"));
}

QString back()
{
    return moveTo(QStringLiteral(" id= %1"));
}

QString clientByName(const QString &typedName)
{
    return QStringLiteral(" select id,companyname ") + QStringLiteral(" from clients where ") +
           QStringLiteral(" companyname = '") + typedName + QStringLiteral("'  ");
}

QString itemByName(const QString &typedName)
{
    return QStringLiteral(" select id,itemname ") + QStringLiteral(" from item where ") +
           QStringLiteral(" itemname = '") + typedName + QStringLiteral("'  ");
}

QString billCount(qint64 operationId)
{
    return withId(QStringLiteral("select count(*) as cnt from  BillingD where  IRID="), operationId) + u' ';
}

QString maintenanceCount(qint64 operationId)
{
    return withId(QStringLiteral("select count(*) as cnt from  MaintenanceD where IRID="), operationId) + u' ';
}

QStringList deleteCascade(qint64 operationId)
{
    // Dependent tables are emptied before the InvoiceReceipt row itself, and the caller runs the
    // statements in this order inside one transaction.
    return {withId(QStringLiteral("delete  from BillingFollowup where IRID= "), operationId),
            withId(QStringLiteral("delete  from MaintSPareParts where IRID= "), operationId),
            withId(QStringLiteral("delete  from BillingD where irid= "), operationId),
            withId(QStringLiteral("delete  from MaintenanceD where irid= "), operationId),
            withId(QStringLiteral("delete  from InvoiceReceipt where id= "), operationId)};
}

QString latestGuaranteeOrContract(qint64 operationId)
{
    // Only lines of types 1 and 2 count, and the one with the highest line number wins, not the
    // one with the latest end date.
    return QStringLiteral(" SELECT  top 1 todate,type,") +
           QStringLiteral(" (select code from MaintenanceType where MaintenanceType.id=MaintenanceD.type) as TypeName") +
           withId(QStringLiteral(" from MaintenanceD where  irid="), operationId) +
           QStringLiteral(" and type in(1,2) order by line desc");
}

QString maintenanceStatus(qint64 operationId, const QDate &today)
{
    Recordset rs;
    OpenRecordset(rs, latestGuaranteeOrContract(operationId), true);
    if (rs.isEmpty()) {
        rs.close();
        return {};
    }
    const QDate toDate = dateOf(rs.value(QStringLiteral("todate")));
    const QString typeName = rs.text(QStringLiteral("typename"));
    rs.close();
    // The type code and end date are joined by " - "; an end date of today or earlier gets the
    // "(Expired) " prefix.
    const QString shown = typeName + QStringLiteral(" - ") + Dates::toDisplay(toDate);
    // A line without an end date has not run out.
    return toDate.isValid() && toDate <= today ? QStringLiteral("(Expired) ") + shown : shown;
}

} // namespace OperationSql
