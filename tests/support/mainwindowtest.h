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
    void closeMainWindow()
    {
        m_window.reset();
        resetGlobals();
        m_db.reset();
        m_fakes.reset();
    }
};
