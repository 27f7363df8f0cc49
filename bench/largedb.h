#pragma once

#include <QDate>
#include <QString>

// The size of a company's database: how many rows each table holds.
struct BenchSize {
    QString name;
    int clients = 0;
    int itemCategories = 0;
    int sparePartCategories = 0;
    int users = 0;
    int operations = 0;
    int maintenanceLines = 0;
    int sparePartLines = 0;
    int bills = 0;
    int followUps = 0;
};

// A company that has used the program for fifteen years, and one tenth of it.
BenchSize largeSize();
BenchSize typicalSize();
// "large" or "typical"; an unknown name gives a size without a name.
BenchSize sizeNamed(const QString &name);

// The administrator every generated database has.
inline constexpr char kBenchAdmin[] = "admin";
inline constexpr char kBenchPassword[] = "secret";

// Writes a new database file at path through the program's own schema creation and
// fills it with size's rows. The same seed and today give the same file: dates run
// over the fifteen years up to today. Client 1 is the busiest client, so a client
// screen opens on it. Refuses an existing path.
void writeBenchDatabase(const QString &path, const BenchSize &size, quint64 seed = 1,
                        const QDate &today = QDate::currentDate());
