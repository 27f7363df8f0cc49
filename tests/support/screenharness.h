#pragma once

// Helpers for driving record screens through their real widgets in tests.

#include "core/globals.h"
#include "core/grid.h"
#include "core/recordscreen.h"
#include "support/fakeservices.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <memory>

namespace ScreenHarness {

inline const QStringList &buttonNames()
{
    static const QStringList names{QStringLiteral("Addbtn"),  QStringLiteral("Editbtn"),
                                   QStringLiteral("DeleteBtn"), QStringLiteral("Topbtn"),
                                   QStringLiteral("Prebtn"),  QStringLiteral("NextBtn"),
                                   QStringLiteral("Bottombtn"), QStringLiteral("Exitbtn")};
    return names;
}

inline QPushButton *button(QWidget *screen, const QString &name)
{
    return screen->findChild<QPushButton *>(name);
}

// The eight captions as the user reads them, joined by "|".
inline QString captions(QWidget *screen)
{
    QStringList texts;
    for (const QString &name : buttonNames())
        texts << button(screen, name)->text();
    return texts.join(u'|');
}

// The names of the enabled buttons, joined by ",".
inline QString enabledButtons(QWidget *screen)
{
    QStringList names;
    for (const QString &name : buttonNames())
        if (button(screen, name)->isEnabled())
            names << name;
    return names.join(u',');
}

inline void click(QWidget *screen, const QString &name)
{
    QPushButton *target = button(screen, name);
    if (!target)
        qFatal("no button %s", qPrintable(name));
    QTest::mouseClick(target, Qt::LeftButton);
}

inline QLineEdit *line(QWidget *screen, const QString &name)
{
    return screen->findChild<QLineEdit *>(name);
}

inline QString text(QWidget *screen, const QString &name)
{
    if (auto *edit = screen->findChild<QLineEdit *>(name))
        return edit->text();
    if (auto *memo = screen->findChild<QPlainTextEdit *>(name))
        return memo->toPlainText();
    return {};
}

// Types text key by key; letters beyond ASCII arrive as a keyboard would send them.
inline void typeKeys(QWidget *target, const QString &value)
{
    for (const QChar ch : value) {
        if (ch == u'\n') {
            QTest::keyClick(target, Qt::Key_Return);
            continue;
        }
        if (ch.unicode() < 128) {
            QTest::keyClick(target, char(ch.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(target, &release);
    }
}

// Replaces the contents of a box by typing, as a user who selected it all would.
inline void type(QWidget *screen, const QString &name, const QString &value)
{
    if (auto *edit = screen->findChild<QLineEdit *>(name)) {
        edit->selectAll();
        if (value.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            typeKeys(edit, value);
        return;
    }
    if (auto *memo = screen->findChild<QPlainTextEdit *>(name)) {
        memo->selectAll();
        if (value.isEmpty())
            QTest::keyClick(memo, Qt::Key_Delete);
        else
            typeKeys(memo, value);
        return;
    }
    qFatal("no box %s", qPrintable(name));
}

inline void toggle(QWidget *screen, const QString &name)
{
    QCheckBox *box = screen->findChild<QCheckBox *>(name);
    if (!box)
        qFatal("no check box %s", qPrintable(name));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Runs steps written as "Button", "type:Field=value", "toggle:Check" or
// "tab:Field" (focus the field, then press Tab).
inline void run(QWidget *screen, const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step.startsWith(QStringLiteral("type:"))) {
            const QString rest = step.mid(5);
            const qsizetype equals = rest.indexOf(u'=');
            type(screen, rest.left(equals), rest.mid(equals + 1));
        } else if (step.startsWith(QStringLiteral("toggle:"))) {
            toggle(screen, step.mid(7));
        } else if (step.startsWith(QStringLiteral("tab:"))) {
            QWidget *field = screen->findChild<QWidget *>(step.mid(4));
            field->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(field, Qt::Key_Tab);
        } else {
            click(screen, step);
        }
    }
}

// Whether a field takes typing or a click; a locked one is read-only but enabled.
inline bool editable(const QWidget *field)
{
    return !RecordScreen::fieldLocked(field);
}

// Shows a screen as a free-standing window and waits until it is active, so that
// focus moves as it does for the user.
inline bool showActive(QWidget *screen)
{
    screen->show();
    return QTest::qWaitForWindowActive(screen);
}

// The data rows of a grid as the user reads them, one "cell|cell|..." text each.
inline QStringList gridRows(const Grid *grid)
{
    QStringList rows;
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->textMatrix(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace ScreenHarness
