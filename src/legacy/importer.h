#pragma once

#include "legacy/jetreader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

// Copies an Access (Jet) file into a new native database file, all or nothing: the
// rows go into a temporary file beside the target, which is renamed into place only
// after every table has been checked against the Access file.
namespace LegacyImport {

// One money column of the verification: the sum of the Access values and of the
// stored values, both in cents.
struct MoneySum {
    QString column;
    qint64 sourceCents = 0;
    qint64 importedCents = 0;
};

// One line of the verification table.
struct TableCheck {
    QString table;
    qint64 storedRows = 0; // the count the Access file keeps for the table
    qint64 readRows = 0; // rows actually read from it
    qint64 importedRows = 0; // those rows found in the new file
    QList<MoneySum> sums;
    bool passed() const;
};

struct Report {
    QString legacyPath;
    QString nativePath;
    QList<TableCheck> checks;
    QStringList skippedTables; // Access tables the program does not know, with their rows
    QStringList skippedColumns; // "Table.Column" the program does not know
    QStringList absentTables; // program tables the Access file does not have
    QStringList addedRows; // rows the program needs that were added
    int passwordsHashed = 0;
    int amountsRounded = 0; // amounts that held fractions of a cent
    // Set when no administrator was found and one was added: its name and its
    // one-time password, which only the person importing is shown.
    QString addedAdministrator;
    QString addedAdministratorPassword;

    bool verified() const;
    qint64 importedRowCount() const;
    // A fixed-width table: one line per table, counts and money sums side by side.
    QString verificationTable() const;
    // Everything the user is told after an import, lines joined by lineBreak.
    QString summary(const QString &lineBreak) const;
};

struct Progress {
    bool checking = false; // the file is being read through before the import
    QString table;
    int tableNumber = 0; // 1-based
    int tableCount = 0;
    qint64 tableRows = 0; // read so far in this table
    qint64 tableTotal = 0; // as the Access file counts them
    qint64 rowsDone = 0; // over all tables
    qint64 rowsTotal = 0;
    bool tableFinished = false;
};
// Called between batches of rows; returning false cancels the import.
using ProgressHandler = std::function<bool(const Progress &)>;

class Failure : public std::runtime_error {
public:
    Failure(const QString &description, bool cancelled = false, const Report &report = {})
        : std::runtime_error(description.toStdString()), m_description(description), m_cancelled(cancelled),
          m_report(report)
    {
    }
    QString description() const { return m_description; }
    bool cancelled() const { return m_cancelled; }
    // What was known when it failed (the verification table when that failed).
    const Report &report() const { return m_report; }

private:
    QString m_description;
    bool m_cancelled;
    Report m_report;
};

// Imports legacyPath into the new file nativePath, which must not exist. Throws
// Failure; on any failure nothing is left at nativePath or beside it. A file that
// cannot be read through within readingLimit (by default, from its size) counts
// as damaged.
Report importFile(const QString &legacyPath, const QString &nativePath, const ProgressHandler &progress = {},
                  std::chrono::milliseconds readingLimit = {});

// "company.sqlite" beside "company.mdb"; "company (2).sqlite", "(3)"... when taken.
QString freeNativePathBeside(const QString &legacyPath);

// The value to store for an Access value in a column of the given declared type
// (INTEGER, TEXT, DATE, DECIMAL(12,2), BOOLEAN). Returns nothing, with the reason
// in problem, when the value cannot be stored there.
std::optional<QVariant> convertValue(const Jet::Value &value, const QString &declaredType,
                                     QString *problem = nullptr);
// The largest amount the program keeps exactly to the cent: amounts are stored as
// binary floating point, exact to the cent up to about 9.007e13.
inline constexpr qint64 kLargestCents = 9'000'000'000'000'000;

// Whole cents of an Access amount; roundedAway is set when a fraction of a cent was
// dropped. Nothing for what is no number and for an amount beyond kLargestCents.
std::optional<qint64> amountInCents(const Jet::Value &value, bool *roundedAway = nullptr);
// Why an amount has no cents: it is no number, or it is too large (and which).
QString amountProblem(const Jet::Value &value);

} // namespace LegacyImport
