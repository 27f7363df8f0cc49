#pragma once

// Helpers for driving detail-grid screens through their real grid and cell editors.

#include "core/detailgrid.h"
#include "support/screenharness.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace DetailGridHarness {

inline DetailGridView *grid(QWidget *screen)
{
    auto *found = screen->findChild<DetailGridView *>(QStringLiteral("MGrid"));
    if (!found)
        qFatal("no grid MGrid");
    return found;
}

inline QString label(QWidget *screen, const QString &name)
{
    const QLabel *found = screen->findChild<QLabel *>(name);
    return found ? found->text() : QStringLiteral("<no label %1>").arg(name);
}

// Puts the cursor on a cell (rows counted with the heading as row 0).
inline void goTo(QWidget *screen, int row, int column)
{
    DetailGridView *view = grid(screen);
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentCell(row - 1, column);
}

// Opens the cell's editor with F2 as a user would; null when the cell refuses it.
inline QWidget *openEditor(QWidget *screen, int row, int column)
{
    goTo(screen, row, column);
    DetailGridView *view = grid(screen);
    QTest::keyClick(view, Qt::Key_F2);
    QWidget *editor = view->indexWidget(view->model()->index(row - 1, column));
    return editor;
}

// Edits a cell through its editor and presses Enter: a drop-down entry is chosen by
// its text, a masked date is typed digit by digit, other text is typed over the cell.
// False when the cell took no editor.
inline bool editCell(QWidget *screen, int row, int column, const QString &value)
{
    QWidget *editor = openEditor(screen, row, column);
    if (!editor)
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        combo->setCurrentIndex(combo->findText(value));
        QTest::keyClick(combo, Qt::Key_Return);
        return true;
    }
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return false;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    const QString typed = edit->inputMask().isEmpty() ? value : QString(value).remove(u'-');
    edit->setCursorPosition(0);
    ScreenHarness::typeKeys(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

// Where a click on a cell lands.
inline QPoint cellCentre(QWidget *screen, int row, int column)
{
    DetailGridView *view = grid(screen);
    return view->visualRect(view->model()->index(row - 1, column)).center();
}

inline void clickCell(QWidget *screen, int row, int column)
{
    QTest::mouseClick(grid(screen)->viewport(), Qt::LeftButton, {}, cellCentre(screen, row, column));
}

// Types as a person does: each key to whatever holds the focus at that moment, with
// the application's events let run between keys.
inline void typeAtAPace(const QString &text, int pauseMs = 80)
{
    for (const QChar ch : text) {
        QTest::keyClick(QApplication::focusWidget(), char(ch.unicode()));
        QTest::qWait(pauseMs);
    }
}

inline void pressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// The time within which a second click makes a double click, set for one test and
// put back afterwards.
class DoubleClickTime {
public:
    explicit DoubleClickTime(int ms) : m_before(QApplication::doubleClickInterval())
    {
        QApplication::setDoubleClickInterval(ms);
    }
    ~DoubleClickTime() { QApplication::setDoubleClickInterval(m_before); }
    DoubleClickTime(const DoubleClickTime &) = delete;
    DoubleClickTime &operator=(const DoubleClickTime &) = delete;

private:
    int m_before;
};

inline void doubleClickGrid(QWidget *screen)
{
    DetailGridView *view = grid(screen);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->viewport()->height() - 5));
}

inline void pressKey(QWidget *screen, int row, Qt::Key key)
{
    goTo(screen, row, 1);
    QTest::keyClick(grid(screen), key);
}

} // namespace DetailGridHarness
