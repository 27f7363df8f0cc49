/*
 * Edits one row of the item table: name, price, description and a spare-parts flag. Name and
 * description map to columns through the configuration, while price and flag are read in
 * showRecord and written in writeRecord. An item used by an operation or by a spare-part line
 * cannot be deleted. On an edit save, beforeEditSave checks that use so that writeRecord leaves
 * the stored flag alone.
 */
#include "frmitemcreation.h"

#include "core/formfields.h"
#include "core/globals.h"
#include "core/money.h"
#include "core/services.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

namespace Sql {
const QString operationsOfItem = QStringLiteral("select count(*) as cnt from  InvoiceReceipt where ItemID=%1 ");
const QString sparePartsOfItem = QStringLiteral("select count(*) as cnt from  MaintSPareParts where ItemID=%1 ");
} // namespace Sql

QLabel *captionFor(const QString &caption, QWidget *field, QWidget *parent)
{
    return newCaption(parent, caption, field);
}

} // namespace

FrmItemCreation::FrmItemCreation(QWidget *parent) : RecordScreen(parent)
{
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(frame);

    m_name = new QLineEdit(frame);
    m_name->setObjectName(QStringLiteral("TXTItemName"));
    m_name->setMaxLength(200);
    m_price = new QLineEdit(frame);
    m_price->setObjectName(QStringLiteral("TxtPrice"));
    m_price->setMaxLength(20);
    m_description = new RecordMemo(5000, frame);
    m_description->setObjectName(QStringLiteral("TxtDescription"));
    m_spareParts = new QCheckBox(QStringLiteral("Spare Parts"), frame);
    m_spareParts->setObjectName(QStringLiteral("chkSpareParts"));

    QLabel *nameLabel = captionFor(QStringLiteral("Name *"), m_name, frame);
    nameLabel->setObjectName(QStringLiteral("lblItemName"));
    nameLabel->setToolTip(QStringLiteral("Required field"));
    m_priceLabel = captionFor(QStringLiteral("Price"), m_price, frame);
    m_priceLabel->setObjectName(QStringLiteral("lblPrice"));
    // The price caption's tooltip names the application currency.
    m_priceLabel->setToolTip(Globals().AppCurrency);
    QLabel *descriptionLabel = captionFor(QStringLiteral("Description"), m_description, frame);
    descriptionLabel->setObjectName(QStringLiteral("lblDescription"));

    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(m_priceLabel, 1, 0);
    grid->addWidget(m_price, 1, 1);
    grid->addWidget(descriptionLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(m_description, 2, 1);
    grid->addWidget(m_spareParts, 3, 1);
    grid->setColumnStretch(1, 1);
    body()->addWidget(frame);

    const QString related = QStringLiteral("Item Cannot be deleted, because there are records related to it!!");
    RecordScreenConfig config;
    config.title = QStringLiteral("Item Category Creation");
    config.table = QStringLiteral("item");
    config.keyColumn = QStringLiteral("ItemName");
    config.keyField = m_name;
    // The price box and the check box carry no column name, so showRecord and writeRecord handle
    // their values.
    config.fields = {{m_name, QStringLiteral("ItemName")},
                     m_price,
                     {m_description, QStringLiteral("Description")},
                     m_spareParts};
    config.creationDateColumn = QStringLiteral("CreationDate");
    // If either guard finds a row, the delete is refused with the same message.
    config.deleteGuards = {{Sql::operationsOfItem, related}, {Sql::sparePartsOfItem, related}};
    config.emptyKeyMessage = QStringLiteral("Invalid Item Category Name");
    config.duplicateNameMessage = QStringLiteral("Item Name Already Exisits");
    config.showStoredAfterEdit = true;
    configure(config);
    resize(560, 340);
}

void FrmItemCreation::showRecord(const Recordset &rs)
{
    const QVariant price = rs.value(QStringLiteral("Price"));
    // A NULL price shows as "0"; any other value is formatted by fixedAmount.
    m_price->setText(price.isNull() ? QStringLiteral("0") : fixedAmount(price));
    m_spareParts->setChecked(rs.value(QStringLiteral("SpareParts")).toBool());
}

bool FrmItemCreation::validate()
{
    // An empty price passes; text that Money::parse rejects stops the save, with the typing rule
    // shown after a carriage return.
    if (!m_price->text().trimmed().isEmpty() && !Money::parse(m_price->text()))
        return refuseSave(QStringLiteral("Invalid Price\r") + Money::typingRule(), m_price);
    return true;
}

void FrmItemCreation::writeRecord(Recordset &rs, SaveMode mode)
{
    // An empty box stores the fixed text of a default-constructed Money, so the Price column is
    // written on every save.
    rs.setValue(QStringLiteral("Price"), Money::parse(m_price->text()).value_or(Money()).toFixed());
    // A new item always stores the flag; an edit stores it only when beforeEditSave found no use,
    // so ticking the box on a category that operations already use leaves the table unchanged.
    if (mode == SaveMode::New || !m_inUse)
        rs.setValue(QStringLiteral("SpareParts"), m_spareParts->isChecked());
}

void FrmItemCreation::beforeEditSave()
{
    // A category that operations or spare-part lines refer to keeps its kind.
    m_inUse = referencedElsewhere();
}
