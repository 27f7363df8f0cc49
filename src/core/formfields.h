#pragma once

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The small pieces every form is made of, named so tests and screen readers find them.

// A single-line box; hideTyping for passwords.
QLineEdit *newLineEdit(QWidget *parent, const QString &objectName, int maxLength,
                       bool hideTyping = false);
// A button that Enter in a field never presses.
QPushButton *newButton(QWidget *parent, const QString &caption, const QString &objectName);
// A caption announced together with its field.
QLabel *newCaption(QWidget *parent, const QString &text, QWidget *field);
// The panel the fields of a record screen sit in.
QFrame *newFieldPanel(QWidget *parent);
