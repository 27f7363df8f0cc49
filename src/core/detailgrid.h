#pragma once

#include "childwindow.h"
#include "grid.h"
#include "recordset.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QVariant>

class QBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

// ---- the grid helpers the detail screens call from their grid events

// True when the cell's text, trimmed, is not empty.
bool CellHasText(const Grid *grid, int column, int row);
// True when any required column of the row has no text (trimmed).
bool LineIsIncomplete(const Grid *grid, const QList<int> &requiredColumns, int row);
// Removes every data line that LineIsIncomplete finds, from the top.
void RemoveIncompleteLines(Grid *grid, const QList<int> &requiredColumns);
// Appends an empty line, makes it current and puts the cursor in the column.
void AppendGridLine(Grid *grid, int column);
// Moves the cursor to the column of the current line.
void MoveToGridColumn(Grid *grid, int column);

// ---- configuration

enum class DetailColumnKind { Line, Code, Amount, Date, Text, Count, HiddenId };

struct DetailColumn {
    QString heading{};
    int widthTwips = 1000;
    DetailColumnKind kind = DetailColumnKind::Text;
    // The column of a loaded row that fills the cell; empty leaves the cell empty.
    QString loadFrom{};
    // The detail table's column the cell is written to on save; empty: not saved.
    // The line-number column is always written from the save counter.
    QString saveTo{};
    // Text cells: the most characters typing may bring the cell to (0: no limit); a
    // longer stored text is kept as it is.
    int maxLength = 0;
};

// The statements of a detail screen. "%1" stands for the first hand-over value (the
// operation), "%2" for the second (the parent line of a child screen) and "%3" for a
// grid line's number, each written as a whole number.
struct DetailGridSql {
    QString codeList{};        // parent screens: rows with `Id` and `code`
    QString load{};            // stored lines, when the screen becomes active
    QString reload{};          // stored lines after a save
    QString parentCount{};     // "cnt": the parent exists
    QString deleteForSave{};   // every stored line of the parent, replaced by the grid's
    QString emptyForAppend{};  // updatable, returns no row
    QStringList deleteAll{};   // Delete button, run in order in one transaction
    QString deleteLine{};      // Delete key of a child screen: the stored line "%3"
    QString countLines{};      // Delete button's question: "cnt", the stored lines it deletes
    QString countChildren{};   // and "cnt", the rows hanging under them (parent screens)
};

// Rows of another table that hang under a line of this one by its number.
struct DetailChildRows {
    QString table{};
    QString lineColumn{};  // the column that holds the parent's line number
};

// What the Delete button's question calls the lines it deletes, whose they are and
// the rows hanging under them, each as one and as many: "Delete all 4 maintenance
// lines of this operation and their 7 spare parts?".
struct DetailDeleteWording {
    QString line{};
    QString lines{};
    QString owner{};
    QString child{};
    QString children{};
};

struct DetailGridConfig {
    QString title{};
    // The detail table; a child screen follows its parent line when a parent screen's
    // save moves the rows of this table. A save first checks that the table still holds
    // the rows of the parent that the window loaded.
    QString detailTable{};
    // Child screens: the table of the parent line (keyed by the operation and `Line`),
    // which must still hold the line the window was opened on when the rows are saved.
    QString parentTable{};
    // Hidden labels that hold the hand-over values, by objectName, in hand-over order
    // (operation first). Three make a parent screen, two a child screen.
    QStringList handOverLabels{};
    // The parent key columns written on save, from the first hand-over values.
    QStringList parentKeyColumns{};
    QList<DetailColumn> columns{};
    DetailGridSql sql{};
    // Parent screens: rows hanging under each line, moved with it when Save
    // renumbers the lines and deleted with it when it is gone.
    DetailChildRows children{};
    QString hint{};
    QString emptyGridMessage = QStringLiteral("No Data has been saved!!!");
    QString deleteLineQuestion = QStringLiteral("Are you sure you want to Delete this line?");
    // F3 on a line without a number is refused with this message when not empty.
    QString unsavedLineF3Message{};
    // Without it, the Delete button asks the plain question and names no count.
    DetailDeleteWording deleteWording{};
};

class DetailGridScreen;

