/*
 * Makes Enter act as Tab in the single-line boxes of screens that ask for it. enableFor installs
 * one application-wide event filter the first time it is called and marks the screen with a
 * property. eventFilter then sees every key press and acts only when three things hold: the key is
 * Return or Enter, with the keypad modifier allowed; the target is a single-line box; and the
 * target or one of its ancestors carries the mark.
 */
#include "entermovesfocus.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

const char *const kProperty = "vexoEnterMovesFocus";

// Walks up the parent chain, so a box inside any nested widget of a marked screen counts.
bool insideEnabledScreen(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget())
        if (widget->property(kProperty).toBool())
            return true;
    return false;
}

bool isSingleLineBox(QObject *watched)
{
    if (auto *edit = qobject_cast<QLineEdit *>(watched))
        // The combo box or spin box around a line edit decides for it.
        return !qobject_cast<QComboBox *>(edit->parentWidget()) &&
               !qobject_cast<QAbstractSpinBox *>(edit->parentWidget());
    if (auto *combo = qobject_cast<QComboBox *>(watched))
        return !combo->view()->isVisible();
    return qobject_cast<QAbstractSpinBox *>(watched) != nullptr;
}

} // namespace

void EnterMovesFocus::enableFor(QWidget *screen)
{
    // The filter is made once and parented to the application, which deletes it; later calls only
    // mark the screen.
    static EnterMovesFocus *filter = nullptr;
    if (!filter) {
        filter = new EnterMovesFocus(qApp);
        qApp->installEventFilter(filter);
    }
    screen->setProperty(kProperty, true);
}

bool EnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !isSingleLineBox(watched) || !insideEnabledScreen(widget))
        return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // The Tab press is sent to the widget itself so that its own focus handling moves on;
    // returning true keeps Enter from reaching it.
    QApplication::sendEvent(widget, &tab);
    return true;
}
