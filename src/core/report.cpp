/*
 * Writes one HTML report page to a single file, one print at a time. BeginReport replaces the file
 * and writes the heading table (logo, escaped title, company name, print date), then opens the
 * data table. WriteReportLine appends rows, usually built by reportHeaderRow and reportDataRow,
 * which escape each value. EndReport closes the table and body, closes the file and hands it to
 * the desktop service to open. The open file lives in one function-local static, so calls must go
 * BeginReport, lines, EndReport; a write failure drops that file, after which every further write
 * throws until the next BeginReport.
 */
#include "report.h"

#include "dates.h"
#include "dberror.h"
#include "globals.h"
#include "paths.h"
#include "recordset.h"
#include "services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace {

// The one report being written; null means no report is open. Function-local, so it is constructed
// on first use.
std::unique_ptr<QFile> &reportFile()
{
    static std::unique_ptr<QFile> file;
    return file;
}

// Error 75 carrying the file's native path and Qt's own error text for the last failure.
DbError fileError(const QFile &file)
{
    return DbError(75, QStringLiteral("Path/File access error: %1 (%2)")
                           .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
}

// Each line is written as UTF-8 followed by CRLF. A partial write counts as a failure, the same as
// a failed one.
void writeLine(const QString &line)
{
    std::unique_ptr<QFile> &file = reportFile();
    if (!file)
        throw DbError(52, QStringLiteral("Bad file name or number: no report is open."));
    const QByteArray bytes = line.toUtf8() + QByteArrayLiteral("\r\n");
    if (file->write(bytes) != bytes.size()) {
        // Built before the reset below, because fileError reads the name and error text of the
        // QFile that reset destroys.
        const DbError error = fileError(*file);
        file.reset();  // closed, so the next report can replace it
        throw error;
    }
}

// Returns the Images folder path joined with the trimmed LogoName setting, or the empty text when
// the setting row is missing or blank.
QString logoPath()
{
    Recordset logo;
    OpenRecordset(logo, QStringLiteral("Select * from Settings where Code='LogoName' "), true);
    QString path;
    // An empty logo name would point the page at the folder itself: show no logo.
    if (!logo.atEof() && !logo.text(QStringLiteral("Value")).trimmed().isEmpty())
        path = Paths::imagesFolder() + u'/' + logo.text(QStringLiteral("Value")).trimmed();
    logo.close();
    return path;
}

} // namespace

