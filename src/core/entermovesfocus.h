#pragma once

#include <QObject>

class QWidget;

// Enter in a single-line box moves on like Tab and types nothing; multi-line
// boxes keep Enter as a new line. One filter on the application serves every
// screen that asks for it (file dialogs and message boxes keep their own Enter).
class EnterMovesFocus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static void enableFor(QWidget *screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
