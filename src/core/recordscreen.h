#pragma once

#include "childwindow.h"
#include "recordset.h"

#include <QList>
#include <QPlainTextEdit>
#include <QHash>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QFrame;
class QLineEdit;
class QPushButton;

// A multi-line box that, unlike QPlainTextEdit, keeps to a longest input.
class RecordMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit RecordMemo(int maxLength, QWidget *parent = nullptr);
    int maxLength() const { return m_maxLength; }
    // Fixes the height to show that many lines of text.
    void setVisibleLines(int lines);

private:
    void enforceMaxLength();
    int m_maxLength;
};

// The statements a record screen runs. "%1" stands for the current id written as a
// whole number, or, in rowByKey, for the key text as the member prepares it.
struct RecordScreenSql {
    QString firstRow;        // first showing without a current id
    QString rowById;         // first showing with a current id (and the hand-over)
    QString firstInOrder;    // "<<"
    QString before;          // "<"
    QString after;           // ">"
    QString lastInOrder;     // ">>"
    QString rowByKey;        // look-up by key text; empty when the member has none
    QString back;            // "&Back"
    QString emptyForAppend;  // updatable, returns no row
    QString rowForEdit;      // updatable, the current row
    QString remove;

    // The block every member runs unless it says otherwise, over table and key column.
    static RecordScreenSql standard(const QString &table, const QString &keyColumn);
    // This block with every statement left empty taken from defaults.
    RecordScreenSql over(const RecordScreenSql &defaults) const;
};

// A data field. With a column it is shown from and written to that column by the
// pattern: text trimmed (null gives the empty text), a check box as yes or no. Without
// one the member shows and writes it.
struct RecordField {
    // Not explicit: a field the member handles is named by its widget alone.
    RecordField(QWidget *field, const QString &columnName = {}, bool withoutApostrophes = false)
        : widget(field), column(columnName), dropApostrophes(withoutApostrophes) {}

    QWidget *widget;
    QString column;
    // Written with every apostrophe removed, as the log-in compares what it is given.
    bool dropApostrophes;
};

// Rows of another table that forbid a delete: countSql gives "cnt" with "%1" for the
// current id; above 0, message is shown (critical) and nothing is deleted.
struct DeleteGuard {
    QString countSql;
    QString message;
};

struct RecordScreenConfig {
    QString title;
    // The screen's table and the column its key field shows; together they give the
    // standard statements, the look-up by key text and the duplicate-name count.
    QString table;
    QString keyColumn;
    // Statements that differ from the standard block; the empty ones are taken from it.
    RecordScreenSql sql;
    QLineEdit *keyField = nullptr;
    // The data fields in tab order (the key field among them).
    QList<RecordField> fields;
    // Further controls that take the focus between the fields and the buttons.
    QList<QWidget *> otherTabStops;
    // New rows get today's date ("dd-MM-yyyy") in this column when it is named.
    QString creationDateColumn;
    // Every guard is tried, so each one that fails shows its message.
    QList<DeleteGuard> deleteGuards;
    // When not empty, a key field left empty or blank is refused with this message,
    // before the member's own checks.
    QString emptyKeyMessage;
    // When not empty, a new row whose key text (trimmed, apostrophes removed, letter case
    // ignored) is in use is refused with this message.
    QString duplicateNameMessage;
    // Most members are closed by "E&xit" alone.
    bool hasCloseControl = false;
    bool focusKeyOnNew = true;
    bool lockAfterBack = true;
    // The edit save shows the row again as stored (inside its transaction), where what
    // was typed may differ: trimmed text, a value the member keeps, an empty amount as 0.
    bool showStoredAfterEdit = false;
    // Members that test the key text before a delete; the others go by the current id.
    bool deleteNeedsKeyText = true;
};

// One row of one table at a time, browsed in id order with eight buttons; rows are
// added and edited in place. Members supply their fields, statements and the few
// steps that are their own.
class RecordScreen : public ChildWindow {
    Q_OBJECT
public:
    enum class State { Browse, New, Edit };
    enum class SaveMode { New, Edit };

    explicit RecordScreen(QWidget *parent = nullptr);

    // True when the fields may be saved; otherwise the message has been shown and
    // the focus put on the field concerned. The member's own checks come first, then
    // the duplicate name of a new row.
    bool cansave();

