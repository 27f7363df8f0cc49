#pragma once

#include <QString>

// The application folder: VEXO_HOME when set, else the program's folder when it is
// writable, else the per-user data folder. It holds DB/, reports/, Images/, Documents/.
namespace Paths {

QString appFolder();
QString dbFolder();
QString reportFile();
QString imagesFolder();
QString documentationFile();

} // namespace Paths
