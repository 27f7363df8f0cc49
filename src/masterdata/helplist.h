#pragma once

#include "core/grid.h"
#include "core/services.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Recordset;

// A small modal window that picks one row by part of its name: the user types a
// filter, presses Enter, and picks a line by double click or Enter. Cancel, Esc and
// the frame's close control all count as a cancel. Each use is a new window.
class HelpList : public QDialog {
    Q_OBJECT
public:
    // Puts the caller's start filter into the search box; the list stays empty until
    // the user runs the filter.
    void setFilter(const QString &filter);
    // The outcome once the window is hidden: the current row when a line was picked,
    // otherwise a cancel.
    PickResult pickResult() const;
    // Shows the window modally with filter in its search box and returns the outcome.
    PickResult run(const QString &filter);

    // Replaces the list by the rows matching the search box, as Enter there does.
    void applyFilter();

    void reject() override;

protected:
    HelpList(const QString &title, const QList<Grid::ColumnSpec> &columns, QWidget *parent);

    // The statement for the filter text f (trimmed, apostrophes removed).
    virtual QString filterSql(const QString &f) const = 0;
    // The cells of one list line for the current row of rs.
    virtual QStringList cells(const Recordset &rs) const = 0;

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick(int row);

    QLineEdit *m_filter;
    Grid *m_list;
    QPushButton *m_cancel;
    // The outcome as the calling screens read it: empty while open, "0" after a
    // cancel, the picked line's name after a pick.
    QLabel *m_state;
};

// Makes the real pick lists the ones pickFromList shows.
void registerHelpLists();
