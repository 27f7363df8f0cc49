#pragma once

#include "core/detailgrid.h"

class ScheduleHeader;

// The bills of one operation: status, amount, due date and a remark per bill, the
// follow-up calls of a stored bill behind F3, and a printed list of the bills with
// the calls under each.
class frmBilling : public DetailGridScreen {
    Q_OBJECT
public:
    explicit frmBilling(QWidget *parent = nullptr);

    void afterEdit(int row, int column) override;

protected:
    void showHeader() override;
    void f3Pressed(int row) override;
    void print() override;

private:
    ScheduleHeader *m_header;
};
