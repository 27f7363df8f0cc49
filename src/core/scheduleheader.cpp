/*
 * Shows read-only details of one operation in a grid of captioned line edits, filled by up to
 * three look-ups by id. showFirstRow substitutes the id into a fixed statement, opens a read-only
 * recordset, and passes the first row to a callback only when one exists. Only the client name is
 * cleared before the look-ups. The other fields keep their earlier text when their id is blank,
 * nothing is found, or the column is empty.
 */
#include "scheduleheader.h"

#include "formfields.h"
#include "recordset.h"
#include "sqltext.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

// %1 is the id as a whole number.
namespace Sql {
const QString client = QStringLiteral("select * from Clients where id = %1");
const QString item = QStringLiteral("select * from Item where id = %1");
const QString operation = QStringLiteral("select * from InvoiceReceipt where id = %1");
} // namespace Sql

// Runs the query on a non-empty id and shows its first row.
void showFirstRow(const QString &sql, const QString &id, const std::function<void(const Recordset &)> &show)
{
    // A blank id runs no query and leaves the fields as they were.
    if (id.trimmed().isEmpty())
        return;
    Recordset rs;
    // The id is put into the statement through SqlText::number, because the statements expect a
    // whole number in place of %1.
    OpenRecordset(rs, sql.arg(SqlText::number(id)), true);
    if (!rs.isEmpty())
        show(rs);
    rs.close();
}

} // namespace

ScheduleHeader::ScheduleHeader(QWidget *parent) : QWidget(parent)
{
    auto *fields = new QGridLayout(this);
    fields->setContentsMargins(0, 0, 0, 0);
    // Each field takes focus only on a click and cannot be edited.
    const auto field = [this](const QString &name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        // Shown only: Tab goes from the grid to the buttons.
        edit->setFocusPolicy(Qt::ClickFocus);
        return edit;
    };
    m_clientName = field(QStringLiteral("txtclientname"));
    m_itemCategory = field(QStringLiteral("txtitemcategory"));
    m_itemReference = field(QStringLiteral("txtitemreference"));
    m_invoice = field(QStringLiteral("txtinvoice"));
    m_receipt = field(QStringLiteral("txtreceipt"));
    const QList<std::pair<QString, QLineEdit *>> captions{
        {QStringLiteral("Client Name"), m_clientName},       {QStringLiteral("Item Category"), m_itemCategory},
        {QStringLiteral("Item Reference"), m_itemReference}, {QStringLiteral("Invoice"), m_invoice},
        {QStringLiteral("Receipt"), m_receipt}};
    // Two captioned fields per grid row: row i/2, caption in column (i%2)*2 and edit beside it.
    // For example, Invoice (i=3) goes to row 1, columns 2 and 3, and Receipt (i=4) goes to row 2,
    // columns 0 and 1.
    for (int i = 0; i < captions.size(); ++i) {
        fields->addWidget(newCaption(this, captions.at(i).first, captions.at(i).second), i / 2, (i % 2) * 2);
        fields->addWidget(captions.at(i).second, i / 2, (i % 2) * 2 + 1);
    }
}

void ScheduleHeader::showOperation(const QString &operationId, const QString &clientId, const QString &itemId)
{
    // The only field cleared here. The item category keeps its old text when itemId is blank or
    // finds no row.
    m_clientName->clear();
    showFirstRow(Sql::client, clientId, [this](const Recordset &rs) {
        m_clientName->setText(rs.text(QStringLiteral("companyname")).trimmed());
    });
    showFirstRow(Sql::item, itemId, [this](const Recordset &rs) {
        m_itemCategory->setText(rs.text(QStringLiteral("itemname")).trimmed());
    });
    showFirstRow(Sql::operation, operationId, [this](const Recordset &rs) {
        // An empty reference leaves the field as it was.
        const auto keep = [&rs](QLineEdit *edit, const QString &column) {
            if (const QString value = rs.text(column); !value.isEmpty())
                edit->setText(value);
        };
        // Column names as the InvoiceReceipt table declares them.
        keep(m_invoice, QStringLiteral("InvoiveRef"));
        keep(m_receipt, QStringLiteral("ReceiptRef"));
        keep(m_itemReference, QStringLiteral("OriginalItemNameRef"));
    });
}
