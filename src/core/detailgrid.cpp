/*
 * Edits the detail lines that belong to one parent record, shown in a grid with one column per
 * configured field. configure builds the grid and the check statements, and receive writes the
 * opener's values into hidden labels that every statement reads. On activation the lines are read,
 * and each grid row keeps the values it was read with and the texts its cells were filled with.
 * Edits go through the delegate, which refuses bad amounts and dates and records which code entry
 * was picked. save first checks inside a transaction that the stored rows still match those read,
 * then rewrites the lines with fresh numbers and carries the child rows along. After the commit it
 * announces the new numbers through the shared DetailLineMoves object, which child screens follow.
 */
#include "detailgrid.h"

#include "dates.h"
#include "entermovesfocus.h"
#include "errors.h"
#include "formfields.h"
#include "globals.h"
#include "money.h"
#include "schema.h"
#include "services.h"
#include "sqltext.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// ---- grid helpers

bool CellHasText(const Grid *grid, int column, int row)
{
    // Whitespace alone counts as empty. Grid rows are counted from 1 here, row 0 being the heading
    // row.
    return !grid->textMatrix(row, column).trimmed().isEmpty();
}

// A line is incomplete as soon as any required column is blank; an empty list of columns never
// makes a line incomplete.
bool LineIsIncomplete(const Grid *grid, const QList<int> &requiredColumns, int row)
{
    for (int column : requiredColumns) {
        if (!CellHasText(grid, column, row))
            return true;
    }
    return false;
}

void RemoveIncompleteLines(Grid *grid, const QList<int> &requiredColumns)
{
    if (requiredColumns.isEmpty())
        return;
    // Rows shift up after each removal, so the scan starts again from the top.
    bool removed = true;
    while (removed) {
        removed = false;
        for (int row = 1; row < grid->rows(); ++row) {
            if (LineIsIncomplete(grid, requiredColumns, row)) {
                grid->removeRow(row - 1);
                removed = true;
                break;
            }
        }
    }
}

void AppendGridLine(Grid *grid, int column)
{
    // addRow gives the new line's grid row, counted from 1, so the 0-based current cell is one
    // less.
    const int row = grid->addRow({});
    grid->setCurrentCell(row - 1, column);
}

void MoveToGridColumn(Grid *grid, int column)
{
    // Keeps the current row and changes only the column.
    grid->setCurrentCell(grid->currentRow(), column);
}

namespace {

const QString kDataRequired = QStringLiteral("Data is Required; we cannot save records at the moment!!");
const QString kParentMissing =
    QStringLiteral("Related Operation does Exists; we cannot save records at the moment");
const QString kSaved = QStringLiteral("Data has been saved");
const QString kDeleteQuestion = QStringLiteral("Do You Really Want to Delete This Record?");
const QString kDeleted = QStringLiteral("Record was deleted");
const QString kTotalPrefix = QStringLiteral("Total Amount= ");
const QString kCountPrefix = QStringLiteral("# Used:");
const QString kChangedElsewhere = QStringLiteral(
    "These lines were changed on another computer since you opened them. Your changes were not saved; close this "
    "window and open it again to see the stored lines.");
const QString kLineColumn = QStringLiteral("Line");
// Two digits, dash, two digits, dash, four digits; each may still be missing, so a
// cell can be emptied or left half typed for the member's check to refuse.
constexpr const char *kDateMask = "00-00-0000;_";
// Held by the line-number cell of a line loaded from a stored row: that row's values
// and the texts its cells were filled with.
constexpr int kStoredRowRole = Qt::UserRole + 1;
constexpr int kLoadedCellsRole = Qt::UserRole + 2;
// Held by a code cell whose entry was picked from its drop-down: the entry's text and
// id, as two entries may share a text.
constexpr int kPickedCodeRole = Qt::UserRole + 3;

// A stored value as text that tells every value and storage kind apart, so that two
// reads of a row can be compared.
QString valueKey(const QVariant &value)
{
    // Null gets its own key, so a NULL never matches an empty text, which keys as "T0:".
    if (value.isNull())
        return QStringLiteral("N;");
    switch (value.metaType().id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // The length prefix makes keys self-delimiting: "ab" then "c" gives "T2:abT1:c", while "a"
        // then "bc" gives "T1:aT2:bc".
        return u'T' + QString::number(text.size()) + u':' + text;
    }
    case QMetaType::LongLong:
    case QMetaType::Int:
        return u'I' + QString::number(value.toLongLong()) + u';';
    case QMetaType::Double:
        // Seventeen significant digits read back as the same double, so two equal doubles always
        // give the same key.
        return u'R' + QString::number(value.toDouble(), 'g', 17) + u';';
    case QMetaType::QByteArray:
        return u'B' + QString::fromLatin1(value.toByteArray().toHex()) + u';';
    default: {
        const QString text = value.toString();
        return u'V' + QString::fromLatin1(value.typeName()) + u':' + QString::number(text.size()) + u':' + text;
    }
    }
}

bool sameStoredValue(const QVariant &a, const QVariant &b)
{
    // Null equals only null. Other values must also share their storage kind, so a text "5" never
    // equals a number 5.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.metaType() == b.metaType() && a == b;
}

QString rowKey(const QVariantList &values)
{
    // Each piece is self-delimiting, so the joined key stands for the whole list in its order.
    QString key;
    for (const QVariant &value : values)
        key += valueKey(value);
    return key;
}

QVariantList rowValues(const Recordset &rs, const QStringList &columns)
{
    // Values come in the order of the names given; with m_storedColumns that order fixes each
    // value's position in a stored row.
    QVariantList values;
    values.reserve(columns.size());
    for (const QString &column : columns)
        values << rs.value(column);
    return values;
}

qsizetype indexIgnoringCase(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // -1 when no name matches.
    return -1;
}

// The columns of a table but the ones named.
QStringList columnsBut(const QString &table, const QStringList &left)
{
    // A table the schema does not know gives an empty list. The schema's column order is kept.
    QStringList columns;
    if (const Schema::Table *found = Schema::findTable(table)) {
        for (const Schema::Column &column : found->columns) {
            if (!left.contains(column.name, Qt::CaseInsensitive))
                columns << column.name;
        }
    }
    return columns;
}

// Drops a surrogate that has lost its partner, which would be stored as invalid UTF-8.
QString wholeCharacters(const QString &text)
{
    // Most texts hold no surrogate and are returned as they are.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); }))
        return text;
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate followed by a low one is kept as a pair. A lone half of either kind is
        // dropped, so "a" followed by a lone high surrogate becomes "a".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            whole += c;
            whole += text.at(++i);
        } else if (!c.isSurrogate()) {
            whole += c;
        }
    }
    return whole;
}

