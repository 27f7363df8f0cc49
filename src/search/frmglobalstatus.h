#pragma once

#include "core/childwindow.h"

class Grid;
class QLabel;
class QTimer;

// "Global Status": outstanding bills, expired maintenance and the spread of the
// operations over the maintenance types, recomputed every 10 seconds.
class FrmGlobalStatus : public ChildWindow {
    Q_OBJECT
public:
    explicit FrmGlobalStatus(QWidget *parent = nullptr);
    ~FrmGlobalStatus() override;

    void GlobalCalc();

protected:
    // The figures of the system follow each activation of the window.
    void activated() override { showSystemValues(); }

private:
    void showSystemValues();

    QLabel *m_outstanding;
    QLabel *m_due;
    QLabel *m_expiredGuarantee;
    QLabel *m_expiredContract;
    QLabel *m_currency;
    QLabel *m_dateFormat;
    Grid *m_grid;
    QTimer *m_timer;
    bool m_calculating = false;
};
