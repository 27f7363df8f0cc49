#pragma once

#include "core/childwindow.h"

#include <memory>

class Grid;
class QLabel;
class QTimer;
struct DashboardRefresh;

// The statement behind the "Current Status by Maintenance Type" grid.
QString dashboardByTypeSql();

// "Global Status": outstanding bills, expired maintenance and the spread of the
// operations over the maintenance types, recomputed every 10 seconds.
//
// The figures are read on a connection of their own in a background thread and
// shown when they arrive, so a large file never holds the window still.
class FrmGlobalStatus : public ChildWindow {
    Q_OBJECT
public:
    explicit FrmGlobalStatus(QWidget *parent = nullptr);
    ~FrmGlobalStatus() override;

    // Starts a recomputation unless one is still running (or its failure is still
    // being reported); the figures change when it is done.
    void GlobalCalc();
    bool isRefreshing() const { return m_refresh != nullptr; }

Q_SIGNALS:
    // A recomputation has ended: its figures are on screen, or its failure reported.
    void refreshed();

protected:
    // The figures of the system follow each activation of the window.
    void activated() override { showSystemValues(); }

private:
    void showSystemValues();
    void showFigures();
    void stopRefresh();

    QLabel *m_outstanding;
    QLabel *m_due;
    QLabel *m_expiredGuarantee;
    QLabel *m_expiredContract;
    QLabel *m_currency;
    QLabel *m_dateFormat;
    Grid *m_grid;
    QTimer *m_timer;
    std::shared_ptr<DashboardRefresh> m_refresh;
};