// The cell as a stored line shows the column's value.
QString cellFromStored(const DetailColumn &column, const Recordset &rs)
{
    // A column that loads nothing shows a blank cell.
    if (column.loadFrom.isEmpty())
        return {};
    const QVariant value = rs.value(column.loadFrom);
    switch (column.kind) {
    case DetailColumnKind::Line:
    case DetailColumnKind::HiddenId:
        return plainId(value);
    case DetailColumnKind::Amount:
        return DetailGridScreen::amountForDisplay(value);
    case DetailColumnKind::Date:
        return Dates::toDisplay(value);
    case DetailColumnKind::Count:
        // Example: a stored 3 shows as "# Used:3", and a NULL as "# Used:0".
        return kCountPrefix + (value.isNull() ? QStringLiteral("0") : plainId(value));
    case DetailColumnKind::Code:
    case DetailColumnKind::Text:
        return rs.text(column.loadFrom).trimmed();
    }
    return {};
}

} // namespace

DetailLineMoves &DetailLineMoves::instance()
{
    // Every screen in the process shares this object, created on first use. Parent screens emit
    // moved through it and child screens connect to it in configure.
    static DetailLineMoves moves;
    return moves;
}

// ---- delegate

DetailGridDelegate::DetailGridDelegate(DetailGridScreen *screen)
    : QStyledItemDelegate(screen), m_screen(screen)
{
}

QWidget *DetailGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    // The model counts rows from 0, the screen from 1.
    const int row = index.row() + 1;
    const int column = index.column();
    bool allowed = false;
    // If beforeEdit throws, the error is shown and allowed stays false, so no editor opens.
    trapErrors([&] { allowed = m_screen->beforeEdit(row, column); });
    if (!allowed)
        return nullptr;
    // beforeEdit refuses columns outside the configuration, so at() is reached only with a
    // configured column.
    QWidget *editor = makeEditor(parent, m_screen->config().columns.at(column).kind);
    // F3 reaches the screen while a cell is being typed into, too.
    if (editor)
        editor->installEventFilter(m_screen);
    return editor;
}

QWidget *DetailGridDelegate::makeEditor(QWidget *parent, DetailColumnKind kind) const
{
    switch (kind) {
    case DetailColumnKind::Code: {
        auto *combo = new QComboBox(parent);
        // Texts and ids come in the same order, so entry i of the box carries the id of code i. A
        // screen without a code list gets an empty box.
        combo->addItems(m_screen->codeTexts());
        const QVariantList ids = m_screen->codeIds();
        for (int i = 0; i < ids.size(); ++i)
            combo->setItemData(i, ids.at(i));
        return combo;
    }
    case DetailColumnKind::Amount:
        // No mask or validator: what they would drop unseen is refused with a message.
        return new QLineEdit(parent);
    case DetailColumnKind::Date: {
        auto *edit = new QLineEdit(parent);
        edit->setInputMask(QLatin1String(kDateMask));
        return edit;
    }
    case DetailColumnKind::Text:
    case DetailColumnKind::HiddenId:
        return new QLineEdit(parent);
    case DetailColumnKind::Line:
    case DetailColumnKind::Count:
        break;
    }
    return nullptr;
}

void DetailGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Of the entries sharing the cell's text, the one whose id the cell stands for.
        const int first = combo->findText(text.trimmed());
        const QVariant id = m_screen->codeIdShown(index.row() + 1, index.column());
        int at = first;
        for (int i = first; first >= 0 && i < combo->count(); ++i) {
            if (combo->itemText(i) == combo->itemText(first) && combo->itemData(i) == id) {
                at = i;
                break;
            }
        }
        combo->setCurrentIndex(at);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // Typing stops at the column's limit, and a longer stored text is not cut.
        if (const int limit = m_screen->config().columns.value(index.column()).maxLength; limit > 0)
            edit->setMaxLength(std::max(limit, int(text.size())));
        edit->setText(text);
        edit->selectAll();
    }
}

void DetailGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Nothing chosen keeps what the cell held.
        if (combo->currentIndex() < 0)
            return;
        text = combo->currentText();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        text = edit->text();
        // An untouched date mask gives its separators alone.
        if (!edit->inputMask().isEmpty() && QString(text).remove(u'-').trimmed().isEmpty())
            text.clear();
    }
    const DetailColumn &column = m_screen->config().columns.at(index.column());
    // A refused text never reaches the model.
    const QString refusal = refusalOf(column, text);
    if (!refusal.isEmpty()) {
        // The cell keeps what it held, and the cursor stays on it. The view commits an
        // editor once at a time, so the focus the box takes does not commit it again.
        m_screen->grid()->markRefused();
        showMessage(refusal);
        return;
    }
    if (column.kind == DetailColumnKind::Amount && !text.trimmed().isEmpty())
        text = Money::parse(text)->toFixed();
    model->setData(index, text, Qt::EditRole);
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        model->setData(index, QVariantList{text, combo->currentData()}, kPickedCodeRole);
    // Marked so that the closing of the editor runs the screen's after-edit steps, which place the
    // cursor.
    m_screen->grid()->markEdited(index);
}

QString DetailGridDelegate::refusalOf(const DetailColumn &column, const QString &typed)
{
    switch (column.kind) {
    case DetailColumnKind::Amount:
        // A blank amount is let through; amountForSave stores it as a default Money.
        if (typed.trimmed().isEmpty() || Money::parse(typed, Money::Sign::NotNegative))
            return {};
        // The heading and the rule are split by a carriage return, so the message shows them on
        // two lines.
        return QStringLiteral("Invalid ") + column.heading + u'\r' +
               Money::typingRule(Money::Sign::NotNegative);
    case DetailColumnKind::Date:
        // Other dates that are no day are the member's to check.
        if (Dates::readTyped(typed).kind != Dates::TypedDate::Kind::OutOfRange)
            return {};
        return QStringLiteral("Invalid ") + column.heading + u'\r' + Dates::rangeRule();
    default:
        return {};
    }
}

// ---- view

DetailGridView::DetailGridView(QWidget *parent) : Grid(parent), m_pendingEdit(new QTimer(this))
{
    // One shot, started by a second click on the current cell, opens that cell's editor.
    m_pendingEdit->setObjectName(QStringLiteral("pendingCellEdit"));
    m_pendingEdit->setSingleShot(true);
    connect(m_pendingEdit, &QTimer::timeout, this, &DetailGridView::openPendingEditor);
}

