/*
 * Runs the main window: a QMdiArea that holds every screen as a child window over a scaled
 * background picture, plus menus that open those screens. Screens are made by kind through
 * factories registered at construction. openScreen always makes a new window; openSharedScreen
 * reuses a visible window of that kind and hands it new values. Start-up runs startUp, then
 * showLogin, which reads Globals().LoginFailed after the dialog, then completeStartUp, which loads
 * settings, sets the title and opens the status dashboard. Re-log-on onto another file and restore
 * both go through closeEveryWindowAskingOnce, so unsaved changes are asked about once. The window
 * registers itself as shell while it exists.
 */
#include "app/mainwindow.h"

#include "app/aboutbox.h"
#include "app/artwork.h"
#include "app/autobackup.h"
#include "app/restoredialog.h"
#include "app/logindialog.h"
#include "billing/frmbilling.h"
#include "billing/frmbillingfollowup.h"
#include "core/centerform.h"
#include "core/childwindow.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/recordset.h"
#include "core/services.h"
#include "core/settingsdata.h"
#include "masterdata/clientcreation.h"
#include "masterdata/common.h"
#include "masterdata/frmitemcreation.h"
#include "masterdata/frmsettings.h"
#include "masterdata/frmusers.h"
#include "maintenance/frmmaintenance.h"
#include "maintenance/frmspareparts.h"
#include "operations/frmoperation.h"
#include "reports/frmclientbymainttype.h"
#include "reports/rptbillingperformance.h"
#include "reports/rptduebilling.h"
#include "reports/rptduemaintenance.h"
#include "search/frmglobalsearch.h"
#include "search/frmglobalstatus.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QUrl>

// Address the Help menu's website command opens in the desktop browser.
const char *const MainWindow::kWebsite = "https://vexo-mgt.example.com/";

namespace {

// Shows the background picture once, scaled to cover the area, instead of tiling it.
class PictureArea final : public QMdiArea {
public:
    explicit PictureArea(QWidget *parent) : QMdiArea(parent), m_picture(Artwork::background())
    {
        setBackground(QColor(18, 52, 86));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QMdiArea::paintEvent(event);
        // Scaled once per size: the area repaints whenever a child window moves.
        if (m_scaled.size() != m_picture.size().scaled(viewport()->size(), Qt::KeepAspectRatioByExpanding))
            m_scaled = m_picture.scaled(viewport()->size(), Qt::KeepAspectRatioByExpanding,
                                        Qt::SmoothTransformation);
        // Drawn after QMdiArea's own painting so the picture lies over the plain background
        // colour.
        QPainter(viewport()).drawPixmap(0, 0, m_scaled);
    }

private:
    QPixmap m_picture;
    QPixmap m_scaled;
};

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), m_area(new PictureArea(this))
{
    setObjectName(QStringLiteral("MDIMain"));
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setWindowIcon(Artwork::applicationIcon());
    m_area->setObjectName(QStringLiteral("mdiArea"));
    // Windows kept at the size that shows their controls may reach past the client area.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    registerScreens();
    buildMenus();
    resize(1024, 700);
    // Registered last, once menus and factories exist, so code that reaches the main window
    // through shell() finds it complete.
    setShell(this);
}

MainWindow::~MainWindow()
{
    // Cleared only while still registered, so another window that took over as shell keeps its
    // place.
    if (shell() == this)
        setShell(nullptr);
}

QAction *MainWindow::addCommand(QMenu *menu, const QString &caption, const QString &name,
                                void (MainWindow::*slot)())
{
    return addCommand(menu, caption, name, [this, slot] { (this->*slot)(); });
}

QAction *MainWindow::addCommand(QMenu *menu, const QString &caption, const QString &name,
                                const std::function<void()> &command)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    // The triggered signal's checked flag is ignored; the command is copied into the connection
    // and lives as long as the action.
    connect(action, &QAction::triggered, this, [command] { command(); });
    return action;
}

QAction *MainWindow::addAdminCommand(QMenu *menu, const QString &caption, const QString &name,
                                     const std::function<void()> &command)
{
    // The menu is shown to everyone; a click from anyone else does nothing at all.
    return addCommand(menu, caption, name, [command] {
        // Checked at click time, so after a re-log-on as another user the same menu acts for that
        // user without being rebuilt.
        if (Globals().UserIsAdmin == u"yes")
            command();
    });
}

void MainWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addCommand(file, QStringLiteral("ReLog On "), QStringLiteral("mnuReLogOn"), &MainWindow::relogOn);
    addCommand(file, QStringLiteral("&Back Up Now..."), QStringLiteral("mnuBackUpNow"), &MainWindow::backUpNow);
    addAdminCommand(file, QStringLiteral("&Restore..."), QStringLiteral("mnuRestore"), [this] { restoreBackup(); });
    addCommand(file, QStringLiteral("&Exit"), QStringLiteral("mnuExit"), [this] { close(); });

    QMenu *definition = menuBar()->addMenu(QStringLiteral("Definition"));
    definition->setObjectName(QStringLiteral("mnuDefinition"));
    addCommand(definition, QStringLiteral("Item Category Creation"), QStringLiteral("mnuItemCreation"),
               [this] { openScreen(ScreenKinds::ItemCategories); });
    addCommand(definition, QStringLiteral("Client Creation"), QStringLiteral("mnuClientCreation"),
               [this] { openScreen(ScreenKinds::Clients); });

    QMenu *operation = menuBar()->addMenu(QStringLiteral("Operation"));
    operation->setObjectName(QStringLiteral("mnuOperation"));
    addCommand(operation, QStringLiteral("Operation Creation"), QStringLiteral("mnuOperationCreation"),
               [this] { openScreen(ScreenKinds::Operation); });
    addCommand(operation, QStringLiteral("Global Search"), QStringLiteral("mnuGlobalSearch"),
               [this] { showChild(new FrmGlobalSearch); });
    addCommand(operation, QStringLiteral("Global Status"), QStringLiteral("mnuGlobalStatus"),
               &MainWindow::openGlobalStatus);

    QMenu *reports = menuBar()->addMenu(QStringLiteral("Reports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    addCommand(reports, QStringLiteral("Maintenance by Date / Type"), QStringLiteral("mnuMaintenanceReport"),
               [this] { showChild(new RptDueMaintenance); });
    addCommand(reports, QStringLiteral("Billing by Date / Status"), QStringLiteral("mnuBillingReport"),
               [this] { showChild(new RptDueBilling); });
    addCommand(reports, QStringLiteral("Clients by Maintenance Type"), QStringLiteral("mnuClientsByMaintenanceType"),
               [this] { showChild(new frmClientbyMaintType); });
    addCommand(reports, QStringLiteral("Clients / Billing Performance"), QStringLiteral("mnuBillingPerformance"),
               [this] { showChild(new RptBillingPerformance); });

    QMenu *administration = menuBar()->addMenu(QStringLiteral("Administration"));
    administration->setObjectName(QStringLiteral("mnuAdministration"));
    addAdminCommand(administration, QStringLiteral("Application Settings"), QStringLiteral("mnuSettings"),
                    [this] { showChild(new FrmSettings); });
    addAdminCommand(administration, QStringLiteral("Users"), QStringLiteral("mnuUsers"),
                    [this] { showChild(new frmusers); });
    addAdminCommand(administration, QStringLiteral("Billing Status"), QStringLiteral("mnuBillingStatus"),
                    [this] { openCodeTable(QStringLiteral("BStatus")); });
    addAdminCommand(administration, QStringLiteral("Maintenance Type"), QStringLiteral("mnuMaintenanceType"),
                    [this] { openCodeTable(QStringLiteral("MaintenanceType")); });

    QMenu *window = menuBar()->addMenu(QStringLiteral("Window"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    addCommand(window, QStringLiteral("Tile &Horizontally"), QStringLiteral("mnuTileHorizontally"),
               &MainWindow::tileHorizontally);
    addCommand(window, QStringLiteral("Tile &Vertically"), QStringLiteral("mnuTileVertically"),
               &MainWindow::tileVertically);
    addCommand(window, QStringLiteral("&Arrange Icons"), QStringLiteral("mnuArrangeIcons"),
               &MainWindow::arrangeIcons);
    addCommand(window, QStringLiteral("&Cascade"), QStringLiteral("mnuCascade"),
               [this] { m_area->cascadeSubWindows(); });

    QMenu *help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addCommand(help, QStringLiteral("Documentation"), QStringLiteral("mnuDocumentation"), &MainWindow::openDocumentation);
    addCommand(help, QStringLiteral("Vexo mgt website"), QStringLiteral("mnuWebsite"), &MainWindow::openWebsite);
    addCommand(help, QStringLiteral("About"), QStringLiteral("mnuAbout"), &MainWindow::openAbout);
}

void MainWindow::registerScreens()
{
    // Kinds that openScreen and openSharedScreen accept; a kind missing here logs a critical
    // message and opens nothing.
    registerScreen(ScreenKinds::ItemCategories, [] { return new FrmItemCreation; });
    registerScreen(ScreenKinds::Clients, [] { return new ClientCreation; });
    registerScreen(ScreenKinds::Operation, [] { return new FrmOperation; });
    registerScreen(ScreenKinds::MaintenanceSchedule, [] { return new FrmMaintenance; });
    registerScreen(ScreenKinds::SpareParts, [] { return new FrmSpareParts; });
    registerScreen(ScreenKinds::BillingSchedule, [] { return new frmBilling; });
    registerScreen(ScreenKinds::FollowUp, [] { return new frmbillingfollowup; });
}

void MainWindow::registerScreen(const QString &kind, ScreenFactory factory)
{
    // insert replaces an earlier factory registered under the same kind.
    m_factories.insert(kind, std::move(factory));
}

ChildWindow *MainWindow::createScreen(const QString &kind) const
{
    // value() gives an empty function for an unknown kind, which the test below catches.
    const ScreenFactory factory = m_factories.value(kind);
    if (!factory) {
        qCritical("No screen is registered for the kind %s", qUtf8Printable(kind));
        return nullptr;
    }
    return factory();
}

ChildWindow *MainWindow::openScreen(const QString &kind, const HandOver &value)
{
    ChildWindow *screen = createScreen(kind);
    if (!screen)
        return nullptr;
    // Values are handed over before the window is shown, so its first showing already has them.
    screen->receive(value);
    showChild(screen);
    return screen;
}

ChildWindow *MainWindow::findSharedScreen(const QString &kind) const
{
    // The first visible match in subWindowList order is reused, so one shared window per kind is
    // expected.
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        auto *screen = qobject_cast<ChildWindow *>(sub->widget());
        // A closed frame may linger hidden until it is deleted.
        if (screen && screen->sharedKind() == kind && !sub->isHidden())
            return screen;
    }
    return nullptr;
}

ChildWindow *MainWindow::openSharedScreen(const QString &kind, const HandOver &value)
{
    if (ChildWindow *open = findSharedScreen(kind)) {
        // Handed over first, so that what the window does on activation sees the new values.
        open->receive(value);
        QMdiSubWindow *sub = open->subWindow();
        if (sub->isMinimized())
            sub->showNormal();
        m_area->setActiveSubWindow(sub);
        sub->raise();
        return open;
    }
    ChildWindow *screen = createScreen(kind);
    if (!screen)
        return nullptr;
    // Marked with its kind so a later openSharedScreen finds this window instead of making
    // another.
    screen->setSharedKind(kind);
    screen->receive(value);
    showChild(screen);
    return screen;
}

void MainWindow::showChild(QWidget *screen)
{
    // Both the screen and its frame are deleted when closed. A ChildWindow without a close control
    // gets a frame with only a title bar and a minimise button.
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_area->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (auto *child = qobject_cast<ChildWindow *>(screen); child && !child->hasCloseControl())
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowMinimizeButtonHint);
    sub->adjustSize();
    screen->show();
    sub->show();
    // A window taller or wider than the client area brings up its scroll bar, which
    // narrows the area the first centring went by.
    if (auto *child = qobject_cast<ChildWindow *>(screen); child && child->centredOnFirstShow()) {
        // Pending layout events run first so the viewport size already reflects any scroll bar
        // before CenterForm measures it.
        QCoreApplication::sendPostedEvents(m_area);
        QCoreApplication::sendPostedEvents(m_area->viewport());
        CenterForm(screen);
    }
    stepAsideFromTwin(sub);
}

