// Writes one benchmark database: vexo-benchdb typical|large <file> [seed] [yyyy-MM-dd]
#include "largedb.h"

#include "core/dberror.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const BenchSize size = sizeNamed(args.value(1));
    // An empty size name from sizeNamed, or no file argument, prints the usage.
    if (size.name.isEmpty() || args.size() < 3) {
        std::fprintf(stderr, "usage: vexo-benchdb typical|large <file> [seed] [yyyy-MM-dd]\n");
        return 2;
    }
    // Without a seed, 1 is used; a non-numeric seed becomes 0 through toULongLong.
    const quint64 seed = args.size() > 3 ? args.at(3).toULongLong() : 1;
    // An ISO date given here is passed as today; an unreadable one yields an invalid QDate.
    const QDate today = args.size() > 4 ? QDate::fromString(args.at(4), Qt::ISODate) : QDate::currentDate();
    try {
        writeBenchDatabase(args.at(2), size, seed, today);
    } catch (const DbError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
