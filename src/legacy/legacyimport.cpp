/*
 * Runs the Access import in two ways: behind a modal progress dialog at log-in, or as a console
 * command. Both wrap importFile in a ProgressHandler whose return value decides whether the import
 * goes on. The dialog's handler stops once Cancel is pressed, and the console's never stops. A
 * Failure is reported with failureText, including the verification table when checks failed, while
 * any other std::exception gets a single line built from what(). The dialog joins lines with "\r"
 * and the console with "\n".
 */
#include "legacy/legacyimport.h"

#include "core/services.h"
#include "legacy/importer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressDialog>
#include <algorithm>
#include <climits>
#include <cstdio>

namespace LegacyImport {

namespace {

// Builds the failure message as lines joined by the caller's line break, so the same text serves a
// message box and a terminal.
QString failureText(const Failure &failure, const QString &legacyPath, const QString &lineBreak)
{
    QStringList lines;
    lines << QStringLiteral("The Access file '%1' could not be imported.")
                 .arg(QDir::toNativeSeparators(legacyPath));
    lines << failure.description();
    // The verification table is added only when checks actually ran and at least one did not pass.
    if (!failure.report().checks.isEmpty() && !failure.report().verified())
        lines << QString() << QStringLiteral("Verification:")
              << failure.report().verificationTable().split(u'\n');
    // A cancelled import leaves out the assurance that nothing was written.
    if (!failure.cancelled())
        lines << QStringLiteral("No new database file was written, and the Access file was not changed.");
    return lines.join(lineBreak);
}

// Flushes after each line so progress shows at once, even when the stream is redirected to a file
// or pipe.
void writeLine(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

QString importForLogin(QWidget *parent, const QString &legacyPath)
{
    const QString target = freeNativePathBeside(legacyPath);
    QProgressDialog dialog(parent);
    dialog.setWindowTitle(QString::fromLatin1(kAppTitle));
    dialog.setLabelText(QStringLiteral("Reading the Access file..."));
    dialog.setCancelButtonText(QStringLiteral("Cancel"));
    dialog.setWindowModality(Qt::WindowModal);
    // With a zero minimum duration the dialog appears at once, and the 0..0 range shows a busy bar
    // until the first row step sets a maximum.
    dialog.setMinimumDuration(0);
    // Auto-close and auto-reset are off, so reaching the maximum of one table does not hide or
    // reset the dialog before the next.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setRange(0, 0);
    dialog.show();
    // Lets the dialog paint before importFile starts blocking the thread.
    QCoreApplication::processEvents();

    // Everything runs on the user-interface thread; the dialog stays alive because
    // events are handled between batches of rows.
    const ProgressHandler progress = [&dialog](const Progress &step) {
        if (step.checking) {
            dialog.setLabelText(QStringLiteral("Checking the Access file..."));
        } else {
            // QProgressDialog takes int, so counts are clamped: 3,000,000,000 rows show as
            // INT_MAX.
            dialog.setMaximum(int(std::min<qint64>(step.rowsTotal, INT_MAX)));
            dialog.setValue(int(std::min<qint64>(step.rowsDone, INT_MAX)));
            dialog.setLabelText(QStringLiteral("Importing table %1 (%2 of %3): %4 of %5 rows")
                                    .arg(step.table)
                                    .arg(step.tableNumber)
                                    .arg(step.tableCount)
                                    .arg(step.tableRows)
                                    .arg(step.tableTotal));
        }
        QCoreApplication::processEvents();
        // Returning false once Cancel is pressed tells importFile to stop.
        return !dialog.wasCanceled();
    };

    try {
        const Report report = importFile(legacyPath, target, progress);
        dialog.close();
        showMessage(report.summary(QStringLiteral("\r")), MsgIcon::Information);
        return report.nativePath;
    } catch (const Failure &failure) {
        dialog.close();
        showMessage(failureText(failure, legacyPath, QStringLiteral("\r")), MsgIcon::Critical);
    } catch (const std::exception &error) {
        dialog.close();
        showMessage(QStringLiteral("The Access file '%1' could not be imported.\r%2")
                        .arg(QDir::toNativeSeparators(legacyPath), QString::fromLocal8Bit(error.what())),
                    MsgIcon::Critical);
    }
    // An empty path tells the log-in that no native file is available; the user has already seen
    // why.
    return {};
}

int runImportCommand(const QString &legacyPath, const QString &nativePath)
{
    // Defaults to the process streams; the four-argument form lets callers capture output.
    return runImportCommand(legacyPath, nativePath, stdout, stderr);
}

int runImportCommand(const QString &legacyPath, const QString &nativePath, FILE *out, FILE *err)
{
    bool announced = false;
    const ProgressHandler progress = [&announced, out](const Progress &step) {
        // Checking steps may arrive many times, but the notice is printed only once.
        if (step.checking && !announced) {
            announced = true;
            writeLine(out, QStringLiteral("Checking the Access file..."));
        }
        // One line per finished table, not per batch of rows.
        if (step.tableFinished)
            writeLine(out,
                      QStringLiteral("[%1/%2] %3: %4 of %5 rows")
                          .arg(step.tableNumber)
                          .arg(step.tableCount)
                          .arg(step.table)
                          .arg(step.tableRows)
                          .arg(step.tableTotal));
        // The console run cannot be cancelled from here.
        return true;
    };
    try {
        const Report report = importFile(legacyPath, nativePath, progress);
        writeLine(out, report.summary(QStringLiteral("\n")));
        return 0;
    } catch (const Failure &failure) {
        writeLine(err, failureText(failure, legacyPath, QStringLiteral("\n")));
    } catch (const std::exception &error) {
        writeLine(err,
                  QStringLiteral("The Access file '%1' could not be imported: %2")
                      .arg(QDir::toNativeSeparators(legacyPath), QString::fromLocal8Bit(error.what())));
    }
    return 1;
}

} // namespace LegacyImport
