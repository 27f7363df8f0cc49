#pragma once

#include "core/childwindow.h"
#include "core/readonlyrowstream.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <optional>

class Grid;
class GridFeed;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The database side of the global search, apart from the window so that the
// benchmark runs exactly what the screen runs.
namespace GlobalSearch {

// In the order the combo box lists them.
enum class Kind { ItemCategories, Clients, Operations, SparePartCategories };

// The kinds' captions in the order the combo box lists them.
const QStringList &kindCaptions();
QString caption(Kind kind);
// Only the four captions select a kind.
std::optional<Kind> kindOf(const QString &caption);
QString hint(Kind kind);

// A statement with the values bound to its "?" in order.
struct Query {
    QString sql;
    QVariantList values;
};

// The statement that finds the rows of a kind; keywords as typed by the user, found
// anywhere in the searched columns, each character as itself.
Query statement(Kind kind, const QString &keywords);
// The grid's cells of a kind, made from a row of the kind's statement.
RowCells rowCells(Kind kind, const ReadOnlyRowStream &rows);
// The grid's cells of every row the statement returns, in its order.
QList<QStringList> gridRows(Kind kind, const Query &query);
// Runs the statement again and writes its rows as the kind's list; false, with no
// page written, when it returns nothing.
bool print(Kind kind, const Query &query);

} // namespace GlobalSearch

// "Global Search": finds item or spare-part categories, clients or operations by
// keywords, opens a row on its own screen and prints the result.
class FrmGlobalSearch : public ChildWindow {
    Q_OBJECT
public:
    explicit FrmGlobalSearch(QWidget *parent = nullptr);

    // Wide enough for the operations' columns without scrolling.
    QSize sizeHint() const override;
    // Rows of the last search are still arriving.
    bool isFilling() const;

protected:
    // Coming back from a screen opened on a row shows the rows as they now are.
    void activated() override;

private:
    void chooseKind();
    void search();
    void printResult();
    void openRow(int row);

    QComboBox *m_kind;
    QLabel *m_hint;
    QLineEdit *m_keywords;
    QPushButton *m_print;
    Grid *m_grid;
    GridFeed *m_feed;
    QLineEdit *m_sql;
    QVariantList m_values;  // bound to m_sql's statement
};
