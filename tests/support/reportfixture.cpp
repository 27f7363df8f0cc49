/*
 * Builds the shared report database and drives the report screens through the real main window.
 * buildReportFixture adds clients, items, operations, maintenance periods, spare parts, bills and
 * follow-ups, then sets chosen columns to NULL so reports meet missing values. ReportTest opens
 * the main window first and builds the fixture over its database. The widget helpers find children
 * by object name and end the run with qFatal when one is absent. ScheduleProbe takes the place of
 * schedule screens so handedSchedules can read what a double click passed on.
 */
#include "support/reportfixture.h"

#include "support/reportpages.h"
#include "support/screenharness.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

void setNull(const TestDatabase &db, const QString &table, const QString &column, const QString &where)
{
    // The table, column and condition are pasted into the SQL text rather than bound, so callers
    // pass only fixed names and ids formatted with arg.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3").arg(table, column, where));
}

} // namespace

void buildReportFixture(const TestDatabase &db)
{
    // Each add helper returns the new row's id, kept here to tie later rows to it. QVariant()
    // stands where a client is given no contact or no reference.
    const int acme = db.addClient(QStringLiteral("Acme & Co"), QStringLiteral("Ann"), QStringLiteral("R-1"));
    const int beta = db.addClient(QStringLiteral("Beta"), QVariant(), QStringLiteral("R-2"));
    const int gamma = db.addClient(QStringLiteral("Gamma"), QStringLiteral("Gus"), QVariant());
    const int delta = db.addClient(QStringLiteral("Delta"), QStringLiteral("Dan"), QStringLiteral("R-4"));
    const int pump = db.addItem(QStringLiteral("Pump"));
    const int boiler = db.addItem(QStringLiteral("Boiler"));
    // The extra true argument sets these two items apart from Pump and Boiler.
    const int filter = db.addItem(QStringLiteral("Filter"), true);
    const int seal = db.addItem(QStringLiteral("Seal"), true);
    // Type 3 is stored with spaces around its code, and no maintenance row below uses it.
    db.exec(QStringLiteral("INSERT INTO MaintenanceType (id, code) VALUES (3, ' Extended Cover ')"));

    const int first = db.addOperation(acme, pump, 0, QStringLiteral("INV-1"), QStringLiteral("REC-1"));
    // The empty receipt is then turned into NULL, so this operation has no receipt reference at
    // all rather than an empty one.
    const int second = db.addOperation(beta, boiler, 0, QStringLiteral("INV-2"), QString());
    setNull(db, QStringLiteral("InvoiceReceipt"), QStringLiteral("ReceiptRef"), QStringLiteral("id = %1").arg(second));
    // The spaces around INV-3 stay in the data.
    const int third = db.addOperation(acme, boiler, 0, QStringLiteral(" INV-3 "), QStringLiteral("REC-3"));
    const int fourth = db.addOperation(gamma, pump, 0, QStringLiteral("INV-4"), QStringLiteral("REC-4"));
    const int fifth = db.addOperation(delta, pump, 0, QStringLiteral("INV-5"), QStringLiteral("REC-5"));

    db.addMaintenance(first, 1, 1, 100, QDate(2025, 1, 1), QDate(2026, 1, 1));
    // Remarks keep their leading and trailing spaces, and one holds angle brackets, so a page that
    // trims or escapes text differs from one that does not.
    db.exec(QStringLiteral("UPDATE MaintenanceD SET Remark = '  yearly check ' WHERE IRID = ? AND Line = 1"), {first});
    db.addSparePart(first, 1, 1, filter, 5.5);
    db.exec(QStringLiteral("UPDATE MaintSPareParts SET Remark = ' fits <all> ' WHERE IRID = ? AND MID = 1 AND Line = 1"),
            {first});
    db.addSparePart(first, 1, 2, seal, 0);
    // The seal was added with price 0 and then set to NULL, so it shows a missing price rather
    // than zero.
    setNull(db, QStringLiteral("MaintSPareParts"), QStringLiteral("Price"),
            QStringLiteral("IRID = %1 AND MID = 1 AND Line = 2").arg(first));
    db.addMaintenance(first, 2, 2, 200, QDate(2025, 7, 1), QDate(2026, 6, 30));
    db.addMaintenance(first, 3, 1, 300, QDate(2026, 2, 2), QDate(2027, 2, 1));

    db.addMaintenance(second, 1, 1, 0, QDate(2025, 12, 14), QDate(2026, 12, 13));
    // Same pattern: the amount 0 becomes NULL, leaving this period with no amount.
    setNull(db, QStringLiteral("MaintenanceD"), QStringLiteral("Amount"),
            QStringLiteral("IRID = %1 AND Line = 1").arg(second));
    db.addMaintenance(second, 2, 1, 40, QDate(2025, 1, 1), QDate(2025, 12, 31));
    db.addSparePart(second, 2, 1, seal, 1);

    db.addMaintenance(third, 1, 1, 30, QDate(2025, 7, 1), QDate(2026, 6, 30));
    db.addSparePart(third, 1, 1, seal, 2);
    db.addMaintenance(third, 2, 1, 31, QDate(2026, 1, 1), QDate(2026, 12, 14));
    db.addSparePart(third, 2, 1, filter, 9);
    db.addMaintenance(third, 3, 1, 32, QDate(2024, 1, 1), QDate(2024, 5, 5));

    db.addMaintenance(fourth, 1, 1, 10, QDate(2019, 1, 1), QDate(2020, 1, 1));
    db.addMaintenance(fourth, 2, 2, 20, QDate(2025, 3, 2), QDate(2026, 3, 1));
    db.addMaintenance(fifth, 1, 2, 50, QDate(2025, 9, 2), QDate(2026, 9, 1));

    db.addBill(first, 1, 1, 50, QDate(2026, 1, 1), QStringLiteral(" first bill "));
    db.addFollowUp(first, 1, 1, QDate(2026, 1, 5), QDate(2026, 2, 1), QStringLiteral(" called "));
    db.addFollowUp(first, 1, 2, QDate(2026, 2, 2), QDate(2026, 3, 1), QStringLiteral("called <again>"));
    db.addBill(first, 2, 2, 75.5, QDate(2026, 5, 5), QStringLiteral("paid"));
    db.addFollowUp(first, 2, 1, QDate(2025, 11, 1), QDate(2025, 12, 1), QStringLiteral("reminder"));
    db.addFollowUp(first, 2, 2, QDate(2026, 5, 1), QDate(2026, 5, 10), QStringLiteral("promised"));

    db.addBill(second, 1, 1, 0, QDate(2026, 12, 13));
    // Both the amount and the remark of this bill end as NULL.
    setNull(db, QStringLiteral("BillingD"), QStringLiteral("Amount"), QStringLiteral("IRID = %1").arg(second));
    setNull(db, QStringLiteral("BillingD"), QStringLiteral("Remark"), QStringLiteral("IRID = %1").arg(second));
    db.addFollowUp(second, 1, 1, QDate(2026, 3, 30), QDate(2026, 4, 1), QStringLiteral("no answer"));
    db.addFollowUp(second, 1, 2, QDate(2026, 4, 1), QDate(2026, 4, 2), QStringLiteral("busy"));
    db.addFollowUp(second, 1, 3, QDate(2026, 12, 1), QDate(2027, 1, 1), QStringLiteral("next year"));
    // Only the second call of this bill loses its remark; the other two keep theirs.
    setNull(db, QStringLiteral("BillingFollowup"), QStringLiteral("Remark"),
            QStringLiteral("IRID = %1 AND Line = 2").arg(second));

    db.addBill(third, 1, 1, 10, QDate(2025, 12, 31), QStringLiteral("late"));
    db.addFollowUp(third, 1, 1, QDate(2026, 7, 1), QDate(2026, 7, 7), QStringLiteral("chased"));

    // QVariant() in the third argument leaves this bill without the value the other bills give as
    // 1 or 2.
    db.addBill(fourth, 1, QVariant(), 20, QDate(2026, 8, 8), QStringLiteral("no status"));
    db.addBill(fourth, 2, 1, 5, QDate(2026, 9, 9), QStringLiteral("small"));
    db.addFollowUp(fourth, 2, 1, QDate(2026, 9, 1), QDate(2026, 9, 9), QStringLiteral("once"));
}

