/*
 * A base window for screens that show one table row at a time, with New, Edit, Delete, four moves
 * and Exit. configure fills blank statements from RecordScreenSql::standard, builds the Tab order
 * and locks the fields; setState then moves the screen between Browse, New and Edit, relabelling
 * New or Edit as Save and Exit as Back. Rows are found by id, display keeps the stored values in
 * m_loaded, and an edit save compares them with a fresh read so another computer's change is not
 * overwritten. Hooks such as showRecord, writeRecord, validate, refuseEdit and atTableEnd are
 * called at fixed points of these steps.
 */
#include "recordscreen.h"


#include "dates.h"
#include "dberror.h"
#include "entermovesfocus.h"
#include "errors.h"
#include "formfields.h"
#include "globals.h"
#include "services.h"
#include "sqltext.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RecordMemo::RecordMemo(int maxLength, QWidget *parent)
    : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    // Tab moves to the next field rather than typing a tab character.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &RecordMemo::enforceMaxLength);
}

void RecordMemo::setVisibleLines(int lines)
{
    // The line spacing times the line count plus 12 pixels: three lines at a spacing of 16 give
    // 60.
    setFixedHeight(fontMetrics().lineSpacing() * lines + 12);
}

void RecordMemo::enforceMaxLength()
{
    const QString text = toPlainText();
    if (text.size() <= m_maxLength)
        return;
    // Cut what was typed or pasted beyond the limit, keeping the cursor where it was.
    QTextCursor cursor = textCursor();
    // With a limit of 10 and the cursor at 15 after a paste, the text is cut to 10 characters and
    // the cursor put at 10.
    const int position = qMin(cursor.position(), m_maxLength);
    // Setting the text fires textChanged again, but the text is then within the limit and that
    // call returns at once.
    setPlainText(text.left(m_maxLength));
    cursor = textCursor();
    cursor.setPosition(position);
    setTextCursor(cursor);
}

