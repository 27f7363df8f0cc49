#pragma once

#include <functional>

// Waits for another program's write lock with the window alive: a busy dialog with
// Cancel shows after a moment, the lock is tried again every tenth of a second, and
// the wait gives up after half a minute. Returns whether tryLock took the lock.
bool waitForLockShowingProgress(const std::function<bool()> &tryLock);
