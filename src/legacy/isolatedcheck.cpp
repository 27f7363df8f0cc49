/*
 * Reads an Access file through in a forked child, so that a read which never ends can be killed
 * instead of hanging the program. The child opens the file with Reader, reads every column of
 * every table, and reports through its exit status and a pipe that carries the error text. The
 * parent polls that pipe and waitpid every 5 ms, asking keepWaiting each time. When cancelled or
 * past the limit, it kills and reaps the child; readingLimitFor derives that limit from the file
 * size.
 */
#include "legacy/isolatedcheck.h"

#include "legacy/jetreader.h"

#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Jet {

namespace {

// Exit statuses of the child. Any status other than kReadable, and any death by a signal, makes
// the parent report the file as damaged.
constexpr int kReadable = 0;
constexpr int kDamaged = 2;

// Runs in the child: no Qt event loop, no destructors at the end, nothing written
// anywhere but the pipe.
[[noreturn]] void readThroughAndExit(const QString &path, int reportFd)
{
    // All three standard streams point at /dev/null so that libmdb's printing never reaches the
    // parent's terminal; if /dev/null cannot be opened they stay as they are.
    const int sink = ::open("/dev/null", O_RDWR);
    if (sink >= 0) {
        ::dup2(sink, STDIN_FILENO);
        ::dup2(sink, STDOUT_FILENO);
        ::dup2(sink, STDERR_FILENO);
    }
    int status = kReadable;
    QByteArray problem;
    try {
        Reader reader(path);
        for (const Table &table : reader.tables()) {
            QList<int> columns;
            for (int c = 0; c < table.columns.size(); ++c)
                columns << c;
            // The handler keeps nothing and always asks for more, so every row is decoded only to
            // learn whether it can be.
            reader.readRows(table, columns, [](const QList<Value> &, const RowPlace &) { return true; });
        }
    } catch (const Error &error) {
        status = kDamaged;
        problem = error.description().toUtf8();
    } catch (...) {
        status = kDamaged;
    }
    // write may take only part of the text, so it resumes where it stopped until all is sent or
    // the pipe refuses more.
    for (qsizetype written = 0; written < problem.size();) {
        const ssize_t n = ::write(reportFd, problem.constData() + written, size_t(problem.size() - written));
        if (n <= 0)
            break;
        written += n;
    }
    ::_exit(status);
}

// Drains what the child has written so far: the descriptor is non-blocking, so the loop ends on
// end of file or EAGAIN and retries only when interrupted.
QByteArray readAvailable(int fd)
{
    QByteArray bytes;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return bytes;
}

} // namespace

// A 50 MB file gets 30000 + 50000 ms, 80 seconds; even an empty file gets 30 seconds.
std::chrono::milliseconds readingLimitFor(qint64 fileSize)
{
    // A sound file reads at well over 10 MB a second; allow a slow disk ten times over.
    return std::chrono::milliseconds(30000 + fileSize / 1000);
}

CheckOutcome checkInChildProcess(const QString &path, std::chrono::milliseconds limit,
                                 const std::function<bool()> &keepWaiting)
{
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return {CheckOutcome::Damaged,
                QStringLiteral("The file could not be checked: %1.")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    // Buffered output would otherwise be written twice, once by each process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return {CheckOutcome::Damaged,
                QStringLiteral("The file could not be checked: %1.")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)))};
    }
    // The child never returns from readThroughAndExit. The parent closes its write end so the pipe
    // reaches end of file once the child is gone, and makes the read end non-blocking for the
    // polling loop.
    if (child == 0) {
        ::close(report[0]);
        readThroughAndExit(path, report[1]);
    }
    ::close(report[1]);
    ::fcntl(report[0], F_SETFL, O_NONBLOCK);

    QElapsedTimer clock;
    clock.start();
    QByteArray problem;
    int status = 0;
    // outcome starts as Damaged, so every path below that sets only problem reports a damaged
    // file.
    CheckOutcome outcome;
    for (;;) {
        if (keepWaiting && !keepWaiting()) {
            outcome.result = CheckOutcome::Cancelled;
            break;
        }
        problem += readAvailable(report[0]);
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            // Read once more after reaping, for text written just before the child exited.
            problem += readAvailable(report[0]);
            if (WIFEXITED(status) && WEXITSTATUS(status) == kReadable) {
                outcome.result = CheckOutcome::Readable;
            } else if (WIFEXITED(status)) {
                outcome.problem = problem.isEmpty()
                    ? QStringLiteral("The Access file is damaged: it cannot be read.")
                    : QString::fromUtf8(problem);
            } else {
                outcome.problem = QStringLiteral("The Access file is damaged: reading it failed (signal %1).")
                                      .arg(WTERMSIG(status));
            }
            ::close(report[0]);
            return outcome;
        }
        if (done < 0 && errno != EINTR) {
            outcome.problem = QStringLiteral("The file could not be checked.");
            ::close(report[0]);
            return outcome;
        }
        if (clock.elapsed() > limit.count()) {
            outcome.problem =
                QStringLiteral("The Access file is damaged: reading it did not come to an end.");
            break;
        }
        ::usleep(5000);
    }
    ::kill(child, SIGKILL);
    // Cancelling and the timeout both end here: the child is killed and reaped, retrying while
    // interrupted, so no zombie process is left.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    ::close(report[0]);
    return outcome;
}

} // namespace Jet
