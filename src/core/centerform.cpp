/*
 * Moves a window to the centre of the MDI area's viewport when its parent is a QMdiSubWindow, or
 * else to the centre of its screen's full geometry; a frame that is minimised or maximised is left
 * where it is.
 */
#include "centerform.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

void CenterForm(QWidget *window)
{
    if (!window)
        return;
    QWidget *frame = window;
    // A child screen is moved through its frame, so the frame's size is what gets centred, title
    // bar included.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame = sub;
    if (frame->isMinimized() || frame->isMaximized())
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame)) {
        if (QMdiArea *area = sub->mdiArea()) {
            const QSize client = area->viewport()->size();
            // A window taller or wider than the area keeps its title bar in reach.
            sub->move(qMax(0, (client.width() - sub->width()) / 2),
                      qMax(0, (client.height() - sub->height()) / 2));
            return;
        }
    }
    // A frame not yet placed on a screen falls back to the primary screen.
    QScreen *screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    frame->move(area.x() + (area.width() - frame->width()) / 2,
                area.y() + (area.height() - frame->height()) / 2);
}
