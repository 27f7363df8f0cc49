/*
 * Tests importing an Access file into a native database, both through the login path with its
 * progress dialog and message box, and through the command that prints progress to standard
 * output. FakeServices records message boxes instead of showing them. Zero-interval QTimers fire
 * whenever events are processed during importForLogin, which lets a test watch the progress
 * dialog's label or press its Cancel button. CapturedOutput swaps the stdout and stderr
 * descriptors for temporary files around runImportCommand. Every test works on a copy in a
 * temporary folder and checks which files exist afterwards and that the source bytes are
 * unchanged.
 */
#include "core/connection.h"
#include "legacy/legacyimport.h"
#include "legacyfixtures.h"
#include "support/fakeservices.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

using namespace LegacyFixtures;

namespace {

// Standard output and error of the command, caught at the descriptors so that
// everything written to them, by anyone, is seen.
class CapturedOutput {
public:
    // Both files are opened before the switch, since their handles are what the standard
    // descriptors get pointed at.
    CapturedOutput()
    {
        m_out.open();
        m_err.open();
        // Flushing first keeps earlier buffered output on the real streams.
        std::fflush(stdout);
        std::fflush(stderr);
        // The originals are duplicated so restore can put them back.
        m_savedOut = ::dup(STDOUT_FILENO);
        m_savedErr = ::dup(STDERR_FILENO);
        ::dup2(m_out.handle(), STDOUT_FILENO);
        ::dup2(m_err.handle(), STDERR_FILENO);
    }
    ~CapturedOutput() { restore(); }

    // A second call does nothing because of the -1 guard, so an explicit restore followed by the
    // destructor's call is harmless.
    void restore()
    {
        if (m_savedOut < 0)
            return;
        // Flushing moves text still buffered in stdio into the capture files before the switch
        // back.
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_savedOut, STDOUT_FILENO);
        ::dup2(m_savedErr, STDERR_FILENO);
        ::close(m_savedOut);
        ::close(m_savedErr);
        m_savedOut = m_savedErr = -1;
    }
    QString out() { return read(m_out); }
    QString err() { return read(m_err); }

private:
    static QString read(QTemporaryFile &file)
    {
        // Reading starts from the beginning of the file, wherever its position was left.
        file.seek(0);
        return QString::fromLocal8Bit(file.readAll());
    }
    QTemporaryFile m_out;
    QTemporaryFile m_err;
    int m_savedOut = -1;
    int m_savedErr = -1;
};

