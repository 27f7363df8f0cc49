#include "app/mainwindow.h"

#include "app/aboutbox.h"
#include "app/artwork.h"
#include "app/logindialog.h"
#include "core/childwindow.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/settingsdata.h"
#include "masterdata/clientcreation.h"
#include "masterdata/common.h"
#include "masterdata/frmitemcreation.h"
#include "masterdata/frmsettings.h"
#include "masterdata/frmusers.h"
#include "search/frmglobalsearch.h"
#include "search/frmglobalstatus.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QUrl>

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
    setCentralWidget(m_area);
    registerScreens();
    buildMenus();
    resize(1024, 700);
    setShell(this);
}

MainWindow::~MainWindow()
{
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
    connect(action, &QAction::triggered, this, [command] { command(); });
    return action;
}

QAction *MainWindow::addAdminCommand(QMenu *menu, const QString &caption, const QString &name,
                                     const std::function<void()> &command)
{
    // The menu is shown to everyone; a click from anyone else does nothing at all.
    return addCommand(menu, caption, name, [command] {
        if (Globals().UserIsAdmin == u"yes")
            command();
    });
}

void MainWindow::buildMenus()
{
    // Commands whose screens are not built yet are present and do nothing.
    const auto nothingYet = [] {};

    QMenu *file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addCommand(file, QStringLiteral("ReLog On "), QStringLiteral("mnuReLogOn"), &MainWindow::relogOn);
    addCommand(file, QStringLiteral("&Exit"), QStringLiteral("mnuExit"), [this] { close(); });

    QMenu *definition = menuBar()->addMenu(QStringLiteral("Definition"));
    definition->setObjectName(QStringLiteral("mnuDefinition"));
    addCommand(definition, QStringLiteral("Item Category Creation"), QStringLiteral("mnuItemCreation"),
               [this] { openScreen(ScreenKinds::ItemCategories); });
    addCommand(definition, QStringLiteral("Client Creation"), QStringLiteral("mnuClientCreation"),
               [this] { openScreen(ScreenKinds::Clients); });

    QMenu *operation = menuBar()->addMenu(QStringLiteral("Operation"));
    operation->setObjectName(QStringLiteral("mnuOperation"));
    addCommand(operation, QStringLiteral("Operation Creation"), QStringLiteral("mnuOperationCreation"), nothingYet);
    addCommand(operation, QStringLiteral("Global Search"), QStringLiteral("mnuGlobalSearch"),
               [this] { showChild(new FrmGlobalSearch); });
    addCommand(operation, QStringLiteral("Global Status"), QStringLiteral("mnuGlobalStatus"),
               &MainWindow::openGlobalStatus);

    QMenu *reports = menuBar()->addMenu(QStringLiteral("Reports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    addCommand(reports, QStringLiteral("Maintenance by Date / Type"), QStringLiteral("mnuMaintenanceReport"), nothingYet);
    addCommand(reports, QStringLiteral("Billing by Date / Status"), QStringLiteral("mnuBillingReport"), nothingYet);
    addCommand(reports, QStringLiteral("Clients by Maintenance Type"), QStringLiteral("mnuClientsByMaintenanceType"), nothingYet);
    addCommand(reports, QStringLiteral("Clients / Billing Performance"), QStringLiteral("mnuBillingPerformance"), nothingYet);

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
    registerScreen(ScreenKinds::ItemCategories, [] { return new FrmItemCreation; });
    registerScreen(ScreenKinds::Clients, [] { return new ClientCreation; });
}

void MainWindow::registerScreen(const QString &kind, ScreenFactory factory)
{
    m_factories.insert(kind, std::move(factory));
}

ChildWindow *MainWindow::createScreen(const QString &kind) const
{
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
    screen->receive(value);
    showChild(screen);
    return screen;
}

ChildWindow *MainWindow::findSharedScreen(const QString &kind) const
{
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
    screen->setSharedKind(kind);
    screen->receive(value);
    showChild(screen);
    return screen;
}

void MainWindow::showChild(QWidget *screen)
{
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_area->addSubWindow(screen);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (auto *child = qobject_cast<ChildWindow *>(screen); child && !child->hasCloseControl())
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowMinimizeButtonHint);
    sub->adjustSize();
    screen->show();
    sub->show();
}

void MainWindow::openCodeTable(const QString &table)
{
    // The screen must know its table before it is shown.
    auto *screen = new common;
    screen->setTableName(table);
    showChild(screen);
}

void MainWindow::refreshTitle()
{
    setWindowTitle(Globals().AppCompanyName + QStringLiteral(" | Welcome: ") + Globals().UserFullName);
}

bool MainWindow::showLogin()
{
    LoginDialog dialog(this);
    dialog.exec();
    return !Globals().LoginFailed;
}

bool MainWindow::startUp()
{
    QApplication::processEvents();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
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
        openGlobalStatus();
    } catch (const std::exception &) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        showMessage(QStringLiteral("Error in connecting To Database"), MsgIcon::Information);
    }
}

void MainWindow::relogOn()
{
    // Only the connection and the user change; title, dashboard and windows stay.
    show();
    if (!showLogin()) {
        close();
        QApplication::quit();
    }
}

void MainWindow::openGlobalStatus()
{
    if (Globals().StatusFormShown)
        return;
    auto *status = new FrmGlobalStatus;
    showChild(status);
    QWidget *frame = status->parentWidget();
    const QSize client = m_area->viewport()->size();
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
    const QSize client = m_area->viewport()->size();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        windows[i]->showNormal();
        if (orientation == Qt::Vertical) {
            const int height = client.height() / count;
            windows[i]->setGeometry(0, i * height, client.width(), height);
        } else {
            const int width = client.width() / count;
            windows[i]->setGeometry(i * width, 0, width, client.height());
        }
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
