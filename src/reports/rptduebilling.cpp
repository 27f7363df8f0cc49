/*
 * Builds the statements of the billing-by-due-date report, turns their rows into grid lines or a
 * printed page, and lets the window read its filter from its controls. statement picks one of two
 * queries by mode. gridLines and the window's display both hand that query to the shared
 * BillingLines code, and print streams the same rows into a page. In due-date mode print also
 * opens a second statement of follow-up calls, filtered and ordered like the bills, so each bill's
 * calls can be read off it in step as the bills are written.
 */
#include "reports/rptduebilling.h"

#include "core/dates.h"
#include "core/rowstream.h"
#include "core/errors.h"
#include "core/report.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace DueBilling {

namespace {

namespace Sql {
const QString statuses = QStringLiteral("select * from bstatus order by code");

// Both dates go in through Dates::jetLiteralYmd. The result is only the tail of a BETWEEN clause,
// so every caller writes "BETWEEN" just before it.
QString range(const DateRange &dates)
{
    return Dates::jetLiteralYmd(dates.from) + QStringLiteral("  AND ") + Dates::jetLiteralYmd(dates.to) +
           QStringLiteral("  ");
}

// The status is compared as a sum so that the engine cannot read the bills by
// their status and sort them afterwards: in list order they come out as they are
// read, whatever statistics the file holds.
QString statusFilter(const Filter &filter)
{
    // With no status chosen the clause is empty and bills of every status are kept; status 3, for
    // example, gives " and BillingD.status + 0 =3".
    return filter.status ? QStringLiteral(" and BillingD.status + 0 =") + QString::number(*filter.status) : QString();
}

const QString dueDateTables = QStringLiteral(" from BillingD,InvoiceReceipt ");

// Shared by byDueDate and followUps, so the bills listed and the calls read for them are chosen by
// exactly the same conditions.
QString dueDateConditions(const Filter &filter)
{
    return QStringLiteral(" where InvoiceReceipt.id=BillingD.irid ") + QStringLiteral(" and ") +
           QStringLiteral(" BillingD.duedate BETWEEN  ") + range(filter.range) + statusFilter(filter);
}

// Bills of the same line number come in operation order, so the follow-up calls
// read in one statement follow them.
const QString billOrder = QStringLiteral(" order by BillingD.line, BillingD.irid  ");

// Each bill row carries its operation's references joined as "InvoiveRef - ReceiptRef", its
// follow-up call count and its status code, ahead of every BillingD column.
QString byDueDate(const Filter &filter)
{
    return QStringLiteral("select ") +
           QStringLiteral(" (InvoiceReceipt.InvoiveRef + ' - ' + InvoiceReceipt.ReceiptRef) as InvRecID, "
                          "InvoiceReceipt.clientid,InvoiceReceipt.Itemid, ") +
           QStringLiteral(" (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) "
                          "as BFCount, ") +
           QStringLiteral(" (select code from BStatus where id=BillingD.status) as Statusname, ") +
           QStringLiteral(" BillingD.*") + dueDateTables + dueDateConditions(filter) + billOrder;
}

// One row per follow-up call dated within the range, each carrying its bill's columns plus the
// call's date and remark. A bill with three calls in range therefore appears three times.
QString byFollowUpDate(const Filter &filter)
{
    return QStringLiteral(" select ") +
           QStringLiteral(" (select InvoiceReceipt.Itemid from InvoiceReceipt where InvoiceReceipt.id=BillingD.irid) "
                          "as  Itemid, ") +
           QStringLiteral(" (select InvoiceReceipt.clientid from InvoiceReceipt where "
                          "InvoiceReceipt.id=BillingD.irid) as  clientid, ") +
           QStringLiteral(" (select InvoiceReceipt.InvoiveRef + ' - ' + InvoiceReceipt.ReceiptRef from InvoiceReceipt "
                          "where InvoiceReceipt.id=BillingD.irid) as  InvRecID, ") +
           QStringLiteral(" (select code from BStatus where id=BillingD.status) as Statusname, ") +
           QStringLiteral(" (select count(*) from BillingFollowup where IRID=BillingD.IRID and BID=BillingD.line) "
                          "as BFCount, ") +
           QStringLiteral(" BillingFollowup.followupdate,BillingFollowup.remark as followupremark, billingd.* ") +
           QStringLiteral(" From ") + QStringLiteral(" BillingFollowup , billingd ") + QStringLiteral(" Where ") +
           QStringLiteral(" BillingFollowup.irid=billingd.irid and BillingFollowup.bid=billingd.line and ") +
           QStringLiteral(" BillingFollowup.FollowUpDate BETWEEN  ") + range(filter.range) + statusFilter(filter) +
           // The call's own columns, equal to the bill's: the calls' list-order index gives the order.
           QStringLiteral(" order by BillingFollowup.bid, BillingFollowup.irid, BillingFollowup.line  ");
}

// The follow-up calls of every bill the due-date print lists, in the print's order.
QString followUps(const Filter &filter)
{
    // Joins the calls to the same bills under the same conditions and sorts by billOrder, then by
    // call line. The calls thus come grouped by bill, in exactly the order the bills are printed.
    return QStringLiteral(" select BillingFollowup.* from BillingFollowup,BillingD,InvoiceReceipt ") +
           dueDateConditions(filter) +
           QStringLiteral(" and BillingFollowup.irid=BillingD.irid and BillingFollowup.BID=BillingD.line ") +
           billOrder + QStringLiteral(", BillingFollowup.line ");
}
} // namespace Sql

// Due-date lines show the bill's own remark; follow-up lines show the call's remark.
BillingLines::Remark remarkOf(Mode mode)
{
    return mode == Mode::DueDate ? BillingLines::Remark::Bill : BillingLines::Remark::FollowUp;
}

} // namespace