// Returns the first visible progress dialog among the top-level widgets, or nullptr; a hidden
// dialog does not count, so a closed one is not found.
QProgressDialog *openProgressDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TestLegacyImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void importsBesideTheAccessFileAndTellsTheUser()
    {
        FakeServices fakes;
        QTemporaryDir folder;
        const QString legacy = copyOf(kSample, folder.path(), QStringLiteral("company.mdb"));
        // The hash taken before the import shows afterwards that the source was not written to.
        const QByteArray before = sha256(legacy);

        // The dialog is alive while the tables are read: its text follows them.
        QStringList labels;
        QTimer watcher;
        watcher.setInterval(0);
        // A label is recorded only when it shows a text not seen before, so the list holds each
        // stage once.
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (QProgressDialog *dialog = openProgressDialog();
                dialog && !labels.contains(dialog->labelText()))
                labels << dialog->labelText();
        });
        watcher.start();
        const QString created = LegacyImport::importForLogin(nullptr, legacy);
        watcher.stop();

        // The new file lies beside the source, with the same base name and .sqlite.
        QCOMPARE(created, folder.filePath(QStringLiteral("company.sqlite")));
        QCOMPARE(databaseFileKind(created), DatabaseFileKind::Native);
        QCOMPARE(sha256(legacy), before);
        QCOMPARE(fakes.messages.shown.size(), 1);
        const RecordedMessage message = fakes.messages.last();
        QCOMPARE(message.icon, MsgIcon::Information);
        QVERIFY(message.text.contains(QDir::toNativeSeparators(created)));
        QVERIFY(message.text.contains(QStringLiteral("Verification:")));
        // Report lines are separated by \r and the text holds no \n; the row must show the same
        // count three times, the same amount sum twice, and end in ok.
        QVERIFY(message.text.contains(QRegularExpression(
            QStringLiteral("\rInvoiceReceipt +30 +30 +30 +Amount +219710.88 +219710.88 +ok\r"))));
        QVERIFY(!message.text.contains(u'\n'));
        QVERIFY(!message.text.contains(QStringLiteral("clerk2024")));
        for (const QString &table :
             {QStringLiteral("Clients"), QStringLiteral("BillingFollowup"), QStringLiteral("Settings")})
            QVERIFY2(!labels.filter(table).isEmpty(), qPrintable(labels.join(u'|')));
        QVERIFY(!labels.filter(QStringLiteral("12 of 12 rows")).isEmpty());
        // The dialog must be closed by the time importForLogin returns.
        QVERIFY(!openProgressDialog());
    }

    void choosesANumberedNameWhenTaken_data()
    {
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        // With company.sqlite taken the next name is company (2).sqlite; with that taken too, it
        // is company (3).sqlite.
        QTest::newRow("plain name taken") << QStringList{"company.sqlite"} << "company (2).sqlite";
        QTest::newRow("two names taken")
            << QStringList{"company.sqlite", "company (2).sqlite"} << "company (3).sqlite";
    }
    void choosesANumberedNameWhenTaken()
    {
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        FakeServices fakes;
        QTemporaryDir folder;
        const QString legacy = copyOf(kSample, folder.path(), QStringLiteral("company.mdb"));
        // Each placeholder holds its own name, so the check below can show it was left untouched.
        for (const QString &name : taken)
            writeContents(folder.filePath(name), name.toUtf8());

        QCOMPARE(LegacyImport::importForLogin(nullptr, legacy), folder.filePath(expected));
        QCOMPARE(databaseFileKind(folder.filePath(expected)), DatabaseFileKind::Native);
        for (const QString &name : taken)
            QCOMPARE(contents(folder.filePath(name)), name.toUtf8());
        QVERIFY(fakes.messages.last().text.contains(QDir::toNativeSeparators(folder.filePath(expected))));
    }

    void failureTellsWhyAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("truncated copy") << "truncate"
                                        << "damaged";
        QTest::newRow("cancel pressed in the progress dialog") << "cancel"
                                                               << "cancelled";
    }
    void failureTellsWhyAndLeavesNothing()
    {
        QFETCH(QString, how);
        QFETCH(QString, explanation);
        FakeServices fakes;
        QTemporaryDir folder;
        const QString legacy = copyOf(kSample, folder.path(), QStringLiteral("company.mdb"));
        // Only the first 100000 bytes are kept, which leaves a damaged copy.
        if (how == u"truncate")
            writeContents(legacy, contents(legacy).left(100000));
        const QByteArray before = contents(legacy);

        bool clicked = false;
        QTimer canceller;
        canceller.setInterval(0);
        connect(&canceller, &QTimer::timeout, this, [&] {
            QProgressDialog *dialog = openProgressDialog();
            // The button is pressed once, and only in the cancel row.
            if (how != u"cancel" || clicked || !dialog)
                return;
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == u"Cancel") {
                    clicked = true;
                    QTest::mouseClick(button, Qt::LeftButton);
                }
        });
        canceller.start();
        const QString created = LegacyImport::importForLogin(nullptr, legacy);
        canceller.stop();

        QVERIFY(created.isEmpty());
        QCOMPARE(clicked, how == u"cancel");
        // Only the source remains, so a failed import leaves no partial database behind.
        QCOMPARE(entries(folder.path()), QStringList{QStringLiteral("company.mdb")});
        QCOMPARE(contents(legacy), before);
        QCOMPARE(fakes.messages.shown.size(), 1);
        QCOMPARE(fakes.messages.last().icon, MsgIcon::Critical);
        QVERIFY2(fakes.messages.last().text.contains(explanation), qPrintable(fakes.messages.last().text));
        QVERIFY(fakes.messages.last().text.contains(QStringLiteral("not changed")));
    }

    void commandPrintsProgressAndVerification()
    {
        QTemporaryDir folder;
        const QString legacy = copyOf(kSample, folder.path(), QStringLiteral("old.mdb"));
        const QString target = folder.filePath(QStringLiteral("new.sqlite"));
        CapturedOutput output;
        const int status = LegacyImport::runImportCommand(legacy, target);
        // Output is restored before the checks, so messages from failing checks reach the real
        // terminal.
        output.restore();

        QCOMPARE(status, 0);
        QCOMPARE(databaseFileKind(target), DatabaseFileKind::Native);
        const QStringList lines = output.out().split(u'\n');
        // The backreference \1 requires the read count to equal the total, e.g. "[1/11] Clients:
        // 12 of 12 rows", and all 11 tables must print such a line.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\[\\d+/11\\] \\w+: (\\d+) of \\1 rows$")))
                     .size(),
                 11);
        QVERIFY(lines.contains(QStringLiteral("[1/11] Clients: 12 of 12 rows")));
        QVERIFY(
            !lines.filter(QRegularExpression(QStringLiteral("^Table +In file +Read +Imported"))).isEmpty());
        QVERIFY(!lines
                     .filter(QRegularExpression(
                         QStringLiteral("^BillingD +65 +65 +65 +Amount +219710.98 +219710.98 +ok$")))
                     .isEmpty());
        // A successful run writes nothing to standard error.
        QCOMPARE(output.err(), QString());
    }

    void commandFailsWithNonZeroStatus_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("truncated copy") << "truncate";
        QTest::newRow("byte flipped in the header") << "flip";
        QTest::newRow("target exists") << "exists";
        QTest::newRow("no such file") << "missing";
    }
    void commandFailsWithNonZeroStatus()
    {
        QFETCH(QString, how);
        QTemporaryDir folder;
        QString legacy = copyOf(kSample, folder.path(), QStringLiteral("old.mdb"));
        const QString target = folder.filePath(QStringLiteral("new.sqlite"));
        QByteArray bytes = contents(legacy);
        // The copy is cut to half its size plus 100 bytes, or the lowest bit of byte 8 is flipped.
        if (how == u"truncate")
            bytes.truncate(bytes.size() / 2 + 100);
        else if (how == u"flip")
            bytes[8] = char(bytes.at(8) ^ 0x01);
        writeContents(legacy, bytes);
        if (how == u"exists")
            writeContents(target, "keep");
        if (how == u"missing")
            legacy = folder.filePath(QStringLiteral("nowhere.mdb"));
        // The listing taken before the run shows that a failed run creates no files.
        const QStringList before = entries(folder.path());

        CapturedOutput output;
        const int status = LegacyImport::runImportCommand(legacy, target);
        output.restore();

        QVERIFY(status != 0);
        QVERIFY2(output.err().contains(QStringLiteral("could not be imported")), qPrintable(output.err()));
        QCOMPARE(entries(folder.path()), before);
        if (how == u"exists")
            QCOMPARE(contents(target), QByteArray("keep"));
    }
};

QTEST_MAIN(TestLegacyImport)
#include "tst_legacyimport.moc"
