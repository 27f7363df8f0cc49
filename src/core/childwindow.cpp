/*
 * Gives every child screen the same behaviour for showing, activation and closing. The first
 * showEvent centres the window if asked and runs firstShown once. After that, activated runs under
 * trapErrors each time the window comes to the front. Inside the main window this is reported by
 * the frame's aboutToActivate signal; a free-standing window gets a WindowActivate event.
 * closeEvent asks about unsaved changes unless closeDiscardingChanges has already recorded the
 * user's agreement.
 */
#include "childwindow.h"

#include "centerform.h"
#include "errors.h"
#include "services.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMdiSubWindow>

ChildWindow::ChildWindow(QWidget *parent) : QWidget(parent) {}

QMdiSubWindow *ChildWindow::subWindow() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

void ChildWindow::closeWindow()
{
    if (QMdiSubWindow *sub = subWindow())
        sub->close();
    else
        close();
}

bool ChildWindow::askDiscardUnsavedChanges()
{
    return showMessage(QStringLiteral("Discard unsaved changes?"), MsgIcon::Question, MsgButtons::YesNo, {},
                       MsgAnswer::No) == MsgAnswer::Yes;
}

void ChildWindow::closeDiscardingChanges()
{
    // The flag is set before closing, so closeEvent skips the question for this close.
    m_discardAgreed = true;
    closeWindow();
}

void ChildWindow::closeEvent(QCloseEvent *event)
{
    if (!m_discardAgreed && hasUnsavedChanges() && !askDiscardUnsavedChanges()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool ChildWindow::receive(const HandOver &value)
{
    return std::holds_alternative<std::monostate>(value);
}

void ChildWindow::runActivated()
{
    trapErrors([this] { activated(); });
}

void ChildWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Inside the main window a child becomes active only when it is chosen among the
    // children; the frame reports exactly that.
    if (QMdiSubWindow *sub = subWindow(); sub && !m_watchingSubWindow) {
        // The signal is connected once only; connecting again on each show would run activated
        // several times per activation.
        m_watchingSubWindow = true;
        connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
            if (m_firstShowingDone)
                runActivated();
        });
    }
    if (!m_firstShowingDone) {
        m_firstShowingDone = true;
        // Only now does the window sit in the main window's client area.
        if (m_centredOnFirstShow)
            CenterForm(this);
        firstShown();
    }
}

bool ChildWindow::event(QEvent *event)
{
    // Only a free-standing window reacts here, so a framed child never runs activated twice for
    // one activation.
    if (event->type() == QEvent::WindowActivate && m_firstShowingDone && !subWindow())
        runActivated();
    return QWidget::event(event);
}
