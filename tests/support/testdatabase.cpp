/*
 * Gives each test its own copy of a seeded SQLite file, which is built once per program, and fills
 * it with rows. The constructor copies the seed into the test's folder and points the DBPath
 * setting at the copy. Every row builder goes through exec(), which opens a fresh Connection for
 * just that statement. Builders that return an id then read max(id) back through scalar(). Dates
 * are stored as ISO text, and an invalid date becomes NULL.
 */
#include "testdatabase.h"

#include "core/connection.h"
#include "core/globals.h"
#include "core/passwords.h"
#include "core/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QVariant isoDate(const QDate &date)
{
    // An invalid QDate is bound as a null QVariant, so the column becomes NULL; QDate(2026, 1, 1)
    // is bound as "2026-01-01".
    return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
}

// The seeded database is built once per test program (its administrator's hash is
// the slow part) and copied for each test.
const QString &seededDatabase()
{
    // Being static, the folder and the seeded file inside it last until the program exits, so
    // every later copy has a source to copy from.
    static QTemporaryDir folder;
    // The lambda runs only on the first call, so the schema and administrator are created once and
    // every later call returns the same path.
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("seeded.sqlite"));
        Schema::createDatabaseFile(file, {QStringLiteral("admin"), QStringLiteral("secret"),
                                          QStringLiteral("Ada"), QStringLiteral("Admin")});
        return file;
    }();
    return path;
}

} // namespace

TestDatabase::TestDatabase(const QString &folder, const QString &name)
    : m_path(folder + u'/' + name + QStringLiteral(".sqlite"))
{
    // An existing file makes this fail, so two databases with the same folder and name stop the
    // program rather than share a file. Because of short-circuiting, the seed is built only when a
    // copy is actually needed.
    if (QFile::exists(m_path) || !QFile::copy(seededDatabase(), m_path))
        qFatal("cannot make the test database %s", qPrintable(m_path));
    // The setting is written into the copy itself as an absolute path.
    setSetting(QStringLiteral("DBPath"), QFileInfo(m_path).absoluteFilePath());
}

void TestDatabase::connectShared() const
{
    DbConnection().open(m_path);
}

void TestDatabase::exec(const QString &sql, const QVariantList &values) const
{
    Connection connection;
    connection.open(m_path);
    // Each call opens and uses its own connection, so a statement runs whether or not the shared
    // connection is open.
    connection.executeNative(sql, values);
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantList &values) const
{
    Connection connection;
    connection.open(m_path);
    QSqlQuery q = connection.queryNative(sql, values);
    // Only the first column of the first row is returned; no row gives a null QVariant, which
    // toInt() turns into 0.
    return q.next() ? q.value(0) : QVariant();
}

bool TestDatabase::fileContains(const QString &text) const
{
    const QByteArray stored = text.toUtf8();
    // Recent writes may still sit in the "-wal" file rather than the main file, so both are
    // searched. A file that cannot be opened is skipped.
    for (const QString &file : {m_path, m_path + QStringLiteral("-wal")}) {
        QFile contents(file);
        if (contents.open(QIODevice::ReadOnly) && contents.readAll().contains(stored))
            return true;
    }
    return false;
}

int TestDatabase::addUser(const QString &userName, const QString &password, bool isAdmin,
                          const QString &firstName, const QString &lastName) const
{
    exec(QStringLiteral("INSERT INTO users (UserName, Password, FirstName, LastName, IsAdmin) "
                        "VALUES (?, ?, ?, ?, ?)"),
         {userName, Passwords::hash(password), firstName, lastName, isAdmin ? 1 : 0});
    // The largest id is taken as the new row's id, since no other row is written between the
    // insert and this read.
    return scalar(QStringLiteral("SELECT max(id) FROM users")).toInt();
}

int TestDatabase::addClient(const QString &companyName, const QDate &created) const
{
    exec(QStringLiteral("INSERT INTO Clients (CompanyName, CreationDate) VALUES (?, ?)"),
         {companyName, isoDate(created)});
    return scalar(QStringLiteral("SELECT max(id) FROM Clients")).toInt();
}

