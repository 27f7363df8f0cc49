/*
 * Operation screen that edits InvoiceReceipt rows through RecordScreen: the constructor lays out
 * the fields and hands them, with OperationSql's row queries, to the base, which calls back to
 * show, validate, write and delete. Client and item are chosen by F3 lookups that fill hidden id
 * boxes; those ids, not the names, are what validation requires and what gets saved. The schedule
 * buttons work only while browsing a displayed row, and they pass the operation, client and item
 * ids to the shell's schedule screens. Deleting first counts the dependent lines for the question,
 * then removes them and the operation in one transaction.
 */
#include "frmoperation.h"

#include "operationsql.h"

#include "core/datebox.h"
#include "core/errors.h"
#include "core/dates.h"
#include "core/formfields.h"
#include "core/globals.h"
#include "core/grid.h"
#include "core/handover.h"
#include "core/money.h"
#include "core/shell.h"
#include "core/sqltext.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel *f3Hint(QWidget *parent, const QString &name)
{
    // The hint only shows the key; eventFilter handles F3 itself.
    auto *hint = new QLabel(QStringLiteral("(F3)"), parent);
    hint->setObjectName(name);
    hint->setToolTip(QStringLiteral("Open search page"));
    return hint;
}

QPushButton *scheduleButton(QWidget *parent, const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Not auto-default, so Enter in a field never fires a schedule button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

FrmOperation::FrmOperation(QWidget *parent) : RecordScreen(parent)
{
    QFrame *frame = newFieldPanel(this);
    auto *grid = new QGridLayout(frame);
    const auto line = [frame](const QString &name, int maxLength) { return newLineEdit(frame, name, maxLength); };
    m_clientName = line(QStringLiteral("TxtClientName"), 200);
    m_itemName = line(QStringLiteral("TXTItemName"), 200);
    m_itemReference = line(QStringLiteral("TXTItemReference"), 200);
    m_invoiceRef = line(QStringLiteral("TXTInvoiveRef"), 150);
    m_receiptRef = line(QStringLiteral("TXTReceiptRef"), 150);
    m_creationDate = new DateBox(frame);
    m_creationDate->setObjectName(QStringLiteral("TXTCreationDate"));
    m_amount = line(QStringLiteral("TXTAmount"), 25);
    m_amount->setToolTip(Globals().AppCurrency);
    m_remark = new RecordMemo(5000, frame);
    m_remark->setObjectName(QStringLiteral("TXTRemark"));
    m_remark->setVisibleLines(4);
    m_clientId = line(QStringLiteral("TxtClientID"), 32767);
    m_itemId = line(QStringLiteral("TXTItemID"), 32767);
    m_clientId->hide();
    m_itemId->hide();
    m_maintenanceStatus = new QLabel(frame);
    m_maintenanceStatus->setObjectName(QStringLiteral("lblmstatus"));
    m_maintenanceStatus->setAccessibleName(QStringLiteral("Maintenance status"));
    m_maintenance = scheduleButton(frame, QStringLiteral("Maintenance MGT"), QStringLiteral("cmdMaintenance"));
    m_billing = scheduleButton(frame, QStringLiteral("Billing MGT"), QStringLiteral("cmdbilling"));

    const auto caption = [frame](const QString &text, QWidget *field, const QString &tip = {}) {
        QLabel *label = newCaption(frame, text, field);
        label->setToolTip(tip);
        return label;
    };
    const QString required = QStringLiteral("Required field");
    grid->addWidget(caption(QStringLiteral("Client Name *"), m_clientName, required), 0, 0);
    grid->addWidget(f3Hint(frame, QStringLiteral("lblClientF3")), 0, 1);
    grid->addWidget(m_clientName, 0, 2, 1, 4);
    grid->addWidget(caption(QStringLiteral("Item Category *"), m_itemName, required), 1, 0);
    grid->addWidget(f3Hint(frame, QStringLiteral("lblItemF3")), 1, 1);
    grid->addWidget(m_itemName, 1, 2, 1, 4);
    grid->addWidget(caption(QStringLiteral("Item Reference"), m_itemReference,
                            QStringLiteral("Stock Item Code or Sequential Number")), 2, 0, 1, 2);
    grid->addWidget(m_itemReference, 2, 2, 1, 4);
    grid->addWidget(caption(QStringLiteral("Invoice Reference *"), m_invoiceRef, required), 3, 0, 1, 2);
    grid->addWidget(m_invoiceRef, 3, 2, 1, 4);
    grid->addWidget(caption(QStringLiteral("Receipt Reference *"), m_receiptRef, required), 4, 0, 1, 2);
    grid->addWidget(m_receiptRef, 4, 2, 1, 4);
    grid->addWidget(caption(QStringLiteral("Creation Date"), m_creationDate), 5, 0, 1, 2);
    grid->addWidget(m_creationDate, 5, 2);
    grid->addWidget(m_maintenanceStatus, 5, 3, 1, 3);
    grid->addWidget(caption(QStringLiteral("Original Amount"), m_amount), 6, 0, 1, 2);
    grid->addWidget(m_amount, 6, 2);
    grid->addWidget(m_maintenance, 6, 4);
    grid->addWidget(m_billing, 6, 5);
    grid->addWidget(caption(QStringLiteral("Remark"), m_remark), 7, 0, 1, 2, Qt::AlignTop);
    grid->addWidget(m_remark, 7, 2, 1, 4);
    grid->setColumnStretch(3, 1);
    body()->addWidget(frame);

    connect(m_maintenance, &QPushButton::clicked, this, [this] { openSchedule(ScreenKinds::MaintenanceSchedule); });
    connect(m_billing, &QPushButton::clicked, this, [this] { openSchedule(ScreenKinds::BillingSchedule); });
    m_itemName->installEventFilter(this);

    RecordScreenConfig config;
    config.title = QStringLiteral("Operation Creation");
    config.table = QStringLiteral("InvoiceReceipt");
    config.sql.firstRow = OperationSql::firstRow();
    config.sql.rowById = OperationSql::rowById();
    config.sql.firstInOrder = OperationSql::firstInOrder();
    config.sql.before = OperationSql::before();
    config.sql.after = OperationSql::after();
    config.sql.lastInOrder = OperationSql::lastInOrder();
    config.sql.back = OperationSql::back();
    // The current id is held with the client name; there is no look-up by it.
    config.keyField = m_clientName;
    // m_clientId and m_itemId are left out of this list; showRecord and writeRecord handle them.
    config.fields = {m_clientName,
                     m_itemName,
                     {m_itemReference, QStringLiteral("OriginalItemNameRef")},
                     {m_invoiceRef, QStringLiteral("InvoiveRef")},
                     {m_receiptRef, QStringLiteral("ReceiptRef")},
                     m_creationDate,
                     m_amount,
                     {m_remark, QStringLiteral("Remark")}};
    config.otherTabStops = {m_maintenance, m_billing};
    config.deleteNeedsKeyText = false;
    configure(config);
    // The buttons start disabled until a row is shown.
    setSchedulesEnabled(false);
    resize(Grid::twipsToPixels(9000, this), 400);
}

// ---- showing

void FrmOperation::showRecord(const Recordset &rs)
{
    m_clientName->setText(rs.text(QStringLiteral("ClientName")).trimmed());
    // plainId turns the stored ids into text for the hidden boxes, which openSchedule and
    // writeRecord read back with SqlText::number.
    m_clientId->setText(plainId(rs.value(QStringLiteral("ClientID"))));
    m_itemId->setText(plainId(rs.value(QStringLiteral("ItemID"))));
    m_itemName->setText(rs.text(QStringLiteral("ItemName")).trimmed());
    m_creationDate->setText(Dates::toDisplay(rs.value(QStringLiteral("CreationDate"))));
    const QVariant amount = rs.value(QStringLiteral("Amount"));
    // A null amount reads as 0, so the box is never blank after a row is shown.
    m_amount->setText(amount.isNull() ? QStringLiteral("0") : fixedAmount(amount));
    // A row is now on display; stateChanged turns the buttons off again when editing starts.
    setSchedulesEnabled(true);
    showMaintenanceStatus();
}

void FrmOperation::showMaintenanceStatus()
{
    // The status is computed again from the database against today's date, so an end date that
    // passes between displays makes it show as expired.
    m_maintenanceStatus->setText(OperationSql::maintenanceStatus(currentIdNumber(), today()));
}

void FrmOperation::fieldsCleared()
{
    // Clears what the configured field list does not hold: the hidden ids and the status label.
    m_clientId->clear();
    m_itemId->clear();
    // A new record defaults its creation date to today.
    m_creationDate->setDate(today());
    m_maintenanceStatus->clear();
}

void FrmOperation::windowActivated()
{
    // The maintenance schedule may have changed while this window was behind it. A
    // cleared screen (adding, past either end) keeps its empty label: the id it still
    // holds is not the operation on display.
    if (!currentId().isEmpty() && rowOnDisplay())
        showMaintenanceStatus();
}

void FrmOperation::atTableEnd()
{
    // Past either end: empty fields, and the next move goes on from the id kept.
    clearFields();
}

// ---- states and the schedule buttons

void FrmOperation::setSchedulesEnabled(bool enabled)
{
    m_maintenance->setEnabled(enabled);
    m_billing->setEnabled(enabled);
}

void FrmOperation::stateChanged(State state)
{
    // The schedules need a saved row on display, so the buttons are off while adding or editing
    // and past either end.
    setSchedulesEnabled(state == State::Browse && rowOnDisplay());
}

void FrmOperation::openSchedule(const QString &kind)
{
    // The hidden client id is empty on a cleared screen, and that is how a missing operation is
    // detected.
    if (m_clientId->text().isEmpty()) {
        showMessage(QStringLiteral("No record was selected!!"));
        return;
    }
    // Without a shell nothing opens; the hand-over carries the operation, client and item ids as
    // numbers.
    if (Shell *main = shell())
        main->openScreen(kind, ScheduleHandOver{currentIdNumber(), SqlText::number(m_clientId->text()),
                                                SqlText::number(m_itemId->text())});
}

// ---- look-ups

bool FrmOperation::eventFilter(QObject *watched, QEvent *event)
{
    // F3 looks up only outside browse mode; while browsing, the key passes on to the base.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3 &&
        state() != State::Browse) {
        if (watched == m_clientName) {
            // trapErrors reports errors from the query or the pick list instead of letting them
            // escape the event handler.
            trapErrors([this] {
                // The typed name goes through SqlText::typed before it is placed in the
                // exact-match query.
                lookUp(m_clientName, m_clientId, OperationSql::clientByName(SqlText::typed(m_clientName->text())),
                       PickListKind::Clients);
            });
            return true;
        }
        if (watched == m_itemName) {
            trapErrors([this] {
                lookUp(m_itemName, m_itemId, OperationSql::itemByName(SqlText::typed(m_itemName->text())),
                       PickListKind::ItemCategories);
            });
            return true;
        }
    }
    return RecordScreen::eventFilter(watched, event);
}

