#pragma once

struct sqlite3;

// SQLite folds letter case for ASCII only. These replace NOCASE, like(), lower()
// and upper() on one connection with Unicode-aware versions, so "ÄRGER" finds
// "Ärger". The file itself names nothing custom and stays usable by other tools.
void registerUnicodeFunctions(sqlite3 *handle);
