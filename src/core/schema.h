#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The eleven tables of a native database file and the rows the program needs.
namespace Schema {

inline constexpr int kVersion = 4;

struct Column {
    QString name;
    QString type;  // declared type: INTEGER, TEXT, DATE, DECIMAL(12,2), DOUBLE, BOOLEAN
};

struct Table {
    QString name;
    QList<Column> columns;
};

// Every table, in the order they are created.
const QList<Table> &tables();
const Table *findTable(const QString &name);  // letter case ignored

// Creates the tables and indexes on an empty file and stamps the schema version.
void create(Connection &connection);

// Brings a file written at an earlier schema version up to kVersion, all or nothing.
void upgrade(Connection &connection, int fromVersion);

struct Administrator {
    QString userName;
    QString password;   // as typed; hashed here
    QString firstName;
    QString lastName;
};

// The rows every database starts with, besides its administrator.
struct SeedSetting {
    int id;
    QString code;
    QString description;
    QString value;
};
struct SeedCode {
    QString table;  // BStatus or MaintenanceType
    int id;
    QString code;
};
const QList<SeedSetting> &seedSettings();
const QList<SeedCode> &seedCodes();

// The Settings rows, the fixed code rows and the administrator with id 1.
void insertSeedRows(Connection &connection, const Administrator &admin);

// A new database file: refuses an existing path, leaves no file behind on failure.
void createDatabaseFile(const QString &path, const Administrator &admin);

} // namespace Schema
