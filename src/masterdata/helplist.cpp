/*
 * Base modal pick dialog and the registration of its concrete lists. Enter in the filter box runs
 * the subclass's filterSql and fills the grid through cells; Enter or a double click on a line
 * then picks it. The outcome lives as text in a hidden state label, and pickResult reads it
 * together with the grid's current row once exec returns. registerHelpLists binds each
 * PickListKind to a factory that builds a fresh dialog for every request.
 */
#include "helplist.h"

#include "helpclients.h"
#include "helpitem.h"

#include "core/errors.h"
#include "core/formfields.h"
#include "core/recordset.h"
#include "core/sqltext.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

HelpList::HelpList(const QString &title, const QList<Grid::ColumnSpec> &columns, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);

    m_filter = newLineEdit(this, QStringLiteral("Text1"), 32767);
    QFont font = m_filter->font();
    // The look the lists have always had where the face exists; the usual face elsewhere.
    font.setFamilies({QStringLiteral("Arabic Transparent"), font.family()});
    m_filter->setFont(font);
    // The dialog watches the box's keys so that Enter runs the search instead of reaching a
    // default button.
    m_filter->installEventFilter(this);
    QLabel *caption = newCaption(this, QStringLiteral("Search"), m_filter);
    caption->setObjectName(QStringLiteral("lblSearch"));

    m_list = new Grid(this);
    m_list->setObjectName(QStringLiteral("Grid1"));
    m_list->setAccessibleName(title);
    m_list->setColumns(columns);
    m_list->setReadOnly(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setTabKeyNavigation(false);
    m_list->installEventFilter(this);
    // The signal's row is 0-based, while pick takes grid rows in which 0 is the heading, hence row
    // + 1.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { pick(row + 1); });

    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Exitbtn"));
    // Enter belongs to the filter and the list, never to Cancel.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &HelpList::reject);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("state"));
    m_state->hide();

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(caption);
    filterRow->addWidget(m_filter, 1);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttonRow);

    int width = 0;
    for (const Grid::ColumnSpec &column : columns)
        width += column.hidden ? 0 : Grid::twipsToPixels(column.widthTwips, this);
    // The width is the sum of the visible column widths plus 60 pixels; a hidden ID column adds 0.
    resize(width + 60, 320);
}

void HelpList::setFilter(const QString &filter)
{
    m_filter->setText(filter);
}

PickResult HelpList::pickResult() const
{
    const int row = m_list->currentRow() + 1;
    // An empty state, a cancel ("0") or no current row all give the default not-picked result.
    if (m_state->text().isEmpty() || m_state->text() == u"0" || row < 1)
        return {};
    // The current row is shifted to the grid's 1-based rows; column 2 holds the hidden id and
    // column 0 the name.
    return {true, SqlText::number(m_list->textMatrix(row, 2)), m_list->textMatrix(row, 0)};
}

PickResult HelpList::run(const QString &filter)
{
    setFilter(filter);
    exec();
    return pickResult();
}

void HelpList::applyFilter()
{
    trapErrors([this] {
        const QString f = SqlText::typed(m_filter->text());
        Recordset rs;
        OpenRecordset(rs, filterSql(f), true);
        // Emptiness is read before the grid is cleared, so a search with no match still removes
        // the previous lines and returns focus to the filter.
        const bool empty = rs.isEmpty();
        m_list->clearRows();
        if (empty) {
            rs.close();
            showMessage(QStringLiteral("No Data"), MsgIcon::Information);
            m_filter->setFocus(Qt::OtherFocusReason);
            return;
        }
        for (rs.moveFirst(); !rs.atEof(); rs.moveNext())
            m_list->addRow(cells(rs));
        rs.close();
        // Enter moves on to the list, its first line ready to be picked.
        m_list->setCurrentCell(0, 0);
        m_list->setFocus(Qt::TabFocusReason);
    });
}

void HelpList::pick(int row)
{
    // Row 0 is the heading row: nothing to pick there.
    if (row < 1 || row >= m_list->rows())
        return;
    m_list->setCurrentCell(row - 1, 0);
    // Setting the state before accept is what lets pickResult report a pick.
    m_state->setText(m_list->textMatrix(row, 0));
    accept();
}

void HelpList::reject()
{
    // Cancel, Esc and the close control all arrive here, so each one marks the outcome "0" before
    // the window closes.
    m_state->setText(QStringLiteral("0"));
    QDialog::reject();
}

bool HelpList::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // A pre-filled filter can be extended at once.
        m_filter->setFocus(Qt::ActiveWindowFocusReason);
        // The cursor moves to the end without a selection, so typing appends to the text instead
        // of replacing it.
        m_filter->end(false);
    }
    return QDialog::event(event);
}

bool HelpList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_filter && isEnter(event)) {
        applyFilter();
        return true;
    }
    if (watched == m_list && isEnter(event)) {
        // With no current row, currentRow is -1, so pick receives 0 and ignores it.
        pick(m_list->currentRow() + 1);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void registerHelpLists()
{
    registerPickList(PickListKind::Clients, [](const QString &filter) {
        // Each request builds a new dialog, parented to the active window and destroyed when the
        // lambda returns.
        HelpClients list(QApplication::activeWindow());
        return list.run(filter);
    });
    registerPickList(PickListKind::ItemCategories, [](const QString &filter) {
        HelpItem list(QApplication::activeWindow());
        return list.run(filter);
    });
    registerPickList(PickListKind::SparePartCategories, [](const QString &filter) {
        HelpItem list(QApplication::activeWindow());
        // The mode must be set before run, because filterSql reads it each time the filter is
        // applied.
        list.setSpareParts(true);
        return list.run(filter);
    });
}
