/*
 * Reads the Settings rows into the program's global currency and company name.
 */
#include "settingsdata.h"

#include "globals.h"
#include "recordset.h"

void LoadSettings(Recordset &result)
{
    // Reads from the cursor's current row to the end. Codes are matched exactly after trimming,
    // other codes are ignored, and a repeated code leaves its last value.
    while (!result.atEof()) {
        const QString code = result.text(QStringLiteral("code")).trimmed();
        if (code == u"Curr")
            Globals().AppCurrency = result.text(QStringLiteral("value")).trimmed();
        else if (code == u"CompanyName")
            Globals().AppCompanyName = result.text(QStringLiteral("value")).trimmed();
        result.moveNext();
    }
}

void reloadSettings()
{
    Recordset settings;
    OpenRecordset(settings, QStringLiteral("Select * from Settings "), true);
    if (!(settings.atBof() && settings.atEof()))
        LoadSettings(settings);
    settings.close();
}
