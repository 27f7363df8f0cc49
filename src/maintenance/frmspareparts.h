#pragma once

#include "core/detailgrid.h"

// The spare parts used on one maintenance period: a spare-part category chosen with
// F3, its price and a remark. One window serves every schedule; each F3 there hands
// it another period.
class FrmSpareParts : public DetailGridScreen {
    Q_OBJECT
public:
    explicit FrmSpareParts(QWidget *parent = nullptr);

protected:
    void f3Pressed(int row) override;
    // A name typed without picking it has no category behind it: the line keeps its
    // number but is not stored. A stored part keeps its category id, listed or not.
    bool lineIsWritten(int row) const override;
};
