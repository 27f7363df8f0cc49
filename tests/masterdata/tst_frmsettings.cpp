/*
 * Tests the settings screen, which lists the Settings rows in a grid sorted by code, lets only the
 * value column be edited, and writes every value back on Save. The DatabaseTest base provides m_db
 * and m_fakes; init opens a fresh database for each slot and cleanup closes it. Each test changes
 * cells through the grid, presses Save, and then compares the stored values, the globals that the
 * save updates and the messages the fakes recorded.
 */
#include "core/globals.h"
#include "core/grid.h"
#include "masterdata/frmsettings.h"
#include "support/databasetest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestSettingsScreen : public DatabaseTest {
    Q_OBJECT

private:

    static Grid *grid(const FrmSettings &screen) { return screen.findChild<Grid *>(QStringLiteral("MGrid")); }
    static void clickSave(const FrmSettings &screen)
    {
        QTest::mouseClick(screen.findChild<QPushButton *>(QStringLiteral("Editbtn")), Qt::LeftButton);
    }
    // SQL NULL comes back as the <null> marker, so an expected QString() means an empty string was
    // stored, not NULL.
    QString stored(const QString &code) const
    {
        const QVariant value = m_db->scalar(QStringLiteral("SELECT value FROM Settings WHERE code=?"), {code});
        return value.isNull() ? QStringLiteral("<null>") : value.toString();
    }

