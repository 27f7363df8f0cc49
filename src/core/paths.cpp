#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Paths {

QString appFolder()
{
    const QString home = qEnvironmentVariable("VEXO_HOME");
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    const QString programFolder = QCoreApplication::applicationDirPath();
    if (!programFolder.isEmpty() && QFileInfo(programFolder).isWritable())
        return programFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString dbFolder()
{
    return appFolder() + QStringLiteral("/DB");
}

QString reportFile()
{
    return appFolder() + QStringLiteral("/reports/Report.htm");
}

QString imagesFolder()
{
    return appFolder() + QStringLiteral("/Images");
}

QString documentationFile()
{
    return appFolder() + QStringLiteral("/Documents/VexoMGT.pdf");
}

} // namespace Paths