void MainWindow::stepAsideFromTwin(QMdiSubWindow *sub) const
{
    // The steps of QMdiArea's own cascade: ten pixels across, about a title bar down.
    QStyleOptionTitleBar options;
    options.initFrom(sub);
    const int titleBar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &options, sub);
    const QFontMetrics font(QApplication::font("QMdiSubWindowTitleBar"));
    // Example: a 30-pixel title bar and a 16-pixel font give 30 - (30 - 16) / 2 = 23 pixels down;
    // the step never drops below 1.
    const QPoint step(10, qMax(titleBar - (titleBar - font.height()) / 2, 1));
    const QList<QMdiSubWindow *> others = m_area->subWindowList();
    // Restarts the scan after every move. With windows at (0,0) and (10,23), a new window at (0,0)
    // moves to (10,23) and then to (20,46).
    for (bool covering = true; covering;) {
        covering = false;
        for (QMdiSubWindow *other : others) {
            if (other != sub && other->isVisible() && !other->isMinimized() && other->pos() == sub->pos()) {
                sub->move(sub->pos() + step);
                covering = true;
                break;
            }
        }
    }
}

void MainWindow::openCodeTable(const QString &table)
{
    // The screen must know its table before it is shown.
    auto *screen = new common;
    // The table name is set before showChild shows the screen.
    screen->setTableName(table);
    showChild(screen);
}

