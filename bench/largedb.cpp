#include "largedb.h"

#include "core/connection.h"
#include "core/schema.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>

QString writeLargeDatabase(const QString &folder, const LargeDatabaseShape &shape)
{
    const QString path = folder + QStringLiteral("/large.sqlite");
    QFile::remove(path);
    Schema::createDatabaseFile(path, {QStringLiteral("admin"), QStringLiteral("secret"),
                                      QStringLiteral("Ada"), QStringLiteral("Admin")});
    Connection connection;
    connection.open(path);
    connection.beginTrans();
    QSqlQuery client(connection.database());
    client.prepare(QStringLiteral("INSERT INTO Clients (CompanyName, CreationDate) VALUES (?, '2020-01-01')"));
    QSqlQuery operation(connection.database());
    operation.prepare(QStringLiteral("INSERT INTO InvoiceReceipt (ClientID, ItemID, InvoiveRef, ReceiptRef, "
                                     "CreationDate, Amount) VALUES (?, 1, ?, ?, '2021-05-01', ?)"));
    QSqlQuery period(connection.database());
    period.prepare(QStringLiteral("INSERT INTO MaintenanceD (IRID, Line, Type, Amount, FromDate, ToDate) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"));
    QSqlQuery bill(connection.database());
    bill.prepare(QStringLiteral("INSERT INTO BillingD (IRID, Line, status, Amount, DueDate) VALUES (?, ?, ?, ?, ?)"));
    connection.executeNative(QStringLiteral("INSERT INTO item (ItemName, Price, SpareParts) VALUES ('Pump', 100, 0)"));

    const QDate start(2020, 1, 1);
    int operationId = 0;
    for (int c = 1; c <= shape.clients; ++c) {
        client.addBindValue(QStringLiteral("Client %1").arg(c));
        client.exec();
        for (int o = 0; o < shape.operationsPerClient; ++o) {
            ++operationId;
            operation.addBindValue(c);
            operation.addBindValue(QStringLiteral("INV-%1").arg(operationId));
            operation.addBindValue(QStringLiteral("REC-%1").arg(operationId));
            operation.addBindValue(1000 + operationId % 97 + 0.25);
            operation.exec();
            for (int line = 1; line <= shape.periodsPerOperation; ++line) {
                const QDate from = start.addDays((operationId * 7 + line * 365) % 2500);
                period.addBindValue(operationId);
                period.addBindValue(line);
                period.addBindValue(1 + (operationId + line) % 2);
                period.addBindValue(150.5 + line);
                period.addBindValue(from.toString(Qt::ISODate));
                period.addBindValue(from.addYears(1).toString(Qt::ISODate));
                period.exec();
            }
            for (int line = 1; line <= shape.billsPerOperation; ++line) {
                bill.addBindValue(operationId);
                bill.addBindValue(line);
                bill.addBindValue(1 + (operationId + line) % 2);
                bill.addBindValue(99.99);
                bill.addBindValue(start.addDays((operationId * 3 + line * 30) % 2500).toString(Qt::ISODate));
                bill.exec();
            }
        }
    }
    connection.commitTrans();
    return path;
}
