#pragma once

#include "core/childwindow.h"

class Grid;
class Recordset;

// "Application Settings": every Settings row, only its value editable.
class FrmSettings : public ChildWindow {
    Q_OBJECT
public:
    explicit FrmSettings(QWidget *parent = nullptr);

    void FormatGrid();
    void FillGrid(Recordset &result);
    void SaveSettings();
    // "&Save": the whole save inside one transaction.
    void save();

protected:
    void firstShown() override;

private:
    void reloadGrid();

    Grid *m_grid;
};
