/*
 * Base window for the date-range reports. The constructor lays out the From and To boxes, a field
 * grid that subclasses extend with addField, the result grid and the buttons. It routes Display,
 * Print and double clicks through trapErrors to the subclass's display, print and openLine. A
 * subclass checks the dates with checkedRange, then calls clearResult and showLines. showLines
 * hands the statement to the GridFeed and sets the columns only when lines are found. cellNumber
 * reads hidden grid cells back for openLine.
 */
#include "reports/daterangereport.h"

#include "core/datebox.h"
#include "core/dates.h"
#include "core/entermovesfocus.h"
#include "core/errors.h"
#include "core/formfields.h"
#include "core/globals.h"
#include "core/gridfeed.h"
#include "core/services.h"
#include "core/sqltext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DateRangeReport::DateRangeReport(const QString &name, const QString &title, const QString &toCaption,
                                 QWidget *parent)
    : ChildWindow(parent), m_from(new DateBox(this)), m_to(new DateBox(this)), m_grid(new Grid(this)),
      m_print(new QPushButton(QStringLiteral("Print"), this)), m_feed(new GridFeed(m_grid)),
      m_fields(new QGridLayout)
{
    setObjectName(name);
    setWindowTitle(title);
    m_from->setObjectName(QStringLiteral("TXTFromDate"));
    m_to->setObjectName(QStringLiteral("TXTDueDate"));
    m_grid->setObjectName(QStringLiteral("MyGrid"));
    m_grid->setAccessibleName(QStringLiteral("Result"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A column count of zero marks that no lines have been shown yet; showLines tests exactly
    // this.
    m_grid->setColumnCount(0);
    m_print->setObjectName(QStringLiteral("Command1"));
    m_print->setEnabled(false);
    auto *displayButton = new QPushButton(QStringLiteral("Display"), this);
    displayButton->setObjectName(QStringLiteral("Exitbtn"));
    auto *exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton->setObjectName(QStringLiteral("Command2"));
    auto *note = new QLabel(QStringLiteral("* To view detailed record information double click related line"), this);

    const QDate now = today();
    m_from->setDate(QDate(now.year(), 1, 1));
    m_to->setDate(now);

    m_fields->addWidget(newCaption(this, QStringLiteral("From Date"), m_from), 0, 0);
    m_fields->addWidget(m_from, 0, 1);
    m_fields->addWidget(newCaption(this, toCaption, m_to), 0, 2);
    m_fields->addWidget(m_to, 0, 3);
    // Stretching column 7, the last of the eight field columns, keeps the caption and field pairs
    // packed to the left.
    m_fields->setColumnStretch(7, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(displayButton);
    buttons->addWidget(m_print);
    buttons->addWidget(exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_fields);
    layout->addWidget(m_grid, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);
    EnterMovesFocus::enableFor(this);

    connect(displayButton, &QPushButton::clicked, this, [this] { trapErrors([this] { display(); }); });
    connect(m_print, &QPushButton::clicked, this, [this] { trapErrors([this] { print(); }); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { trapErrors([this, row] { openLine(row + 1); }); });
}

QSize DateRangeReport::sizeHint() const
{
    // 12500 by 6500 twips, converted to pixels by Grid for this widget.
    return QSize(Grid::twipsToPixels(12500, this), Grid::twipsToPixels(6500, this));
}

void DateRangeReport::addField(const QString &caption, QWidget *field)
{
    // Each row holds four caption and field pairs, starting at row 1 below the dates. For example,
    // the third field added finds m_fieldColumn at 4, so its caption goes to row 1, column 4, and
    // the field to column 5. The fifth field (8) starts row 2.
    const int row = 1 + m_fieldColumn / 8;
    m_fields->addWidget(newCaption(this, caption, field), row, m_fieldColumn % 8);
    m_fields->addWidget(field, row, m_fieldColumn % 8 + 1);
    m_fieldColumn += 2;
}

void DateRangeReport::addField(QWidget *field)
{
    // Spans two cells and advances by 2, so it takes the place of one captioned pair.
    m_fields->addWidget(field, 1 + m_fieldColumn / 8, m_fieldColumn % 8, 1, 2);
    m_fieldColumn += 2;
}

std::optional<DateRange> DateRangeReport::checkedRange() const
{
    const DateRange range{m_from->date(), m_to->date()};
    // To is checked before From, so when both are wrong only To's message is shown.
    if (!range.to.isValid()) {
        showMessage(Dates::refusal(QStringLiteral("Invalid Date"), m_to->text()));
        return std::nullopt;
    }
    if (!range.from.isValid()) {
        showMessage(Dates::refusal(QStringLiteral("Invalid From Date"), m_from->text()));
        return std::nullopt;
    }
    return range;
}

bool DateRangeReport::isFilling() const
{
    return m_feed->isFilling();
}

void DateRangeReport::clearResult()
{
    // The feed is stopped before the rows are cleared, so no lines from an earlier statement are
    // added afterwards.
    m_feed->stop();
    m_grid->clearRows();
    m_print->setEnabled(false);
}

void DateRangeReport::showNothingFound()
{
    showMessage(QStringLiteral("Nothing can be found!!"));
}

bool DateRangeReport::showLines(const QString &jetSql, const QList<CellSource> &cells)
{
    const bool hadColumns = m_grid->columnCount() > 0;
    if (!hadColumns)
        m_grid->setColumns(columns());
    // Columns appear with the first lines found, not before.
    const auto restoreColumns = [this, hadColumns] {
        if (!hadColumns)
            m_grid->setColumnCount(0);
    };
    int shown = 0;
    try {
        // The feed reads on its own stream opened on the shared connection's path. A return of
        // zero means the statement found no line.
        shown = m_feed->start(DbConnection().path(), jetSql, feedCells(cells));
    } catch (const DbError &) {
        // The error trap's box alone tells what went wrong.
        restoreColumns();
        // Rethrown so that the caller's trapErrors reports it.
        throw;
    }
    if (shown == 0) {
        // Back to zero columns, so that the next successful showLines sets them up again.
        restoreColumns();
        return false;
    }
    m_print->setEnabled(true);
    return true;
}

qint64 DateRangeReport::cellNumber(int line, int column) const
{
    // SqlText::number turns the cell text into a number; an empty cell gives 0.
    return SqlText::number(m_grid->textMatrix(line, column));
}
