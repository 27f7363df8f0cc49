#pragma once

#include "childwindow.h"
#include "recordset.h"

#include <QList>
#include <QPlainTextEdit>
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
};

struct RecordScreenConfig {
    QString title;
    QLineEdit *keyField = nullptr;
    // The data fields in tab order (the key field among them).
    QList<QWidget *> fields;
    // Further controls that take the focus between the fields and the buttons.
    QList<QWidget *> otherTabStops;
    RecordScreenSql sql;
    // Most members are closed by "E&xit" alone.
    bool hasCloseControl = false;
    bool focusKeyOnNew = true;
    bool lockAfterBack = true;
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
    // the focus put on the field concerned.
    virtual bool cansave() = 0;

    // Opens the screen on a given row, as another screen hands it over: before the
    // window is shown it only sets the current id and key text; on a window already
    // open it shows that row at once. Refused (false) while a row is being added or
    // edited, so typed values are never written over another row.
    bool openOnRecord(const QString &id, const QString &keyText);
    // A RecordHandOver opens the screen on that row, as openOnRecord does.
    bool receive(const HandOver &value) override;

    QString currentId() const { return m_currentId; }
    State state() const { return m_state; }
    // A row being added or edited holds typing until it is saved or taken back.
    bool hasUnsavedChanges() const override { return m_state != State::Browse; }

protected:
    // The member's part of filling the fields from the current row of rs.
    virtual void showRecord(const Recordset &rs) = 0;
    // Sets the member's columns on the row being appended or rewritten.
    virtual void writeRecord(Recordset &rs, SaveMode mode) = 0;

    virtual void lockFields();
    virtual void unlockFields();
    // Empties the fields; the current id stays, but no row is on display any more.
    void clearFields();

    // Departures, each empty unless a member needs it.
    virtual bool refuseEdit() { return false; }
    virtual bool refuseDelete() { return false; }
    virtual bool dependenciesAllowDelete() { return true; }
    virtual void beforeEditSave() {}
    virtual void afterEditWrite() {}
    virtual void newPressed() {}
    virtual void firstShowing();
    virtual void windowActivated() {}
    // When a move finds no neighbour: by default the row that was shown is found
    // again by its key text.
    virtual void atTableEnd(const QString &rememberedKey);
    virtual void lookupByName();

    // Whether a new row's name is in use: countSql holds "%1" for the typed name,
    // which goes in trimmed and without apostrophes; letter case is ignored by the engine.
    bool nameInUse(const QString &countSql, const QString &typed) const;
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

    QPushButton *m_addButton;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
    QPushButton *m_topButton;
    QPushButton *m_previousButton;
    QPushButton *m_nextButton;
    QPushButton *m_bottomButton;
    QPushButton *m_exitButton;

private:
    enum class Move { First, Previous, Next, Last };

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
};
