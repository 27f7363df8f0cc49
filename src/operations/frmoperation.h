#pragma once

#include "core/recordscreen.h"
#include "core/services.h"

class DateBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Operations, one row of `InvoiceReceipt` at a time: the client and the item category
// chosen by name with F3, the references, amount and date, the state of the latest
// guarantee or contract, and the doors to the operation's two schedules.
class FrmOperation : public RecordScreen {
    Q_OBJECT
public:
    explicit FrmOperation(QWidget *parent = nullptr);

protected:
    bool validate() override;
    void showRecord(const Recordset &rs) override;
    void writeRecord(Recordset &rs, SaveMode mode) override;
    void fieldsCleared() override;
    void stateChanged(State state) override;
    bool refuseDelete() override;
    QString deleteQuestion() override;
    void removeRecord() override;
    void windowActivated() override;
    void atTableEnd() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // F3 in a name box: the stored name when the typed one matches exactly, else the
    // pick list of the kind, pre-filled with what was typed.
    void lookUp(QLineEdit *name, QLineEdit *id, const QString &exactSql, PickListKind kind);
    void openSchedule(const QString &kind);
    void setSchedulesEnabled(bool enabled);
    void showMaintenanceStatus();

    QLineEdit *m_clientName;
    QLineEdit *m_itemName;
    QLineEdit *m_itemReference;
    QLineEdit *m_invoiceRef;
    QLineEdit *m_receiptRef;
    DateBox *m_creationDate;
    QLineEdit *m_amount;
    RecordMemo *m_remark;
    // The ids the lookups chose or the row on display holds; never typed by the user.
    QLineEdit *m_clientId;
    QLineEdit *m_itemId;
    QLabel *m_maintenanceStatus;
    QPushButton *m_maintenance;
    QPushButton *m_billing;
};
