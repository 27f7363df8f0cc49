// The log-on: the dialog's password check, then the dashboard's first figures.
#include "benchrunner.h"
#include "dashboardbench.h"

#include "app/logindialog.h"
#include "search/frmglobalstatus.h"

#include <QLineEdit>

namespace {

// Registers the log-on as a bench action that is run five times. Each run returns bills plus
// maintenance lines, the same figure the dashboard actions return.
const int logOn = registerBenchAction({
    .name = QStringLiteral("Log-on (password check, dashboard's first figures)"),
    .tables = {QStringLiteral("BillingD"), QStringLiteral("MaintenanceD"), QStringLiteral("users")},
    .run = [](BenchContext &context) -> qint64 {
        {
            // The dialog lives in its own block, so it is destroyed before the dashboard is built.
            LoginDialog dialog;
            // The dialog's fields are found by object name and filled as a user would type them:
            // the bench database path, the admin name and the password.
            dialog.findChild<QLineEdit *>(QStringLiteral("ServerText"))->setText(context.databasePath);
            dialog.findChild<QLineEdit *>(QStringLiteral("TxtUserName"))->setText(QLatin1String(kBenchAdmin));
            dialog.findChild<QLineEdit *>(QStringLiteral("TxtPassword"))->setText(QLatin1String(kBenchPassword));
            dialog.logOn();
            // A refused log-on throws, so the run ends before any dashboard is opened.
            if (dialog.result() != QDialog::Accepted)
                throw std::runtime_error("the log-on was refused");
        }
        FrmGlobalStatus status;
        // The run ends only once the dashboard's first refresh has finished.
        waitForDashboard(status);
        return context.size.bills + context.size.maintenanceLines;
    },
    .runs = 5,
});

} // namespace