QString statement(const Filter &filter)
{
    return filter.mode == Mode::DueDate ? Sql::byDueDate(filter) : Sql::byFollowUpDate(filter);
}

QList<QStringList> gridLines(const Filter &filter)
{
    return BillingLines::gridLines(statement(filter), remarkOf(filter.mode));
}

bool print(const Filter &filter)
{
    // The bills are read once, forward, in statement order, while the page is written.
    RowStream bills(statement(filter));
    // Returns before BeginReport, so an empty result writes no page.
    if (bills.atEnd())
        return false;
    std::optional<DetailRows> calls;
    // Only due-date mode needs a separate call list. In follow-up mode each row already is a call,
    // so printLines gets a null detail list.
    if (filter.mode == Mode::DueDate)
        calls.emplace(Sql::followUps(filter), QStringLiteral("irid"), QStringLiteral("BID"));
    const BillingLines::FollowUpTableMarkup markup{
        QStringLiteral("<Table Border=1 bgcolor=000000 cellspacing=1 cellpadding=1 width='100%'>"),
        QStringLiteral("<tr><td colspan=3 bgcolor='#d9d9d9' align='center'><b>Follow-up Calls</b></td></tr>")};
    BeginReport(QStringLiteral("Due Maintenance By Date"));
    WriteReportLine(BillingLines::printedHeader());
    BillingLines::printLines(bills, remarkOf(filter.mode), calls ? &*calls : nullptr, markup);
    EndReport();
    return true;
}

} // namespace DueBilling

RptDueBilling::RptDueBilling(QWidget *parent)
    : BillingReport(QStringLiteral("RptDueBilling"), QStringLiteral("Billing by Due Date and Status"),
                    QStringLiteral("To Date"), parent),
      m_byDueDate(new QRadioButton(QStringLiteral("Due Date"), this)),
      m_byFollowUpDate(new QRadioButton(QStringLiteral("Follow-up Date"), this)), m_status(new QComboBox(this))
{
    // One name for the pair, found in this order: due date first.
    m_byDueDate->setObjectName(QStringLiteral("optduedate"));
    m_byFollowUpDate->setObjectName(QStringLiteral("optduedate"));
    // The group keeps exactly one of the two buttons checked, and due date starts checked, so
    // filter always finds a mode.
    auto *modes = new QButtonGroup(this);
    modes->addButton(m_byDueDate);
    modes->addButton(m_byFollowUpDate);
    m_byDueDate->setChecked(true);
    auto *modeBox = new QWidget(this);
    auto *modeLayout = new QHBoxLayout(modeBox);
    modeLayout->setContentsMargins(0, 0, 0, 0);
    modeLayout->addWidget(m_byDueDate);
    modeLayout->addWidget(m_byFollowUpDate);
    modeBox->setAccessibleName(QStringLiteral("Select bills by"));
    addField(modeBox);
    m_status->setObjectName(QStringLiteral("cmbstatus"));
    addField(QStringLiteral("Status"), m_status);
    // A failure while reading the status codes goes to the error trap instead of leaving the
    // constructor.
    trapErrors([this] { fillCodeList(m_status, DueBilling::Sql::statuses); });
}

// The mode follows the due-date button. codeFilter gives the chosen status, or none for every
// status.
DueBilling::Filter RptDueBilling::filter(const DateRange &range) const
{
    return {m_byDueDate->isChecked() ? DueBilling::Mode::DueDate : DueBilling::Mode::FollowUpDate, range,
            codeFilter(m_status)};
}

void RptDueBilling::display()
{
    // Cleared first, so a refused range or status leaves an empty result rather than the previous
    // one.
    clearResult();
    const std::optional<DateRange> range = checkedRange();
    if (!range || !selectedCode(m_status))
        return;
    const DueBilling::Filter chosen = filter(*range);
    // The grid runs the same statement the benchmark runs, with cell sources chosen by mode.
    if (!showLines(DueBilling::statement(chosen), BillingLines::gridCells(DueBilling::remarkOf(chosen.mode))))
        showNothingFound();
}

void RptDueBilling::print()
{
    const std::optional<DateRange> range = checkedRange();
    if (!range)
        return;
    DueBilling::print(filter(*range));
}
