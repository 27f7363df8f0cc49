#pragma once

#include "app/mainwindow.h"
#include "core/globals.h"
#include "support/fakeservices.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QTest>

#include <memory>

// The real main window over a fresh database, with the fake services answering: the
// ground of every test of a window's life (menu, Exit, activation, hand-over).
class MainWindowTest : public QObject {
protected:
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MainWindow> m_window;

    // False when the window never became active.
    bool openMainWindow()
    {
        m_fakes = std::make_unique<FakeServices>();
        m_db = std::make_unique<TestDatabase>(m_fakes->appFolder());
        m_db->connectShared();
        m_window = std::make_unique<MainWindow>();
        m_window->resize(1000, 700);
        m_window->show();
        return QTest::qWaitForWindowActive(m_window.get());
    }
    QMdiArea *area() const { return m_window->mdiArea(); }
    // Lets queued work run and closed windows go.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The open windows of one screen class, in the area's order.
    template <class Screen>
    QList<Screen *> windowsOf() const
    {
        QList<Screen *> found;
        for (QMdiSubWindow *sub : area()->subWindowList())
            if (auto *screen = qobject_cast<Screen *>(sub->widget()))
                found << screen;
        return found;
    }
    // The active window when it is of that screen class.
    template <class Screen>
    Screen *activeScreen() const
    {
        QMdiSubWindow *sub = area()->activeSubWindow();
        return sub ? qobject_cast<Screen *>(sub->widget()) : nullptr;
    }

    void closeMainWindow()
    {
        m_window.reset();
        resetGlobals();
        m_db.reset();
        m_fakes.reset();
    }
};
