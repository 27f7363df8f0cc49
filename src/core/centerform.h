#pragma once

class QWidget;

// Centres a child window in the main window's client area, or a free-standing
// window on its screen; minimised and maximised windows stay where they are.
void CenterForm(QWidget *window);
