#pragma once

#include <QString>
#include <cstdio>

class QWidget;

// Entry points of the legacy (Access/Jet) import used by the log-in and the command line.
namespace LegacyImport {

// Imports the legacy file chosen at log-in beside it, with a progress dialog, and
// tells the user the outcome. Returns the new native file, or the empty text when
// the import failed or was cancelled (the user has been told).
QString importForLogin(QWidget *parent, const QString &legacyPath);

// `vexo-mgt --import OLD NEW`: progress and verification on standard output,
// errors on standard error; the exit status is non-zero on any failure.
int runImportCommand(const QString &legacyPath, const QString &nativePath);
int runImportCommand(const QString &legacyPath, const QString &nativePath, FILE *out, FILE *err);

} // namespace LegacyImport
