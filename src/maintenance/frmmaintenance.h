#pragma once

#include "core/detailgrid.h"

class QLineEdit;

// The maintenance periods of one operation: type, amount, from and to dates and a
// remark per period, the spare parts of a stored period behind F3, and a printed
// schedule with the parts under each period.
class FrmMaintenance : public DetailGridScreen {
    Q_OBJECT
public:
    explicit FrmMaintenance(QWidget *parent = nullptr);

    void afterEdit(int row, int column) override;

protected:
    void showHeader() override;
    void f3Pressed(int row) override;
    void print() override;

private:
    QLineEdit *m_clientName;
    QLineEdit *m_itemCategory;
    QLineEdit *m_itemReference;
    QLineEdit *m_invoice;
    QLineEdit *m_receipt;
};
