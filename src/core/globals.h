#pragma once

#include "connection.h"

#include <QString>

// Process-wide values that the log-in and the settings put in place; never persisted.
struct GlobalValues {
    Connection DbConnection;
    QString UserFullName;
    QString UserIsAdmin;      // "yes" or "no"
    QString AppCompanyName;
    QString AppCurrency;
    bool LoginFailed = false;
    bool StatusFormShown = false;
};

GlobalValues &Globals();
inline Connection &DbConnection() { return Globals().DbConnection; }

// Resets every value to its start-up state and closes the connection.
void resetGlobals();

// Replaces the shared connection by one onto path. A file the engine refuses is
// reported with the engine's description and leaves the connection closed.
void OpenConnection(const QString &path);
