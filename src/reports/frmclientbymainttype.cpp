/*
 * Lists the clients that hold at least one maintenance period of a chosen type. The namespace
 * builds the statement, joining MaintenanceD to InvoiceReceipt and Clients on the type id. print
 * writes the rows as a report page between BeginReport and EndReport. The window fills the type
 * list when it is built. On View it passes the chosen id and the list's shown text to print.
 * statement returns the same SQL that print runs.
 */
#include "reports/frmclientbymainttype.h"

#include "core/errors.h"
#include "core/formfields.h"
#include "core/rowstream.h"
#include "core/report.h"
#include "core/services.h"
#include "reports/codelist.h"
#include "reports/linecells.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ClientsByMaintenanceType {

namespace {
namespace Sql {
// Selects every column, so fillCodeList finds the code and id columns it reads.
const QString types = QStringLiteral("select * from MaintenanceType order by code");

// One row per client holding the type, in client id order: the engine drops the
// repeats, so a client with many periods is read once, not once per period.
QString clients(qint64 type)
{
    // The type id goes in as a decimal number, so no quoting is needed.
    return QStringLiteral(" SELECT DISTINCT InvoiceReceipt.Clientid, Clients.CompanyName,Clients.ContactName,"
                          "Clients.reference ") +
           QStringLiteral(" From MaintenanceD, InvoiceReceipt, Clients ") +
           QStringLiteral(" Where MaintenanceD.Type = ") + QString::number(type) +
           QStringLiteral(" And InvoiceReceipt.id = MaintenanceD.irid and InvoiceReceipt.clientid=Clients.id ") +
           QStringLiteral(" order by InvoiceReceipt.Clientid ");
}
} // namespace Sql
} // namespace

QString statement(qint64 type)
{
    return Sql::clients(type);
}

bool print(qint64 type, const QString &typeCaption)
{
    RowStream clients(Sql::clients(type));
    // Checked before BeginReport, so an empty result writes no page and the caller can show its
    // message instead.
    if (clients.atEnd())
        return false;
    // The caption is the type as the list shows it, placed in square brackets after the title.
    BeginReport(QStringLiteral("Clients by Maintenance Type [") + typeCaption + u']');
    WriteReportLine(reportHeaderRow(
        {QStringLiteral("Company Name"), QStringLiteral("Contact Name"), QStringLiteral("Reference")}));
    // The three columns are looked up once before the loop; their values are trimmed, and NULLs
    // give empty cells.
    const LineCells cells(clients, {{QStringLiteral("CompanyName"), CellKind::Text},
                                    {QStringLiteral("ContactName"), CellKind::Text},
                                    {QStringLiteral("reference"), CellKind::Text}});
    for (; !clients.atEnd(); clients.next())
        WriteReportLine(reportDataRow(cells.current()));
    EndReport();
    return true;
}

} // namespace ClientsByMaintenanceType

frmClientbyMaintType::frmClientbyMaintType(QWidget *parent) : ChildWindow(parent), m_type(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmClientbyMaintType"));
    setWindowTitle(QStringLiteral("Clients by Maintenance Type"));
    m_type->setObjectName(QStringLiteral("cmbtype"));
    auto *viewButton = new QPushButton(QStringLiteral("View"), this);
    viewButton->setObjectName(QStringLiteral("Exitbtn"));
    auto *exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton->setObjectName(QStringLiteral("Command2"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(newCaption(this, QStringLiteral("Maintenance Type"), m_type), 0, 0);
    layout->addWidget(m_type, 0, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(viewButton);
    buttons->addWidget(exitButton);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);

    connect(viewButton, &QPushButton::clicked, this, [this] { trapErrors([this] { view(); }); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWindow(); });
    // Run inside trapErrors so that a failing query shows the trap's box without stopping the
    // window from being built.
    trapErrors([this] { fillCodeList(m_type, ClientsByMaintenanceType::Sql::types); });
}

void frmClientbyMaintType::view()
{
    // With nothing selected or a blank text, View does nothing and shows no message.
    const std::optional<qint64> type = codeFilter(m_type);
    if (!type)
        return;
    // The list's shown text becomes the page caption; print returns false only when no client was
    // found.
    if (!ClientsByMaintenanceType::print(*type, m_type->currentText()))
        showMessage(QStringLiteral("Nothing can be found"));
}