void MainWindow::refreshTitle()
{
    // Company name from the loaded settings and the full name findUser stored at log-on.
    setWindowTitle(Globals().AppCompanyName + QStringLiteral(" | Welcome: ") + Globals().UserFullName);
}

// Modal. The dialog closes only through a full log-on, which clears LoginFailed, or through Cancel
// or Escape, which set it.
bool MainWindow::showLogin(const std::function<bool(const QString &path)> &beforeConnecting)
{
    LoginDialog dialog(this);
    dialog.setBeforeConnecting(beforeConnecting);
    dialog.exec();
    return !Globals().LoginFailed;
}

bool MainWindow::mayDiscardUnsavedChanges()
{
    // The first visible screen with unsaved changes triggers the question, and that one answer
    // covers every window.
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        auto *screen = qobject_cast<ChildWindow *>(sub->widget());
        // A closed frame may linger hidden until it is deleted.
        if (screen && !sub->isHidden() && screen->hasUnsavedChanges())
            return ChildWindow::askDiscardUnsavedChanges();
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!mayDiscardUnsavedChanges()) {
        // Ignoring the event keeps the main window and all its screens open.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

namespace {

bool sameFile(const QString &one, const QString &other)
{
    const QFileInfo first(one);
    const QFileInfo second(other);
    // When both files exist, canonical paths resolve links and "." or ".." parts; otherwise the
    // absolute paths are compared.
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

} // namespace

// Used by relogOn as the log-on dialog's before-connecting check. The same file keeps every window
// open; another file closes them all, and a refusal keeps the dialog open on the old connection.
bool MainWindow::leaveDatabaseFor(const QString &path)
{
    if (sameFile(path, Globals().DbConnection.path()))
        return true;
    return closeEveryWindowAskingOnce();
}

bool MainWindow::closeEveryWindowAskingOnce()
{
    if (!mayDiscardUnsavedChanges())
        return false;
    // Asked once for all of them: no window asks again as it closes.
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        // Each screen is told to drop its changes so none asks again while closing.
        if (auto *screen = qobject_cast<ChildWindow *>(sub->widget()))
            screen->closeDiscardingChanges();
    }
    // Also closes frames whose widget is not a ChildWindow.
    m_area->closeAllSubWindows();
    return true;
}

bool MainWindow::startUp()
{
    // Pending events run before the screen geometry is read and the window maximised.
    QApplication::processEvents();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    // False when the log-on was cancelled; the caller decides what follows.
    if (!showLogin())
        return false;
    completeStartUp();
    return true;
}

void MainWindow::completeStartUp()
{
    // The start-up has a trap of its own: its one message replaces ReportError's.
    try {
        reloadSettings();
        refreshTitle();
        // A window the log-on opened (the settings of a new database) is the one to act
        // on: the dashboard opens behind it.
        const QList<QMdiSubWindow *> opened = m_area->subWindowList(QMdiArea::ActivationHistoryOrder);
        openGlobalStatus();
        if (!opened.isEmpty()) {
            QMdiSubWindow *first = opened.last();
            m_area->setActiveSubWindow(first);
            first->raise();
        }
    } catch (const std::exception &) {
        // Same loop as the log-on dialog's, clearing every stacked wait cursor before the message.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        showMessage(QStringLiteral("Error in connecting To Database"), MsgIcon::Information);
    }
}

void MainWindow::relogOn()
{
    // On the same file only the connection and the user change; dashboard and windows
    // stay, and the title names the new user. Another file has closed the windows and
    // names its own company.
    show();
    const QString before = Globals().DbConnection.path();
    // Cancelling the re-log-on ends the program; close() may still be refused over unsaved
    // changes, and then the program stays open.
    if (!showLogin([this](const QString &path) { return leaveDatabaseFor(path); })) {
        if (close())
            QApplication::quit();
        return;
    }
    // Settings are reloaded only when the connection moved to another file; trapErrors reports a
    // failure instead of throwing.
    if (!sameFile(Globals().DbConnection.path(), before))
        trapErrors([] { reloadSettings(); });
    refreshTitle();
}

void MainWindow::backUpNow()
{
    const QString database = DbConnection().path();
    if (database.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // Suggests a copy named from the database and the current time, in the backup folder found
    // without a folder setting.
    const QString suggested = QDir(Backup::folderFor(database, {})).filePath(Backup::copyName(database, now));
    const QString target = installed(services().files, "file dialog").choose(
        this, {QStringLiteral("Back Up Now"), suggested, QStringLiteral("Databases (*.sqlite)"),
               QStringLiteral("sqlite"), true});
    if (target.isEmpty())
        return;
    const QString failure = AutoBackup::runWithProgress(
        this, QStringLiteral("Writing the backup..."),
        [&](const Backup::ProgressHandler &progress) { Backup::writeCopy(database, target, progress); });
    // An empty string from runWithProgress is read as success; anything else is the message to
    // show.
    if (failure.isEmpty())
        showMessage(QStringLiteral("The backup was written to %1.").arg(QDir::toNativeSeparators(target)),
                    MsgIcon::Information);
    else
        showMessage(failure, MsgIcon::Warning);
}

void MainWindow::restoreBackup()
{
    const QString database = DbConnection().path();
    if (database.isEmpty())
        return;
    QString folderSetting;
    // A missing BackupFolder row or a failed read leaves the setting empty and the default folder
    // is searched.
    trapErrors([&] {
        Recordset setting;
        OpenRecordset(setting, QStringLiteral("Select value from Settings where code='BackupFolder' "), true);
        if (!setting.atEof())
            folderSetting = setting.text(QStringLiteral("value"));
        setting.close();
    });
    const QList<Backup::CopyInfo> copies = Backup::listCopies(database, folderSetting);
    if (copies.isEmpty()) {
        showMessage(QStringLiteral("There is no backup of this database in %1.")
                        .arg(QDir::toNativeSeparators(Backup::folderFor(database, folderSetting))),
                    MsgIcon::Information);
        return;
    }
    Backup::CopyInfo copy;
    {
        RestoreDialog dialog(copies, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        copy = dialog.chosen();
    }
    if (copy.path.isEmpty())
        return;
    QString problem;
    AutoBackup::runWithProgress(this, QStringLiteral("Checking the backup..."),
                                [&](const Backup::ProgressHandler &) { problem = Backup::checkCopy(copy.path); });
    if (!problem.isEmpty()) {
        showMessage(problem + QStringLiteral("\rNothing was restored."), MsgIcon::Critical);
        return;
    }
    const QString when = copy.taken.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
    // The question defaults to No, so pressing Enter restores nothing.
    if (showMessage(QStringLiteral("Put the backup of %1 in place of the database?\rThe current file is kept as "
                                   "one more backup. Every window closes and you log on again.")
                        .arg(when),
                    MsgIcon::Question, MsgButtons::YesNo, {}, MsgAnswer::No)
        != MsgAnswer::Yes)
        return;
    // A refusal over unsaved changes stops the restore before anything is touched.
    if (!closeEveryWindowAskingOnce())
        return;
    // The closed windows and their readers let go of the file before it is replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AutoBackup::instance().waitForAll();
    DbConnection().close();
    QString kept;
    const QString failure = AutoBackup::runWithProgress(
        this, QStringLiteral("Restoring the backup..."),
        [&](const Backup::ProgressHandler &) { kept = Backup::restore(copy.path, database); });
    if (failure.isEmpty())
        showMessage(QStringLiteral("The backup of %1 is in place.\rThe file it replaced was kept as %2.")
                        .arg(when, QDir::toNativeSeparators(kept)),
                    MsgIcon::Information);
    else
        showMessage(failure, MsgIcon::Critical);
    // Success or failure, the connection was closed, so the user must log on again; cancelling
    // ends the program as in relogOn.
    if (!showLogin()) {
        if (close())
            QApplication::quit();
        return;
    }
    completeStartUp();
}

void MainWindow::openGlobalStatus()
{
    if (Globals().StatusFormShown)
        return;
    auto *status = new FrmGlobalStatus;
    showChild(status);
    QWidget *frame = status->parentWidget();
    const QSize client = m_area->viewport()->size();
    // Puts the dashboard in the bottom-right corner: a 300x200 frame in a 1000x600 viewport moves
    // to (700,400).
    frame->move(client.width() - frame->width(), client.height() - frame->height());
}

void MainWindow::tile(Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_area->subWindowList())
        if (!sub->isMinimized() && sub->isVisible())
            windows << sub;
    if (windows.isEmpty())
        return;
    const bool vertical = orientation == Qt::Vertical;
    const auto along = [vertical](const QSize &size) { return vertical ? size.height() : size.width(); };
    const auto across = [vertical](const QSize &size) { return vertical ? size.width() : size.height(); };
    const QSize client = m_area->viewport()->size();
    const int count = int(windows.size());
    // Each takes its share, but never less than the size that shows all its controls;
    // the client area scrolls to what no longer fits, and its scroll bar takes room.
    QList<int> lengths;
    int total = 0;
    for (QMdiSubWindow *sub : windows) {
        sub->showNormal();
        // Example, one above the other, client 1000x600, minimum heights 150, 250 and 100: the
        // share is 200, so the lengths are 200, 250 and 200.
        lengths << qMax(along(client) / count, along(sub->minimumSizeHint()));
        total += lengths.last();
    }
    int room = across(client);
    // Those lengths total 650, more than the 600 available, so a vertical scroll bar appears and
    // its width comes off the breadth; the windows sit at y 0, 200 and 450.
    if (total > along(client))
        room -= m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area);
    int start = 0;
    for (int i = 0; i < count; ++i) {
        // A window never becomes narrower than its minimum size hint, even when that reaches past
        // the client area.
        const int breadth = qMax(room, across(windows[i]->minimumSizeHint()));
        windows[i]->setGeometry(vertical ? QRect(0, start, breadth, lengths[i])
                                         : QRect(start, 0, lengths[i], breadth));
        start += lengths[i];
    }
}

void MainWindow::tileHorizontally()
{
    // One above the other, each the full width of the client area.
    tile(Qt::Vertical);
}

void MainWindow::tileVertically()
{
    // Side by side, each the full height.
    tile(Qt::Horizontal);
}

void MainWindow::arrangeIcons()
{
    // Minimised windows in a row along the bottom edge, left to right.
    const QSize client = m_area->viewport()->size();
    // Minimised windows sit side by side from the left edge in subWindowList order; the row does
    // not wrap at the right edge.
    int left = 0;
    for (QMdiSubWindow *sub : m_area->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        sub->move(left, client.height() - sub->height());
        left += sub->width();
    }
}

void MainWindow::openDocumentation()
{
    // Opens the local documentation file through the desktop service.
    installed(services().desktop, "desktop").openUrl(QUrl::fromLocalFile(Paths::documentationFile()));
}

void MainWindow::openWebsite()
{
    installed(services().desktop, "desktop").openUrl(QUrl(QString::fromLatin1(kWebsite)));
}

void MainWindow::openAbout()
{
    showChild(new FrmAbout);
}
