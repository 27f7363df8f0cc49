#pragma once

#include "core/shell.h"

#include <QHash>
#include <QMainWindow>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The main window: menu bar, child windows over a background picture.
class MainWindow : public QMainWindow, public Shell {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Shows the window and the log-in; false when the user cancelled.
    bool startUp();
    // What follows a successful first log-on: settings, title, dashboard.
    void completeStartUp();

    QMdiArea *mdiArea() const { return m_area; }

    void showChild(QWidget *screen) override;
    void refreshTitle() override;
    void registerScreen(const QString &kind, ScreenFactory factory) override;
    ChildWindow *openScreen(const QString &kind, const HandOver &value = {}) override;
    ChildWindow *openSharedScreen(const QString &kind, const HandOver &value = {}) override;

    void relogOn();
    // File > Back Up Now...: a copy where the user chooses, with progress.
    void backUpNow();
    // File > Restore...: a backup of the current database put in its place.
    void restoreBackup();
    void openGlobalStatus();
    void openCodeTable(const QString &table);
    void tileHorizontally();
    void tileVertically();
    void arrangeIcons();
    void openDocumentation();
    void openWebsite();
    void openAbout();

    static const char *const kWebsite;

protected:
    // Ending the program with unsaved typing asks first; No keeps it running.
    void closeEvent(QCloseEvent *event) override;

private:
    // Shows the log-in dialog modally; false when the user cancelled. beforeConnecting,
    // when given, may stop the dialog from moving the connection to another file.
    bool showLogin(const std::function<bool(const QString &path)> &beforeConnecting = {});
    // True when no window holds unsaved typing, or the user lets it go.
    bool mayDiscardUnsavedChanges();
    // The unsaved question once for all windows, then every window closed: false when
    // the user keeps them.
    bool closeEveryWindowAskingOnce();
    // ReLog On onto another file closes every window first, so none of them reads or
    // writes the new file with rows of the old one. False when the user keeps his typing.
    bool leaveDatabaseFor(const QString &path);
    // A new window that lands exactly on another steps aside as Cascade would.
    void stepAsideFromTwin(QMdiSubWindow *sub) const;
    QAction *addCommand(QMenu *menu, const QString &caption, const QString &name,
                        void (MainWindow::*slot)());
    QAction *addCommand(QMenu *menu, const QString &caption, const QString &name,
                        const std::function<void()> &command);
    QAction *addAdminCommand(QMenu *menu, const QString &caption, const QString &name,
                             const std::function<void()> &command);
    void buildMenus();
    void registerScreens();
    // The open window of a shared kind, or null.
    ChildWindow *findSharedScreen(const QString &kind) const;
    ChildWindow *createScreen(const QString &kind) const;
    // Stacks the shown child windows along the orientation, sharing the client area.
    void tile(Qt::Orientation orientation);

    QMdiArea *m_area;
    QHash<QString, ScreenFactory> m_factories;
};
