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
    // An invalid date is refused with a message; the cell goes back to what it held.
    void afterEdit(int row, int column) override;
};
