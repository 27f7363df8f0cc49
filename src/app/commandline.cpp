/*
 * Runs the command-line tasks: runCommandLine picks a handler by the first argument, and each
 * handler checks its arguments, prints to the given streams and returns an exit status. Wrong
 * usage returns 2 after printing kUsage, a refused or failed task 1, success 0, and -1 means the
 * arguments name no task. Creating a database reads the password from the terminal without echo,
 * or from one line of piped input, and checks it against the log-on window's limits before the
 * schema writes the file.
 */
#include "app/commandline.h"

#include "app/logindialog.h"

#include "core/backup.h"
#include "core/dberror.h"
#include "core/schema.h"
#include "legacy/legacyimport.h"
#include "core/passwords.h"

#include <QDir>
#include <QFileInfo>
#include <termios.h>
#include <unistd.h>

namespace {

const char *const kUsage =
    "Usage:\n"
    "  vexo-mgt                                   start the program\n"
    "  vexo-mgt --create-database PATH --admin NAME [--first FIRST] [--last LAST]\n"
    "                                             create a new database file; the password\n"
    "                                             is asked twice (or read from the first\n"
    "                                             line of standard input)\n"
    "  vexo-mgt --import OLD.mdb NEW.sqlite       import an Access database into a new file\n"
    "  vexo-mgt --backup DB.sqlite [DEST]         write a consistent copy of the database, also\n"
    "                                             while it is in use: into its backup folder, or\n"
    "                                             into the folder DEST, or as the file DEST\n"
    "  vexo-mgt --restore BACKUP.sqlite DB.sqlite put a backup in place of the database (which\n"
    "                                             nobody may have open); the database is kept\n"
    "                                             as one more backup first\n";

void print(FILE *stream, const QString &text)
{
    // Flushed at once, so output keeps its order across stdout and stderr and a prompt shows
    // before input is awaited.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QString readLine(FILE *in)
{
    QByteArray line;
    int c = 0;
    // Stops at a newline or end of input; with nothing read the result is empty, and a trailing
    // carriage return is dropped.
    while ((c = std::fgetc(in)) != EOF && c != '\n')
        line.append(char(c));
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

// Reads a line from a terminal without echoing it.
QString readSecret(FILE *in, FILE *out, const QString &prompt)
{
    print(out, prompt);
    const int fd = fileno(in);
    termios saved{};
    // Echo is turned off only for a terminal whose settings can be read; piped input is read as it
    // comes.
    const bool terminal = isatty(fd) && tcgetattr(fd, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    const QString secret = readLine(in);
    if (terminal) {
        // The saved settings come back, and a newline is printed since the user's Enter was not
        // echoed.
        tcsetattr(fd, TCSAFLUSH, &saved);
        print(out, QStringLiteral("\n"));
    }
    return secret;
}

int createDatabase(const QStringList &arguments, FILE *in, FILE *out, FILE *err)
{
    QString path;
    QString admin;
    QString first;
    QString last;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const QString next = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        // Each option takes the following argument as its value and skips it; an option given last
        // gets an empty value, and a repeated option keeps its last value.
        if (argument == u"--create-database") path = next, ++i;
        else if (argument == u"--admin") admin = next, ++i;
        else if (argument == u"--first") first = next, ++i;
        else if (argument == u"--last") last = next, ++i;
        else {
            print(err, QStringLiteral("Unknown argument: %1\n%2").arg(argument, QString::fromLatin1(kUsage)));
            return 2;
        }
    }
    if (path.isEmpty() || admin.trimmed().isEmpty()) {
        print(err, QString::fromLatin1(kUsage));
        return 2;
    }
    // The log-in accepts only this name for a native file.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".sqlite");
    if (!path.endsWith(QLatin1String(".sqlite"))) {
        print(err, QStringLiteral("A new database file name must end in \".sqlite\".\n"));
        return 2;
    }
    // Checked before the password is asked, so an existing file is left untouched.
    if (QFileInfo::exists(path)) {
        print(err, QStringLiteral("The file '%1' already exists; it is left as it is.\n").arg(path));
        return 1;
    }
    QString password;
    // On a terminal the password is asked twice; from a pipe only the first line counts.
    if (isatty(fileno(in))) {
        password = readSecret(in, out, QStringLiteral("Password: "));
        const QString again = readSecret(in, out, QStringLiteral("Password again: "));
        if (password != again) {
            print(err, QStringLiteral("The two passwords differ; nothing was created.\n"));
            return 1;
        }
    } else {
        password = readLine(in);
    }
    if (Passwords::normalise(password).isEmpty()) {
        print(err, QStringLiteral("The password is empty; nothing was created.\n"));
        return 1;
    }
    // An account the log-on window cannot take would never log on.
    if (password.contains(QChar(0))) {
        print(err, QStringLiteral("The password contains a NUL character, which cannot be typed at log-on; "
                                  "nothing was created.\n"));
        return 1;
    }
    // The user name is measured after trimming, the password as typed.
    if (admin.trimmed().size() > kLogOnFieldLength || password.size() > kLogOnFieldLength) {
        print(err, QStringLiteral("The user name and the password may have at most %1 characters each, as "
                                  "at log-on; nothing was created.\n")
                       .arg(kLogOnFieldLength));
        return 1;
    }
    try {
        // First and last names default to the trimmed administrator name.
        Schema::createDatabaseFile(path, {admin.trimmed(), password,
                                          first.isEmpty() ? admin.trimmed() : first,
                                          last.isEmpty() ? admin.trimmed() : last});
    } catch (const DbError &error) {
        print(err, error.description() + u'\n');
        return 1;
    }
    print(out, QStringLiteral("Created %1\n").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
    return 0;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

int backUp(const QStringList &arguments, FILE *out, FILE *err)
{
    // arguments[0] is --backup, so 2 means the database alone and 3 adds a destination.
    if (arguments.size() < 2 || arguments.size() > 3) {
        print(err, QString::fromLatin1(kUsage));
        return 2;
    }
    const QString database = arguments.at(1);
    if (!QFileInfo(database).isFile()) {
        print(err, QStringLiteral("The database '%1' does not exist; no backup was written.\n").arg(shown(database)));
        return 1;
    }
    try {
        QString written;
        if (arguments.size() == 2) {
            written = Backup::takeBackup(database);
        } else {
            const QString destination = arguments.at(2);
            // Into a folder the copy gets its dated name and joins the rotation there.
            if (QFileInfo(destination).isDir() || destination.endsWith(u'/')) {
                written = Backup::takeBackup(database, Backup::When::Always, destination);
            } else {
                // Any other destination is written as that exact file, outside the rotation.
                Backup::writeCopy(database, destination);
                written = destination;
            }
        }
        print(out, QStringLiteral("Backed up %1 to %2\n").arg(shown(database), shown(written)));
    } catch (const DbError &error) {
        print(err, QStringLiteral("No backup was written: %1\n").arg(error.description()));
        return 1;
    }
    return 0;
}

int restore(const QStringList &arguments, FILE *out, FILE *err)
{
    if (arguments.size() != 3) {
        print(err, QString::fromLatin1(kUsage));
        return 2;
    }
    const QString copy = arguments.at(1);
    const QString database = arguments.at(2);
    if (!QFileInfo(database).isFile()) {
        print(err, QStringLiteral("The database '%1' does not exist; nothing was restored.\n").arg(shown(database)));
        return 1;
    }
    try {
        // Backup::restore returns where the replaced database was kept, which is printed for the
        // user.
        const QString kept = Backup::restore(copy, database);
        print(out, QStringLiteral("Restored %1 over %2.\nThe file it replaced was kept as %3\n")
                       .arg(shown(copy), shown(database), shown(kept)));
    } catch (const DbError &error) {
        print(err, error.description() + u'\n');
        return 1;
    }
    return 0;
}

} // namespace

bool isCommandLineTask(const QStringList &arguments)
{
    // Only a first argument starting with -- or equal to -h makes a command-line run; anything
    // else opens the window.
    return !arguments.isEmpty() &&
           (arguments.first().startsWith(u"--") || arguments.first() == u"-h");
}

int runCommandLine(const QStringList &arguments, FILE *in, FILE *out, FILE *err)
{
    if (arguments.isEmpty())
        return -1;
    const QString &task = arguments.first();
    if (task == u"--create-database")
        return createDatabase(arguments, in, out, err);
    if (task == u"--import") {
        if (arguments.size() != 3) {
            print(err, QString::fromLatin1(kUsage));
            return 2;
        }
        // --import takes exactly the old and new paths after it.
        return LegacyImport::runImportCommand(arguments.at(1), arguments.at(2), out, err);
    }
    if (task == u"--backup")
        return backUp(arguments, out, err);
    if (task == u"--restore")
        return restore(arguments, out, err);
    if (task == u"--help" || task == u"-h") {
        print(out, QString::fromLatin1(kUsage));
        return 0;
    }
    if (task.startsWith(u"--")) {
        print(err, QStringLiteral("Unknown argument: %1\n%2").arg(task, QString::fromLatin1(kUsage)));
        return 2;
    }
    // -1 marks arguments that name no task.
    return -1;
}
