#pragma once

#include "core/detailgrid.h"

class ScheduleHeader;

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
    ScheduleHeader *m_header;
};