    // Opens the screen on a given row, as another screen hands it over: before the
    // window is shown it only sets the current id and key text; on a window already
    // open it shows that row at once. Refused (false) while a row is being added or
    // edited, so typed values are never written over another row.
    bool openOnRecord(const QString &id, const QString &keyText);
    // A RecordHandOver opens the screen on that row, as openOnRecord does.
    bool receive(const HandOver &value) override;

    QString currentId() const { return m_currentId; }
    // Whether a data field is locked, as it is while browsing: disabled, read-only, or
    // a check box that takes no clicks.
    static bool fieldLocked(const QWidget *field);
    State state() const { return m_state; }
    // A row being added or edited holds typing until it is saved or taken back.
    bool hasUnsavedChanges() const override { return m_state != State::Browse; }

protected:
    // The member's checks before a save, as cansave describes.
    virtual bool validate() { return true; }
    // The member's part of filling the fields from the current row of rs, after the
    // fields with a column have been filled.
    virtual void showRecord(const Recordset &) {}
    // Sets the member's own columns on the row being appended or rewritten.
    virtual void writeRecord(Recordset &, SaveMode) {}

    virtual void lockFields();
    virtual void unlockFields();
    // Empties the fields; the current id stays, but no row is on display any more.
    void clearFields();
    // Locked: readable and selectable, not editable, out of the Tab order.
    void setFieldLocked(QWidget *field, bool locked);
    // The member's part of clearing, after the fields have been emptied.
    virtual void fieldsCleared() {}

    // Departures, each empty unless a member needs it.
    virtual bool refuseEdit() { return false; }
    virtual bool refuseDelete() { return false; }
    virtual void beforeEditSave() {}
    virtual void newPressed() {}
    // After every change of state, so that the member's own controls can follow it.
    virtual void stateChanged(State) {}
    // The question asked before a delete, and the delete once it is answered Yes.
    virtual QString deleteQuestion();
    virtual void removeRecord();
    virtual void firstShowing();
    virtual void windowActivated() {}
    // A move found no neighbour, or failed; the row on display stays unless the
    // member clears it.
    virtual void atTableEnd() {}
    // Leaving the key field while it takes typing in the browse state.
    virtual void lookupByName();

    // Runs the delete guards, each failing one with its message; true when none failed.
    bool deleteGuardsAllow();
    // Whether any delete guard counts rows, asking quietly.
    bool referencedElsewhere() const;
    // A save refused: the critical message, the focus on the field concerned; false.
    bool refuseSave(const QString &message, QWidget *field);

    // Set by the member's constructor once its widgets exist.
    void configure(const RecordScreenConfig &config);
    QBoxLayout *body() const { return m_body; }

    // Runs sql on the shared connection; a set that could not be opened fails here,
    // as its first use would.
    Recordset query(const QString &sql, bool readOnly = true) const;
    int count(const QString &sql) const;
    // Puts the current row on screen and makes its id the current id.
    void display(const Recordset &rs);
    void setCurrentId(const QString &id) { m_currentId = id; }
    qint64 currentIdNumber() const;
    QString idText() const { return QString::number(currentIdNumber()); }
    QString withId(const QString &pattern) const;
    QLineEdit *keyField() const { return m_config.keyField; }
    const RecordScreenConfig &config() const { return m_config; }
    bool rowOnDisplay() const { return m_rowOnDisplay; }

    void firstShown() override;
    void activated() override { windowActivated(); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPushButton *m_addButton;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
    QPushButton *m_topButton;
    QPushButton *m_previousButton;
    QPushButton *m_nextButton;
    QPushButton *m_bottomButton;
    QPushButton *m_exitButton;

    enum class Move { First, Previous, Next, Last };

    bool nameInUse() const;
    void showColumns(const Recordset &rs);
    // The stored values of the row on display, by lower-case column name: a save
    // first checks that they are still what is stored.
    static QHash<QString, QVariant> storedValues(const Recordset &rs);
    bool changedElsewhere(const Recordset &stored) const;
    void writeColumns(Recordset &rs, SaveMode mode);

    void setState(State state);
    void navigate(Move move);
    void addClicked();
    void editClicked();
    void deleteClicked();
    void exitClicked();
    void back();

    RecordScreenConfig m_config;
    QBoxLayout *m_body;
    QFrame *m_buttonFrame;
    State m_state = State::Browse;
    QString m_currentId;
    bool m_rowOnDisplay = false;
    QHash<QString, QVariant> m_loaded;
};
