// The operation screen, opened on one operation as the search or a client hands it over.
#include "benchrunner.h"

#include "operations/frmoperation.h"

#include <QLabel>

namespace {

// An operation from the middle of the company's history: neither the first nor the
// latest row, so no cache of either end helps.
qint64 middleOperation(const BenchContext &context)
{
    return qMax(1, context.size.operations / 2);
}

const int operationShown = registerBenchAction({
    .name = QStringLiteral("Operation shown (its row, names and maintenance status)"),
    .tables = {QStringLiteral("InvoiceReceipt"), QStringLiteral("MaintenanceD")},
    .run = [](BenchContext &context) -> qint64 {
        FrmOperation screen;
        screen.openOnRecord(QString::number(middleOperation(context)), QString());
        screen.show();
        if (screen.currentId() != QString::number(middleOperation(context)))
            benchMessages() << QStringLiteral("The operation screen did not show the operation handed over");
        return 1;
    },
});

} // namespace
