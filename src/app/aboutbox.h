#pragma once

#include <QPixmap>
#include <QWidget>

// Who made the program and under which terms; no commands of its own.
class FrmAbout : public QWidget {
    Q_OBJECT
public:
    explicit FrmAbout(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
};