ScheduleProbe::ScheduleProbe()
{
    setObjectName(QStringLiteral("ScheduleProbe"));
}

bool ScheduleProbe::receive(const HandOver &value)
{
    // Only schedule hand-overs are kept. Any other variant goes to ChildWindow's own handling,
    // whose answer is returned.
    if (const auto *schedule = std::get_if<ScheduleHandOver>(&value)) {
        handed << *schedule;
        return true;
    }
    return ChildWindow::receive(value);
}

bool ReportTest::openReportFixture()
{
    // The fixture needs m_db, which openMainWindow creates, so when the window never became active
    // nothing is built and false is returned.
    if (!openMainWindow())
        return false;
    Globals().AppCompanyName = QStringLiteral("Test Company");
    buildReportFixture(*m_db);
    return true;
}

void ReportTest::click(QWidget *screen, const QString &name)
{
    QPushButton *target = button(screen, name);
    if (!target)
        qFatal("no button %s", qPrintable(name));
    QTest::mouseClick(target, Qt::LeftButton);
    // Events are processed after the click so the work it queued has run before the test reads the
    // screen.
    QCoreApplication::processEvents();
}

void ReportTest::typeDate(QWidget *screen, const QString &name, const QString &text)
{
    auto *box = screen->findChild<QLineEdit *>(name);
    if (!box)
        qFatal("no box %s", qPrintable(name));
    // Focus comes first so the keys reach this box. Select all plus Delete empties it, and typing
    // then starts at the left end.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    box->setCursorPosition(0);
    ScreenHarness::typeKeys(box, text);
}

