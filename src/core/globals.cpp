/*
 * Keeps one set of process-wide values in a function-local static made on first use, and lets them
 * be reset or the connection reopened.
 */
#include "globals.h"

#include "dberror.h"
#include "services.h"

GlobalValues &Globals()
{
    static GlobalValues values;
    return values;
}

void resetGlobals()
{
    GlobalValues &values = Globals();
    values.DbConnection.close();
    values.UserFullName.clear();
    values.UserIsAdmin.clear();
    values.AppCompanyName.clear();
    values.AppCurrency.clear();
    values.LoginFailed = false;
    values.StatusFormShown = false;
}

void OpenConnection(const QString &path)
{
    try {
        Globals().DbConnection.open(path);
    } catch (const DbError &error) {
        // The engine's error is shown here rather than passed on, so the caller sees no exception.
        showMessage(error.description());
    }
}
