/*
 * Edits one Clients row at a time through six text fields and shows two read-only grids beneath
 * them: bill totals per operation, and the latest maintenance period of each operation. Showing a
 * record rebuilds both grids from the statements in ClientStatusSql, using the current id as text,
 * and New empties them. A client with any operation in InvoiceReceipt cannot be deleted.
 */
#include "clientcreation.h"

#include "core/formfields.h"
#include "core/dates.h"
#include "core/grid.h"
#include "core/money.h"
#include "core/services.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

namespace Sql {
// Delete guard: a count above zero for the client id put in %1 stops the delete with the guard's
// message.
const QString operationsOfClient = QStringLiteral("select count(*) as cnt from  InvoiceReceipt where ClientID=%1 ");

} // namespace Sql

} // namespace

namespace ClientStatusSql {

// Bills per operation of the client: collected, un-collected, and un-collected that
// fall due today or later (what is still to be chased, not what is overdue).
// The client's bills are found through their operations: "+status" keeps the
// planner off the status index, which on a file without statistics it would
// otherwise scan for every collected bill of every client.
QString billsStatus(const QString &clientId, const QDate &today)
{
    // Opens a parenthesis that each caller closes with ")", so all three selects share the same
    // client filter; with clientId "12" it reads " and irid in (select id from InvoiceReceipt
    // where clientid=12".
    const QString ofClient =
        QStringLiteral(" and irid in (select id from  InvoiceReceipt where  clientid=") + clientId;
    // Status 2 is a collected bill and 1 an un-collected one; grouping by irid yields at most one
    // row per operation in each of the three selects.
    const QString collected =
        QStringLiteral(" SELECT  '# of Collected Bills' as Title, sum(amount) as totamount,count(*) as totcount,irid FROM billingd  where +status=2 ") +
        ofClient + QStringLiteral(")  ") + QStringLiteral(" group by irid ");
    const QString uncollected =
        QStringLiteral(" SELECT '# of un-collected Bills' as Title,  sum(amount) as totamount,count(*) as totcount,irid FROM billingd  where +status=1 ") +
        ofClient + QStringLiteral(") ") + QStringLiteral(" group by irid ");
    // The due filter keeps un-collected bills whose due date is today or later: a bill due today
    // counts, one due yesterday does not.
    const QString due =
        QStringLiteral(" SELECT '# of un-collected and Due Bills' as Title,sum(amount) as totamount,count(*) as totcount,irid FROM billingd  where +status=1 ") +
        QStringLiteral(" and duedate>= ") + Dates::jetLiteralDmy(today) + QStringLiteral(" ") +
        ofClient + QStringLiteral(") ") + QStringLiteral(" group by irid ");
    // Ordering by irid keeps an operation's rows together. One operation with 3 collected bills
    // and 1 un-collected bill due later gives three rows: collected 3, un-collected 1,
    // un-collected and due 1.
    return collected + QStringLiteral(" Union ") + uncollected + QStringLiteral(" Union ") + due +
           QStringLiteral(" order by irid ");
}

// The latest maintenance line of each operation of the client, with its type, and
// the operation's item and references in the same statement rather than one
// query per line. `itemFound` is NULL when the operation's item is gone.
QString maintenanceStatus(const QString &clientId)
{
    // The correlated sub-select keeps only the row with the highest line of its operation. The
    // inner joins leave out operations with no maintenance line and lines whose type has no
    // MaintenanceType row; the left join keeps operations whose item is missing, with itemFound
    // NULL.
    return QStringLiteral(" select MaintenanceD.irid,MaintenanceD.line,MaintenanceD.type,MaintenanceD.FromDate,MaintenanceD.ToDate,MaintenanceType.code, ") +
           QStringLiteral(" Item.id as itemFound,Item.ItemName,InvoiceReceipt.ReceiptRef,InvoiceReceipt.InvoiveRef ") +
           QStringLiteral(" from ((InvoiceReceipt inner join MaintenanceD on MaintenanceD.irid=InvoiceReceipt.id) ") +
           QStringLiteral(" inner join MaintenanceType on MaintenanceType.id=MaintenanceD.type) ") +
           QStringLiteral(" left join Item on Item.id=InvoiceReceipt.itemid ") +
           QStringLiteral(" where InvoiceReceipt.clientid=") + clientId +
           QStringLiteral(" and MaintenanceD.line=(select max(a.line) from MaintenanceD as a where a.irid=MaintenanceD.irid) ") +
           QStringLiteral(" order by MaintenanceD.irid ");
}

} // namespace ClientStatusSql