namespace {

const QString kNew = QStringLiteral("&New");
const QString kSave = QStringLiteral("&Save");
const QString kEdit = QStringLiteral("&Edit");
const QString kExit = QStringLiteral("E&xit");
const QString kBack = QStringLiteral("&Back");
const QString kDeleteQuestion = QStringLiteral("Do You Really Want to Delete This Record?");
const QString kDeletedElsewhere =
    QStringLiteral("This record was deleted on another computer since you opened it. Your changes were "
                   "not saved.");
const QString kChangedElsewhere =
    QStringLiteral("This record was changed on another computer since you opened it. Your changes were "
                   "not saved; press Back to see the stored record, then edit it again.");
// The focus policy a field has while it may be typed into.
constexpr const char *kTabFocusPolicy = "vexoTabFocusPolicy";
// Marks a check box as locked; eventFilter drops its mouse and key events while it is set.
constexpr const char *kLocked = "vexoLocked";

// The input events that could toggle a check box; only these are dropped, so paint and focus
// events still pass.
bool changesAValue(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

RecordScreenSql RecordScreenSql::standard(const QString &t, const QString &keyColumn)
{
    // Each %1 is later replaced by withId with the current id, and in rowByKey by the typed key
    // inside quotes. For a table Orders, before reads "Select * from Orders where id= (select
    // max(id) from Orders where id< %1)", the largest id under the current one.
    const QString from = QStringLiteral("Select * from ") + t;
    return {.firstRow = QStringLiteral("select top 1 * from ") + t + QStringLiteral(" order by id"),
            .rowById = QStringLiteral("select * from ") + t + QStringLiteral(" where id = %1"),
            .firstInOrder = from + QStringLiteral(" where id= (select min(id) from ") + t + u')',
            .before = from + QStringLiteral(" where id= (select max(id) from ") + t + QStringLiteral(" where id< %1)"),
            .after = from + QStringLiteral(" where id = (select min(id) from ") + t + QStringLiteral(" where id > %1)"),
            .lastInOrder = from + QStringLiteral(" where id = (select max(id) from ") + t + u')',
            .rowByKey = keyColumn.isEmpty() ? QString() : from + QStringLiteral(" where ") + keyColumn + QStringLiteral(" = '%1'"),
            .back = from + QStringLiteral(" where id= %1"),
            .emptyForAppend = from + QStringLiteral(" where id=-1 "),
            .rowForEdit = from + QStringLiteral(" where id=%1 "),
            .remove = QStringLiteral("delete  from ") + t + QStringLiteral(" where id= %1")};
}

RecordScreenSql RecordScreenSql::over(const RecordScreenSql &defaults) const
{
    RecordScreenSql merged = *this;
    // Every statement is reached through a member pointer so one list covers them all; a statement
    // not in this list takes no default.
    for (QString RecordScreenSql::*statement :
         {&RecordScreenSql::firstRow, &RecordScreenSql::rowById, &RecordScreenSql::firstInOrder,
          &RecordScreenSql::before, &RecordScreenSql::after, &RecordScreenSql::lastInOrder,
          &RecordScreenSql::rowByKey, &RecordScreenSql::back, &RecordScreenSql::emptyForAppend,
          &RecordScreenSql::rowForEdit, &RecordScreenSql::remove}) {
        // Only empty statements take the default, so a screen sets just the queries it needs to
        // differ.
        if ((merged.*statement).isEmpty())
            merged.*statement = defaults.*statement;
    }
    return merged;
}

RecordScreen::RecordScreen(QWidget *parent) : ChildWindow(parent)
{
    auto *outer = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    // The body takes all spare height through its stretch of 1, keeping the button frame at the
    // bottom.
    outer->addLayout(m_body, 1);

    m_buttonFrame = new QFrame(this);
    m_buttonFrame->setObjectName(QStringLiteral("FrameButtons"));
    m_buttonFrame->setFrameShape(QFrame::StyledPanel);
    auto *buttons = new QHBoxLayout(m_buttonFrame);
    m_addButton = newButton(m_buttonFrame, kNew, QStringLiteral("Addbtn"));
    m_editButton = newButton(m_buttonFrame, kEdit, QStringLiteral("Editbtn"));
    m_deleteButton = newButton(m_buttonFrame, QStringLiteral("&Delete"), QStringLiteral("DeleteBtn"));
    m_topButton = newButton(m_buttonFrame, QStringLiteral("<<"), QStringLiteral("Topbtn"));
    m_previousButton = newButton(m_buttonFrame, QStringLiteral("<"), QStringLiteral("Prebtn"));
    m_nextButton = newButton(m_buttonFrame, QStringLiteral(">"), QStringLiteral("NextBtn"));
    m_bottomButton = newButton(m_buttonFrame, QStringLiteral(">>"), QStringLiteral("Bottombtn"));
    m_exitButton = newButton(m_buttonFrame, kExit, QStringLiteral("Exitbtn"));
    m_topButton->setAccessibleName(QStringLiteral("First record"));
    m_previousButton->setAccessibleName(QStringLiteral("Previous record"));
    m_nextButton->setAccessibleName(QStringLiteral("Next record"));
    m_bottomButton->setAccessibleName(QStringLiteral("Last record"));
    for (QPushButton *button : {m_addButton, m_editButton, m_deleteButton, m_topButton,
                                m_previousButton, m_nextButton, m_bottomButton, m_exitButton})
        buttons->addWidget(button);
    outer->addWidget(m_buttonFrame);

    connect(m_addButton, &QPushButton::clicked, this, &RecordScreen::addClicked);
    connect(m_editButton, &QPushButton::clicked, this, &RecordScreen::editClicked);
    connect(m_deleteButton, &QPushButton::clicked, this, &RecordScreen::deleteClicked);
    connect(m_topButton, &QPushButton::clicked, this, [this] { navigate(Move::First); });
    connect(m_previousButton, &QPushButton::clicked, this, [this] { navigate(Move::Previous); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { navigate(Move::Next); });
    connect(m_bottomButton, &QPushButton::clicked, this, [this] { navigate(Move::Last); });
    connect(m_exitButton, &QPushButton::clicked, this, &RecordScreen::exitClicked);

    EnterMovesFocus::enableFor(this);
}

void RecordScreen::configure(const RecordScreenConfig &config)
{
    m_config = config;
    // Defaults are merged only when a table is named; with no table the screen's own statements
    // are used as given.
    if (!config.table.isEmpty())
        m_config.sql = config.sql.over(RecordScreenSql::standard(config.table, config.keyColumn));
    setWindowTitle(config.title);
    setHasCloseControl(config.hasCloseControl);
    // The filter lets eventFilter run the name look-up when the key field loses focus.
    if (config.keyField)
        config.keyField->installEventFilter(this);

    QList<QWidget *> order;
    for (const RecordField &field : config.fields)
        order << field.widget;
    order << config.otherTabStops;
    order << QList<QWidget *>{m_addButton, m_editButton, m_deleteButton, m_topButton,
                              m_previousButton, m_nextButton, m_bottomButton, m_exitButton};
    // Chains the fields in configured order, then the other tab stops, then the buttons, so Tab
    // from the last stop goes to New.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));

    // Every screen starts locked in Browse; a row is read only at the first showing.
    lockFields();
    setState(State::Browse);
}

bool RecordScreen::receive(const HandOver &value)
{
    if (const auto *record = std::get_if<RecordHandOver>(&value))
        return openOnRecord(record->id > 0 ? QString::number(record->id) : QString(), record->keyText);
    return ChildWindow::receive(value);
}

bool RecordScreen::openOnRecord(const QString &id, const QString &keyText)
{
    // Refused while New or Edit is open, so a hand-over cannot wipe unsaved typing.
    if (m_state != State::Browse)
        return false;
    m_currentId = id;
    if (m_config.keyField)
        m_config.keyField->setText(keyText);
    // Before the first showing only the id and key text are kept; firstShowing reads the row then.
    if (!firstShowingDone())
        return true;
    trapErrors([&] {
        Recordset rs = query(withId(m_config.sql.rowById));
        clearFields();
        if (m_config.keyField)
            m_config.keyField->setText(keyText);
        if (!rs.isEmpty())
            display(rs);
        rs.close();
        lockFields();
    });
    return true;
}

// ---- helpers for members

bool RecordScreen::cansave()
{
    // A name of blanks only would be stored as the empty text.
    if (!m_config.emptyKeyMessage.isEmpty() && m_config.keyField &&
        m_config.keyField->text().trimmed().isEmpty())
        return refuseSave(m_config.emptyKeyMessage, m_config.keyField);
    if (!validate())
        return false;
    // The duplicate check runs only for a new row, so saving an edited row under its own name is
    // not refused.
    if (m_state == State::New && !m_config.duplicateNameMessage.isEmpty() && nameInUse())
        return refuseSave(m_config.duplicateNameMessage, m_config.keyField);
    return true;
}

// The engine ignores letter case, so a name differing only in case is in use too.
bool RecordScreen::nameInUse() const
{
    if (!m_config.keyField || m_config.keyColumn.isEmpty())
        return false;
    const QString name = SqlText::typed(m_config.keyField->text());
    // An empty name after SqlText::typed is not looked for and counts as free.
    return !name.isEmpty() &&
           count(QStringLiteral("select count(*) as cnt from  ") + m_config.table + QStringLiteral(" where ") +
                 m_config.keyColumn + QStringLiteral("='") + name + QStringLiteral("' ")) > 0;
}

bool RecordScreen::deleteGuardsAllow()
{
    bool allowed = true;
    for (const DeleteGuard &guard : std::as_const(m_config.deleteGuards)) {
        // Every guard runs and each one that counts a row shows its own message, rather than
        // stopping at the first.
        if (count(withId(guard.countSql)) > 0) {
            showMessage(guard.message, MsgIcon::Critical);
            allowed = false;
        }
    }
    return allowed;
}

bool RecordScreen::referencedElsewhere() const
{
    for (const DeleteGuard &guard : m_config.deleteGuards) {
        // Stops at the first guard that counts a row and shows nothing.
        if (count(withId(guard.countSql)) > 0)
            return true;
    }
    return false;
}

bool RecordScreen::refuseSave(const QString &message, QWidget *field)
{
    // Always false so a caller can return it as the refusal; focus goes to the field to fix.
    showMessage(message, MsgIcon::Critical);
    field->setFocus(Qt::OtherFocusReason);
    return false;
}

Recordset RecordScreen::query(const QString &sql, bool readOnly) const
{
    Recordset rs;
    // A set that failed to open throws at its first use, inside the caller's trap.
    OpenRecordset(rs, sql, readOnly);
    return rs;
}

int RecordScreen::count(const QString &sql) const
{
    Recordset rs = query(sql);
    // The statement must name its count column cnt; an empty result counts as zero.
    const int cnt = rs.isEmpty() ? 0 : rs.value(QStringLiteral("cnt")).toInt();
    rs.close();
    return cnt;
}

void RecordScreen::display(const Recordset &rs)
{
    // The id, the snapshot that changedElsewhere compares against, the bound columns and then
    // showRecord, in that order; only after all of them does a row count as on display.
    m_currentId = rs.text(QStringLiteral("id"));
    m_loaded = storedValues(rs);
    showColumns(rs);
    showRecord(rs);
    m_rowOnDisplay = true;
}

QHash<QString, QVariant> RecordScreen::storedValues(const Recordset &rs)
{
    QHash<QString, QVariant> values;
    for (const QString &column : rs.columnNames())
        values.insert(column.toLower(), rs.value(column));
    return values;
}

bool RecordScreen::changedElsewhere(const Recordset &stored) const
{
    // No row left under the id means it was deleted, which counts as a change.
    if (stored.isEmpty())
        return true;
    for (const QString &column : stored.columnNames()) {
        const auto loaded = m_loaded.constFind(column.toLower());
        // Only columns present both in the snapshot and in the fresh read are compared; one
        // missing from m_loaded is ignored.
        if (loaded != m_loaded.cend() && *loaded != stored.value(column))
            return true;
    }
    return false;
}

void RecordScreen::showColumns(const Recordset &rs)
{
    for (const RecordField &field : std::as_const(m_config.fields)) {
        // Fields with no column are not filled here.
        if (field.column.isEmpty())
            continue;
        // Text is trimmed on the way in; a check box reads the column's value as a bool.
        if (auto *line = qobject_cast<QLineEdit *>(field.widget))
            line->setText(rs.text(field.column).trimmed());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(field.widget))
            memo->setPlainText(rs.text(field.column).trimmed());
        else if (auto *check = qobject_cast<QCheckBox *>(field.widget))
            check->setChecked(rs.value(field.column).toBool());
    }
}

void RecordScreen::writeColumns(Recordset &rs, SaveMode mode)
{
    for (const RecordField &field : std::as_const(m_config.fields)) {
        if (field.column.isEmpty())
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(field.widget))
            rs.setValue(field.column, field.dropApostrophes ? SqlText::typed(line->text()) : line->text().trimmed());
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(field.widget))
            rs.setValue(field.column, memo->toPlainText().trimmed());
        else if (auto *check = qobject_cast<QCheckBox *>(field.widget))
            rs.setValue(field.column, check->isChecked());
    }
    // The creation date is written only for a new row, as today's date in Dates::kDisplayFormat,
    // before writeRecord adds its own columns.
    if (mode == SaveMode::New && !m_config.creationDateColumn.isEmpty())
        rs.setValue(m_config.creationDateColumn, today().toString(QLatin1String(Dates::kDisplayFormat)));
    writeRecord(rs, mode);
}

