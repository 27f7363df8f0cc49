/*
 * Billing performance report: bills due within a date range that have at least a chosen number of
 * follow-up calls. Sql builds three statements. display feeds the grid and can narrow it to one
 * status; print feeds the page with every status; followUps lists the calls the page nests under
 * each bill. print and followUps share the same date and call-count conditions and the line, irid
 * order, so BillingLines::printLines can pair each bill with its calls. The window checks the
 * range, the status and the minimum number of calls before display. Print skips the status and
 * passes none.
 */
#include "reports/rptbillingperformance.h"

#include "core/dates.h"
#include "core/rowstream.h"
#include "core/errors.h"
#include "core/report.h"
#include "core/services.h"
#include "core/sqltext.h"

#include <QComboBox>

namespace BillingPerformance {

namespace {

namespace Sql {
const QString statuses = QStringLiteral("select * from bstatus order by code");

// A correlated count of the calls whose IRID and BID match the bill's irid and line. It is used
// both as the BFCount column and in the call-count filter.
const QString followUpCount =
    QStringLiteral(" (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line)");

// BETWEEN includes both ends of the range.
QString dueBetween(const DateRange &range)
{
    return QStringLiteral(" BillingD.duedate BETWEEN  ") + Dates::jetLiteralYmd(range.from) +
           QStringLiteral("  AND ") + Dates::jetLiteralYmd(range.to) + QStringLiteral("  ");
}

QString enoughCalls(const Filter &filter)
{
    // For example, a minimum of 2 gives " and (select count(*) ...)>=2", so bills with exactly two
    // calls are kept.
    return QStringLiteral(" and ") + followUpCount + QStringLiteral(">=") + QString::number(filter.minimumCalls);
}

QString display(const Filter &filter)
{
    QString sql = QStringLiteral("select ") +
                  QStringLiteral(" (InvoiceReceipt.InvoiveRef + ' - ' + InvoiceReceipt.ReceiptRef) as InvRecID, "
                                 "InvoiceReceipt.clientid,InvoiceReceipt.Itemid, ") +
                  followUpCount + QStringLiteral(" as BFCount, ") +
                  QStringLiteral(" (select code from BStatus where id=BillingD.status) as Statusname, ") +
                  QStringLiteral(" BillingD.* from BillingD,InvoiceReceipt ") +
                  QStringLiteral(" where  InvoiceReceipt.id=BillingD.irid and ") + dueBetween(filter.range);
    if (filter.status)
        // As a sum, so that the bills are read in list order rather than by status and sorted.
        sql += QStringLiteral(" and BillingD.status + 0 =") + QString::number(*filter.status);
    // Sorted by line and then irid; the grid shows the lines in this order.
    return sql + enoughCalls(filter) + QStringLiteral(" order by BillingD.line, BillingD.irid  ");
}

// Bills of every status; those of the same line number in operation order, so the
// follow-up calls read in one statement follow them.
const QString printOrder = QStringLiteral(" order by line, irid  ");

QString print(const Filter &filter)
{
    // The reference comes from a subquery rather than a join, and "*" here is BillingD's columns
    // only.
    return QStringLiteral("select ") +
           QStringLiteral(" (select InvoiveRef + ' - ' + ReceiptRef from InvoiceReceipt where "
                          "InvoiceReceipt.id=BillingD.irid) as InvRecID, ") +
           followUpCount + QStringLiteral(" as BFCount, ") +
           QStringLiteral(" (select code from BStatus where id=BillingD.status) as Statusname, ") +
           QStringLiteral(" * from BillingD where ") + dueBetween(filter.range) + enoughCalls(filter) + printOrder;
}

// The follow-up calls of every bill the print lists, in the print's order.
QString followUps(const Filter &filter)
{
    // Uses the same date and count conditions as print, so it lists the calls of exactly the
    // printed bills. They come in the same bill order, with each bill's calls by their own line.
    return QStringLiteral(" select BillingFollowup.* from BillingFollowup,BillingD where ") +
           dueBetween(filter.range) + enoughCalls(filter) +
           QStringLiteral(" and BillingFollowup.irid=BillingD.irid and BillingFollowup.BID=BillingD.line ") +
           QStringLiteral(" order by BillingD.line, BillingD.irid, BillingFollowup.line ");
}
} // namespace Sql

} // namespace

// Counts the digits of the leading number after an optional sign, ignoring leading zeros, and
// refuses more than kMostCallsDigits of them. For example, "+007" gives start 1, end 4 and first
// 3, which is one digit. The whole trimmed text then goes to SqlText::number.
std::optional<qlonglong> minimumCalls(const QString &typed)
{
    const QString text = typed.trimmed();
    const qsizetype start = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    qsizetype end = start;
    while (end < text.size() && text.at(end) >= u'0' && text.at(end) <= u'9')
        ++end;
    qsizetype first = start;
    // The condition first + 1 < end keeps the last digit, so "000" counts as one digit rather than
    // none.
    while (first + 1 < end && text.at(first) == u'0')
        ++first;
    if (end - first > kMostCallsDigits)
        return std::nullopt;
    return SqlText::number(text);
}

QString thresholdRule()
{
    // The limit in the message comes from kMostCallsDigits, so it always matches the check in
    // minimumCalls.
    return QStringLiteral("Invalid Follow-up Number\rType a whole number of calls, at most %1 digits long.")
        .arg(kMostCallsDigits);
}

QString displayStatement(const Filter &filter)
{
    return Sql::display(filter);
}

QList<QStringList> gridLines(const Filter &filter)
{
    return BillingLines::gridLines(Sql::display(filter), BillingLines::Remark::Bill);
}

bool print(const Filter &filter)
{
    RowStream bills(Sql::print(filter));
    if (bills.atEnd())
        return false;
    // The calls are grouped under their bill by irid and BID, the same keys that printLines passes
    // to atParent.
    DetailRows calls(Sql::followUps(filter), QStringLiteral("irid"), QStringLiteral("BID"));
    // This report's table spans the full width, and its caption row is centred.
    const BillingLines::FollowUpTableMarkup markup{
        QStringLiteral("<Table Border=1 bgcolor=000000 cellspacing=1 cellpadding=1 width=100%>"),
        QStringLiteral("<tr><td colspan=3 bgcolor='#d9d9d9' align=center><b>Follow-up Calls</b></td></tr>")};
    BeginReport(QStringLiteral("Clients / Billing Performance"));
    WriteReportLine(BillingLines::printedHeader());
    BillingLines::printLines(bills, BillingLines::Remark::Bill, &calls, markup);
    EndReport();
    return true;
}

} // namespace BillingPerformance

