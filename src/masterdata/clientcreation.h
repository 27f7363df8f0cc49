#pragma once

#include "core/recordscreen.h"

class Grid;
class QLineEdit;

// Clients, one row of `Clients` at a time, with the status of their bills and
// maintenance periods underneath.
class ClientCreation : public RecordScreen {
    Q_OBJECT
public:
    explicit ClientCreation(QWidget *parent = nullptr);

protected:
    bool validate() override;
    void showRecord(const Recordset &rs) override;
    void newPressed() override;

private:
    void fillBillsStatus(const QString &clientId);
    void fillMaintenanceStatus(const QString &clientId);

    QLineEdit *m_companyName;
    QLineEdit *m_contactName;
    QLineEdit *m_reference;
    QLineEdit *m_phone;
    QLineEdit *m_mobile;
    RecordMemo *m_address;
    Grid *m_bills;
    Grid *m_maintenance;
};