// Escapes in one pass. For example, "a<b & c" becomes "a&lt;b &amp; c".
QString htmlEscape(const QString &value)
{
    // Most values hold none of the five characters: hand them back without a copy.
    const auto special = [](QChar c) {
        return c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'';
    };
    if (std::none_of(value.cbegin(), value.cend(), special))
        return value;
    QString escaped;
    // The escaped text is never shorter than the input, so this is a lower bound on its size.
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': escaped += QStringLiteral("&amp;"); break;
        case '<': escaped += QStringLiteral("&lt;"); break;
        case '>': escaped += QStringLiteral("&gt;"); break;
        case '"': escaped += QStringLiteral("&quot;"); break;
        case '\'': escaped += QStringLiteral("&#39;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Throws DbError 76 when the folder cannot be made, and 75 when the old file cannot be removed or
// the new one cannot be opened.
void BeginReport(const QString &title, const ReportFrame &frame)
{
    // Drops any report left open by a BeginReport without an EndReport; its unfinished page is
    // discarded with the file removed below.
    reportFile().reset();
    const QFileInfo target(Paths::reportFile());
    if (!QDir().mkpath(target.absolutePath()))
        throw DbError(76, QStringLiteral("Path not found: %1")
                              .arg(QDir::toNativeSeparators(target.absolutePath())));
    if (target.exists() && !QFile::remove(target.absoluteFilePath()))
        throw DbError(75, QStringLiteral("Path/File access error: %1")
                              .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
    auto file = std::make_unique<QFile>(target.absoluteFilePath());
    if (!file->open(QIODevice::WriteOnly))
        throw fileError(*file);
    // A byte-order mark lets browsers read the page as UTF-8 without a charset line.
    file->write("\xEF\xBB\xBF");
    // Installed only once the file is open and the byte-order mark is written, so writeLine never
    // sees a half-prepared file.
    reportFile() = std::move(file);

    // Escaped once and used twice: in the title and in the printed-on line.
    const QString company = htmlEscape(Globals().AppCompanyName);
    try {
        writeLine(QStringLiteral("<HTML>"));
        writeLine(QStringLiteral("<HEAD>"));
        writeLine(QStringLiteral("<TITLE>") + company + QStringLiteral("</TITLE>"));
        writeLine(QStringLiteral("<BODY>"));
        // Read before any table markup is written, because logoPath runs its own query.
        const QString logo = logoPath();
        writeLine(frame.quotedHeaderWidth
                      ? QStringLiteral("<Table Border=0 align=center width='100%' bgcolor='#ffffff' cellspacing=1 cellpadding=1>")
                      : QStringLiteral("<Table Border=0 align=center width=100% bgcolor='#ffffff' cellspacing=1 cellpadding=1>"));
        writeLine(QStringLiteral("<tr>"));
        writeLine(logo.trimmed().isEmpty()
                      ? QStringLiteral("<td width='250'>&nbsp;</td>")
                      : QStringLiteral("<td width='250'><img src='") +
                            htmlEscape(QUrl::fromLocalFile(logo).toString()) + QStringLiteral("'></td>"));
        writeLine(QStringLiteral("<td><center><font size='4' face='arial'><b>") + htmlEscape(title) +
                  QStringLiteral("</b></font></center></td>"));
        writeLine(QStringLiteral("</tr>"));
        writeLine(QStringLiteral("<tr>"));
        writeLine(QStringLiteral("<td></td>"));
        writeLine(QStringLiteral("<td align=right><i>") + company + QStringLiteral(" - printed on:") +
                  Dates::toDisplay(today()) + QStringLiteral("</i></td>"));
        writeLine(QStringLiteral("</tr>"));
        writeLine(QStringLiteral("</table>"));
        // Only the opening markup of the data table differs between layouts; the caller's rows
        // fill it.
        if (frame.listLayout) {
            writeLine(QStringLiteral("<br clear=all><br clear=all>"));
            writeLine(QStringLiteral("<Table Border=1 align=center width='100%' bgcolor=000000 cellspacing=1 cellpadding=1>"));
        } else {
            writeLine(QStringLiteral("<Table Border=1 align=center width=100% bgcolor=000000 cellspacing=1 cellpadding=1>"));
        }
    } catch (...) {
        // A failed frame leaves no report open, so WriteReportLine throws error 52 instead of
        // appending to a broken page.
        reportFile().reset();
        throw;
    }
}

void WriteReportLine(const QString &line)
{
    writeLine(line);
}

// Writes only the closing table and body tags. With no report open, the first writeLine throws 52
// before the file is touched.
void EndReport()
{
    writeLine(QStringLiteral("</Table>"));
    writeLine(QStringLiteral("</BODY>"));
    // Taken out of the static before closing, so the report counts as ended even when the close
    // fails.
    std::unique_ptr<QFile> file = std::move(reportFile());
    file->close();
    // Checked after close, because close flushes buffered bytes and a failure there shows up only
    // now.
    if (file->error() != QFileDevice::NoError)
        throw fileError(*file);
    installed(services().desktop, "desktop").openUrl(QUrl::fromLocalFile(file->fileName()));
}

// Example: {"Name", "A&B"} gives a grey row with the bold cells Name and A&amp;B. An empty list
// gives a row with no cells.
QString reportHeaderRow(const QStringList &headings)
{
    QString line = QStringLiteral("<Tr bgcolor='#d9d9d9'>");
    for (const QString &heading : headings)
        line += QStringLiteral("<Td valign=top><b>") + htmlEscape(heading) + QStringLiteral("</b></td>");
    return line + QStringLiteral("</Tr>");
}

// Like reportHeaderRow, but with a white background and plain cells.
QString reportDataRow(const QStringList &values)
{
    QString line = QStringLiteral("<Tr bgcolor=ffffff>");
    for (const QString &value : values)
        line += QStringLiteral("<Td valign=top>") + htmlEscape(value) + QStringLiteral("</td>");
    return line + QStringLiteral("</Tr>");
}