void DetailGridView::dropOpenEditor()
{
    // The qualified call skips this view's closeEditor, so no cellEdited is sent and nothing typed
    // is written into the model.
    if (QWidget *editor = indexWidget(currentIndex()))
        QAbstractItemView::closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool DetailGridView::openEditorHoldsTyping() const
{
    // hasUnsavedChanges relies on this for typing that is still in an open editor.
    const QWidget *editor = indexWidget(currentIndex());
    if (const auto *edit = qobject_cast<const QLineEdit *>(editor))
        return edit->isModified();
    if (const auto *combo = qobject_cast<const QComboBox *>(editor))
        return combo->currentIndex() >= 0 && combo->currentText() != currentIndex().data().toString().trimmed();
    return false;
}

void DetailGridView::cancelPendingEdit()
{
    m_pendingEdit->stop();
    m_pendingCell = QPersistentModelIndex();
}

void DetailGridView::openPendingEditor()
{
    const QModelIndex cell = m_pendingCell;
    m_pendingCell = QPersistentModelIndex();
    // The editor opens only while the cell is still current and no other edit or drag is under
    // way.
    if (cell.isValid() && cell == currentIndex() && state() == QAbstractItemView::NoState)
        edit(cell);
}

void DetailGridView::mousePressEvent(QMouseEvent *event)
{
    // Any press drops a pending editor, so it never opens under a click elsewhere.
    cancelPendingEdit();
    const QModelIndex at = indexAt(event->position().toPoint());
    // Taken before the base handler runs, as the press may change the current cell.
    m_pressOnCurrent = event->button() == Qt::LeftButton && at.isValid() && at == currentIndex() &&
                       state() == QAbstractItemView::NoState;
    Grid::mousePressEvent(event);
}

void DetailGridView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex at = indexAt(event->position().toPoint());
    // A second click is a left press and release on the cell that was already current.
    const bool secondClick = m_pressOnCurrent && event->button() == Qt::LeftButton && at == currentIndex();
    m_pressOnCurrent = false;
    Grid::mouseReleaseEvent(event);
    // Qt's own delayed edit on such a click would swallow the keys typed meanwhile:
    // they went to the grid's search by first letter until the editor opened.
    if (secondClick && state() == QAbstractItemView::NoState && editTriggers() != NoEditTriggers) {
        m_pendingCell = at;
        // Waiting a double-click interval lets a double click, caught by the screen's filter,
        // cancel the editor and add a line instead.
        m_pendingEdit->start(QApplication::doubleClickInterval());
    }
}

void DetailGridView::keyPressEvent(QKeyEvent *event)
{
    // A key press cancels the timer; the AnyKeyPressed trigger opens the editor for typing anyway.
    cancelPendingEdit();
    Grid::keyPressEvent(event);
}

void DetailGridView::focusOutEvent(QFocusEvent *event)
{
    cancelPendingEdit();
    Grid::focusOutEvent(event);
}

void DetailGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The marks are taken and reset first, so a later close never reuses them.
    const QPersistentModelIndex edited = m_edited;
    m_edited = QPersistentModelIndex();
    const bool refused = std::exchange(m_refused, false);
    // The after-edit steps place the cursor themselves; a refused cell keeps it.
    Grid::closeEditor(editor, edited.isValid() || refused ? QAbstractItemDelegate::NoHint : hint);
    if (edited.isValid())
        Q_EMIT cellEdited(edited.row() + 1, edited.column());
}

// ---- screen

DetailGridScreen::DetailGridScreen(QWidget *parent) : ChildWindow(parent)
{
    auto *outer = new QVBoxLayout(this);
    m_header = new QVBoxLayout;
    outer->addLayout(m_header);

    m_grid = new DetailGridView(this);
    m_grid->setObjectName(QStringLiteral("MGrid"));
    m_grid->setAccessibleName(QStringLiteral("Lines"));
    // A second click on the current cell opens its editor too: the view does that itself.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_delegate = new DetailGridDelegate(this);
    m_grid->setItemDelegate(m_delegate);
    // Key and focus events come through the grid, and double clicks through its viewport.
    m_grid->installEventFilter(this);
    m_grid->viewport()->installEventFilter(this);
    outer->addWidget(m_grid, 1);
    connect(m_grid, &DetailGridView::cellEdited, this,
            [this](int row, int column) { trapErrors([&] { afterEdit(row, column); }); });
    // Any change to the model counts as unsaved. Code that fills the grid blocks the model's
    // signals or resets the flag afterwards.
    const auto changed = [this] { m_unsaved = true; };
    connect(m_grid->model(), &QAbstractItemModel::dataChanged, this, changed);
    connect(m_grid->model(), &QAbstractItemModel::rowsInserted, this, changed);
    connect(m_grid->model(), &QAbstractItemModel::rowsRemoved, this, changed);

    m_hint = new QLabel(this);
    m_hint->setWordWrap(true);
    outer->addWidget(m_hint);
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("lblTot"));
    outer->addWidget(m_total);

    // Holds the code texts with their ids under Qt::UserRole. It is never shown; the combo boxes
    // are filled from it.
    m_codeList = new QListWidget(this);
    m_codeList->setObjectName(QStringLiteral("ListType"));
    m_codeList->hide();

    auto *buttons = new QHBoxLayout;
    // The object names are kept so other code can find these widgets by name.
    m_printButton = newButton(this, QStringLiteral("&Print"), QStringLiteral("Command2"));
    m_deleteButton = newButton(this, QStringLiteral("&Delete"), QStringLiteral("DeleteBtn"));
    m_saveButton = newButton(this, QStringLiteral("&Save"), QStringLiteral("Editbtn"));
    m_exitButton = newButton(this, QStringLiteral("E&xit"), QStringLiteral("Exitbtn"));
    buttons->addWidget(m_printButton);
    buttons->addStretch(1);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_exitButton);
    outer->addLayout(buttons);

    connect(m_printButton, &QPushButton::clicked, this, [this] { trapErrors([this] { print(); }); });
    // deleteAll and save trap their own errors.
    connect(m_deleteButton, &QPushButton::clicked, this, &DetailGridScreen::deleteAll);
    connect(m_saveButton, &QPushButton::clicked, this, &DetailGridScreen::save);
    connect(m_exitButton, &QPushButton::clicked, this, &ChildWindow::closeWindow);

    setHasCloseControl(false);
    EnterMovesFocus::enableFor(this);
}

DetailGridScreen::~DetailGridScreen()
{
    // Closing the window takes the focus from an open cell editor, which would then
    // commit into this screen while it is torn down; unsaved typing is dropped, as
    // on Exit.
    m_grid->dropOpenEditor();
}

