/*
 * Drives the Back Up Now and Restore menu commands and the automatic backups taken at log-on, at a
 * change of log-on and at exit, through a real main window opened on a test database. File dialogs
 * and message boxes are fakes: answers are queued beforehand, and requests and shown messages are
 * recorded for the checks. init opens the main window before each test and cleanup closes it.
 * Background copies are awaited with AutoBackup::waitForAll, and pending events with settle.
 */
#include "app/autobackup.h"
#include "core/backup.h"
#include "core/recordscreen.h"
#include "search/frmglobalstatus.h"
#include "support/mainwindowtest.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

class TestBackupMenu : public MainWindowTest {
    Q_OBJECT

private:
    // Picks a row of the restore list once its rows are counted, and remembers what it showed.
    void pickBackup(int row, QStringList *shown)
    {
        whenDialogShows([row, shown](QWidget *dialog) {
            auto *list = dialog->findChild<QTableWidget *>(QStringLiteral("BackupList"));
            // The last row's column 5 reads "..." until the rows of every backup have been
            // counted, so the loop waits for the count before reading cells.
            if (!QTest::qWaitFor([&] { return list->item(list->rowCount() - 1, 5)->text() != u"..."; }))
                qWarning("the rows of the backups were never counted");
            for (int r = 0; r < list->rowCount(); ++r) {
                QStringList cells;
                // Column 1 is skipped, so each remembered row is the time taken followed by four
                // counts, joined with '|'.
                for (int c : {0, 2, 3, 4, 5})
                    cells << list->item(r, c)->text();
                *shown << cells.join(u'|');
            }
            list->selectRow(row);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("RestoreButton")), Qt::LeftButton);
        });
    }
    // The default folder for copies: a "backups" folder next to the database file.
    QString backups() const { return QFileInfo(m_db->path()).absolutePath() + QStringLiteral("/backups"); }
    QString clients() const
    {
        // A single client gives just its name, which the restore tests compare with.
        return m_db->scalar(QStringLiteral("SELECT group_concat(CompanyName, ',') FROM Clients")).toString();
    }