int TestDatabase::addItem(const QString &itemName, bool spareParts, double price) const
{
    exec(QStringLiteral("INSERT INTO item (ItemName, Price, SpareParts, CreationDate) VALUES (?, ?, ?, ?)"),
         {itemName, price, spareParts ? 1 : 0, QStringLiteral("2026-01-01")});
    return scalar(QStringLiteral("SELECT max(id) FROM item")).toInt();
}

int TestDatabase::addClient(const QString &companyName, const QVariant &contactName,
                            const QVariant &reference, const QDate &created) const
{
    exec(QStringLiteral("INSERT INTO Clients (CompanyName, ContactName, Reference, CreationDate) VALUES (?, ?, ?, ?)"),
         {companyName, contactName, reference, isoDate(created)});
    return scalar(QStringLiteral("SELECT max(id) FROM Clients")).toInt();
}

int TestDatabase::addDescribedItem(const QString &itemName, bool spareParts, const QVariant &description) const
{
    exec(QStringLiteral("INSERT INTO item (ItemName, Description, Price, SpareParts, CreationDate) VALUES (?, ?, 0, ?, ?)"),
         {itemName, description, spareParts ? 1 : 0, QStringLiteral("2026-01-01")});
    return scalar(QStringLiteral("SELECT max(id) FROM item")).toInt();
}

int TestDatabase::addOperation(int clientId, int itemId, double amount, const QString &invoiceRef,
                               const QString &receiptRef, const QDate &created) const
{
    exec(QStringLiteral("INSERT INTO InvoiceReceipt (ClientID, ItemID, InvoiveRef, ReceiptRef, "
                        "CreationDate, Amount) VALUES (?, ?, ?, ?, ?, ?)"),
         {clientId, itemId, invoiceRef, receiptRef, isoDate(created), amount});
    return scalar(QStringLiteral("SELECT max(id) FROM InvoiceReceipt")).toInt();
}

void TestDatabase::addMaintenance(int operationId, int line, const QVariant &type, double amount,
                                  const QDate &from, const QDate &to) const
{
    // No id is returned; the row is identified by the caller's operation id and line.
    exec(QStringLiteral("INSERT INTO MaintenanceD (IRID, Line, Type, Amount, FromDate, ToDate) "
                        "VALUES (?, ?, ?, ?, ?, ?)"),
         {operationId, line, type, amount, isoDate(from), isoDate(to)});
}

void TestDatabase::addSparePart(int operationId, int maintenanceLine, int line, int itemId,
                                double price) const
{
    exec(QStringLiteral("INSERT INTO MaintSPareParts (IRID, MID, Line, ItemID, Price) VALUES (?, ?, ?, ?, ?)"),
         {operationId, maintenanceLine, line, itemId, price});
}

void TestDatabase::addBill(int operationId, int line, const QVariant &status, double amount,
                           const QDate &due, const QString &remark) const
{
    exec(QStringLiteral("INSERT INTO BillingD (IRID, Line, status, Amount, DueDate, Remark) "
                        "VALUES (?, ?, ?, ?, ?, ?)"),
         {operationId, line, status, amount, isoDate(due), remark});
}

void TestDatabase::addFollowUp(int operationId, int billLine, int line, const QDate &created,
                               const QDate &followUp, const QString &remark) const
{
    exec(QStringLiteral("INSERT INTO BillingFollowup (IRID, BID, Line, CreationDate, FollowUpDate, Remark) "
                        "VALUES (?, ?, ?, ?, ?, ?)"),
         {operationId, billLine, line, isoDate(created), isoDate(followUp), remark});
}

void TestDatabase::setSetting(const QString &code, const QVariant &value) const
{
    // A code with no existing Settings row updates nothing and reports no error.
    exec(QStringLiteral("UPDATE Settings SET value=? WHERE code=?"), {value, code});
}
