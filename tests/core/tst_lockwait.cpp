/*
 * Checks waitForLockShowingProgress, which calls the given try function again and again until it
 * returns true. While it waits, it shows a progress box named LockWaitDialog. It returns false
 * when the user cancels that box, and an exception thrown by a try reaches the caller. Each case
 * also checks that the override cursor is gone once the wait ends.
 */
#include "core/lockwait.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <stdexcept>

// The wait for another program's write lock keeps the window alive: each try holds
// it only briefly, and the user can give up.
class TestLockWait : public QObject {
    Q_OBJECT

    static QProgressDialog *waitingDialog()
    {
        // Searches the top-level widgets by object name rather than type alone, and gives null
        // while the box is not open, for example during the first tries.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QProgressDialog *>(widget);
                dialog && dialog->objectName() == u"LockWaitDialog")
                return dialog;
        }
        return nullptr;
    }

private Q_SLOTS:
    void lockTakenOnALaterTry()
    {
        int tries = 0;
        // The try succeeds on its third call, so the wait must return true and must not call the
        // try again once the lock is taken.
        QVERIFY(waitForLockShowingProgress([&] { return ++tries == 3; }));
        QCOMPARE(tries, 3);
        // Whatever cursor the wait sets must be restored before it returns.
        QVERIFY(!QApplication::overrideCursor());
    }

    void cancelGivesUp_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }
    void cancelGivesUp()
    {
        QFETCH(bool, byEscape);
        int tries = 0;
        QString shown;
        const bool taken = waitForLockShowingProgress([&]() -> bool {
            // Tries come every tenth of a second; the box shows after four tenths.
            QProgressDialog *dialog = waitingDialog();
            // The sixth try comes after the box has shown. The label is recorded, then the box is
            // cancelled by the chosen route.
            if (++tries == 6 && dialog && dialog->isVisible()) {
                shown = dialog->labelText();
                if (byEscape)
                    QTest::keyClick(dialog, Qt::Key_Escape);
                else if (auto *cancel = dialog->findChild<QPushButton *>())
                    cancel->click();
            }
            // Tries 7 to 20 would still fail, so a false result shows the cancel stopped the loop
            // before the lock would have been taken on the 21st try.
            return tries > 20;
        });
        QCOMPARE(shown, QStringLiteral("Another computer is saving to this database.\nWaiting for it to finish…"));
        QVERIFY(!taken);
        QVERIFY(!QApplication::overrideCursor());
    }

    void failureOfATryReachesTheCaller()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, waitForLockShowingProgress([]() -> bool {
                                     throw std::runtime_error("disk I/O error");
                                 }));
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestLockWait)
#include "tst_lockwait.moc"
