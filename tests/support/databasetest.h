#pragma once

#include "support/fakeservices.h"
#include "support/testdatabase.h"

#include <QObject>
#include <memory>

// Base of tests whose every function starts on a new database, with the platform
// faked and the shared connection open on that database.
class DatabaseTest : public QObject {
protected:
    // From init() and cleanup().
    void openDatabase();
    void closeDatabase();

    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<TestDatabase> m_db;
};
