#pragma once

#include <QString>
#include <chrono>
#include <functional>

namespace Jet {

// libmdb trusts what a file says: one flipped bit in a damaged file can send it into
// a loop that never ends (seen in its reading of the catalog's properties), and
// nothing inside the process can stop that. So a file is first read through, every
// row of every table, by a child process that may be killed; only a file that
// reads through there is read again for real.
struct CheckOutcome {
    enum Result { Readable, Damaged, Cancelled };
    Result result = Damaged;
    QString problem; // why it is damaged, in the user's words
};

// keepWaiting is called every few milliseconds while the child reads; returning
// false stops it (Cancelled). A child still reading after limit is stopped (Damaged).
CheckOutcome checkInChildProcess(const QString &path, std::chrono::milliseconds limit,
                                 const std::function<bool()> &keepWaiting);

// How long a sound file of this size may take to read through, generously.
std::chrono::milliseconds readingLimitFor(qint64 fileSize);

} // namespace Jet
