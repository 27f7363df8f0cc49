#include "statistics.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace Statistics {

namespace {

void run(const QSqlDatabase &database, const QString &statement)
{
    QSqlQuery query(database);
    // Rows sampled per index: enough for the planner, quick on a million rows.
    if (query.exec(QStringLiteral("PRAGMA analysis_limit=1000")))
        query.exec(statement);
}

} // namespace

void optimiseBeforeClose(QSqlDatabase database)
{
    run(database, QStringLiteral("PRAGMA optimize"));
}

void analyseAll(QSqlDatabase database)
{
    run(database, QStringLiteral("ANALYZE"));
}

} // namespace Statistics
