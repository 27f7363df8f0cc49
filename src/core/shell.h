#pragma once

#include "handover.h"

#include <QString>

#include <functional>

class ChildWindow;
class QWidget;

// Makes a new screen of one kind, not yet shown.
using ScreenFactory = std::function<ChildWindow *()>;

// What screens may ask of the main window without knowing it.
class Shell {
public:
    virtual ~Shell() = default;
    // Adds a screen as a new child window and shows it.
    virtual void showChild(QWidget *screen) = 0;
    // Renews the title from the company name and the user's name.
    virtual void refreshTitle() = 0;

    // Lets other screens open screens of this kind (see ScreenKinds) without
    // including them; a second registration of a kind replaces the first.
    virtual void registerScreen(const QString &kind, ScreenFactory factory) = 0;
    // A new window of the kind, handed the value before it is shown. Null, with a
    // critical log line, when no screen of the kind is registered.
    virtual ChildWindow *openScreen(const QString &kind, const HandOver &value = {}) = 0;
    // The one window of the kind: the open one, handed the value and brought to the
    // front (restored when minimised), or a new one when none is open. Closing it
    // lets the next request make it anew.
    virtual ChildWindow *openSharedScreen(const QString &kind, const HandOver &value = {}) = 0;
};

Shell *shell();
void setShell(Shell *current);