ClientCreation::ClientCreation(QWidget *parent) : RecordScreen(parent)
{
    // The name spans the three field columns of row 0; contact, reference, phone and mobile sit
    // two to a row, and the address spans row 3.
    QFrame *frame = newFieldPanel(this);
    auto *grid = new QGridLayout(frame);
    const auto line = [frame](const QString &name, int maxLength) { return newLineEdit(frame, name, maxLength); };
    m_companyName = line(QStringLiteral("TxtCompanyName"), 200);
    m_contactName = line(QStringLiteral("TXTContactName"), 150);
    m_reference = line(QStringLiteral("TXTReference"), 150);
    m_phone = line(QStringLiteral("TXTPhone"), 150);
    m_mobile = line(QStringLiteral("TXTMobile"), 150);
    m_address = new RecordMemo(5000, frame);
    m_address->setObjectName(QStringLiteral("TXTAddress"));
    m_address->setVisibleLines(4);

    const auto caption = [frame](const QString &text, QWidget *field) { return newCaption(frame, text, field); };
    QLabel *nameLabel = caption(QStringLiteral("Client Name *"), m_companyName);
    nameLabel->setToolTip(QStringLiteral("Required field"));
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_companyName, 0, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Contact Name"), m_contactName), 1, 0);
    grid->addWidget(m_contactName, 1, 1);
    grid->addWidget(caption(QStringLiteral("Reference"), m_reference), 1, 2);
    grid->addWidget(m_reference, 1, 3);
    grid->addWidget(caption(QStringLiteral("Phone"), m_phone), 2, 0);
    grid->addWidget(m_phone, 2, 1);
    grid->addWidget(caption(QStringLiteral("Mobile"), m_mobile), 2, 2);
    grid->addWidget(m_mobile, 2, 3);
    grid->addWidget(caption(QStringLiteral("Address"), m_address), 3, 0, Qt::AlignTop);
    grid->addWidget(m_address, 3, 1, 1, 3);
    // Only the two field columns stretch, so the captions keep their width as the window grows.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    body()->addWidget(frame);

    m_bills = new Grid(this);
    m_bills->setObjectName(QStringLiteral("vsFlexGrid1"));
    m_bills->setColumns({{QStringLiteral("Status"), 3000},
                         {QStringLiteral("Total Number"), 1500},
                         {QStringLiteral("Total Amount"), 2000}});
    m_maintenance = new Grid(this);
    m_maintenance->setObjectName(QStringLiteral("vsFlexGrid2"));
    m_maintenance->setColumns({{QStringLiteral("Item Category"), 2500},
                               {QStringLiteral("Operation Ref. (Inv. Rec.)"), 2000},
                               {QStringLiteral("Maint. Type"), 2000},
                               {QStringLiteral("From Date"), 1200},
                               {QStringLiteral("To Date"), 1200}});
    // Both status grids are display-only; their rows come only from fillBillsStatus and
    // fillMaintenanceStatus.
    for (Grid *status : {m_bills, m_maintenance}) {
        status->setReadOnly(true);
        // Read-only: Tab passes the grid on rather than walking every cell.
        status->setTabKeyNavigation(false);
        status->setMinimumHeight(110);
    }
    auto *billsLabel = new QLabel(QStringLiteral("Bills Status"), this);
    billsLabel->setObjectName(QStringLiteral("lblBillsStatus"));
    billsLabel->setBuddy(m_bills);
    m_bills->setAccessibleName(QStringLiteral("Bills Status"));
    auto *maintenanceLabel = new QLabel(QStringLiteral("Maintenance Status"), this);
    maintenanceLabel->setObjectName(QStringLiteral("lblMaintenanceStatus"));
    maintenanceLabel->setBuddy(m_maintenance);
    m_maintenance->setAccessibleName(QStringLiteral("Maintenance Status"));
    body()->addWidget(billsLabel);
    // A stretch factor of 1 on each grid splits the spare height equally between them, while the
    // field panel and captions keep their natural height.
    body()->addWidget(m_bills, 1);
    body()->addWidget(maintenanceLabel);
    body()->addWidget(m_maintenance, 1);

    // CompanyName is the key column, so the name box is what the empty-key and duplicate-name
    // messages refer to; the two grids follow the fields in the tab order.
    RecordScreenConfig config;
    config.title = QStringLiteral("Client Creation");
    config.table = QStringLiteral("Clients");
    config.keyColumn = QStringLiteral("CompanyName");
    config.keyField = m_companyName;
    config.fields = {{m_companyName, QStringLiteral("CompanyName")},
                     {m_contactName, QStringLiteral("ContactName")},
                     {m_reference, QStringLiteral("Reference")},
                     {m_phone, QStringLiteral("Phone")},
                     {m_mobile, QStringLiteral("Mobile")},
                     {m_address, QStringLiteral("Address")}};
    config.otherTabStops = {m_bills, m_maintenance};
    config.creationDateColumn = QStringLiteral("CreationDate");
    config.deleteGuards = {{Sql::operationsOfClient,
                            QStringLiteral("Item Cannot be deleted, because there are records related to it!!")}};
    config.emptyKeyMessage = QStringLiteral("Invalid Client Name");
    config.duplicateNameMessage = QStringLiteral("Company Name Already Exists");
    configure(config);
    // The width converts 9500 twips to pixels for this widget; the height of 620 is already in
    // pixels.
    resize(Grid::twipsToPixels(9500, this), 620);
}