// Tells the open child screens that a parent screen's save moved the rows of a child
// table: each stored line's old number maps to its new one; a line missing from the
// map is gone, with its rows.
class DetailLineMoves : public QObject {
    Q_OBJECT
public:
    static DetailLineMoves &instance();

Q_SIGNALS:
    void moved(const QString &childTable, qint64 irid, const QMap<int, int> &renumbered);
};

// One editor per column kind: a drop-down of the screen's code list, the amount and
// date masks, plain text; the line-number and count columns take none.
class DetailGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DetailGridDelegate(DetailGridScreen *screen);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

private:
    QWidget *makeEditor(QWidget *parent, DetailColumnKind kind) const;
    // Why a typed cell is not taken; empty when it is.
    static QString refusalOf(const DetailColumn &column, const QString &typed);

    DetailGridScreen *m_screen;
};

// The grid of a detail screen: tells the screen when an edited cell has been written
// back, so the after-edit steps run once the editor is gone.
//
// A click on the cell that is already current opens its editor once the time for a
// double click has passed (a double click adds a line instead). A key pressed while
// that click waits opens the editor at once and lands in it, as on any other cell.
class DetailGridView : public Grid {
    Q_OBJECT
public:
    explicit DetailGridView(QWidget *parent = nullptr);
    void markEdited(const QModelIndex &index) { m_edited = index; }
    // The open editor's text was refused: closing it leaves the cursor on its cell.
    void markRefused() { m_refused = true; }
    // Closes an open cell editor without taking what it holds.
    void dropOpenEditor();
    // True while an open cell editor holds typing not yet written to its cell.
    bool openEditorHoldsTyping() const;
    // Forgets a click on the current cell that waits to open its editor.
    void cancelPendingEdit();

Q_SIGNALS:
    void cellEdited(int row, int column);

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void openPendingEditor();

    QPersistentModelIndex m_edited;
    QTimer *m_pendingEdit;
    QPersistentModelIndex m_pendingCell;
    bool m_pressOnCurrent = false;
    bool m_refused = false;
};

// The lines of one parent record, edited in place and saved all at once. Members
// supply their configuration and the few steps that are their own.
class DetailGridScreen : public ChildWindow {
    Q_OBJECT
public:
    explicit DetailGridScreen(QWidget *parent = nullptr);
    ~DetailGridScreen() override;

    // ScheduleHandOver for a parent screen, ChildLineHandOver for a child screen.
    bool receive(const HandOver &value) override;
    // A cell edited, a line added or removed since the lines were last loaded or
    // saved, or typing in an open cell editor.
    bool hasUnsavedChanges() const override;

    bool isParentScreen() const { return m_config.handOverLabels.size() > 2; }
    DetailGridView *grid() const { return m_grid; }
    const DetailGridConfig &config() const { return m_config; }
    // The hand-over value in the label at that position, as the labels hold it.
    QString handOver(int position) const;
    // Read as a whole number (empty text gives 0).
    qint64 handOverNumber(int position) const;
    // The code list `ListType`: texts with their ids, in list order.
    QStringList codeTexts() const;
    QVariantList codeIds() const;
    QVariant codeId(const QString &text) const;
    // The code id a code cell stands for: the entry the user picked, else the id its
    // stored line holds while the cell shows what it was loaded with, else the first
    // entry of its text.
    QVariant codeIdShown(int row, int column) const;

    // Cell conversions on save and on load. An amount cell that Money::parse does not
    // read throws DbError.
    static QString amountForSave(const QString &cell);
    static QVariant dateForSave(const QString &cell);
    static QString textForSave(const QString &cell, int maxLength);
    static QString amountForDisplay(const QVariant &stored);
    // What the code cell of a stored line shows when its code id is unset or not in
    // the code table: "(none)" or "(#<id>)".
    static QString codePlaceholder(const QVariant &id);

    // The before-edit steps: false refuses the edit. Members add their own after the
    // common ones (calling this first).
    virtual bool beforeEdit(int row, int column);
    // The after-edit steps; members run theirs and then the common cursor move unless
    // a check failed.
    virtual void afterEdit(int row, int column);

    // What the buttons and the grid's keys do.
    void save();
    void deleteAll();
    void deleteCurrentLine();
    void handleF3();
    void addLineByDoubleClick();

protected:
    void configure(const DetailGridConfig &config);
    // Where members put their header fields, above the grid.
    QBoxLayout *headerArea() const { return m_header; }

