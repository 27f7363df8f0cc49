#pragma once

#include <QString>

// Translation of the Jet SQL the screens speak into SQLite SQL.
// A pure function: no database, no state. Throws DbError(DbError::Untranslatable)
// for a statement it cannot carry over faithfully, never guesses.
namespace JetSql {

QString toSqlite(const QString &jetSql);

} // namespace JetSql