void DetailGridScreen::configure(const DetailGridConfig &config)
{
    m_config = config;
    setWindowTitle(config.title);
    // The statements of the check before a save, from the configured names alone.
    const QStringList &keys = config.parentKeyColumns;
    // The detail table's columns other than the parent keys. Their order fixes the position of
    // each value in every stored row.
    m_storedColumns = columnsBut(config.detailTable, keys);
    if (!config.detailTable.isEmpty() && !keys.isEmpty()) {
        // Example: detail table T with keys A and B gives "select * from T where A = %1 and B = %2
        // order by Line". withValues fills in the hand-over numbers.
        m_storedRowsSql = QStringLiteral("select * from ") + config.detailTable + QStringLiteral(" where ") +
                          keys.at(0) + QStringLiteral(" = %1");
        if (keys.size() > 1)
            m_storedRowsSql += QStringLiteral(" and ") + keys.at(1) + QStringLiteral(" = %2");
        // Ordered by line so the rows read before a save compare in order with those read for the
        // grid.
        m_storedRowsSql += QStringLiteral(" order by ") + kLineColumn;
    }
    if (!config.parentTable.isEmpty() && !keys.isEmpty()) {
        // The parent row's columns but the first key and Line. A renumbered line keeps the same
        // key, so the key stays comparable.
        m_parentColumns = columnsBut(config.parentTable, {keys.at(0), kLineColumn});
        // Here %2 is this screen's second hand-over value, the line number it was opened for.
        m_parentLineSql = QStringLiteral("select * from ") + config.parentTable + QStringLiteral(" where ") +
                          keys.at(0) + QStringLiteral(" = %1 and ") + kLineColumn + QStringLiteral(" = %2");
    }
    m_hint->setText(config.hint);
    m_hint->setVisible(!config.hint.isEmpty());
    // The hidden labels hold what the opener hands over; a screen with two of them takes a child
    // line.
    for (const QString &name : config.handOverLabels) {
        auto *label = new QLabel(this);
        label->setObjectName(name);
        label->hide();
        m_handOver << label;
    }
    // Only parent screens show a total and print.
    const bool parentScreen = isParentScreen();
    // Deleted widgets become null, and the code that uses them checks for null first.
    if (!parentScreen) {
        delete m_printButton;
        m_printButton = nullptr;
        delete m_total;
        m_total = nullptr;
        delete m_codeList;
        m_codeList = nullptr;
    }
    QList<Grid::ColumnSpec> specs;
    for (const DetailColumn &column : config.columns)
        specs << Grid::ColumnSpec{column.heading, column.widthTwips,
                                  column.kind == DetailColumnKind::HiddenId || column.widthTwips == 0};
    m_grid->setColumns(specs);
    // A date column narrower than a date would cut every date it shows.
    const int dateWidth = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("00-00-0000")) + 12;
    for (int c = 0; c < config.columns.size(); ++c) {
        if (config.columns.at(c).kind == DetailColumnKind::Date && m_grid->columnWidth(c) < dateWidth)
            m_grid->setColumnWidth(c, dateWidth);
    }
    // Every visible column fits without scrolling sideways.
    int width = 2 * m_grid->frameWidth() + m_grid->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < m_grid->columnCount(); ++c)
        width += m_grid->isColumnHidden(c) ? 0 : m_grid->columnWidth(c);
    m_grid->setMinimumWidth(width);
    if (!parentScreen) {
        // No row is current until the user starts; the cursor waits in the key column.
        m_grid->setCurrentCell(-1, keyColumn());
        // Only child screens follow their parent's lines.
        connect(&DetailLineMoves::instance(), &DetailLineMoves::moved, this, &DetailGridScreen::followParentLine);
    }
    // Setting up the columns changed the model, which set the flag.
    m_unsaved = false;
}

// The rows shown moved with their parent line: the screen follows them to the new
// number, or, when the line is gone, holds no line at all rather than showing
// another line's rows under the old number.
void DetailGridScreen::followParentLine(const QString &table, qint64 irid, const QMap<int, int> &renumbered)
{
    // Only a child screen that holds a line of the same table and the same parent id reacts.
    if (m_handOver.size() != 2 || table.compare(m_config.detailTable, Qt::CaseInsensitive) != 0 ||
        handOver(0).trimmed().isEmpty() || handOverNumber(0) != irid || handOver(1).trimmed().isEmpty())
        return;
    const int line = int(handOverNumber(1));
    if (renumbered.contains(line)) {
        m_handOver.at(1)->setText(QString::number(renumbered.value(line)));
        // The line as this program's own save left it.
        m_parentLine = storedKeys(m_parentLineSql, m_parentColumns);
        m_parentLineKnown = true;
    } else {
        m_handOver.at(1)->clear();
        // A line missing from the map was not written again, and its child rows went with it.
        m_grid->clearRows();
        m_unsaved = false;
        m_loadedRows.clear();
        m_parentLine.clear();
    }
}

bool DetailGridScreen::receive(const HandOver &value)
{
    QStringList values;
    // A schedule is handed only to a parent screen, with values in the order of its hand-over
    // labels.
    if (const auto *schedule = std::get_if<ScheduleHandOver>(&value); schedule && isParentScreen()) {
        // A schedule belongs to one operation for its whole life.
        if (firstShowingDone())
            return false;
        values = {QString::number(schedule->operationId), QString::number(schedule->clientId),
                  QString::number(schedule->itemId)};
    } else if (const auto *line = std::get_if<ChildLineHandOver>(&value);
               line && m_handOver.size() == 2) {
        values = {QString::number(line->irid), QString::number(line->line)};
        // Rows are saved only while the parent line is still the one the opener showed.
        m_parentLine.clear();
        // The opener's copy of the parent line becomes the key that save checks. Without one,
        // activation reads it from the store.
        m_parentLineKnown = !line->parentLine.isEmpty();
        if (m_parentLineKnown) {
            QVariantList shown;
            for (const QString &column : std::as_const(m_parentColumns))
                shown << line->parentLine.value(column);
            m_parentLine << rowKey(shown);
        }
    } else {
        // Every other kind of hand-over is left to the base window.
        return ChildWindow::receive(value);
    }
    for (int i = 0; i < m_handOver.size(); ++i)
        m_handOver.at(i)->setText(values.value(i));
    // A window already at the front is not activated again by the opener.
    const QMdiSubWindow *sub = subWindow();
    // In an MDI area the window is at the front when its area's active sub-window is this one;
    // otherwise it is at the front when it is the active window.
    const bool atFront = sub ? sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub : isActiveWindow();
    if (firstShowingDone() && atFront)
        trapErrors([this] { runActivationSteps(); });
    return true;
}

QString DetailGridScreen::handOver(int position) const
{
    // A position without a label gives an empty text.
    return position < m_handOver.size() ? m_handOver.at(position)->text() : QString();
}

qint64 DetailGridScreen::handOverNumber(int position) const
{
    // Every statement reads the hand-over values through this conversion, never as raw label text.
    return SqlText::number(handOver(position));
}

QStringList DetailGridScreen::codeTexts() const
{
    QStringList texts;
    // A screen without a code list gives no texts and no ids.
    if (m_codeList) {
        for (int i = 0; i < m_codeList->count(); ++i)
            texts << m_codeList->item(i)->text();
    }
    return texts;
}

QVariantList DetailGridScreen::codeIds() const
{
    QVariantList ids;
    if (m_codeList) {
        for (int i = 0; i < m_codeList->count(); ++i)
            ids << m_codeList->item(i)->data(Qt::UserRole);
    }
    return ids;
}

QVariant DetailGridScreen::codeId(const QString &text) const
{
    if (!m_codeList)
        return {};
    const QString wanted = text.trimmed();
    for (int i = 0; i < m_codeList->count(); ++i) {
        // Texts are compared trimmed, and the first match wins. That is why a picked entry keeps
        // its own id beside it.
        if (m_codeList->item(i)->text().trimmed() == wanted)
            return m_codeList->item(i)->data(Qt::UserRole);
    }
    return {};
}

// ---- conversions