void FrmOperation::lookUp(QLineEdit *name, QLineEdit *id, const QString &exactSql, PickListKind kind)
{
    Recordset rs = query(exactSql);
    if (!rs.isEmpty()) {
        // The first of several rows that share the name.
        rs.moveFirst();
        // The column name depends on the kind, because clientByName selects companyname and
        // itemByName selects itemname.
        name->setText(rs.text(kind == PickListKind::Clients ? QStringLiteral("companyname")
                                                            : QStringLiteral("itemname"))
                          .trimmed());
        id->setText(plainId(rs.value(QStringLiteral("id"))));
        rs.close();
        return;
    }
    rs.close();
    // The pick list opens with the trimmed typed name as its filter, but its grid stays empty
    // until Enter.
    const PickResult picked = pickFromList(kind, name->text().trimmed());
    // A cancelled pick clears both boxes, so validate refuses the save until a valid choice is
    // made.
    name->setText(picked.picked ? picked.name : QString());
    // The picked id comes back as a number and is written as plain decimal text.
    id->setText(picked.picked ? QString::number(picked.id) : QString());
}

// ---- saving

bool FrmOperation::validate()
{
    // Name and id are both required: a name typed without a lookup leaves the id empty and is
    // refused.
    if (m_clientName->text().isEmpty() || m_clientId->text().isEmpty())
        return refuseSave(QStringLiteral("Invalid Client Name"), m_clientName);
    if (m_itemName->text().isEmpty() || m_itemId->text().isEmpty())
        return refuseSave(QStringLiteral("Invalid Item Category"), m_itemName);
    if (m_invoiceRef->text().isEmpty())
        return refuseSave(QStringLiteral("Invalid Invoice Number"), m_invoiceRef);
    if (m_receiptRef->text().isEmpty())
        return refuseSave(QStringLiteral("Invalid Receipt Number"), m_receiptRef);
    if (!m_creationDate->date().isValid())
        return refuseSave(Dates::refusal(QStringLiteral("Invalid Creation Date"), m_creationDate->text()),
                          m_creationDate);
    // Stored as typed or not at all, never as the part of it that reads as a number.
    if (!m_amount->text().trimmed().isEmpty() && !Money::parse(m_amount->text()))
        return refuseSave(QStringLiteral("Invalid Amount\r") + Money::typingRule(), m_amount);
    return true;
}

