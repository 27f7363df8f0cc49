#include "legacy/legacyimport.h"

#include "core/services.h"

#include <QDir>
#include <cstdio>

namespace LegacyImport {

QString importForLogin(QWidget *, const QString &legacyPath)
{
    showMessage(QStringLiteral("The file '%1' is a Microsoft Access database. It cannot be "
                               "opened directly and has not been changed.")
                    .arg(QDir::toNativeSeparators(legacyPath)),
                MsgIcon::Information);
    return {};
}

int runImportCommand(const QString &, const QString &)
{
    std::fputs("Import of Access files is not available yet.\n", stderr);
    return 2;
}

} // namespace LegacyImport
