#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Every statement the operation screen runs. "%1" stands for the current id written
// as a whole number, as the record pattern fills it in.
namespace OperationSql {

// An operation row with the names of its client and item category beside its columns.
QString shownColumns();
// First showing: the operation handed over, or the one with the lowest id.
QString firstRow();
QString rowById();
QString firstInOrder();
QString before();
QString after();
QString lastInOrder();
QString back();

// The look-ups behind F3: the typed name, trimmed and without apostrophes.
QString clientByName(const QString &typedName);
QString itemByName(const QString &typedName);

// Rows of the operation's schedules, for the delete question.
QString billCount(qint64 operationId);
QString maintenanceCount(qint64 operationId);
// The deletes that remove an operation with everything that hangs on it, children first.
QStringList deleteCascade(qint64 operationId);

// The latest guarantee or contract line of the operation, with the code of its type.
QString latestGuaranteeOrContract(qint64 operationId);
// The status label of the operation: "(Expired) " + type + " - " + end date when the
// line ended today or earlier, type + " - " + end date when later, empty without one.
// Runs on the shared connection.
QString maintenanceStatus(qint64 operationId, const QDate &today);

} // namespace OperationSql