QString DetailGridScreen::amountForSave(const QString &cell)
{
    if (cell.trimmed().isEmpty())
        return Money().toFixed();
    // The editor lets nothing else in; a cell filled another way is refused, not guessed.
    const std::optional<Money> amount = Money::parse(cell);
    if (!amount)
        throw DbError(DbError::BadValue, QStringLiteral("Invalid Amount '%1'. ").arg(cell.trimmed()) +
                                             Money::typingRule());
    return amount->toFixed();
}

QVariant DetailGridScreen::dateForSave(const QString &cell)
{
    const QDate date = Dates::fromTyped(cell);
    // A blank or unreadable date is stored as NULL.
    return date.isValid() ? QVariant(date) : QVariant();
}

QString DetailGridScreen::textForSave(const QString &cell, int maxLength)
{
    const QString text = cell.trimmed();
    // A cell never typed into holds a null text, which would be stored as NULL.
    if (text.isEmpty())
        return QStringLiteral("");
    // Cutting can split a surrogate pair. Example: a limit of 5 on four letters followed by a
    // character outside the basic plane keeps the four letters and half the pair, which
    // wholeCharacters then drops.
    return wholeCharacters(maxLength > 0 ? text.left(maxLength) : text);
}

QString DetailGridScreen::codePlaceholder(const QVariant &id)
{
    // Gives "(none)" for a null id, or the id in the form "(#id)".
    return id.isNull() ? QStringLiteral("(none)") : QStringLiteral("(#") + plainId(id) + u')';
}

QVariantList DetailGridScreen::pickedCode(int row, int column) const
{
    const QTableWidgetItem *cell = m_grid->item(row - 1, column);
    const QVariantList picked = cell ? cell->data(kPickedCodeRole).toList() : QVariantList();
    // A pick counts only while the cell still shows the text it was picked with.
    if (picked.size() == 2 && picked.constFirst().toString() == cell->text())
        return picked;
    return {};
}

QVariant DetailGridScreen::codeIdShown(int row, int column) const
{
    // The id comes from the pick first, then from the stored row if the cell is as loaded, and
    // last from the first list entry with the cell's text.
    if (const QVariantList picked = pickedCode(row, column); !picked.isEmpty())
        return picked.at(1);
    const qsizetype stored = indexIgnoringCase(m_storedColumns, m_config.columns.value(column).saveTo);
    if (stored >= 0 && cellAsLoaded(row, column))
        return storedRow(row).value(stored);
    return codeId(m_grid->textMatrix(row, column));
}

QVariantList DetailGridScreen::storedRow(int row) const
{
    const QTableWidgetItem *first = m_grid->item(row - 1, 0);
    // A line that was typed, or that lost its stored values through forgetStoredLines, gives an
    // empty list.
    return first ? first->data(kStoredRowRole).toList() : QVariantList();
}

bool DetailGridScreen::cellAsLoaded(int row, int column) const
{
    const QTableWidgetItem *first = m_grid->item(row - 1, 0);
    const QVariant loaded = first ? first->data(kLoadedCellsRole) : QVariant();
    // Cells of a line that was never loaded, or whose text has changed since loading, are not as
    // loaded.
    if (!loaded.isValid() || loaded.toStringList().value(column) != m_grid->textMatrix(row, column))
        return false;
    // A code cell with a fresh pick counts as edited even when it shows the same text, since
    // another entry may share that text.
    return m_config.columns.value(column).kind != DetailColumnKind::Code || pickedCode(row, column).isEmpty();
}

bool DetailGridScreen::lineCounts(int row) const
{
    // A stored line whose key was already blank when loaded still counts, so it is not lost on
    // save.
    return CellHasText(m_grid, keyColumn(), row) || cellAsLoaded(row, keyColumn());
}

QVariant DetailGridScreen::typedValue(int row, int column) const
{
    const DetailColumn &definition = m_config.columns.at(column);
    const QString cell = m_grid->textMatrix(row, column);
    switch (definition.kind) {
    case DetailColumnKind::Code: {
        const QVariantList picked = pickedCode(row, column);
        // With no pick and no list entry of that text, the id is null.
        return picked.isEmpty() ? codeId(cell) : picked.at(1);
    }
    case DetailColumnKind::Amount:
        return amountForSave(cell);
    case DetailColumnKind::Date:
        return dateForSave(cell);
    case DetailColumnKind::Text: {
        // An edited stored text longer than the limit keeps what the editor let through.
        const QTableWidgetItem *first = m_grid->item(row - 1, 0);
        const qsizetype loaded = first ? first->data(kLoadedCellsRole).toStringList().value(column).size() : 0;
        // Example: a limit of 20 on a stored text of 30 characters lets all 30 through. A limit of
        // 0 cuts nothing.
        return textForSave(cell, definition.maxLength > 0 ? std::max(definition.maxLength, int(loaded)) : 0);
    }
    case DetailColumnKind::HiddenId:
        return SqlText::number(cell);
    case DetailColumnKind::Line:
    case DetailColumnKind::Count:
        break;
    }
    return {};
}

QString DetailGridScreen::amountForDisplay(const QVariant &stored)
{
    return Money::fromVariant(stored).toFixed();
}

// ---- edit hooks

bool DetailGridScreen::beforeEdit(int row, int column)
{
    // Recorded before the checks, so cellBeforeEdit also answers for a cell whose edit is refused.
    m_beforeEdit = {row, column, m_grid->textMatrix(row, column)};
    if (column < 0 || column >= m_config.columns.size())
        return false;
    const DetailColumnKind kind = m_config.columns.at(column).kind;
    // Line and Count cells are filled by the program and never edited.
    return kind != DetailColumnKind::Line && kind != DetailColumnKind::Count;
}

void DetailGridScreen::afterEdit(int row, int column)
{
    // A code cell that matches a list entry exactly is written again with that entry's text.
    if (m_config.columns.value(column).kind == DetailColumnKind::Code) {
        const QString cell = m_grid->textMatrix(row, column);
        for (const QString &code : codeTexts()) {
            if (code == cell) {
                m_grid->setTextMatrix(row, column, code);
                break;
            }
        }
    }
    moveRightAfterEdit(row, column);
}

QString DetailGridScreen::cellBeforeEdit(int row, int column) const
{
    // Any other cell gives an empty text.
    return m_beforeEdit.row == row && m_beforeEdit.column == column ? m_beforeEdit.text : QString();
}

bool DetailGridScreen::hasUnsavedChanges() const
{
    return m_unsaved || m_grid->openEditorHoldsTyping();
}

void DetailGridScreen::moveRightAfterEdit(int row, int column)
{
    // A line without a key keeps the cursor where it is, so the key is typed first.
    if (!CellHasText(m_grid, keyColumn(), row))
        return;
    // The last visible column keeps the cursor.
    const int next = column + 1;
    if (next < m_grid->columnCount() && !m_grid->isColumnHidden(next))
        MoveToGridColumn(m_grid, next);
}

// ---- statements

