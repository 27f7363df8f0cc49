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
    // The folder is known whatever the letter case of its name: a "db" made by
    // hand is used rather than a second "DB" beside it.
    const QString app = appFolder();
    const QString name = QStringLiteral("DB");
    if (!QFileInfo(app + u'/' + name).isDir()) {
        const QStringList folders = QDir(app).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &folder : folders)
            if (folder.compare(name, Qt::CaseInsensitive) == 0)
                return app + u'/' + folder;
    }
    return app + u'/' + name;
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
