/*
 * Tests for the Jet reader. Text decoding and day-number splitting are tested as pure functions on
 * table-driven rows. Whole-file behaviour is tested on copies of the sample fixtures in temporary
 * folders, some of them altered byte by byte through contents and writeContents before a Reader is
 * built, so each case shows how the reader answers one change. Standard error is redirected to a
 * file around a damaged read, a FIFO stands in for a file whose reading never ends, and /proc is
 * inspected to see how the file was opened.
 */
#include "legacy/isolatedcheck.h"
#include "legacy/jetreader.h"
#include "legacyfixtures.h"

#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

using namespace LegacyFixtures;

// Values as the reader hands them over, keyed by id, for one column of one table.
static QHash<qint64, Jet::Value> columnById(const QString &path, const QString &tableName,
                                            const QString &columnName)
{
    // Each call builds its own Reader, so a file changed on disk between calls is read afresh.
    Jet::Reader reader(path);
    const Jet::Table *table = findTable(reader, tableName);
    QHash<qint64, Jet::Value> values;
    // Only two columns are asked for, so row.at(0) is the id and row.at(1) the wanted value; a
    // repeated id would overwrite the earlier entry.
    reader.readRows(*table, {columnIndex(*table, QStringLiteral("id")), columnIndex(*table, columnName)},
                    [&](const QList<Jet::Value> &row, const Jet::RowPlace &) {
                        values.insert(row.at(0).integer, row.at(1));
                        // Returning true lets the reader go on through every row of the table.
                        return true;
                    });
    return values;
}

class TestJetReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sizes are passed explicitly because the inputs hold zero bytes that would end a C string
    // early.
    void decodesJet4Text_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain UTF-16") << QByteArray("O\0'\0B\0", 6) << QStringLiteral("O'B");
        QTest::newRow("compressed Latin-1") << QByteArray("\xff\xfe"
                                                          "Caf\xe9",
                                                          6)
                                            << QStringLiteral("Café");
        QTest::newRow("compressed run broken by UTF-16 Chinese") << QByteArray("\xff\xfe"
                                                                               "a\0\x20\x5f\0b",
                                                                               8)
                                                                 << QStringLiteral("a张b");
        QTest::newRow("Arabic stays UTF-16") << QByteArray("\x34\x06\x31\x06", 4) << QStringLiteral("شر");
        QTest::newRow("empty text") << QByteArray() << QString();
        // An input holding nothing but the mark must still decode to an empty string rather than
        // fail.
        QTest::newRow("only the compression mark") << QByteArray("\xff\xfe", 2) << QString();
    }
    void decodesJet4Text()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // decodeJet4Text takes a pointer and a length, not a QByteArray, so the explicit sizes
        // above are what it sees.
        QCOMPARE(Jet::decodeJet4Text(bytes.constData(), bytes.size()), expected);
    }

    void splitsDateAndTime_data()
    {
        QTest::addColumn<double>("jetDays");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        // The whole part counts days from 1899-12-30 and the fraction is the time of day, e.g.
        // 45351 + 9.5/24 gives 2024-02-29 and 0.3958 of a day, which is 09:30.
        QTest::newRow("day zero") << 0.0 << QDate(1899, 12, 30) << QTime(0, 0);
        QTest::newRow("29 February with time") << 45351.0 + 9.5 / 24 << QDate(2024, 2, 29) << QTime(9, 30);
        QTest::newRow("last second of a year")
            << 43830.0 + 86399.0 / 86400 << QDate(2019, 12, 31) << QTime(23, 59, 59);
        // 45351.99999999 falls short of the next day by about 0.0009 seconds, which rounds up to
        // 00:00 on 1 March.
        QTest::newRow("a hair before midnight rounds to the next day")
            << 45351.99999999 << QDate(2024, 3, 1) << QTime(0, 0);
        // For -1.25 the whole part -1 gives 1899-12-29, and the .25 is still taken as a quarter
        // day after midnight, giving 06:00.
        QTest::newRow("before 1899 the time is counted away from zero")
            << -1.25 << QDate(1899, 12, 29) << QTime(6, 0);
        // Ten million days lies past the year 9999, so both the date and the time come back
        // invalid.
        QTest::newRow("beyond the year 9999 is no date") << 1.0e7 << QDate() << QTime();
    }
    void splitsDateAndTime()
    {
        QFETCH(double, jetDays);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        const Jet::DateTimeParts parts = Jet::dateTimeParts(jetDays);
        QCOMPARE(parts.date, date);
        QCOMPARE(parts.time, time);
    }

    void tellsNullFromEmptyText_data()
    {
        QTest::addColumn<bool>("emptied");
        QTest::addColumn<int>("kind");
        // Client 4's ContactName is NULL in the sample; makeNullValueEmpty only rewrites that one
        // value as an empty text.
        QTest::newRow("NULL contact stays NULL") << false << int(Jet::Value::Null);
        QTest::newRow("empty contact is an empty text") << true << int(Jet::Value::Text);
    }
    void tellsNullFromEmptyText()
    {
        QFETCH(bool, emptied);
        QFETCH(int, kind);
        QTemporaryDir folder;
        const QString path = copyOf(kSample, folder.path(), QStringLiteral("sample.mdb"));
        if (emptied)
            makeNullValueEmpty(path, QStringLiteral("Clients"), 4, QStringLiteral("ContactName"));

        const QHash<qint64, Jet::Value> contacts =
            columnById(path, QStringLiteral("Clients"), QStringLiteral("ContactName"));
        // Both cases hold an empty string in text, so only kind tells NULL from empty.
        QCOMPARE(int(contacts.value(4).kind), kind);
        QCOMPARE(contacts.value(4).text, QString());
        // The neighbours keep their values: only the one null bit changed.
        QCOMPARE(contacts.value(3).text, QStringLiteral("Mark Smith"));
        QCOMPARE(contacts.value(5).text, QStringLiteral("Laura Jensen"));
        const QHash<qint64, Jet::Value> phones =
            columnById(path, QStringLiteral("Clients"), QStringLiteral("Phone"));
        // Client 4's Phone stays NULL in both rows, showing the change was limited to one column.
        QCOMPARE(int(phones.value(4).kind), int(Jet::Value::Null));
    }

    void readsLongMemoInFull()
    {
        const QHash<qint64, Jet::Value> remarks =
            columnById(dataPath(kSample), QStringLiteral("InvoiceReceipt"), QStringLiteral("Remark"));
        const QJsonArray row =
            jsonTable(QStringLiteral("InvoiceReceipt")).value(u"rows").toArray().at(2).toArray();
        // Row index 2 of the JSON dump must be id 3, whose column 6 holds the expected remark.
        QCOMPARE(row.at(0).toInt(), 3);
        // The length is checked first, so a memo cut short fails with a plain count.
        QCOMPARE(remarks.value(3).text.size(), 3205);
        QCOMPARE(remarks.value(3).text, row.at(6).toString());
    }

    void readsFileWrittenByAccess_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QDate>("birthday");
        QTest::addColumn<qint64>("married");
        QTest::newRow("Latin name") << qint64(1) << QStringLiteral("Nuintun") << QStringLiteral("Male")
                                    << QDate(1989, 1, 25) << qint64(1);
        QTest::newRow("No is false") << qint64(2) << QStringLiteral("Angela") << QStringLiteral("Female")
                                     << QDate(1988, 12, 18) << qint64(0);
        QTest::newRow("Chinese text") << qint64(3) << QStringLiteral("张三") << QStringLiteral("男")
                                      << QDate(1986, 12, 18) << qint64(1);
    }
    void readsFileWrittenByAccess()
    {
        QFETCH(qint64, id);
        QFETCH(QString, name);
        QFETCH(QString, sex);
        QFETCH(QDate, birthday);
        QFETCH(qint64, married);
        // This fixture was written by Access itself and holds one table, Users, with three rows.
        Jet::Reader reader(dataPath(kAccessWritten));
        QCOMPARE(reader.jetVersion(), 4);
        QCOMPARE(reader.tables().size(), 1);
        const Jet::Table &users = reader.tables().first();
        QCOMPARE(users.name, QStringLiteral("Users"));
        QCOMPARE(users.storedRowCount, 3);
        QList<Jet::Value> found;
        // Columns 0 to 4 are id, name, sex, birthday and married; the callback returns false once
        // the wanted row is found, which stops the read early.
        reader.readRows(users, {0, 1, 2, 3, 4}, [&](const QList<Jet::Value> &row, const Jet::RowPlace &) {
            if (row.at(0).integer == id)
                found = row;
            return found.isEmpty();
        });
        QCOMPARE(found.size(), 5);
        QCOMPARE(found.at(1).text, name);
        QCOMPARE(found.at(2).text, sex);
        // The birthday arrives as a real day number and is turned into a date through
        // dateTimeParts.
        QCOMPARE(Jet::dateTimeParts(found.at(3).real).date, birthday);
        // A Yes/No column arrives as Bool with 1 or 0 in integer.
        QCOMPARE(int(found.at(4).kind), int(Jet::Value::Bool));
        QCOMPARE(found.at(4).integer, married);
    }

    void refusesWhatIsNoReadableJetFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The sample is read once and two altered copies are made from it; each row's bytes are
        // then written to bad.mdb.
        const QByteArray sample = contents(dataPath(kSample));
        QByteArray newer = sample;
        newer[0x14] = 3;
        QByteArray signature = sample;
        signature[6] = 'X';
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text file") << QByteArray("id,name\n1,Smith\n");
        // 150000 is not a multiple of 4096 (it is about 36.6 pages), so the file ends inside a
        // page.
        QTest::newRow("cut in the middle of a page") << sample.left(150000);
        QTest::newRow("only the first page") << sample.left(4096);
        QTest::newRow("signature changed") << signature;
        QTest::newRow("written by a newer Access") << newer;
    }
    void refusesWhatIsNoReadableJetFile()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bad.mdb"));
        writeContents(path, bytes);
        // The constructor alone must throw; no table is read.
        QVERIFY_THROWS_EXCEPTION(Jet::Error, Jet::Reader reader(path));
    }

    // One byte of client 7's table of value offsets changed: libmdb cannot take the
    // row apart and once left the previous row's values in it.
    void refusesARowItCannotTakeApartQuietly()
    {
        QTemporaryDir folder;
        // The damage is made on a copy, so the shared fixture stays intact.
        const QString path = copyOf(kSample, folder.path(), QStringLiteral("sample.mdb"));
        QByteArray bytes = contents(path);
        bytes[0x16C18] = 2;
        writeContents(path, bytes);

        // libmdb writes its warnings to standard error; none may get through.
        QTemporaryFile captured;
        QVERIFY(captured.open());
        // Flushing before the switch sends anything already buffered to the real standard error,
        // not to the capture.
        std::fflush(stderr);
        const int savedError = ::dup(STDERR_FILENO);
        ::dup2(captured.handle(), STDERR_FILENO);
        QString problem;
        qint64 rowsBefore = 0;
        // Any Jet::Error is caught here, so the descriptor is always restored below before a
        // failing check can return.
        try {
            Jet::Reader reader(path);
            const Jet::Table *clients = findTable(reader, QStringLiteral("Clients"));
            QList<int> columns;
            for (int c = 0; c < clients->columns.size(); ++c)
                columns << c;
            reader.readRows(*clients, columns, [&](const QList<Jet::Value> &, const Jet::RowPlace &) {
                ++rowsBefore;
                return true;
            });
        } catch (const Jet::Error &error) {
            problem = error.description();
        }
        // Flushing again moves text buffered during the read into the capture before standard
        // error is switched back.
        std::fflush(stderr);
        ::dup2(savedError, STDERR_FILENO);
        ::close(savedError);

        QVERIFY2(problem.startsWith(QStringLiteral(
                     "The Access file is damaged: row 7 of table 'Clients' (on page 22) cannot be read")),
            qPrintable(problem));
        // The rows of a page are handed over only once all of them have been read.
        QCOMPARE(rowsBefore, 0);
        QCOMPARE(captured.readAll(), QByteArray());
    }

    void readsThroughInAChildProcessFirst_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("keepWaiting");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("problem");
        // An empty expected problem matches any text, since every string contains the empty
        // string.
        QTest::newRow("sound file") << QString() << true << int(Jet::CheckOutcome::Readable) << QString();
        QTest::newRow("row outside its page")
            << "row offset" << true << int(Jet::CheckOutcome::Damaged) << "row 1 of table 'Clients'";
        // A pipe that nobody writes to never finishes reading, as libmdb never does on
        // some damaged files (one flipped bit in the catalog's properties can make it
        // loop, depending on what its memory held before, so no fixture shows it
        // every time).
        QTest::newRow("reading never ends")
            << "endless" << true << int(Jet::CheckOutcome::Damaged) << "did not come to an end";
        // With keepWaiting false the callback asks the check to stop, so it ends as Cancelled
        // instead of Damaged.
        QTest::newRow("stopped by the user")
            << "endless" << false << int(Jet::CheckOutcome::Cancelled) << QString();
    }
    void readsThroughInAChildProcessFirst()
    {
        QFETCH(QString, damage);
        QFETCH(bool, keepWaiting);
        QFETCH(int, result);
        QFETCH(QString, problem);
        QTemporaryDir folder;
        QString path = copyOf(kSample, folder.path(), QStringLiteral("sample.mdb"));
        if (damage == u"row offset") {
            QByteArray bytes = contents(path);
            const Jet::RowPlace row = placeOfRow(path, QStringLiteral("Clients"), 1);
            // The byte offset is the row's page number times 4096 plus 14; a row on page 22, for
            // example, would give 90126.
            bytes.replace(qsizetype(row.page) * 4096 + 14, 2, QByteArray("\xff\x1f", 2));
            writeContents(path, bytes);
        } else if (damage == u"endless") {
            // Opening a FIFO for reading blocks until a writer appears, and none ever does, so
            // only the time limit or the callback can end the check.
            path = folder.filePath(QStringLiteral("pipe.mdb"));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }

        const Jet::CheckOutcome outcome =
            Jet::checkInChildProcess(path, std::chrono::seconds(3), [&] { return keepWaiting; });
        QCOMPARE(int(outcome.result), result);
        QVERIFY2(outcome.problem.contains(problem), qPrintable(outcome.problem));
    }

    void opensTheFileForReadingOnly()
    {
        // Checked on the open descriptor itself, which holds even for a user whom
        // file permissions do not stop.
        const QString path = QFileInfo(dataPath(kSample)).canonicalFilePath();
        Jet::Reader reader(path);
        int descriptors = 0;
        for (const QFileInfo &link :
             QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
            if (link.symLinkTarget() != path)
                continue;
            ++descriptors;
            const QByteArray info = contents(QStringLiteral("/proc/self/fdinfo/") + link.fileName());
            const qsizetype at = info.indexOf("flags:");
            QVERIFY(at >= 0);
            bool ok = false;
            // The flags field in fdinfo is written in octal, hence base 8; O_ACCMODE keeps only
            // the access-mode bits.
            const int flags = info.mid(at + 6, info.indexOf('\n', at) - at - 6).trimmed().toInt(&ok, 8);
            QVERIFY(ok);
            QCOMPARE(flags & O_ACCMODE, O_RDONLY);
        }
        // At least one descriptor must match, or the loop would pass without checking anything.
        QVERIFY(descriptors > 0);
    }
};

QTEST_GUILESS_MAIN(TestJetReader)
#include "tst_jetreader.moc"
