#pragma once

#include "core/childwindow.h"
#include "core/grid.h"
#include "reports/codelist.h"
#include "reports/linecells.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>

class DateBox;
class GridFeed;
class QComboBox;
class QGridLayout;
class QPushButton;

// A date range as the reports put it into their statements.
struct DateRange {
    QDate from;
    QDate to;
};

// What the date-range reports share: From and To boxes opening on 1 January and
// today, a read-only result grid whose columns appear with the first lines found,
// the note under it, and the Display, Print and Exit buttons.
class DateRangeReport : public ChildWindow {
    Q_OBJECT
public:
    QSize sizeHint() const override;
    // Whether lines found are still being added to the grid.
    bool isFilling() const;

protected:
    DateRangeReport(const QString &name, const QString &title, const QString &toCaption,
                    QWidget *parent = nullptr);

    // A field of the screen's own beside the dates, with its caption.
    void addField(const QString &caption, QWidget *field);
    // A field without a caption of its own (a check box, an option group).
    void addField(QWidget *field);

    // The two dates, or the message of the first one that is wrong (To first).
    std::optional<DateRange> checkedRange() const;
    // The grid back to its heading row and Print disabled.
    void clearResult();
    // The lines of the statement: the columns set up when none are yet, the first
    // screenful shown at once and the rest added while the window idles, Print
    // enabled. False, with the grid as it was, when the statement finds nothing.
    bool showLines(const QString &jetSql, const QList<CellSource> &cells);
    // "Nothing can be found!!"
    static void showNothingFound();
    // A cell of a line (1-based) read as a number; an empty cell gives 0.
    qint64 cellNumber(int line, int column) const;

    virtual QList<Grid::ColumnSpec> columns() const = 0;
    virtual void display() = 0;
    virtual void print() = 0;
    virtual void openLine(int line) = 0;

    DateBox *m_from;
    DateBox *m_to;
    Grid *m_grid;
    QPushButton *m_print;

private:
    GridFeed *m_feed;
    QGridLayout *m_fields;
    int m_fieldColumn = 0;
};