qint64 RecordScreen::currentIdNumber() const
{
    return SqlText::number(m_currentId);
}

QString RecordScreen::withId(const QString &pattern) const
{
    // Every %1 is replaced, so a pattern may use the id more than once.
    return QString(pattern).replace(QStringLiteral("%1"), idText());
}

// ---- field handling

// Locked fields stay readable and selectable, but neither take typing nor a place in
// the Tab order.
void RecordScreen::lockFields()
{
    for (const RecordField &field : std::as_const(m_config.fields))
        setFieldLocked(field.widget, true);
}

void RecordScreen::unlockFields()
{
    for (const RecordField &field : std::as_const(m_config.fields))
        setFieldLocked(field.widget, false);
}

void RecordScreen::setFieldLocked(QWidget *field, bool locked)
{
    // Enabled first so a field disabled elsewhere comes back readable; locking never disables.
    field->setEnabled(true);
    auto *line = qobject_cast<QLineEdit *>(field);
    auto *memo = qobject_cast<QPlainTextEdit *>(field);
    if (line)
        line->setReadOnly(locked);
    else if (memo)
        memo->setReadOnly(locked);
    else if (field->property(kLocked).toBool() != locked) {
        // A check box has no read-only mode: the screen swallows its clicks and keys.
        field->setProperty(kLocked, locked);
        // From here on this screen's eventFilter sees the check box's events and drops its input
        // while kLocked is set.
        field->installEventFilter(this);
    }
    if (line || memo) {
        // The window's own colour behind full-contrast text tells a locked box from one
        // that takes typing.
        QPalette palette = field->palette();
        // Base takes the application palette's Window colour while locked and its Base colour once
        // unlocked, bringing back the usual look.
        palette.setColor(QPalette::Base, QApplication::palette(field).color(
                                             locked ? QPalette::Window : QPalette::Base));
        field->setPalette(palette);
    }
    if (locked) {
        // The policy is saved only on the first lock, so locking an already locked field does not
        // store ClickFocus over it, and unlocking restores the original.
        if (!field->property(kTabFocusPolicy).isValid())
            field->setProperty(kTabFocusPolicy, static_cast<int>(field->focusPolicy()));
        // A check box has no text to select.
        field->setFocusPolicy(qobject_cast<QCheckBox *>(field) ? Qt::NoFocus : Qt::ClickFocus);
    } else if (const QVariant policy = field->property(kTabFocusPolicy); policy.isValid()) {
        field->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy.toInt()));
    }
}

