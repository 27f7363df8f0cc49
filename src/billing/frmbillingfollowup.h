#pragma once

#include "core/detailgrid.h"

// The follow-up calls made about one bill: what was said, the day of the call and the
// day of the next contact. One window serves every billing schedule; each F3 there
// hands it another bill.
class frmbillingfollowup : public DetailGridScreen {
    Q_OBJECT
public:
    explicit frmbillingfollowup(QWidget *parent = nullptr);

    bool beforeEdit(int row, int column) override;
};
