#pragma once

#include <QString>

class QWidget;

// What screens may ask of the main window without knowing it.
class Shell {
public:
    virtual ~Shell() = default;
    // Adds a screen as a new child window and shows it.
    virtual void showChild(QWidget *screen) = 0;
    // Renews the title from the company name and the user's name.
    virtual void refreshTitle() = 0;
};

Shell *shell();
void setShell(Shell *current);