bool RecordScreen::fieldLocked(const QWidget *field)
{
    // A disabled widget counts as locked.
    if (!field->isEnabled())
        return true;
    if (auto *line = qobject_cast<const QLineEdit *>(field))
        return line->isReadOnly();
    if (auto *memo = qobject_cast<const QPlainTextEdit *>(field))
        return memo->isReadOnly();
    return field->property(kLocked).toBool();
}

void RecordScreen::clearFields()
{
    for (const RecordField &field : std::as_const(m_config.fields)) {
        if (auto *line = qobject_cast<QLineEdit *>(field.widget))
            line->clear();
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(field.widget))
            memo->clear();
        else if (auto *check = qobject_cast<QCheckBox *>(field.widget))
            check->setChecked(false);
    }
    // With no row on display, Edit and Delete do nothing until a row is shown again.
    m_rowOnDisplay = false;
    fieldsCleared();
}

// ---- states

void RecordScreen::setState(State state)
{
    m_state = state;
    const bool browse = state == State::Browse;
    // Browse shows New, Edit and Exit; New shows Save, a greyed Edit and Back; Edit shows a greyed
    // New, Save and Back. Delete and the four moves work only in Browse, and Exit is never greyed.
    m_addButton->setText(state == State::New ? kSave : kNew);
    m_editButton->setText(state == State::Edit ? kSave : kEdit);
    m_exitButton->setText(browse ? kExit : kBack);
    m_addButton->setEnabled(state != State::Edit);
    m_editButton->setEnabled(state != State::New);
    for (QPushButton *button : {m_deleteButton, m_topButton, m_previousButton, m_nextButton,
                                m_bottomButton})
        button->setEnabled(browse);
    m_exitButton->setEnabled(true);
    // stateChanged is called after every button is set.
    stateChanged(state);
}