private Q_SLOTS:
    void init() { openDatabase(); }
    void cleanup() { closeDatabase(); }

    void gridShowsRowsByCodeWithTheirIds()
    {
        // The padded code and id 17 check that codes are shown trimmed, rows are sorted by code
        // and the first column shows stored ids.
        m_db->exec(QStringLiteral("INSERT INTO Settings (id, code, description, value) VALUES (17, ' Alpha ', ' first ', NULL)"));
        FrmSettings screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("Application Settings"));
        QCOMPARE(screen.findChild<QPushButton *>(QStringLiteral("Editbtn"))->text(), QStringLiteral("&Save"));
        QCOMPARE(screen.findChild<QPushButton *>(QStringLiteral("Exitbtn"))->text(), QStringLiteral("E&xit"));
        QVERIFY(!screen.hasCloseControl());
        const Grid *g = grid(screen);
        // One caption row plus six setting rows; Alpha sorts before BackupFolder, and its NULL
        // value shows as empty.
        QCOMPARE(g->rows(), 7);
        QStringList rows;
        for (int row = 0; row < g->rows(); ++row)
            rows << QStringList{g->textMatrix(row, 0), g->textMatrix(row, 1), g->textMatrix(row, 3)}.join(u'|');
        QCOMPARE(rows, (QStringList{QStringLiteral("Line|Code|Value"), QStringLiteral("17|Alpha|"),
                                    QStringLiteral("5|BackupFolder|"), QStringLiteral("1|CompanyName|CompanyName"), QStringLiteral("2|Curr|"),
                                    QStringLiteral("3|DBPath|") + m_db->path(), QStringLiteral("4|LogoName|")}));
        // item() counts from the first data row while textMatrix counts the caption row as 0, so
        // item(0, …) here is the Alpha row.
        for (int column = 0; column < 3; ++column)
            QVERIFY(!(g->item(0, column)->flags() & Qt::ItemIsEditable));
        QVERIFY(g->item(0, 3)->flags() & Qt::ItemIsEditable);
    }

    void saveWritesEveryValue()
    {
        FrmSettings screen;
        // Without Alpha, textMatrix rows 2, 3 and 5 are CompanyName, Curr and LogoName.
        grid(screen)->setTextMatrix(2, 3, QStringLiteral("  It's Acme  "));
        grid(screen)->setTextMatrix(3, 3, QStringLiteral("EUR"));
        grid(screen)->setTextMatrix(5, 3, QString());
        clickSave(screen);
        QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("Data has been saved")});
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::None);
        // The save removes apostrophes and trims blanks before storing, and the grid shows the
        // stored form.
        QCOMPARE(stored(QStringLiteral("CompanyName")), QStringLiteral("Its Acme"));
        QCOMPARE(stored(QStringLiteral("Curr")), QStringLiteral("EUR"));
        QCOMPARE(stored(QStringLiteral("LogoName")), QString());
        QCOMPARE(Globals().AppCompanyName, QStringLiteral("Its Acme"));
        QCOMPARE(Globals().AppCurrency, QStringLiteral("EUR"));
        QCOMPARE(grid(screen)->textMatrix(2, 3), QStringLiteral("Its Acme"));
        QVERIFY(!DbConnection().inTransaction());
    }

    void valueStillInItsEditorIsSaved()
    {
        FrmSettings screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        Grid *g = grid(screen);
        // Row 3 is Curr; the user types into the cell and saves with Alt+S, which
        // leaves the focus (and the text) in the cell editor.
        g->setCurrentCell(2, 3);
        // setCurrentCell and editItem count data rows only, so row 2 here is textMatrix row 3.
        g->editItem(g->item(2, 3));
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->model()->index(2, 3)));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("CHF"));
        // click() leaves the focus in the cell editor, unlike a mouse click, so Save has to pick
        // up the text still being edited there.
        screen.findChild<QPushButton *>(QStringLiteral("Editbtn"))->click();
        QCOMPARE(stored(QStringLiteral("Curr")), QStringLiteral("CHF"));
        QCOMPARE(Globals().AppCurrency, QStringLiteral("CHF"));
        QCOMPARE(g->textMatrix(3, 3), QStringLiteral("CHF"));
    }

    void failedSaveLeavesNoValueBehind()
    {
        FrmSettings screen;
        grid(screen)->setTextMatrix(2, 3, QStringLiteral("Acme"));
        grid(screen)->setTextMatrix(3, 3, QStringLiteral("EUR"));
        // Someone else removes a row the grid still shows.
        m_db->exec(QStringLiteral("DELETE FROM Settings WHERE code='LogoName'"));
        // The LogoName update finds no row, and the values written before it are expected back at
        // their old state, so the values are stored together or not at all.
        clickSave(screen);
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QVERIFY(m_fakes->messages.last().text.startsWith(QStringLiteral("Cannot continue this operation at this time,")));
        QCOMPARE(m_fakes->messages.last().icon, MsgIcon::Critical);
        QCOMPARE(stored(QStringLiteral("CompanyName")), QStringLiteral("CompanyName"));
        QCOMPARE(stored(QStringLiteral("Curr")), QString());
        // The grid keeps what the user typed.
        QCOMPARE(grid(screen)->textMatrix(2, 3), QStringLiteral("Acme"));
        QVERIFY(!DbConnection().inTransaction());
    }

    void emptyTableSavesNothing()
    {
        m_db->exec(QStringLiteral("DELETE FROM Settings"));
        FrmSettings screen;
        // Only the caption row remains.
        QCOMPARE(grid(screen)->rows(), 1);
        clickSave(screen);
        QCOMPARE(m_fakes->messages.texts(), QStringList{QStringLiteral("No Data has been saved!!!")});
    }

    void exitClosesWithoutSaving()
    {
        auto *screen = new FrmSettings;
        // With WA_DeleteOnClose, closing schedules deletion; sending the DeferredDelete events
        // carries it out, so the QPointer can show that the screen is gone.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->show();
        grid(*screen)->setTextMatrix(1, 3, QStringLiteral("Changed"));
        QPointer<FrmSettings> watch(screen);
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("Exitbtn")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watch.isNull());
        QVERIFY(m_fakes->messages.shown.isEmpty());
        // The changed cell was not written, and no question about it was asked.
        QCOMPARE(stored(QStringLiteral("CompanyName")), QStringLiteral("CompanyName"));
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "tst_frmsettings.moc"
