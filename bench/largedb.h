#pragma once

#include <QString>

// Writes a native database of realistic shape and size for benchmarks: the given
// number of clients, each with a few operations, every operation with maintenance
// periods and bills. Returns the file's path.
struct LargeDatabaseShape {
    int clients = 2000;
    int operationsPerClient = 5;
    int periodsPerOperation = 3;
    int billsPerOperation = 6;
};

QString writeLargeDatabase(const QString &folder, const LargeDatabaseShape &shape = {});