void RecordScreen::addClicked()
{
    // newPressed runs on every press of this button, both when starting a new row and when saving
    // it.
    newPressed();
    if (m_state == State::Browse) {
        setState(State::New);
        unlockFields();
        // Cleared after unlocking, so a new row starts with every field empty and no row counted
        // as on display.
        clearFields();
        if (m_config.focusKeyOnNew && m_config.keyField)
            m_config.keyField->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_state != State::New)
        return;
    trapErrors([&] {
        // A refused or failed save leaves the screen in New with the typing on screen, since
        // setState comes only after the commit.
        if (!cansave())
            return;
        // In a transaction, so that a save waiting for another desk's write lock keeps
        // the window alive and, when it gives up, the typing.
        DbConnection().beginTrans();
        // The id=-1 statement opens a writable set with no rows, to which the new row is added.
        Recordset rs = query(m_config.sql.emptyForAppend, false);
        rs.addNew();
        writeColumns(rs, SaveMode::New);
        rs.update();
        rs.close();
        DbConnection().commitTrans();
        // The engine gave the new row the highest id.
        navigate(Move::Last);
        // Browse and locking come last, once the saved row is on display.
        setState(State::Browse);
        lockFields();
    });
}

void RecordScreen::editClicked()
{
    if (m_state == State::Browse) {
        trapErrors([&] {
            // With no row on display a save would rewrite a row the user cannot see.
            if (!m_rowOnDisplay || refuseEdit())
                return;
            setState(State::Edit);
            unlockFields();
        });
        return;
    }
    if (m_state != State::Edit)
        return;
    trapErrors([&] {
        // refuseEdit is asked on both presses: before editing opens and again before the save.
        if (refuseEdit() || !cansave())
            return;
        beforeEditSave();
        DbConnection().beginTrans();
        // Read writable inside the transaction, so the comparison and the write see the same
        // stored row.
        Recordset rs = query(withId(m_config.sql.rowForEdit), false);
        // Another desk's save since this row was read would be overwritten unseen.
        if (changedElsewhere(rs)) {
            const bool deleted = rs.isEmpty();
            rs.close();
            // The screen stays in Edit with the typing kept; Back then reloads the stored row.
            DbConnection().rollbackTrans();
            showMessage(deleted ? kDeletedElsewhere : kChangedElsewhere, MsgIcon::Warning);
            return;
        }
        writeColumns(rs, SaveMode::Edit);
        rs.update();
        rs.close();
        // Read back after the update so the next save compares against what was just stored; when
        // it is not shown, only the snapshot is refreshed and the fields keep what was typed.
        Recordset stored = query(withId(m_config.sql.rowById));
        if (m_config.showStoredAfterEdit && !stored.isEmpty())
            display(stored);
        else
            m_loaded = storedValues(stored);
        stored.close();
        DbConnection().commitTrans();
        lockFields();
        setState(State::Browse);
    });
}

