#include "core/connection.h"
#include "core/globals.h"
#include "core/readonlyrowstream.h"
#include "support/databasetest.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// Another program on the same file (the sqlite3 shell, a second copy, a backup) must
// see every save the program has made, whatever the program itself opened and closed
// in between: what is not visible to another process is lost at a crash.
class TestFileShare : public DatabaseTest {
    Q_OBJECT

    // What another process reads from the file, through the sqlite3 shell.
    QString otherProcessReads(const QString &sql) const
    {
        QProcess shell;
        shell.start(m_sqlite3, {m_db->path(), sql});
        if (!shell.waitForFinished(30000) || shell.exitCode() != 0)
            return QStringLiteral("shell failed: ") + QString::fromUtf8(shell.readAllStandardError());
        return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
    }

    QString m_sqlite3;

private Q_SLOTS:
    void initTestCase()
    {
        m_sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        QVERIFY2(!m_sqlite3.isEmpty(), "the sqlite3 shell is one of the test dependencies");
    }
    void init() { openDatabase(); }
    void cleanup() { closeDatabase(); }

    void saveIsSeenByAnotherProcessAfterOurOwnLooks_data()
    {
        QTest::addColumn<QString>("look");
        QTest::newRow("a read-only connection, as the dashboard's") << QStringLiteral("reader");
        QTest::newRow("a read-only stream, as a report's") << QStringLiteral("stream");
        QTest::newRow("a look at the file's kind, as the log-on's") << QStringLiteral("kind");
        QTest::newRow("nothing") << QString();
    }
    void saveIsSeenByAnotherProcessAfterOurOwnLooks()
    {
        QFETCH(QString, look);
        DbConnection().execute(QStringLiteral("insert into Clients (CompanyName) values ('Before')"));
        if (look == u"reader") {
            Connection reader;
            reader.open(m_db->path(), Connection::Access::ReadOnly);
            reader.query(QStringLiteral("select count(*) from Clients"));
            reader.close();
        } else if (look == u"stream") {
            ReadOnlyRowStream stream(m_db->path(), QStringLiteral("select * from Clients"));
            Q_UNUSED(stream);
        } else if (look == u"kind") {
            QCOMPARE(databaseFileKind(m_db->path()), DatabaseFileKind::Native);
        }
        // Another program reads the file once and closes it.
        QCOMPARE(otherProcessReads(QStringLiteral("select count(*) from Clients where CompanyName='Before'")),
                 QStringLiteral("1"));

        DbConnection().beginTrans();
        DbConnection().execute(QStringLiteral("insert into Clients (CompanyName) values ('After')"));
        DbConnection().commitTrans();

        QVERIFY(QFileInfo::exists(m_db->path() + QStringLiteral("-wal")));
        QCOMPARE(otherProcessReads(QStringLiteral("select count(*) from Clients where CompanyName='After'")),
                 QStringLiteral("1"));
    }

    // Another process holds the write lock for a while (a second desk saving): the
    // save waits for it and is stored beside the other's, both seen from outside.
    void saveWaitsForAnotherProcessHoldingTheLock()
    {
        {
            Connection reader;
            reader.open(m_db->path(), Connection::Access::ReadOnly);
        }
        QProcess other;
        other.start(m_sqlite3, {m_db->path()});
        QVERIFY(other.waitForStarted());
        other.write("BEGIN IMMEDIATE;\n"
                    "UPDATE Settings SET value = 'EUR' WHERE code = 'Curr';\n"
                    "SELECT 'locked';\n"
                    ".shell sleep 2\n"
                    "COMMIT;\n");
        other.closeWriteChannel();
        QByteArray said;
        while (!said.contains("locked")) {
            QVERIFY(other.waitForReadyRead(30000));
            said += other.readAllStandardOutput();
        }

        DbConnection().beginTrans();
        DbConnection().execute(QStringLiteral("insert into Clients (CompanyName) values ('Waited')"));
        DbConnection().commitTrans();
        QVERIFY(other.waitForFinished(30000));

        QCOMPARE(otherProcessReads(QStringLiteral("select count(*) from Clients where CompanyName='Waited'")),
                 QStringLiteral("1"));
        QCOMPARE(otherProcessReads(QStringLiteral("select value from Settings where code='Curr'")),
                 QStringLiteral("EUR"));
    }

    // The same look on a file no connection of ours holds still tells its kind.
    void kindOfAFileWeDoNotHoldIsReadFromIt()
    {
        DbConnection().close();
        QCOMPARE(databaseFileKind(m_db->path()), DatabaseFileKind::Native);
        QCOMPARE(databaseFileKind(m_db->path() + QStringLiteral(".missing")), DatabaseFileKind::Missing);
    }
};

QTEST_MAIN(TestFileShare)
#include "tst_fileshare.moc"
