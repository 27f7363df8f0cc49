#pragma once

#include "core/childwindow.h"
#include "core/grid.h"
#include "support/mainwindowtest.h"

#include <QByteArray>
#include <QComboBox>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <memory>

class TestDatabase;

// The one database the report tests read, with "today" the fake clock's 13-12-2026
// and the range 01-01-2026 to 13-12-2026. What each row is there to show:
//
// Clients 1 "Acme & Co" (Ann, R-1), 2 "Beta" (no contact, R-2), 3 "Gamma" (Gus, no
// reference), 4 "Delta". Items 1 "Pump", 2 "Boiler"; spare parts 3 "Filter", 4 "Seal".
// Maintenance types 1 "Under Guarantee", 2 "Maintenance Contract", 3 "Extended Cover"
// (held by nobody).
//
// Operation 1 (client 1, Pump, INV-1 / REC-1):
//   period 1, guarantee, 100, ends 01-01-2026 (the From date), two spare parts
//   period 2, contract, 200, ends 30-06-2026
//   period 3, guarantee, ends 01-02-2027 (after the range)
//   bill 1, un-collected, 50, due 01-01-2026, calls on 01-02-2026 and 01-03-2026 (two)
//   bill 2, collected, 75.5, due 05-05-2026, calls on 01-12-2025 and 10-05-2026
// Operation 2 (client 2, Boiler, INV-2 / no receipt reference):
//   period 1, guarantee, no amount, ends 13-12-2026 (the To date), no spare parts
//   period 2, guarantee, ends 31-12-2025 (before the range), one spare part
//   bill 1, un-collected, no amount, no remark, due 13-12-2026, calls on 01-04-2026,
//     02-04-2026 and 01-01-2027 (three over all time, two in the range)
// Operation 3 (client 1, Boiler, INV-3 / REC-3):
//   period 1, guarantee, 30, ends 30-06-2026 (the same day as operation 1's period 2),
//     one spare part; periods 2 and 3, guarantee, outside the range
//   bill 1, un-collected, 10, due 31-12-2025 (before the range), a call on 07-07-2026
// Operation 4 (client 3, Pump, INV-4 / REC-4):
//   period 1, guarantee, ends 01-01-2020 (old); period 2, contract, ends 01-03-2026
//   bill 1, no status, 20, due 08-08-2026, no calls
//   bill 2, un-collected, 5, due 09-09-2026, one call on 09-09-2026
// Operation 5 (client 4, Pump): period 1, contract, ends 01-09-2026.
void buildReportFixture(const TestDatabase &db);

// Stands in for a schedule screen: records each hand-over it is given.
class ScheduleProbe final : public ChildWindow {
    Q_OBJECT
public:
    ScheduleProbe();
    bool receive(const HandOver &value) override;
    QList<ScheduleHandOver> handed;
};

// The report screens met through the real main window over the fixture.
class ReportTest : public MainWindowTest {
protected:
    // From init(): the main window over the fixture, company "Test Company".
    bool openReportFixture();

    // Puts a probe in the place of the schedule screens of that kind (the count of
    // probes made so far is returned), so a double click's hand-over can be read.
    std::shared_ptr<int> probeSchedules(const QString &kind);
    // The operation, client and item category handed to each probe, oldest first.
    QList<QList<qint64>> handedSchedules() const;

    // Triggers the menu command and returns the window it opened.
    template <class Screen>
    Screen *openFromMenu(const QString &command)
    {
        m_window->findChild<QAction *>(command)->trigger();
        QCoreApplication::processEvents();
        const QList<QMdiSubWindow *> frames = area()->subWindowList(QMdiArea::CreationOrder);
        return frames.isEmpty() ? nullptr : qobject_cast<Screen *>(frames.last()->widget());
    }

    static Grid *grid(QWidget *screen) { return screen->findChild<Grid *>(QStringLiteral("MyGrid")); }
    static QPushButton *button(QWidget *screen, const QString &name)
    {
        return screen->findChild<QPushButton *>(name);
    }
    static void click(QWidget *screen, const QString &name);
    // Replaces a date box's text by typing, as a user who selected it all would.
    static void typeDate(QWidget *screen, const QString &name, const QString &text);
    // Picks the entry with this text from a drop-down list with the keyboard; an
    // empty text leaves the list as it is.
    static void choose(QWidget *screen, const QString &list, const QString &text);
    static QStringList entries(QWidget *screen, const QString &list);
    // The caption announced with a field (the label whose buddy it is).
    static QString captionOf(QWidget *screen, const QString &field);
    // Every label's text, in creation order.
    static QStringList labelTexts(QWidget *screen);
    // One column of the grid's data lines, top to bottom.
    static QStringList column(const Grid *grid, int column);
    static void doubleClickLine(Grid *grid, int line);

    // The grid's headings, its widths (twips, one per visible column) and that
    // every column past the widths is hidden; the grid is read-only.
    static void compareColumns(const Grid *lines, const QStringList &headings, const QList<int> &twips);
    // The print showed no box, wrote the golden page and handed it to the browser.
    void comparePrintedPage(const QString &goldenFile) const;

    QString reportPath() const;
    QByteArray writtenPage() const;
    // A page of tests/data with {DATE} standing for the printed-on date.
    QByteArray goldenPage(const QString &name) const;
    QStringList messageTexts() const { return m_fakes->messages.texts(); }
};