void RecordScreen::deleteClicked()
{
    if (m_state != State::Browse)
        return;
    trapErrors([&] {
        // A cleared screen still holds the last id; deleting then would remove a row
        // the user cannot see.
        if (!m_rowOnDisplay || m_currentId.trimmed().isEmpty())
            return;
        // The screen's own refusal, the key-text rule, the guards and the question run in that
        // order, and any of them stops the delete.
        if (refuseDelete())
            return;
        if (m_config.deleteNeedsKeyText &&
            (!m_config.keyField || m_config.keyField->text().trimmed().isEmpty()))
            return;
        if (!deleteGuardsAllow())
            return;
        // Enter alone must not delete.
        if (showMessage(deleteQuestion(), MsgIcon::Question, MsgButtons::YesNo, {}, MsgAnswer::No) !=
            MsgAnswer::Yes)
            return;
        removeRecord();
        // The removed id stays in m_currentId, but no row counts as on display, so a second Delete
        // does nothing.
        clearFields();
    });
}

QString RecordScreen::deleteQuestion()
{
    return kDeleteQuestion;
}

void RecordScreen::removeRecord()
{
    DbConnection().beginTrans();
    DbConnection().execute(withId(m_config.sql.remove));
    DbConnection().commitTrans();
}

void RecordScreen::exitClicked()
{
    // Exit closes the window only in Browse; in New or Edit the same button is Back.
    if (m_state == State::Browse)
        closeWindow();
    else
        back();
}

