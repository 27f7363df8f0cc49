/*
 * Holds the database layout: the table and column list, the indexes, and the upgrade steps between
 * versions kept in SQLite's user_version. createDatabaseFile checks the target and the
 * administrator, then builds the tables, indexes, version stamp and seed rows in one transaction
 * inside a reserved temporary file, and renames it into place. upgrade backs up the open file,
 * then runs every step above the file's version, followed by the new stamp, in one transaction
 * that rolls back and rethrows on any failure. The table and step lists are built once, on first
 * use.
 */
#include "schema.h"

#include "backup.h"
#include "connection.h"
#include "dberror.h"
#include "passwords.h"
#include "sqltext.h"
#include "workfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>

namespace Schema {

namespace {

// A column with exactly this name becomes the table's primary key in createStatement.
const QString kId = QStringLiteral("id");
const QString kInteger = QStringLiteral("INTEGER");
const QString kText = QStringLiteral("TEXT");
const QString kDate = QStringLiteral("DATE");
// Money columns hold up to 12 digits, 2 of them after the point.
const QString kMoney = QStringLiteral("DECIMAL(12,2)");
const QString kBoolean = QStringLiteral("BOOLEAN");

// The four detail tables have no id column; their rows are keyed by the parent operation (IRID)
// and a line number.
QList<Table> buildTables()
{
    const Column id{kId, kInteger};
    return {
        {QStringLiteral("Clients"),
         {id, {QStringLiteral("CompanyName"), kText}, {QStringLiteral("ContactName"), kText},
          {QStringLiteral("Address"), kText}, {QStringLiteral("Phone"), kText},
          {QStringLiteral("Mobile"), kText}, {QStringLiteral("Reference"), kText},
          {QStringLiteral("CreationDate"), kDate}}},
        {QStringLiteral("item"),
         {id, {QStringLiteral("ItemName"), kText}, {QStringLiteral("Description"), kText},
          {QStringLiteral("Price"), kMoney}, {QStringLiteral("SpareParts"), kBoolean},
          {QStringLiteral("CreationDate"), kDate}}},
        {QStringLiteral("InvoiceReceipt"),
         {id, {QStringLiteral("ClientID"), kInteger}, {QStringLiteral("ItemID"), kInteger},
          {QStringLiteral("OriginalItemNameRef"), kText}, {QStringLiteral("InvoiveRef"), kText},
          {QStringLiteral("ReceiptRef"), kText}, {QStringLiteral("Remark"), kText},
          {QStringLiteral("CreationDate"), kDate}, {QStringLiteral("Amount"), kMoney}}},
        {QStringLiteral("MaintenanceD"),
         {{QStringLiteral("IRID"), kInteger}, {QStringLiteral("Line"), kInteger},
          {QStringLiteral("Type"), kInteger}, {QStringLiteral("Amount"), kMoney},
          {QStringLiteral("FromDate"), kDate}, {QStringLiteral("ToDate"), kDate},
          {QStringLiteral("Remark"), kText}}},
        {QStringLiteral("MaintSPareParts"),
         {{QStringLiteral("IRID"), kInteger}, {QStringLiteral("MID"), kInteger},
          {QStringLiteral("Line"), kInteger}, {QStringLiteral("ItemID"), kInteger},
          {QStringLiteral("Price"), kMoney}, {QStringLiteral("Remark"), kText}}},
        {QStringLiteral("BillingD"),
         {{QStringLiteral("IRID"), kInteger}, {QStringLiteral("Line"), kInteger},
          {QStringLiteral("status"), kInteger}, {QStringLiteral("Amount"), kMoney},
          {QStringLiteral("DueDate"), kDate}, {QStringLiteral("Remark"), kText}}},
        {QStringLiteral("BillingFollowup"),
         {{QStringLiteral("IRID"), kInteger}, {QStringLiteral("BID"), kInteger},
          {QStringLiteral("Line"), kInteger}, {QStringLiteral("CreationDate"), kDate},
          {QStringLiteral("FollowUpDate"), kDate}, {QStringLiteral("Remark"), kText}}},
        {QStringLiteral("BStatus"), {id, {QStringLiteral("code"), kText}}},
        {QStringLiteral("MaintenanceType"), {id, {QStringLiteral("code"), kText}}},
        {QStringLiteral("users"),
         {id, {QStringLiteral("UserName"), kText}, {QStringLiteral("Password"), kText},
          {QStringLiteral("FirstName"), kText}, {QStringLiteral("LastName"), kText},
          {QStringLiteral("IsAdmin"), kBoolean}}},
        {QStringLiteral("Settings"),
         {id, {QStringLiteral("code"), kText}, {QStringLiteral("description"), kText},
          {QStringLiteral("value"), kText}}},
    };
}

// An operation's maintenance lines in order. Type and Amount ride along so that the
// dashboard's latest-line-by-type figures find each latest line without the table.
const char *const kMaintenanceByOperation =
    "CREATE INDEX MaintenanceD_IRID_Line ON MaintenanceD (IRID, Line, Type, Amount)";

// Bills and their follow-up calls in the order the billing reports list them (bill
// line, then operation), so a long list comes out in order as it is read instead of
// after a sort of every row; the dates and the status ride along so that the rows
// outside the range are passed over in the index.
const char *const kBillsInListOrder =
    "CREATE INDEX IF NOT EXISTS BillingD_Line_IRID ON BillingD (Line, IRID, DueDate, status)";
// IF NOT EXISTS here and on kBillsInListOrder lets the same text run both in create and in upgrade
// step 3.
const char *const kCallsInListOrder =
    "CREATE INDEX IF NOT EXISTS BillingFollowup_BID_IRID_Line ON BillingFollowup (BID, IRID, Line, FollowUpDate)";

// Column pairs the screens join or filter on.
const char *const kIndexes[] = {
    kMaintenanceByOperation,
    // The dashboard's expiry counts and its latest-period-by-type figures read
    // these alone, without touching the table.
    "CREATE INDEX MaintenanceD_Type_ToDate ON MaintenanceD (Type, ToDate)",
    "CREATE INDEX MaintenanceD_Type_Latest ON MaintenanceD (Type, IRID, Line, Amount)",
    "CREATE INDEX BillingD_IRID_Line ON BillingD (IRID, Line)",
    "CREATE INDEX BillingD_status_DueDate ON BillingD (status, DueDate, Amount)",
    "CREATE INDEX MaintSPareParts_IRID_MID ON MaintSPareParts (IRID, MID)",
    "CREATE INDEX MaintSPareParts_ItemID ON MaintSPareParts (ItemID)",
    "CREATE INDEX BillingFollowup_IRID_BID ON BillingFollowup (IRID, BID)",
    "CREATE INDEX InvoiceReceipt_ClientID ON InvoiceReceipt (ClientID)",
    "CREATE INDEX InvoiceReceipt_ItemID ON InvoiceReceipt (ItemID)",
    kBillsInListOrder,
    kCallsInListOrder,
};

// What each version adds to the one before it; a file is brought up to date one
// step after the other.
struct Upgrade {
    // The user_version a file has once this step has run.
    int toVersion;
    QList<const char *> statements;
};
// Steps are applied in list order, so they must stay sorted by toVersion. Step 2 drops the index
// before recreating it, since kMaintenanceByOperation has no IF NOT EXISTS. Step 4 adds the
// BackupFolder setting only where no row has that code, with an id one above the highest: ids 1 to
// 4 give 5.
const QList<Upgrade> &upgrades()
{
    static const QList<Upgrade> steps = {
        {2, {"DROP INDEX IF EXISTS MaintenanceD_IRID_Line", kMaintenanceByOperation}},
        {3, {kBillsInListOrder, kCallsInListOrder}},
        {4, {"INSERT INTO Settings (id, code, description, value) "
             "SELECT (SELECT coalesce(max(id), 0) + 1 FROM Settings), 'BackupFolder', "
             "'Folder of the automatic backups (empty: a backups folder beside the database)', '' "
             "WHERE NOT EXISTS (SELECT 1 FROM Settings WHERE code = 'BackupFolder')"}},
    };
    return steps;
}

// Example: Settings gives "CREATE TABLE Settings (id INTEGER PRIMARY KEY, code TEXT COLLATE
// NOCASE, description TEXT COLLATE NOCASE, value TEXT COLLATE NOCASE)". Text compares ignore case.
QString createStatement(const Table &table)
{
    QStringList columns;
    for (const Column &column : table.columns) {
        QString definition = column.name + u' ' + column.type;
        if (column.name == kId)
            // Settings ids are chosen by hand; every other id is given by the engine
            // and never reused, as the screens expect of an automatic number.
            definition += table.name == u"Settings" ? QStringLiteral(" PRIMARY KEY")
                                                    : QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        else if (column.type == kText)
            definition += QStringLiteral(" COLLATE NOCASE");
        columns << definition;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
}

} // namespace

const QList<Table> &tables()
{
    static const QList<Table> all = buildTables();
    return all;
}

// Matches names without regard to case. The pointer refers into the static list, so it stays valid
// for the life of the program, and it is null when no table matches.
const Table *findTable(const QString &name)
{
    for (const Table &table : tables())
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

// Expects the caller's transaction to hold it; createDatabaseFile opens one before calling.
void create(Connection &connection)
{
    for (const Table &table : tables())
        connection.executeNative(createStatement(table));
    for (const char *index : kIndexes)
        connection.executeNative(QString::fromLatin1(index));
    // Stamped last, so upgrade treats the new file as current.
    connection.executeNative(QStringLiteral("PRAGMA user_version=%1").arg(kVersion));
}

void upgrade(Connection &connection, int fromVersion)
{
    // A file at or beyond kVersion is left untouched, with no backup taken.
    if (fromVersion >= kVersion)
        return;
    // The file as it was goes into the backups first; a copy that fails does not
    // stop the upgrade, which is all or nothing by itself.
    try {
        // The QSQLITE driver's handle is a QVariant holding the raw sqlite3 pointer, used here so
        // the backup reads the live connection.
        auto *handle = *static_cast<sqlite3 *const *>(connection.database().driver()->handle().constData());
        Backup::takeBackupFrom(handle, connection.path());
    } catch (const DbError &error) {
        Backup::noteFailure(error.description());
    }
    connection.beginTrans();
    try {
        for (const Upgrade &step : upgrades()) {
            // Steps the file already has are skipped. From version 2, only steps 3 and 4 run.
            if (step.toVersion <= fromVersion)
                continue;
            for (const char *statement : step.statements)
                connection.executeNative(QString::fromLatin1(statement));
        }
        // Stamped inside the transaction, so the version and the schema changes commit or roll
        // back together.
        connection.executeNative(QStringLiteral("PRAGMA user_version=%1").arg(kVersion));
        connection.commitTrans();
    } catch (...) {
        connection.rollbackTrans();
        throw;
    }
}

// Settings ids are fixed by hand, 1 to 5. BackupFolder repeats the id and description that upgrade
// step 4 would give a file lacking it.
const QList<SeedSetting> &seedSettings()
{
    static const QList<SeedSetting> rows = {
        {1, QStringLiteral("CompanyName"),
         QStringLiteral("Your company's name, shown in the title and on every report"),
         QStringLiteral("CompanyName")},
        {2, QStringLiteral("Curr"), QStringLiteral("Currency shown beside prices and amounts"),
         QString(QLatin1String(""))},
        {3, QStringLiteral("DBPath"), QStringLiteral("Database file last logged on to"),
         QString(QLatin1String(""))},
        {4, QStringLiteral("LogoName"), QStringLiteral("File name of the logo picture in the Images folder"),
         QString(QLatin1String(""))},
        {5, QStringLiteral("BackupFolder"),
         QStringLiteral("Folder of the automatic backups (empty: a backups folder beside the database)"),
         QString(QLatin1String(""))},
    };
    return rows;
}

const QList<SeedCode> &seedCodes()
{
    static const QList<SeedCode> rows = {
        {QStringLiteral("BStatus"), 1, QStringLiteral("Un-Collected")},
        {QStringLiteral("BStatus"), 2, QStringLiteral("Collected")},
        {QStringLiteral("MaintenanceType"), 1, QStringLiteral("Under Guarantee")},
        {QStringLiteral("MaintenanceType"), 2, QStringLiteral("Maintenance Contract")},
    };
    return rows;
}

// Values are bound to placeholders; only the code table's name, from the fixed seedCodes list, is
// put into the text. The administrator becomes user 1 with IsAdmin set, the password normalised
// and then hashed, and the names trimmed.
void insertSeedRows(Connection &connection, const Administrator &admin)
{
    for (const SeedSetting &row : seedSettings())
        connection.executeNative(
            QStringLiteral("INSERT INTO Settings (id, code, description, value) VALUES (?, ?, ?, ?)"),
            {row.id, row.code, row.description, row.value});
    for (const SeedCode &row : seedCodes())
        connection.executeNative(QStringLiteral("INSERT INTO %1 (id, code) VALUES (?, ?)").arg(row.table),
                                 {row.id, row.code});
    connection.executeNative(
        QStringLiteral("INSERT INTO users (id, UserName, Password, FirstName, LastName, IsAdmin) "
                       "VALUES (1, ?, ?, ?, ?, 1)"),
        {SqlText::typed(admin.userName), Passwords::hash(Passwords::normalise(admin.password)),
         admin.firstName.trimmed(), admin.lastName.trimmed()});
}

void createDatabaseFile(const QString &path, const Administrator &admin)
{
    const QFileInfo target(path);
    if (target.exists())
        throw DbError(DbError::FileExists, QStringLiteral("The file '%1' already exists.").arg(path));
    if (!target.absoluteDir().exists())
        throw DbError(DbError::BadValue,
                      QStringLiteral("The folder '%1' does not exist.").arg(target.absolutePath()));
    // Uses the same SqlText::typed and Passwords::normalise as insertSeedRows, so a value that
    // passes here is exactly what gets stored.
    if (SqlText::typed(admin.userName).isEmpty() || Passwords::normalise(admin.password).isEmpty())
        throw DbError(DbError::BadValue,
                      QStringLiteral("The administrator needs a user name and a password."));

    // Built beside the target under a temporary name and renamed into place at the
    // end, so a failure never leaves a half-made database where the user looks.
    WorkFiles::removeLeftovers(target.absolutePath());
    WorkFiles::Reserved temporary(target.absolutePath(), WorkFiles::newDatabasePattern());
    {
        // Scoped so the connection is closed before the file is renamed.
        Connection connection;
        connection.createInReserved(temporary.path());
        connection.beginTrans();
        create(connection);
        insertSeedRows(connection, admin);
        // Records the final path, not the temporary one the file is built under.
        connection.executeNative(QStringLiteral("UPDATE Settings SET value=? WHERE code='DBPath'"),
                                 {target.absoluteFilePath()});
        connection.commitTrans();
    }
    // A failed rename throws before release, so release runs only once the file is at its final
    // path.
    if (!QFile::rename(temporary.path(), target.absoluteFilePath()))
        throw DbError(DbError::FileExists, QStringLiteral("The file '%1' could not be created.").arg(path));
    temporary.release();
}

} // namespace Schema
