#pragma once

class Recordset;

// Copies the "Curr" and "CompanyName" settings into the global values.
void LoadSettings(Recordset &result);

// Opens the Settings table read-only and loads it when it holds rows.
void reloadSettings();