void RecordScreen::back()
{
    trapErrors([&] {
        // Re-reads the row by the id held since before New or Edit, so after New it is the row
        // shown before the press.
        Recordset rs = query(withId(m_config.sql.back));
        setState(State::Browse);
        // With no row to go back to, typed values left on screen would look saved.
        if (rs.isEmpty())
            clearFields();
        else
            display(rs);
        rs.close();
        // lockAfterBack decides whether the fields are locked again; otherwise they stay as New or
        // Edit left them.
        if (m_config.lockAfterBack)
            lockFields();
    });
}

// ---- navigation and look-up

// A move shows the row it found by its id; with no neighbour (or a failure) the row
// on display stays.
void RecordScreen::navigate(Move move)
{
    QString sql;
    switch (move) {
    case Move::First:
        // First needs no id; Last goes through withId, but the standard lastInOrder holds no %1
        // and reads the same.
        sql = m_config.sql.firstInOrder;
        break;
    case Move::Previous:
        sql = withId(m_config.sql.before);
        break;
    case Move::Next:
        sql = withId(m_config.sql.after);
        break;
    case Move::Last:
        sql = withId(m_config.sql.lastInOrder);
        break;
    }
    // found stays false both on an empty result and on a failure caught by trapErrors, and
    // atTableEnd is called in either case.
    bool found = false;
    trapErrors([&] {
        Recordset rs = query(sql);
        if (!rs.isEmpty()) {
            rs.moveFirst();
            display(rs);
            found = true;
        }
        rs.close();
    });
    if (!found)
        atTableEnd();
    // Fields are locked after every move, found or not.
    lockFields();
}

void RecordScreen::lookupByName()
{
    QLineEdit *key = m_config.keyField;
    // Runs only in Browse with a non-empty key and a rowByKey statement; it is called inside
    // eventFilter's trapErrors.
    if (!key || m_config.sql.rowByKey.isEmpty() || key->text().isEmpty() ||
        m_state != State::Browse)
        return;
    const QString keyText = SqlText::typed(key->text());
    // The typed key goes through SqlText::typed before it fills the quoted %1.
    Recordset rs = query(QString(m_config.sql.rowByKey).replace(QStringLiteral("%1"), keyText));
    if (rs.isEmpty()) {
        // No match clears the fields, leaving no row on display.
        clearFields();
    } else {
        display(rs);
        lockFields();
    }
    rs.close();
}

// ---- showing and activation

void RecordScreen::firstShowing()
{
    // An id kept by openOnRecord before the first showing picks that row; otherwise the lowest id
    // by firstRow.
    Recordset rs = query(m_currentId.isEmpty() ? m_config.sql.firstRow
                                               : withId(m_config.sql.rowById));
    if (!rs.isEmpty())
        display(rs);
    rs.close();
}

void RecordScreen::firstShown()
{
    trapErrors([this] { firstShowing(); });
}

bool RecordScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only the input events of a kLocked widget are swallowed, so a locked check box cannot toggle
    // but still paints.
    if (watched->property(kLocked).toBool() && changesAValue(event))
        return true;
    // Leaving the field for another control runs the look-up; the window losing its
    // activation, a pop-up, or leaving a locked field (whose text is the row on
    // display) does not.
    if (watched == m_config.keyField && event->type() == QEvent::FocusOut && isVisible() &&
        !fieldLocked(m_config.keyField)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The look-up runs only for a focus move inside the window; losing focus to another window
        // or a pop-up leaves the key text alone.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            trapErrors([this] { lookupByName(); });
    }
    return QWidget::eventFilter(watched, event);
}
