#pragma once

#include "support/databasetest.h"
#include "support/screenharness.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>

// Base of tests that drive one screen through its real widgets: every function
// starts on a copy of the seeded database with the fake services answering, and
// openScreen() shows the screen as a free-standing active window.
template <class Screen>
class ScreenTest : public DatabaseTest {
protected:
    // From init() and cleanup().
    void openFixture() { openDatabase(); }
    void closeFixture()
    {
        delete m_screen;
        closeDatabase();
    }

    Screen *openScreen()
    {
        m_screen = new Screen;
        if (!ScreenHarness::showActive(m_screen))
            qWarning("window did not become active");
        return m_screen;
    }

    // The object names focus visits on pressing Tab the given number of times from
    // where it is now.
    static QStringList tabOrder(int presses)
    {
        QStringList visited;
        for (int i = 0; i < presses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        return visited;
    }

    QPointer<Screen> m_screen;
};
