#include "app/application.h"

#include "app/artwork.h"
#include "app/autobackup.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "core/connection.h"
#include "core/globals.h"
#include "core/lockwait.h"
#include "core/services.h"
#include "masterdata/helplist.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

void nameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Vexo mgt"));
    QCoreApplication::setApplicationName(QStringLiteral("Vexo mgt"));
}

} // namespace

int runApplication(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Once, for the whole run: nothing further down installs a service of its own.
    installRealServices();
    registerHelpLists();

    if (isCommandLineTask(arguments)) {
        // Command-line tasks need no display.
        QCoreApplication app(argc, argv);
        nameApplication();
        const int status = runCommandLine(arguments, stdin, stdout, stderr);
        resetGlobals();
        return status < 0 ? 0 : status;
    }

    QApplication app(argc, argv);
    nameApplication();
    QApplication::setWindowIcon(Artwork::applicationIcon());
    // A save waiting for another desk keeps the window alive and can be cancelled.
    Connection::setLockWaiter(waitForLockShowingProgress);
    int status = 0;
    {
        MainWindow window;
        if (window.startUp())
            status = app.exec();
    }
    // After a day with saves, the closing copy; the window is gone meanwhile.
    AutoBackup::instance().atExit();
    resetGlobals();
    return status;
}
