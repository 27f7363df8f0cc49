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
    // The screen of the window in front, when it is of that kind.
    template <class Screen>
    Screen *activeScreen() const
    {
        QMdiSubWindow *active = area()->activeSubWindow();
        return active ? qobject_cast<Screen *>(active->widget()) : nullptr;
    }
    // The open windows of a kind; a closed frame that lingers hidden is not one.
    template <class Screen>
    QList<Screen *> windowsOf() const
    {
        QList<Screen *> found;
        for (QMdiSubWindow *sub : area()->subWindowList())
            if (auto *screen = qobject_cast<Screen *>(sub->widget()); screen && !sub->isHidden())
                found << screen;
        return found;
    }

    void closeMainWindow()
    {
        m_window.reset();
        resetGlobals();
        m_db.reset();
        m_fakes.reset();
    }
};