RptBillingPerformance::RptBillingPerformance(QWidget *parent)
    : BillingReport(QStringLiteral("RptBillingPerformance"), QStringLiteral("Clients / Billing Performance"),
                    QStringLiteral("To Date"), parent),
      m_status(new QComboBox(this)), m_minimumCalls(new QComboBox(this))
{
    m_status->setObjectName(QStringLiteral("cmbstatus"));
    m_minimumCalls->setObjectName(QStringLiteral("CmbNumber"));
    m_minimumCalls->setEditable(true);
    m_minimumCalls->setInsertPolicy(QComboBox::NoInsert);
    m_minimumCalls->addItems({QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("8")});
    m_minimumCalls->setCurrentIndex(-1);
    m_minimumCalls->setEditText(QString());
    addField(QStringLiteral("Status"), m_status);
    addField(QStringLiteral("Min #  Follow-up"), m_minimumCalls);
    trapErrors([this] { fillCodeList(m_status, BillingPerformance::Sql::statuses); });
}

void RptBillingPerformance::display()
{
    // Cleared first, so even a refused Display leaves an empty grid with Print disabled.
    clearResult();
    const std::optional<DateRange> range = checkedRange();
    if (!range)
        return;
    // Display requires a status to be chosen; print below does not.
    if (!selectedCode(m_status)) {
        showMessage(QStringLiteral("Invalid Status"));
        return;
    }
    // A blank entry gets the short message; only non-blank text reaches the digit rule.
    if (m_minimumCalls->currentText().isEmpty()) {
        showMessage(QStringLiteral("Invalid Follow-up Number"));
        return;
    }
    const std::optional<qlonglong> calls = BillingPerformance::minimumCalls(m_minimumCalls->currentText());
    if (!calls) {
        showMessage(BillingPerformance::thresholdRule());
        return;
    }
    const BillingPerformance::Filter chosen{*range, codeFilter(m_status), *calls};
    if (!showLines(BillingPerformance::displayStatement(chosen), BillingLines::gridCells(BillingLines::Remark::Bill)))
        showNothingFound();
}

void RptBillingPerformance::print()
{
    const std::optional<DateRange> range = checkedRange();
    if (!range)
        return;
    const std::optional<qlonglong> calls = BillingPerformance::minimumCalls(m_minimumCalls->currentText());
    if (!calls) {
        showMessage(BillingPerformance::thresholdRule());
        return;
    }
    // No status is passed, so the page lists bills of every status. When nothing matches, print
    // writes no page.
    BillingPerformance::print({*range, std::nullopt, *calls});
}
