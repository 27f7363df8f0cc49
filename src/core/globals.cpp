#include "globals.h"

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