    // Member steps.
    virtual void showHeader() {}
    // F3 on a line (after a parent screen's refusal of a line without a number).
    virtual void f3Pressed(int) {}
    virtual void print() {}
    // Part of a line's save that the pattern does not cover: false leaves the line
    // unwritten while still counting its number.
    virtual bool lineIsWritten(int) const { return true; }
    // True when the line was loaded from a stored row and the cell still shows what
    // it was loaded with: the save writes that row's value back unchanged.
    bool cellAsLoaded(int row, int column) const;
    // What F3 on a stored line hands to its child screen.
    ChildLineHandOver childLine(int row) const;
    // Called after a save has stored its lines, inside its transaction, with the
    // map from each stored line's old number to its new one.
    virtual void linesRenumbered(const QMap<int, int> &) {}

    // The common step after an edit: the cursor moves right when the key cell has text.
    void moveRightAfterEdit(int row, int column);
    // What the cell held before its edit began (before the member's own before-edit
    // steps); empty for a cell not being edited.
    QString cellBeforeEdit(int row, int column) const;
    // Statement text with %1, %2 (hand-over values) and %3 (a line number) filled in.
    QString withValues(const QString &pattern, qint64 line = 0) const;
    Recordset query(const QString &sql, bool readOnly = true) const;

    // Loads the stored lines with the statement run on activation or after a save.
    void loadLines(bool afterSave);
    void readCodeList();

    void firstShown() override;
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct LoadedLines {
        QList<QStringList> rows;
        QList<QVariant> amounts;
        // Per row: its stored values, in the order of m_storedColumns.
        QList<QVariantList> stored;
        bool any = false;
    };
    LoadedLines readLines(const QString &sql) const;
    void fillGrid(const LoadedLines &lines);
    // The stored values the line was loaded with (empty for a new line).
    QVariantList storedRow(int row) const;
    // A line is saved when its key cell has text or still shows its stored value.
    bool lineCounts(int row) const;
    // What an edited cell writes.
    QVariant typedValue(int row, int column) const;
    // The entry picked from a code cell's drop-down for the text it shows: its text
    // and id, or nothing.
    QVariantList pickedCode(int row, int column) const;
    void showLines(const LoadedLines &lines);
    // The grid's lines no longer stand for stored rows, and none are loaded.
    void forgetStoredLines();
    // Inside a transaction: the stored rows are still those the window loaded, and a
    // child screen's parent line is still the one it was opened on.
    bool storedAsLoaded() const;
    QStringList storedKeys(const QString &sql, const QStringList &columns) const;
    // The Delete key on a child screen's stored line; false when refused.
    bool deleteStoredLine(qint64 line);
    void runActivationSteps();
    bool handOverComplete(bool allLabels) const;
    void moveChildRows(const QMap<int, int> &renumbered);
    void followParentLine(const QString &table, qint64 irid, const QMap<int, int> &renumbered);
    int keyColumn() const { return 1; }
    int amountColumn() const;
    // The Delete button's question, with the counts it names read from the database.
    QString deleteAllQuestion() const;
    int countOf(const QString &sql) const;

    DetailGridConfig m_config;
    QBoxLayout *m_header;
    DetailGridView *m_grid;
    DetailGridDelegate *m_delegate;
    QLabel *m_hint;
    QLabel *m_total;
    QListWidget *m_codeList;
    QList<QLabel *> m_handOver;
    QPushButton *m_printButton;
    QPushButton *m_deleteButton;
    QPushButton *m_saveButton;
    QPushButton *m_exitButton;
    // The detail table's columns but the parent keys, as loaded and compared.
    QStringList m_storedColumns;
    QString m_storedRowsSql;
    // Child screens: the parent line's columns but its keys, and its statement.
    QStringList m_parentColumns;
    QString m_parentLineSql;
    // The stored rows as this window loaded them, for the check before a save.
    QList<QVariantList> m_loadedRows;
    // Child screens: the parent line as it was when the window was opened on it.
    QStringList m_parentLine;
    // Handed over or followed: not read again when the window becomes active.
    bool m_parentLineKnown = false;
    bool m_firstDisplay = true;
    bool m_justLoaded = false;
    // Set by every change of the grid's cells or lines; cleared when the grid shows
    // what is stored again.
    bool m_unsaved = false;
    struct CellBeforeEdit {
        int row = -1;
        int column = -1;
        QString text;
    } m_beforeEdit;
};