void FrmOperation::writeRecord(Recordset &rs, SaveMode)
{
    rs.setValue(QStringLiteral("ClientID"), SqlText::number(m_clientId->text()));
    rs.setValue(QStringLiteral("ItemID"), SqlText::number(m_itemId->text()));
    // The date is written as text in the display format, not as a date value.
    rs.setValue(QStringLiteral("CreationDate"), m_creationDate->date().toString(QLatin1String(Dates::kDisplayFormat)));
    // An empty amount passes validate but parses to nothing, so a default Money's fixed text is
    // stored.
    rs.setValue(QStringLiteral("Amount"), Money::parse(m_amount->text()).value_or(Money()).toFixed());
}

// ---- deleting

bool FrmOperation::refuseDelete()
{
    // Deleting needs a row with a client id, which a cleared screen lacks.
    return m_clientId->text().trimmed().isEmpty();
}

QString FrmOperation::deleteQuestion()
{
    // The counts are taken before anything is deleted, so the question can say how many schedule
    // lines go with the operation.
    const int bills = count(OperationSql::billCount(currentIdNumber()));
    const int lines = count(OperationSql::maintenanceCount(currentIdNumber()));
    QString detail;
    if (lines > 0)
        detail = QStringLiteral(" %1 Record(s) from Mainenance table.").arg(lines);
    if (bills > 0)
        detail += QStringLiteral(" %1 Record(s) from Billing table.").arg(bills);
    const QString question = RecordScreen::deleteQuestion();
    // With no dependent lines the base question is asked unchanged; for example, 2 maintenance and
    // 0 billing lines append only the maintenance count.
    return detail.isEmpty() ? question : question + QStringLiteral(" Deleting this record will delete also:") + detail;
}

void FrmOperation::removeRecord()
{
    // All of it or none: a failure half-way is rolled back by the error handler.
    DbConnection().beginTrans();
    // Child rows go first and the operation row last, in the order deleteCascade lists them.
    for (const QString &statement : OperationSql::deleteCascade(currentIdNumber()))
        DbConnection().execute(statement);
    DbConnection().commitTrans();
}