QString DetailGridScreen::withValues(const QString &pattern, qint64 line) const
{
    return QString(pattern)
        .replace(QStringLiteral("%1"), QString::number(handOverNumber(0)))
        .replace(QStringLiteral("%2"), QString::number(handOverNumber(1)))
        .replace(QStringLiteral("%3"), QString::number(line));
}

Recordset DetailGridScreen::query(const QString &sql, bool readOnly) const
{
    Recordset rs;
    // readOnly is passed to OpenRecordset; save opens its append recordset with false.
    OpenRecordset(rs, sql, readOnly);
    return rs;
}

// ---- loading

int DetailGridScreen::amountColumn() const
{
    for (int c = 0; c < m_config.columns.size(); ++c) {
        if (m_config.columns.at(c).kind == DetailColumnKind::Amount)
            return c;
    }
    // -1 when no column holds an amount.
    return -1;
}

DetailGridScreen::LoadedLines DetailGridScreen::readLines(const QString &sql) const
{
    LoadedLines lines;
    Recordset rs = query(withValues(sql));
    // any is true whenever the statement gave at least one row.
    lines.any = !rs.isEmpty();
    const int amount = amountColumn();
    while (!rs.atEof()) {
        QStringList cells;
        for (int c = 0; c < m_config.columns.size(); ++c) {
            const DetailColumn &column = m_config.columns.at(c);
            QString cell = cellFromStored(column, rs);
            // A blank code cell would make the line look blank: it names its id instead.
            if (column.kind == DetailColumnKind::Code && cell.isEmpty() && !column.loadFrom.isEmpty() &&
                !column.saveTo.isEmpty())
                cell = codePlaceholder(rs.value(column.saveTo));
            cells << cell;
        }
        lines.rows << cells;
        // The row's values in the order of m_storedColumns, which storedAsLoaded and the save
        // compare and write back.
        lines.stored << rowValues(rs, m_storedColumns);
        if (amount >= 0 && !m_config.columns.at(amount).loadFrom.isEmpty())
            lines.amounts << rs.value(m_config.columns.at(amount).loadFrom);
        rs.moveNext();
    }
    rs.close();
    return lines;
}

void DetailGridScreen::fillGrid(const LoadedLines &lines)
{
    // After this the model already holds the new texts, so filling the grid leaves m_unsaved set
    // until the caller resets it.
    m_grid->setDataRows(lines.rows);
    {
        // Nothing the grid shows changes.
        const QSignalBlocker quiet(m_grid->model());
        for (int r = 0; r < lines.rows.size(); ++r) {
            if (QTableWidgetItem *first = m_grid->item(r, 0)) {
                first->setData(kStoredRowRole, lines.stored.at(r));
                first->setData(kLoadedCellsRole, lines.rows.at(r));
            }
        }
    }
    // These rows are what storedAsLoaded expects to find at the next save.
    m_loadedRows = lines.stored;
    if (m_total) {
        Money total;
        for (const QVariant &amount : lines.amounts)
            total = Money::fromCents(total.cents() + Money::fromVariant(amount).cents());
        m_total->setText(kTotalPrefix + total.toFixed());
    }
}

void DetailGridScreen::showLines(const LoadedLines &lines)
{
    // A parent screen that keeps its grid keeps what it loaded with it.
    if (lines.any) {
        fillGrid(lines);
    } else if (!isParentScreen()) {
        m_grid->clearRows();
        m_loadedRows.clear();
    }
}

void DetailGridScreen::forgetStoredLines()
{
    // Every line now counts as new, so a later save writes all its cells from what the grid shows.
    m_loadedRows.clear();
    const QSignalBlocker quiet(m_grid->model());
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        if (QTableWidgetItem *first = m_grid->item(r, 0)) {
            first->setData(kStoredRowRole, QVariant());
            first->setData(kLoadedCellsRole, QVariant());
        }
    }
}

void DetailGridScreen::loadLines(bool afterSave)
{
    // The reload statement is used after a save, the load statement otherwise.
    const LoadedLines lines = readLines(afterSave ? m_config.sql.reload : m_config.sql.load);
    showLines(lines);
    // A parent screen without stored lines keeps the lines it shows, typing and all.
    if (lines.any || !isParentScreen())
        m_unsaved = false;
}

void DetailGridScreen::readCodeList()
{
    // Only a parent screen with a code statement has a list to fill.
    if (!m_codeList || m_config.sql.codeList.isEmpty())
        return;
    // Cleared first, so each activation replaces the list rather than adding to it.
    m_codeList->clear();
    Recordset rs = query(m_config.sql.codeList);
    while (!rs.atEof()) {
        // The statement must give the columns "code" and "Id".
        auto *entry = new QListWidgetItem(rs.text(QStringLiteral("code")).trimmed(), m_codeList);
        entry->setData(Qt::UserRole, rs.value(QStringLiteral("Id")));
        rs.moveNext();
    }
    rs.close();
}

void DetailGridScreen::runActivationSteps()
{
    if (isParentScreen()) {
        // The code list is read again at each activation, the header only once.
        readCodeList();
        if (m_firstDisplay) {
            m_firstDisplay = false;
            showHeader();
        }
    } else if (!m_parentLineKnown) {
        // Read only when the opener sent no copy of the parent line.
        m_parentLine = storedKeys(m_parentLineSql, m_parentColumns);
    }
    loadLines(false);
}

void DetailGridScreen::firstShown()
{
    trapErrors([this] { runActivationSteps(); });
    // The user starts in the grid, where an empty line waits when none is stored.
    m_grid->setFocus(Qt::OtherFocusReason);
    // The main window activates a window it has just shown; the lines read a moment
    // ago need no second reading.
    m_justLoaded = true;
    // The flag is cleared on the next turn of the event loop, so only an activation in the same
    // turn is skipped.
    QTimer::singleShot(0, this, [this] { m_justLoaded = false; });
}

void DetailGridScreen::activated()
{
    if (m_justLoaded) {
        m_justLoaded = false;
        return;
    }
    runActivationSteps();
}

// ---- grid events