private Q_SLOTS:
    void init() { QVERIFY(openMainWindow()); }
    void cleanup() { closeMainWindow(); }

    // The answer queued for the save dialog is the path the copy goes to.
    void backUpNowWritesWhereTheUserChooses()
    {
        m_db->addClient(QStringLiteral("Saved"));
        const QString target = m_fakes->appFolder() + QStringLiteral("/usb/tonight.sqlite");
        QDir().mkpath(m_fakes->appFolder() + QStringLiteral("/usb"));
        m_fakes->files.answers << target;
        command("mnuBackUpNow")->trigger();
        QCOMPARE(m_fakes->files.requests.size(), 1);
        const FileDialogRequest request = m_fakes->files.requests.first();
        QCOMPARE(request.title, QStringLiteral("Back Up Now"));
        QVERIFY(request.save);
        // The dialog starts in the backups folder with a file name from which
        // Backup::takenFromName can read a valid time.
        QCOMPARE(QFileInfo(request.startFolder).absolutePath(), backups());
        QVERIFY(Backup::takenFromName(m_db->path(), QFileInfo(request.startFolder).fileName()).isValid());
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QCOMPARE(m_fakes->messages.last().text, QStringLiteral("The backup was written to %1.").arg(target));
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Information);
        QCOMPARE(m_fakes->messages.last().buttons, MsgButtons::Ok);
        // An empty string from checkCopy means the copy passed its check; one row in the first
        // counted table is the one client added.
        QCOMPARE(Backup::checkCopy(target), QString());
        QCOMPARE(Backup::countRows(target).first().second, qint64(1));
    }

    void backUpNowIntoAFolderThatCannotBeMadeSaysSo()
    {
        // A plain file named "taken" stands where the folder would have to be made, so creating
        // the folder fails.
        QFile blocker(m_fakes->appFolder() + QStringLiteral("/taken"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_fakes->files.answers << m_fakes->appFolder() + QStringLiteral("/taken/copy.sqlite");
        command("mnuBackUpNow")->trigger();
        QCOMPARE(m_fakes->messages.texts(),
                 QStringList{QStringLiteral("The folder '%1/taken' could not be created.").arg(m_fakes->appFolder())});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Warning);
    }

    void backUpNowCancelledWritesNothing()
    {
        // No answer is queued, so the fake save dialog acts as if it was cancelled.
        command("mnuBackUpNow")->trigger();
        QCOMPARE(m_fakes->files.requests.size(), 1);
        QVERIFY(m_fakes->messages.shown.isEmpty());
        // Not even the default folder is made when the dialog is cancelled.
        QVERIFY(!QFileInfo::exists(backups()));
    }

    void restoreIsForAdministratorsOnly()
    {
        Backup::takeBackup(m_db->path());
        // Logged on without administrator rights, the command shows no message and opens no
        // dialog.
        logOnAs(false);
        command("mnuRestore")->trigger();
        QVERIFY(m_fakes->messages.shown.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void restoreWithoutBackupsSaysWhereItLooked()
    {
        logOnAs(true);
        command("mnuRestore")->trigger();
        QCOMPARE(m_fakes->messages.texts(),
                 QStringList{QStringLiteral("There is no backup of this database in %1.").arg(backups())});
    }

    void restorePutsTheChosenBackupInPlaceAndLogsOnAgain()
    {
        m_db->addClient(QStringLiteral("Monday"));
        // The first backup holds one client and the second holds two; "Wednesday" is added after
        // both, so it exists only in the live file.
        Backup::takeBackup(m_db->path(), Backup::When::Always, {}, QDateTime(QDate(2026, 3, 2), QTime(18, 0)));
        m_db->addClient(QStringLiteral("Tuesday"));
        Backup::takeBackup(m_db->path(), Backup::When::Always, {}, QDateTime(QDate(2026, 3, 3), QTime(18, 0)));
        m_db->addClient(QStringLiteral("Wednesday"));
        logOnAs(true);
        m_db->addItem(QStringLiteral("Boiler"));
        // An item record is opened and edited without being saved, so the restore also has to ask
        // about unsaved changes.
        command("mnuItemCreation")->trigger();
        QCoreApplication::processEvents();
        auto *screen = m_window->findChild<RecordScreen *>();
        QVERIFY(screen);
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("Editbtn")), Qt::LeftButton);
        screen->findChild<QLineEdit *>(QStringLiteral("TXTItemName"))->setText(QStringLiteral("Boiler 2"));

        QStringList shown;
        // The list shows the newest copy first, so row 1 is the older backup, the one holding one
        // client.
        pickBackup(1, &shown);
        // The answers are, in order: yes to the restore, yes to discarding the edit, OK to the
        // final message.
        m_fakes->messages.answers = {MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Ok};
        m_fakes->messages.onShow = [this](const RecordedMessage &box) {
            // The final message is where the new log-on answer is queued, just before the window
            // asks for it.
            if (box.text.startsWith(QStringLiteral("The backup of")))
                answerLogOn(m_db->path());
        };
        command("mnuRestore")->trigger();
        settle();

        // The restore list shows the two copies newest first, holding two clients and one client.
        QCOMPARE(shown, (QStringList{QStringLiteral("03-03-2026 18:00:00|2|0|0|0"),
                                     QStringLiteral("02-03-2026 18:00:00|1|0|0|0")}));
        const QStringList texts = m_fakes->messages.texts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(0), QStringLiteral("Put the backup of 02-03-2026 18:00:00 in place of the database?\r"
                                             "The current file is kept as one more backup. Every window closes "
                                             "and you log on again."));
        QCOMPARE(m_fakes->messages.shown.at(0).defaultAnswer, MsgAnswer::No);
        QCOMPARE(texts.at(1), QStringLiteral("Discard unsaved changes?"));
        QVERIFY2(texts.at(2).startsWith(QStringLiteral("The backup of 02-03-2026 18:00:00 is in place.\r"
                                                       "The file it replaced was kept as %1/test-")
                                            .arg(backups())),
                 qPrintable(texts.at(2)));
        QCOMPARE(clients(), QStringLiteral("Monday"));
        QVERIFY(DbConnection().isOpen());
        QVERIFY(!m_window->findChild<RecordScreen *>());
        // After the new log-on exactly one status window is open, and the record screen is gone.
        QCOMPARE(windowsOf<FrmGlobalStatus>().size(), 1);
        // The file it replaced is the newest backup, with all three clients.
        const QList<Backup::CopyInfo> copies = Backup::listCopies(m_db->path(), {});
        QCOMPARE(copies.size(), 3);
        QCOMPARE(Backup::countRows(copies.first().path).first().second, qint64(3));
    }

    void restoreOfADamagedBackupIsRefusedWithNothingChanged()
    {
        // 200 clients, each with 600 hex characters of random address, make the file large enough
        // that the overwrite below lands inside its data.
        for (int i = 0; i < 200; ++i)
            m_db->exec(QStringLiteral("INSERT INTO Clients (CompanyName, Address) VALUES (?, hex(randomblob(300)))"),
                       {QStringLiteral("Client %1").arg(i)});
        const QString copy = Backup::takeBackup(m_db->path());
        {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // 8192 bytes are overwritten halfway through the copy, damaging it while leaving it
            // the same size.
            file.seek(file.size() / 2);
            file.write(QByteArray(8192, '\x33'));
        }
        m_db->addClient(QStringLiteral("Newest"));
        logOnAs(true);
        // The status window is opened before the restore, so the check below shows that the
        // refused restore closed no window.
        command("mnuGlobalStatus")->trigger();
        QStringList shown;
        pickBackup(0, &shown);
        command("mnuRestore")->trigger();
        settle();
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QVERIFY2(m_fakes->messages.last().text.startsWith(QStringLiteral("The file '%1' is damaged (").arg(copy)),
                 qPrintable(m_fakes->messages.last().text));
        QVERIFY(m_fakes->messages.last().text.endsWith(QStringLiteral(").\rNothing was restored.")));
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
        // 200 clients plus "Newest": the live file is unchanged.
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM Clients")).toInt(), 201);
        QCOMPARE(windowsOf<FrmGlobalStatus>().size(), 1);
        // Only the damaged copy exists, so no backup of the current file was taken for the refused
        // restore.
        QCOMPARE(Backup::listCopies(m_db->path(), {}).size(), 1);
    }

    void restoreAnsweredNoChangesNothing()
    {
        Backup::takeBackup(m_db->path());
        m_db->addClient(QStringLiteral("Kept"));
        logOnAs(true);
        QStringList shown;
        pickBackup(0, &shown);
        // The single answer declines the first question, so no further message follows.
        m_fakes->messages.answers = {MsgAnswer::No};
        command("mnuRestore")->trigger();
        settle();
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QCOMPARE(clients(), QStringLiteral("Kept"));
        QVERIFY(DbConnection().isOpen());
        QCOMPARE(Backup::listCopies(m_db->path(), {}).size(), 1);
    }

    void firstLogOnOfTheDayWritesOneCopy()
    {
        DbConnection().close();
        answerLogOn(m_db->path());
        // The start-up log-on is the first of the day and writes a copy; the second log-on to the
        // same file must not write another.
        QVERIFY(m_window->startUp());
        answerLogOn(m_db->path());
        m_window->relogOn();
        AutoBackup::instance().waitForAll();
        QCOMPARE(Backup::listCopies(m_db->path(), {}).size(), 1);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    void logOnToAnotherFileBacksUpTheFileLeft()
    {
        const TestDatabase other(m_fakes->appFolder(), QStringLiteral("other"));
        DbConnection().close();
        answerLogOn(m_db->path());
        QVERIFY(m_window->startUp());
        // Saved after start-up, so the copy taken when leaving this file holds one client where
        // the start-up copy holds none.
        DbConnection().execute(QStringLiteral("insert into Clients (CompanyName) values ('Late save')"));
        answerLogOn(other.path());
        m_window->relogOn();
        AutoBackup::instance().waitForAll();
        QCOMPARE(DbConnection().path(), other.path());
        const QList<Backup::CopyInfo> left = Backup::listCopies(m_db->path(), {});
        QCOMPARE(left.size(), 2);
        // The newest copy of the file left comes first and holds the late save.
        QCOMPARE(Backup::countRows(left.first().path).first().second, qint64(1));
    }

    // Each row runs the exit test once, with a save made before exit and without one.
    void exitAfterSavesWritesACopy_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("a save") << true;
        QTest::newRow("no save") << false;
    }
    void exitAfterSavesWritesACopy()
    {
        QFETCH(bool, saved);
        DbConnection().close();
        answerLogOn(m_db->path());
        QVERIFY(m_window->startUp());
        AutoBackup::instance().waitForAll();
        // With a save after start-up, exit adds a copy to the start-up one, giving 2; without one
        // only the start-up copy remains.
        if (saved)
            DbConnection().execute(QStringLiteral("insert into Clients (CompanyName) values ('Evening')"));
        m_window->close();
        AutoBackup::instance().atExit();
        QCOMPARE(Backup::listCopies(m_db->path(), {}).size(), saved ? 2 : 1);
    }

    // Both databases point BackupFolder below the blocking file "taken", so every automatic copy
    // fails to create its folder.
    void failedAutomaticCopyIsSaidOnceAndTheLogOnGoesOn()
    {
        QFile blocker(m_fakes->appFolder() + QStringLiteral("/taken"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_db->setSetting(QStringLiteral("BackupFolder"), m_fakes->appFolder() + QStringLiteral("/taken/copies"));
        const TestDatabase other(m_fakes->appFolder(), QStringLiteral("other"));
        other.setSetting(QStringLiteral("BackupFolder"), m_fakes->appFolder() + QStringLiteral("/taken/copies"));
        DbConnection().close();
        answerLogOn(m_db->path());
        QVERIFY(m_window->startUp());
        answerLogOn(other.path());
        m_window->relogOn();
        AutoBackup::instance().waitForAll();
        settle();
        QCOMPARE(DbConnection().path(), other.path());
        // Only one warning is shown, and the log-on still reaches the other file.
        QCOMPARE(m_fakes->messages.texts(),
                 QStringList{QStringLiteral("The automatic backup of the database could not be written:\r"
                                            "The backup folder '%1/taken/copies' could not be created.\r"
                                            "Your work is saved in the database as usual. Check that the backup "
                                            "folder (the BackupFolder setting) exists and has room.")
                                 .arg(m_fakes->appFolder())});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Warning);
    }
};

// Builds the test runner's main function, which creates the application object the main window
// needs.
QTEST_MAIN(TestBackupMenu)
#include "tst_backupmenu.moc"
