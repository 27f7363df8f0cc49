#pragma once

#include <QFile>
#include <QString>
#include <chrono>
#include <future>
#include <sqlite3.h>
#include <thread>

// Another copy of the program (or any SQLite writer) saving on the same file: it
// takes the write lock, changes a row and keeps the lock for a while. The
// constructor returns once the lock is held.
class OtherWriter {
public:
    OtherWriter(const QString &path, std::chrono::milliseconds hold)
    {
        std::promise<void> locked;
        std::future<void> ready = locked.get_future();
        m_thread = std::thread([path = QFile::encodeName(path), hold, locked = std::move(locked)]() mutable {
            sqlite3 *db = nullptr;
            sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "UPDATE Settings SET value='EUR' WHERE code='Curr'", nullptr, nullptr, nullptr);
            locked.set_value();
            std::this_thread::sleep_for(hold);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        ready.wait();
    }
    ~OtherWriter() { m_thread.join(); }
    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

private:
    std::thread m_thread;
};
