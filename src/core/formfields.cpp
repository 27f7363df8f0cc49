/*
 * Creates the basic widgets of a form. Each one is given its parent, which owns and deletes it,
 * and gets an object name where the caller passes one.
 */
#include "formfields.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>

QLineEdit *newLineEdit(QWidget *parent, const QString &objectName, int maxLength, bool hideTyping)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(maxLength);
    if (hideTyping)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton *newButton(QWidget *parent, const QString &caption, const QString &objectName)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Without auto-default the button does not become the default when it takes focus, so Enter in
    // a field does not press it.
    button->setAutoDefault(false);
    return button;
}

QLabel *newCaption(QWidget *parent, const QString &text, QWidget *field)
{
    auto *label = new QLabel(text, parent);
    // The buddy lets the label's mnemonic move focus to the field.
    label->setBuddy(field);
    return label;
}

QFrame *newFieldPanel(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}
