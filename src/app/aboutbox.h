#pragma once

#include "core/childwindow.h"

#include <QPixmap>

// Who made the program and under which terms; no commands of its own.
class FrmAbout : public ChildWindow {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
};
