// Times every user action's database work at the typical and the large size and
// prints one table. See the README's "Performance" section.
#include "benchrunner.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char **argv)
{
    // Set before QApplication is built, so the windows the actions open draw off screen without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the database work behind every user action."));
    parser.addHelpOption();
    // The names are split on commas and each is passed to sizeNamed, so --sizes large runs only
    // the large database, and a misspelt name ends the run with exit code 2.
    const QCommandLineOption sizes(QStringLiteral("sizes"), QStringLiteral("Sizes to run, comma-separated."),
                                   QStringLiteral("typical,large"), QStringLiteral("typical,large"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Folder of the generated databases (made when missing)."),
                                  QStringLiteral("folder"), QDir::temp().filePath(QStringLiteral("vexo-bench")));
    // Matched case-insensitively as a substring of each action's name; when the option is absent,
    // every action runs.
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Run only actions whose name holds this."),
                                  QStringLiteral("text"));
    parser.addOptions({sizes, data, only});
    parser.process(app);
    // runBenchmarks' result is the exit code: 0 when every action passed, 1 when any failed.
    return runBenchmarks(parser.value(sizes).split(u','), parser.value(data), parser.value(only));
}
