#pragma once

#include <QString>
#include <QStringList>

// Every printable page: one HTML file, reports/Report.htm, replaced by each print
// and opened in the default browser.

struct ReportFrame {
    // The client list's header table opens with width='100%' instead of width=100%.
    bool quotedHeaderWidth = false;
    // Category and client lists: two line breaks before a black-backed data table
    // whose width is quoted.
    bool listLayout = false;
};

// Replaces the report file and writes the frame up to the data table's opening.
void BeginReport(const QString &title, const ReportFrame &frame = {});
// Writes one line (a header or data row built with the helpers below).
void WriteReportLine(const QString &line);
// Closes the page and hands it to the desktop to open.
void EndReport();

// Row builders: each value is escaped, the markup around it is fixed.
QString reportHeaderRow(const QStringList &headings);
QString reportDataRow(const QStringList &values);
// Escapes &, <, >, " and ' so a data value can never become markup.
QString htmlEscape(const QString &value);
