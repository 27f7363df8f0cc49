/*
 * Sets up and tears down the fakes, database and shared connection for each test.
 */
#include "support/databasetest.h"

#include "core/globals.h"

void DatabaseTest::openDatabase()
{
    m_fakes = std::make_unique<FakeServices>();
    m_db = std::make_unique<TestDatabase>(m_fakes->appFolder());
    m_db->connectShared();
}

void DatabaseTest::closeDatabase()
{
    resetGlobals();
    m_db.reset();
    m_fakes.reset();
}