void ReportTest::choose(QWidget *screen, const QString &list, const QString &text)
{
    auto *box = screen->findChild<QComboBox *>(list);
    if (!box)
        qFatal("no list %s", qPrintable(list));
    // The list lookup runs first, so an empty text still stops the run when the list is missing.
    if (text.isEmpty())
        return;
    const int target = box->findText(text);
    if (target < 0)
        qFatal("no entry %s", qPrintable(text));
    box->setFocus(Qt::OtherFocusReason);
    // Home jumps to the first entry when nothing is chosen or the target lies above the current
    // entry; Down then steps forward until it is reached. Example: current 4, target 2 gives Home
    // to 0, then Down twice.
    if (box->currentIndex() < 0 || box->currentIndex() > target)
        QTest::keyClick(box, Qt::Key_Home);
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
}

QStringList ReportTest::entries(QWidget *screen, const QString &list)
{
    auto *box = screen->findChild<QComboBox *>(list);
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QString ReportTest::captionOf(QWidget *screen, const QString &field)
{
    // The first label whose buddy has that object name wins; an empty string when no label is tied
    // to the field.
    for (const QLabel *label : screen->findChildren<QLabel *>())
        if (label->buddy() && label->buddy()->objectName() == field)
            return label->text();
    return {};
}

QStringList ReportTest::labelTexts(QWidget *screen)
{
    QStringList texts;
    for (const QLabel *label : screen->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

QStringList ReportTest::column(const Grid *grid, int column)
{
    QStringList texts;
    for (int line = 1; line < grid->rows(); ++line)
        texts << grid->textMatrix(line, column);
    return texts;
}

void ReportTest::doubleClickLine(Grid *grid, int line)
{
    // Grid lines count the heading as 0 while model rows start at 0 with data, so line n is model
    // row n - 1; the cell in column 1 is the target.
    const QRect cell = grid->visualRect(grid->model()->index(line - 1, 1));
    // A double click is a click and then the second press, as a mouse sends them.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
}

QString ReportTest::reportPath() const
{
    // The same path that writtenReportPage reads.
    return m_fakes->appFolder() + QStringLiteral("/reports/Report.htm");
}

QByteArray ReportTest::writtenPage() const
{
    return writtenReportPage(*m_fakes);
}

QByteArray ReportTest::goldenPage(const QString &name) const
{
    return goldenReportPage(name, *m_fakes);
}

std::shared_ptr<int> ReportTest::probeSchedules(const QString &kind)
{
    // The counter is shared with the factory lambda, so it keeps counting after this returns and
    // the test reads it through the returned pointer.
    auto made = std::make_shared<int>(0);
    m_window->registerScreen(kind, [made] {
        ++*made;
        return new ScheduleProbe;
    });
    return made;
}

QList<QList<qint64>> ReportTest::handedSchedules() const
{
    QList<QList<qint64>> handed;
    // CreationOrder lists the probes oldest first, and each probe keeps its hand-overs in arrival
    // order. Each entry is operation, client, item.
    for (QMdiSubWindow *frame : area()->subWindowList(QMdiArea::CreationOrder))
        if (auto *probe = qobject_cast<ScheduleProbe *>(frame->widget()))
            for (const ScheduleHandOver &value : probe->handed)
                handed << QList<qint64>{value.operationId, value.clientId, value.itemId};
    return handed;
}

void ReportTest::compareColumns(const Grid *lines, const QStringList &headings, const QList<int> &twips)
{
    QCOMPARE(lines->columnCount(), headings.size());
    for (int c = 0; c < headings.size(); ++c) {
        QCOMPARE(lines->textMatrix(0, c), headings.at(c));
        QCOMPARE(lines->isColumnHidden(c), c >= twips.size());
        if (c < twips.size())
            QCOMPARE(lines->columnWidth(c),
                     qMax(Grid::twipsToPixels(twips.at(c), lines), lines->horizontalHeader()->minimumSectionSize()));
    }
    QCOMPARE(lines->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void ReportTest::comparePrintedPage(const QString &goldenFile) const
{
    // Any recorded message box fails the print check. An empty golden page means the data file was
    // missing, and the check names it.
    QVERIFY(messageTexts().isEmpty());
    const QByteArray expected = goldenPage(goldenFile);
    QVERIFY2(!expected.isEmpty(), qPrintable(goldenFile));
    QCOMPARE(writtenPage(), expected);
    // Exactly one address was opened, and it is the local report file.
    QCOMPARE(m_fakes->desktop.opened, QList<QUrl>{QUrl::fromLocalFile(reportPath())});
}
