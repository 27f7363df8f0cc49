#pragma once

#include <QWidget>

class Grid;
class Recordset;

// "Application Settings": every Settings row, only its value editable.
class FrmSettings : public QWidget {
    Q_OBJECT
public:
    explicit FrmSettings(QWidget *parent = nullptr);

    void FormatGrid();
    void FillGrid(Recordset &result);
    void SaveSettings();
    // "&Save": the whole save inside one transaction.
    void save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reloadGrid();

    Grid *m_grid;
    bool m_centred = false;
};