bool DetailGridScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Consumed, so the view opens no editor. A pending second-click editor is cancelled too.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_grid->cancelPendingEdit();
        addLineByDoubleClick();
        return true;
    }
    // Any watched object other than the grid is a cell editor, as createEditor installs this
    // filter on each.
    if (event->type() == QEvent::KeyPress && watched != m_grid &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        // From a cell editor: what was typed is taken first.
        m_grid->commitPendingEdit();
        handleF3();
        return true;
    }
    // An empty grid gets a line to type into as soon as it takes the focus.
    if (watched == m_grid && event->type() == QEvent::FocusIn && m_grid->rows() == 1) {
        // A line waiting to be typed in holds nothing to lose.
        const bool unsaved = m_unsaved;
        AppendGridLine(m_grid, keyColumn());
        m_unsaved = unsaved;
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        m_grid->cancelPendingEdit();
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Delete removes the current line, after a question.
        if (key == Qt::Key_Delete) {
            deleteCurrentLine();
            return true;
        }
        if (key == Qt::Key_F3) {
            handleF3();
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}

void DetailGridScreen::addLineByDoubleClick()
{
    // Blank lines go, but not a stored line whose key was blank when it was loaded.
    for (int row = m_grid->rows() - 1; row >= 1; --row) {
        if (!lineCounts(row))
            m_grid->removeRow(row - 1);
    }
    AppendGridLine(m_grid, keyColumn());
    m_grid->setFocus(Qt::MouseFocusReason);
}

void DetailGridScreen::deleteCurrentLine()
{
    // With no current row, currentRow() is -1 and this becomes 0.
    const int row = m_grid->currentRow() + 1;
    if (row < 1)
        return;
    trapErrors([&] {
        if (showMessage(m_config.deleteLineQuestion, MsgIcon::Question, MsgButtons::YesNo, {},
                        MsgAnswer::No) != MsgAnswer::Yes)
            return;
        const QString line = m_grid->textMatrix(row, 0).trimmed();
        // A child screen deletes a numbered line from the store at once. A parent screen only
        // drops it from the grid until Save.
        const bool storedAtOnce = !isParentScreen() && !line.isEmpty();
        // When the store changed elsewhere the line stays and a message tells why.
        if (storedAtOnce && !deleteStoredLine(SqlText::number(line)))
            return;
        // m_unsaved is held over the removal, since the row change would set it.
        const bool unsaved = m_unsaved;
        m_grid->removeRow(row - 1);
        // The store has already lost that line too.
        if (storedAtOnce)
            m_unsaved = unsaved;
    });
}

void DetailGridScreen::handleF3()
{
    const int row = m_grid->currentRow() + 1;
    if (row < 1)
        return;
    trapErrors([&] {
        // A line without a number in column 0 has not been saved yet.
        if (!m_config.unsavedLineF3Message.isEmpty() && !CellHasText(m_grid, 0, row)) {
            showMessage(m_config.unsavedLineF3Message);
            return;
        }
        f3Pressed(row);
    });
}

// ---- save and delete

bool DetailGridScreen::handOverComplete(bool allLabels) const
{
    // Example: with two labels, allLabels false checks only the first.
    const int needed = allLabels ? int(m_handOver.size()) : 1;
    for (int i = 0; i < needed && i < m_handOver.size(); ++i) {
        if (m_handOver.at(i)->text().trimmed().isEmpty())
            return false;
    }
    // A screen without hand-over labels is never complete.
    return !m_handOver.isEmpty();
}

void DetailGridScreen::save()
{
    // What is typed in an open editor becomes part of the save.
    m_grid->commitPendingEdit();
    trapErrors([this] {
        if (!handOverComplete(true)) {
            showMessage(kDataRequired);
            return;
        }
        Recordset parent = query(withValues(m_config.sql.parentCount));
        // The parent-count statement must give a column "cnt"; no row counts as 0.
        const int parents = parent.isEmpty() ? 0 : parent.value(QStringLiteral("cnt")).toInt();
        parent.close();
        if (parents == 0) {
            showMessage(kParentMissing, MsgIcon::Critical);
            return;
        }

        Connection &db = DbConnection();
        db.beginTrans();
        // The check runs inside the transaction, so a change made elsewhere after it is not
        // written over unseen.
        if (!storedAsLoaded()) {
            db.rollbackTrans();
            showMessage(kChangedElsewhere, MsgIcon::Warning);
            return;
        }
        // All stored lines are deleted, and the lines kept are written again below.
        db.execute(withValues(m_config.sql.deleteForSave));

        // rows() is 1 when only the heading row is left.
        const bool gridEmpty = m_grid->rows() == 1;
        // Old line number -> new one, for each stored line written again.
        QMap<int, int> renumbered;
        if (!gridEmpty) {
            Recordset rs = query(m_config.sql.emptyForAppend, false);
            // New line numbers start at 1, in grid order.
            int counter = 1;
            for (int row = 1; row < m_grid->rows(); ++row) {
                // Lines that do not count take no number.
                if (!lineCounts(row))
                    continue;
                if (!lineIsWritten(row)) {
                    // A line kept out of the write still takes its number. Example: with lines A,
                    // B and C, where B is not written, A gets 1 and C gets 3.
                    ++counter;
                    continue;
                }
                rs.addNew();
                for (int k = 0; k < m_config.parentKeyColumns.size(); ++k)
                    rs.setValue(m_config.parentKeyColumns.at(k), handOverNumber(k));
                // A stored line is written back as it was stored, but for its edited cells.
                const QVariantList stored = storedRow(row);
                for (int i = 0; i < stored.size() && i < m_storedColumns.size(); ++i)
                    rs.setStoredValue(m_storedColumns.at(i), stored.at(i));
                for (int c = 0; c < m_config.columns.size(); ++c) {
                    const DetailColumn &column = m_config.columns.at(c);
                    if (column.kind == DetailColumnKind::Line)
                        rs.setValue(column.saveTo.isEmpty() ? kLineColumn : column.saveTo, counter);
                    else if (!column.saveTo.isEmpty() && column.kind != DetailColumnKind::Count &&
                             (stored.isEmpty() || !cellAsLoaded(row, c)))
                        rs.setValue(column.saveTo, typedValue(row, c));
                }
                rs.update();
                const QString oldLine = m_grid->textMatrix(row, 0).trimmed();
                // The number shown in column 0 is the old one; when two lines showed the same
                // number, the first one keeps the mapping.
                if (!oldLine.isEmpty() && !renumbered.contains(int(SqlText::number(oldLine))))
                    renumbered.insert(int(SqlText::number(oldLine)), counter);
                ++counter;
            }
            rs.close();
        }
        // Child rows move inside the same transaction, so they commit or fail with the lines.
        if (isParentScreen())
            moveChildRows(renumbered);
        linesRenumbered(renumbered);
        // Read before the commit, inside the transaction, so the grid gets the lines this save
        // wrote.
        const LoadedLines stored = readLines(m_config.sql.reload);
        db.commitTrans();
        if (isParentScreen() && !m_config.children.table.isEmpty())
            Q_EMIT DetailLineMoves::instance().moved(m_config.children.table, handOverNumber(0), renumbered);
        // Shown only once the transaction holds: a failed commit is never announced as
        // a save, and no box waits while the file is locked.
        if (stored.any)
            fillGrid(stored);
        else
            forgetStoredLines();
        // The lines on screen are now the ones stored.
        m_unsaved = false;
        // A save that leaves no lines shows the configured message instead.
        showMessage(gridEmpty ? m_config.emptyGridMessage : kSaved);
    });
}

bool DetailGridScreen::storedAsLoaded() const
{
    // A screen without a rows statement skips the row check.
    if (!m_storedRowsSql.isEmpty()) {
        QList<QVariantList> stored;
        Recordset rs = query(withValues(m_storedRowsSql));
        while (!rs.atEof()) {
            stored << rowValues(rs, m_storedColumns);
            rs.moveNext();
        }
        rs.close();
        const auto sameRow = [](const QVariantList &a, const QVariantList &b) {
            return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), sameStoredValue);
        };
        // Both in line order; rows that share a line number may come in any order.
        if (!std::equal(stored.cbegin(), stored.cend(), m_loadedRows.cbegin(), m_loadedRows.cend(), sameRow)) {
            QStringList storedSorted;
            for (const QVariantList &row : std::as_const(stored))
                storedSorted << rowKey(row);
            QStringList loadedSorted;
            for (const QVariantList &row : m_loadedRows)
                loadedSorted << rowKey(row);
            storedSorted.sort();
            loadedSorted.sort();
            if (storedSorted != loadedSorted)
                return false;
        }
    }
    // With no parent line remembered, the rows alone decide.
    if (m_parentLine.isEmpty())
        return true;
    const QStringList parent = storedKeys(m_parentLineSql, m_parentColumns);
    // Every remembered parent key must still be among the parent rows read now.
    return std::all_of(m_parentLine.cbegin(), m_parentLine.cend(),
                       [&parent](const QString &key) { return parent.contains(key); });
}