void ClientCreation::showRecord(const Recordset &)
{
    // The recordset itself is not read here; both grids are refilled from the current id, so they
    // follow whichever client is shown.
    fillBillsStatus(idText());
    fillMaintenanceStatus(idText());
}

void ClientCreation::fillBillsStatus(const QString &clientId)
{
    m_bills->clearRows();
    // Today's date goes into the statement, so for the same bills the due count can change from
    // one day to the next.
    Recordset rs = query(ClientStatusSql::billsStatus(clientId, today()));
    for (rs.moveFirst(); !rs.atEof(); rs.moveNext())
        m_bills->addRow({rs.text(QStringLiteral("Title")).trimmed(),
                         plainNumber(rs.value(QStringLiteral("totcount"))),
                         fixedAmount(rs.value(QStringLiteral("totamount")))});
    rs.close();
}

void ClientCreation::fillMaintenanceStatus(const QString &clientId)
{
    m_maintenance->clearRows();
    Recordset rs = query(ClientStatusSql::maintenanceStatus(clientId));
    for (rs.moveFirst(); !rs.atEof(); rs.moveNext()) {
        QString itemName;
        QString reference;
        // When the operation's item row is gone, the category and reference stay blank but the
        // type and dates are still shown; otherwise the reference joins the invoice and receipt
        // references, for example "INV-7 - R-3".
        if (!rs.isNull(QStringLiteral("itemFound"))) {
            itemName = rs.text(QStringLiteral("ItemName"));
            reference = rs.text(QStringLiteral("InvoiveRef")) + QStringLiteral(" - ") +
                        rs.text(QStringLiteral("ReceiptRef"));
        }
        m_maintenance->addRow({itemName.trimmed(), reference.trimmed(),
                               rs.text(QStringLiteral("code")).trimmed(),
                               Dates::toDisplay(rs.value(QStringLiteral("FromDate"))),
                               Dates::toDisplay(rs.value(QStringLiteral("ToDate")))});
    }
    rs.close();
}

void ClientCreation::newPressed()
{
    // After New there is no client to report on, so the previous client's rows are cleared.
    m_bills->clearRows();
    m_maintenance->clearRows();
}
