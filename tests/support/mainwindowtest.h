#pragma once

#include "app/mainwindow.h"
#include "core/globals.h"
#include "support/fakeservices.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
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

    // A menu command of the main window, by its objectName.
    QAction *command(const char *name) const
    {
        auto *action = m_window->findChild<QAction *>(QLatin1String(name));
        if (!action)
            qWarning("no command %s", name);
        return action;
    }
    void logOnAs(bool admin)
    {
        Globals().UserIsAdmin = admin ? QStringLiteral("yes") : QStringLiteral("no");
        Globals().UserFullName = QStringLiteral("Ada Admin");
    }
    // Acts on the log-in dialog once it is shown (start-up lets events run first).
    void whenDialogShows(const std::function<void(QWidget *)> &act)
    {
        QTimer::singleShot(0, this, [this, act] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                act(dialog);
            else
                whenDialogShows(act);
        });
    }
    // Fills the log-in dialog and presses Ok; when the dialog is still open afterwards
    // (the user kept his typing), presses Cancel.
    void answerLogOn(const QString &path, const QString &user = QStringLiteral("admin"),
                     const QString &password = QStringLiteral("secret"))
    {
        whenDialogShows([path, user, password](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("ServerText"))->setText(path);
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("TxtUserName")), user);
            QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("TxtPassword")), password);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
            if (QApplication::activeModalWidget() == dialog)
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ExitForm")), Qt::LeftButton);
        });
    }

    void closeMainWindow()
    {
        m_window.reset();
        resetGlobals();
        m_db.reset();
        m_fakes.reset();
    }
};