QStringList DetailGridScreen::storedKeys(const QString &sql, const QStringList &columns) const
{
    QStringList keys;
    // No statement gives no keys.
    if (sql.isEmpty())
        return keys;
    Recordset rs = query(withValues(sql));
    while (!rs.atEof()) {
        keys << rowKey(rowValues(rs, columns));
        rs.moveNext();
    }
    rs.close();
    return keys;
}

bool DetailGridScreen::deleteStoredLine(qint64 line)
{
    Connection &db = DbConnection();
    // The single line is deleted in its own transaction, after the same check as a save.
    db.beginTrans();
    if (!storedAsLoaded()) {
        db.rollbackTrans();
        showMessage(kChangedElsewhere, MsgIcon::Warning);
        return false;
    }
    db.execute(withValues(m_config.sql.deleteLine, line));
    db.commitTrans();
    const qsizetype at = indexIgnoringCase(m_storedColumns, kLineColumn);
    // The loaded rows lose that line too, so the next check still matches the store. The line's
    // position among the stored columns is found by name.
    m_loadedRows.removeIf([at, line](const QVariantList &row) { return row.value(at).toLongLong() == line; });
    return true;
}

ChildLineHandOver DetailGridScreen::childLine(int row) const
{
    // Carries the parent id, the line number from column 0, and the line's stored values by column
    // name, which receive reads back by m_parentColumns.
    ChildLineHandOver line{handOverNumber(0), SqlText::number(m_grid->textMatrix(row, 0)), {}};
    const QVariantList stored = storedRow(row);
    for (int i = 0; i < stored.size() && i < m_storedColumns.size(); ++i)
        line.parentLine.insert(m_storedColumns.at(i), stored.at(i));
    return line;
}

void DetailGridScreen::moveChildRows(const QMap<int, int> &renumbered)
{
    const DetailChildRows &children = m_config.children;
    // Without a child table there is nothing to move.
    if (children.table.isEmpty())
        return;
    Connection &db = DbConnection();
    const QString irid = QString::number(handOverNumber(0));
    const QString owner = QStringLiteral("update ") + children.table + QStringLiteral(" set ") +
                          children.lineColumn + QStringLiteral(" = ");
    const QString where = QStringLiteral(" where IRID = ") + irid + QStringLiteral(" and ") + children.lineColumn;

    // Rows of lines that are gone, or of numbers no line held, go with them.
    QStringList kept;
    for (auto it = renumbered.cbegin(); it != renumbered.cend(); ++it)
        kept << QString::number(it.key());
    QString remove = QStringLiteral("delete from ") + children.table + QStringLiteral(" where IRID = ") + irid;
    if (!kept.isEmpty())
        remove += QStringLiteral(" and not (") + children.lineColumn + QStringLiteral(" in (") +
                  kept.join(u',') + QStringLiteral("))");
    db.execute(remove);

    // Through negative numbers, so that a row moved onto a number never meets the
    // rows still waiting to leave it.
    bool moved = false;
    // Example: {2: 1, 3: 2} first sets rows at 2 to -1 and rows at 3 to -2, then turns both signs
    // back to give 1 and 2.
    for (auto it = renumbered.cbegin(); it != renumbered.cend(); ++it) {
        // Lines that kept their number are left alone and never pass through a negative number.
        if (it.key() == it.value())
            continue;
        db.execute(owner + QString::number(-it.value()) + where + QStringLiteral(" = ") +
                   QString::number(it.key()));
        moved = true;
    }
    if (moved)
        db.execute(owner + QStringLiteral("-") + children.lineColumn + where + QStringLiteral(" < 0"));
}

int DetailGridScreen::countOf(const QString &sql) const
{
    // No statement counts 0, and so does a statement that gives no row.
    if (sql.isEmpty())
        return 0;
    Recordset rs = query(withValues(sql));
    // The statement must give a column "cnt".
    const int count = rs.isEmpty() ? 0 : rs.value(QStringLiteral("cnt")).toInt();
    rs.close();
    return count;
}

QString DetailGridScreen::deleteAllQuestion() const
{
    const DetailDeleteWording &words = m_config.deleteWording;
    // Without wording or a count statement, the plain question is asked.
    if (words.lines.isEmpty() || m_config.sql.countLines.isEmpty())
        return kDeleteQuestion;
    const int lines = countOf(m_config.sql.countLines);
    const int children = countOf(m_config.sql.countChildren);
    const bool one = lines == 1;
    // Example: 3 lines and 5 children give "Delete all 3 " + lines + " of " + owner + " and their
    // 5 " + children + "?".
    QString question = (one ? QStringLiteral("Delete the 1 ") + words.line
                            : QStringLiteral("Delete all %1 ").arg(lines) + words.lines) +
                       QStringLiteral(" of ") + words.owner;
    if (children > 0 && !words.children.isEmpty())
        question += (one ? QStringLiteral(" and its ") : QStringLiteral(" and their ")) + QString::number(children) +
                    u' ' + (children == 1 ? words.child : words.children);
    return question + u'?';
}

void DetailGridScreen::deleteAll()
{
    // A parent screen needs only its first hand-over value, a child screen needs all of them. An
    // incomplete screen deletes nothing and says nothing.
    if (!handOverComplete(!isParentScreen()))
        return;
    trapErrors([this] {
        // Enter alone never deletes a whole schedule.
        if (showMessage(deleteAllQuestion(), MsgIcon::Question, MsgButtons::YesNo, {}, MsgAnswer::No) !=
            MsgAnswer::Yes)
            return;
        Connection &db = DbConnection();
        db.beginTrans();
        // Every configured statement runs in one transaction, so either all of them take effect or
        // none.
        for (const QString &statement : std::as_const(m_config.sql.deleteAll))
            db.execute(withValues(statement));
        db.commitTrans();
        m_grid->clearRows();
        m_unsaved = false;
        // Nothing stored is expected any more, so the next check compares against no rows.
        m_loadedRows.clear();
        showMessage(kDeleted);
    });
}
