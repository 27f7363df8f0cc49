#pragma once

class QSqlDatabase;

// The planner's statistics kept current the way SQLite advises, sampled so that
// even a large file is done in milliseconds. A user's file is never analysed by
// anyone else. Failures are ignored: statistics only ever make plans better.
namespace Statistics {

// Before a connection that may have written closes: analyses what the session's
// queries showed to be missing or out of date.
void optimiseBeforeClose(QSqlDatabase database);

// After a bulk load (an import): every table, since no query has run yet.
void analyseAll(QSqlDatabase database);

} // namespace Statistics
