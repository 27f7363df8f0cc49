/*
 * Searches one of four kinds of record for typed words: item categories, spare-part categories,
 * clients or operations. It lists the hits in a grid, prints them as a page, and opens the record
 * behind a double-clicked line. statement turns the kind and the words into SQL with bound
 * patterns. The window runs that SQL through a GridFeed that fills rows gradually, keeps the
 * statement text in a hidden line edit and its values in m_values, and hands that same pair to
 * print, which reruns it through a Recordset. A kind is known by its caption in the combo box,
 * whose order must match the Kind values because kindOf and caption convert by index.
 */
#include "search/frmglobalsearch.h"

#include "core/dates.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/grid.h"
#include "core/gridfeed.h"
#include "core/money.h"
#include "core/recordset.h"
#include "core/report.h"
#include "core/services.h"
#include "core/shell.h"
#include "core/sqltext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace GlobalSearch {

namespace {

namespace Sql {
// Typed words reach the statement as a bound pattern, in which a backslash makes
// the wildcard after it stand for itself.
const QString kContains = QStringLiteral("like ? escape '\\'");

// Both category kinds read the item table and differ only in the SpareParts flag. A filtered
// statement has one placeholder, on itemname.
QString categories(bool spareParts, bool filtered)
{
    const QString flag = spareParts ? QStringLiteral("SpareParts=true") : QStringLiteral("SpareParts=false");
    if (!filtered)
        return QStringLiteral(" select * from item where ") + flag + QStringLiteral(" order by itemname ");
    return QStringLiteral(" select * from item where ") + flag + QStringLiteral(" and ") +
           QStringLiteral("  itemname ") + kContains + QStringLiteral(" order by itemname ");
}
QString clients(bool filtered)
{
    if (!filtered)
        return QStringLiteral(" select * from Clients order by CompanyName ");
    // Three placeholders, so statement binds the same pattern three times.
    return QStringLiteral(" select * from Clients where ") + QStringLiteral("  CompanyName ") + kContains +
           QStringLiteral(" or ContactName ") + kContains + QStringLiteral(" or Reference ") + kContains +
           QStringLiteral("  order by CompanyName, ContactName");
}
// Operations are listed in the order they were recorded, so a list and its print
// always agree whatever plan the engine picks.
QString operations(bool filtered)
{
    // Client and item names come from subqueries. The company name carries the alias companyaname,
    // and fieldsOf and writeOperations read it under that spelling.
    QString sql = QStringLiteral(" select ") +
                  QStringLiteral(" (select itemname from item where item.id=InvoiceReceipt.itemid) as ItemName,") +
                  QStringLiteral(" (select companyname from Clients where clients.id=InvoiceReceipt.clientid) as companyaname, ") +
                  QStringLiteral(" * from  InvoiceReceipt ");
    if (filtered)
        sql += QStringLiteral("  where ") + QStringLiteral("  ReceiptRef ") + kContains + QStringLiteral("  ") +
               QStringLiteral("  or InvoiveRef ") + kContains + u' ';
    return sql + QStringLiteral(" order by InvoiceReceipt.id ");
}

// The words anywhere in a text, every character of them standing for itself.
QString containing(const QString &words)
{
    // Each backslash, percent sign or underscore gets a backslash before it, then the whole text
    // is wrapped in percent signs. For example, "50%_off" becomes "%50\%\_off%".
    QString pattern = QStringLiteral("%");
    for (const QChar c : words) {
        if (c == u'\\' || c == u'%' || c == u'_')
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'%';
}
} // namespace Sql

struct Column {
    const char *heading;
    int widthTwips;  // 0 keeps the grid's default width
};

// The headings must pair entry by entry with fieldsOf for the same kind: four for categories, five
// for clients, eight for operations.
QList<Column> columnsOf(Kind kind)
{
    switch (kind) {
    case Kind::ItemCategories:
        return {{"ID", 500}, {"Item Category", 2000}, {"Description", 2000}, {"Created On", 0}};
    case Kind::SparePartCategories:
        return {{"ID", 500}, {"Spare Part Category", 2000}, {"Description", 2000}, {"Created On", 0}};
    case Kind::Clients:
        return {{"ID", 500}, {"Client Name", 2000}, {"Contact Name", 2000}, {"Reference", 2000}, {"Created On", 0}};
    case Kind::Operations:
        return {{"ID", 500},           {"Client Name", 2000},  {"Item Category", 1500}, {"Item Reference", 1000},
                {"Invoice Ref.", 1000}, {"Receipt Ref.", 1000}, {"Creation Date", 1000}, {"Amount", 1000}};
    }
    // Reached only for a value outside the enum; it gives no columns.
    return {};
}

// The result columns each grid column shows, by kind.
QStringList fieldsOf(Kind kind)
{
    switch (kind) {
    case Kind::ItemCategories:
    case Kind::SparePartCategories:
        return {QStringLiteral("id"), QStringLiteral("ItemName"), QStringLiteral("Description"),
                QStringLiteral("CreationDate")};
    case Kind::Clients:
        return {QStringLiteral("id"), QStringLiteral("CompanyName"), QStringLiteral("ContactName"),
                QStringLiteral("Reference"), QStringLiteral("CreationDate")};
    case Kind::Operations:
        return {QStringLiteral("id"),         QStringLiteral("companyaname"), QStringLiteral("ItemName"),
                QStringLiteral("OriginalItemNameRef"), QStringLiteral("InvoiveRef"), QStringLiteral("ReceiptRef"),
                QStringLiteral("CreationDate"), QStringLiteral("Amount")};
    }
    return {};
}

enum class CellKind { Text, Number, Amount, Date };

// Matches ignore case, so "ID" and "id" both give Number. Any field not listed is Text.
CellKind cellKindOf(const QString &field)
{
    if (field.compare(QLatin1String("CreationDate"), Qt::CaseInsensitive) == 0)
        return CellKind::Date;
    if (field.compare(QLatin1String("Amount"), Qt::CaseInsensitive) == 0)
        return CellKind::Amount;
    if (field.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
        return CellKind::Number;
    return CellKind::Text;
}

// A grid cell: dates and amounts as everywhere else, numbers plain, texts trimmed.
QString cellText(CellKind kind, const QVariant &value)
{
    // A null value gives an empty cell, whatever the kind.
    if (value.isNull())
        return {};
    switch (kind) {
    case CellKind::Date:
        return Dates::toDisplay(value);
    case CellKind::Number:
        return plainNumber(value);
    case CellKind::Amount:
        return fixedAmount(value);
    case CellKind::Text:
        break;
    }
    return value.toString().trimmed();
}

// The rows of a statement, or nothing when it returns none. A failure goes to the
// caller's error trap, whose box alone tells what went wrong.
bool openResult(Recordset &rows, const Query &query)
{
    // Empty SQL returns false without touching the database.
    if (query.sql.trimmed().isEmpty())
        return false;
    openRecordset(rows, DbConnection(), query.sql, true, query.values);
    // With no rows the recordset is closed before returning false. Only a true result leaves the
    // recordset open, positioned on its first row, for the caller to close.
    if (rows.atEof()) {
        rows.close();
        return false;
    }
    return true;
}

// A list cell that would otherwise collapse in the browser.
QString filledCell(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Blank text becomes a non-breaking space; any other text is trimmed and escaped.
    return trimmed.isEmpty() ? QStringLiteral("&nbsp;") : htmlEscape(trimmed);
}

// Both category kinds share this page, and only its title follows the kind. The price column reads
// the price field, which the grid does not show, under a heading that names the application
// currency.
void writeCategories(Kind kind, Recordset &rows)
{
    BeginReport(kind == Kind::SparePartCategories ? QStringLiteral("List of Spare Parts Categories")
                                                  : QStringLiteral("List of Item Categories"),
                ReportFrame{.quotedHeaderWidth = false, .listLayout = true});
    WriteReportLine(QStringLiteral("<Tr bgcolor='#d9d9d9'><Td valign=top width='200'><b>Category Name</b></td>"
                                   "<Td valign=top><b>Description</b></td><Td valign=top width='150'><b>Price (") +
                    htmlEscape(Globals().AppCurrency) +
                    QStringLiteral(")</b></td><Td valign=top width='150'><b>Creation Date</b></td></Tr>"));
    for (; !rows.atEof(); rows.moveNext())
        WriteReportLine(QStringLiteral("<Tr bgcolor=ffffff><Td valign=top><b>") +
                        filledCell(rows.text(QStringLiteral("ItemName"))) + QStringLiteral("</b></td><Td valign=top>") +
                        filledCell(rows.text(QStringLiteral("description"))) + QStringLiteral("</td><td>") +
                        htmlEscape(fixedAmount(rows.value(QStringLiteral("price")))) + QStringLiteral("</tD><td>") +
                        Dates::toDisplay(rows.value(QStringLiteral("CreationDate"))) + QStringLiteral("</tD></Tr>"));
}

void writeClients(Recordset &rows)
{
    // The page orders client columns as name, reference, contact, whereas the grid shows contact
    // before reference.
    BeginReport(QStringLiteral("List of Clients"), ReportFrame{.quotedHeaderWidth = true, .listLayout = true});
    WriteReportLine(QStringLiteral("<Tr bgcolor='#d9d9d9'><Td valign=top><b>Client Name</b></td>"
                                   "<Td valign=top><b>Reference</b></td><Td valign=top><b>Contact Name</b></td>"
                                   "<Td valign=top width='150'><b>Creation Date</b></td></Tr>"));
    for (; !rows.atEof(); rows.moveNext())
        WriteReportLine(QStringLiteral("<Tr bgcolor=ffffff><Td valign=top><b>") +
                        filledCell(rows.text(QStringLiteral("CompanyName"))) +
                        QStringLiteral("</b></td><Td valign=top>") + filledCell(rows.text(QStringLiteral("Reference"))) +
                        QStringLiteral("</td><td>") + filledCell(rows.text(QStringLiteral("ContactName"))) +
                        QStringLiteral("</tD><td>") + Dates::toDisplay(rows.value(QStringLiteral("CreationDate"))) +
                        QStringLiteral("</tD></Tr>"));
}

void writeOperations(Recordset &rows)
{
    BeginReport(QStringLiteral("Operation Information"));
    WriteReportLine(reportHeaderRow({QStringLiteral("ID"), QStringLiteral("Client Name"),
                                     QStringLiteral("Item Category"), QStringLiteral("Item Reference"),
                                     QStringLiteral("Invoice Ref."), QStringLiteral("Receipt Ref."),
                                     QStringLiteral("Creation Date"), QStringLiteral("Amount")}));
    // Rows are written with the same header and data-row helpers the other reports use, each text
    // trimmed first.
    for (; !rows.atEof(); rows.moveNext())
        WriteReportLine(reportDataRow({plainId(rows.value(QStringLiteral("id"))),
                                       rows.text(QStringLiteral("companyaname")).trimmed(),
                                       rows.text(QStringLiteral("ItemName")).trimmed(),
                                       rows.text(QStringLiteral("OriginalItemNameRef")).trimmed(),
                                       rows.text(QStringLiteral("InvoiveRef")).trimmed(),
                                       rows.text(QStringLiteral("ReceiptRef")).trimmed(),
                                       Dates::toDisplay(rows.value(QStringLiteral("CreationDate"))),
                                       fixedAmount(rows.value(QStringLiteral("Amount")))}));
}

} // namespace

const QStringList &kindCaptions()
{
    // Captions are listed in Kind index order, so the caption at index 3 stands for the Kind whose
    // value is 3.
    static const QStringList captions{QStringLiteral("Item Category"), QStringLiteral("Clients"),
                                      QStringLiteral("Operations Records"), QStringLiteral("Spare Part Category")};
    return captions;
}

QString caption(Kind kind)
{
    return kindCaptions().at(static_cast<int>(kind));
}

// Text that matches no caption gives none; this includes the empty text shown before any kind is
// chosen.
std::optional<Kind> kindOf(const QString &text)
{
    const qsizetype index = kindCaptions().indexOf(text);
    if (index < 0)
        return std::nullopt;
    return static_cast<Kind>(index);
}

QString hint(Kind kind)
{
    switch (kind) {
    case Kind::ItemCategories:
    case Kind::SparePartCategories:
        return QStringLiteral("Filter By Name");
    case Kind::Clients:
        return QStringLiteral("Filter By: Client Name, Contact Name, or Reference");
    case Kind::Operations:
        return QStringLiteral("Filter By: Invoice Reference, or Receipt Reference");
    }
    return {};
}

Query statement(Kind kind, const QString &keywords)
{
    // Words made only of blanks count as no words, so the statement lists everything and binds
    // nothing.
    const bool filtered = !keywords.trimmed().isEmpty();
    // The pattern is built from the words after SqlText::typed and is bound only when filtered is
    // true.
    const QVariant pattern = Sql::containing(SqlText::typed(keywords));
    switch (kind) {
    case Kind::ItemCategories:
        return {Sql::categories(false, filtered), filtered ? QVariantList{pattern} : QVariantList()};
    case Kind::SparePartCategories:
        return {Sql::categories(true, filtered), filtered ? QVariantList{pattern} : QVariantList()};
    case Kind::Clients:
        // One value per placeholder; the counts must match the statements built above.
        return {Sql::clients(filtered), filtered ? QVariantList{pattern, pattern, pattern} : QVariantList()};
    case Kind::Operations:
        return {Sql::operations(filtered), filtered ? QVariantList{pattern, pattern} : QVariantList()};
    }
    return {};
}

RowCells rowCells(Kind kind, const ReadOnlyRowStream &rows)
{
    struct Column {
        int index;
        CellKind kind;
    };
    QList<Column> columns;
    // Column positions are resolved once against the stream. The returned function then reads each
    // row by position, with each field's cell kind already fixed.
    for (const QString &field : fieldsOf(kind))
        columns << Column{rows.column(field), cellKindOf(field)};
    return [columns](const ReadOnlyRowStream &row) {
        QStringList cells;
        cells.reserve(columns.size());
        for (const Column &column : columns)
            cells << cellText(column.kind, row.value(column.index));
        return cells;
    };
}

QList<QStringList> gridRows(Kind kind, const Query &query)
{
    QList<QStringList> cells;
    // Empty SQL gives no rows and opens no stream. Unlike the window's feed, this reads every row
    // before returning.
    if (query.sql.trimmed().isEmpty())
        return cells;
    ReadOnlyRowStream rows(DbConnection().path(), query.sql, query.values);
    const RowCells cellsOf = rowCells(kind, rows);
    while (rows.next())
        cells << cellsOf(rows);
    return cells;
}

bool print(Kind kind, const Query &query)
{
    Recordset rows;
    // When nothing is found it returns before any writer calls BeginReport, so no page is written.
    if (!openResult(rows, query))
        return false;
    switch (kind) {
    case Kind::ItemCategories:
    case Kind::SparePartCategories:
        writeCategories(kind, rows);
        break;
    case Kind::Clients:
        writeClients(rows);
        break;
    case Kind::Operations:
        writeOperations(rows);
        break;
    }
    // The recordset is closed before the page is finished.
    rows.close();
    EndReport();
    return true;
}

} // namespace GlobalSearch

FrmGlobalSearch::FrmGlobalSearch(QWidget *parent)
    : ChildWindow(parent), m_kind(new QComboBox(this)), m_hint(new QLabel(this)),
      m_keywords(new QLineEdit(this)), m_print(new QPushButton(QStringLiteral("&Print"), this)),
      m_grid(new Grid(this)), m_feed(new GridFeed(m_grid)), m_sql(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FrmGlobalSearch"));
    setWindowTitle(QStringLiteral("Global Search"));
    m_kind->setObjectName(QStringLiteral("CmbType"));
    m_hint->setObjectName(QStringLiteral("LBLhint"));
    m_keywords->setObjectName(QStringLiteral("TxtToSearch"));
    m_print->setObjectName(QStringLiteral("Command2"));
    m_grid->setObjectName(QStringLiteral("MyGrid"));
    m_sql->setObjectName(QStringLiteral("txtSql"));
    auto *searchButton = new QPushButton(QStringLiteral("S&earch"), this);
    searchButton->setObjectName(QStringLiteral("Search"));
    auto *exitButton = new QPushButton(QStringLiteral("E&xit"), this);
    exitButton->setObjectName(QStringLiteral("Command1"));

    auto *kindLabel = new QLabel(QStringLiteral("Select Type"), this);
    kindLabel->setBuddy(m_kind);
    auto *keywordsLabel = new QLabel(QStringLiteral("Enter Keywords "), this);
    keywordsLabel->setBuddy(m_keywords);
    m_kind->addItems(GlobalSearch::kindCaptions());
    // No kind is selected at first, so search does nothing until the user picks one.
    m_kind->setCurrentIndex(-1);
    m_kind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_hint->setAccessibleName(QStringLiteral("Filter hint"));
    m_grid->setAccessibleName(QStringLiteral("Results"));
    m_grid->setToolTip(QStringLiteral("* Double click line to view related record"));
    m_grid->setReadOnly(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setColumnCount(0);
    // Holds the statement of the last search, read back by printResult.
    m_sql->hide();
    // The print button appears only once a search has started.
    m_print->hide();

    auto *layout = new QGridLayout(this);
    layout->addWidget(kindLabel, 0, 0);
    layout->addWidget(m_kind, 0, 1);
    layout->addWidget(m_hint, 0, 2, 1, 2);
    layout->addWidget(keywordsLabel, 1, 0);
    layout->addWidget(m_keywords, 1, 1, 1, 2);
    layout->addWidget(searchButton, 1, 3);
    layout->addWidget(m_grid, 2, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(exitButton);
    layout->addLayout(buttons, 3, 0, 1, 4);
    layout->setColumnStretch(2, 1);

    // Both buttons and double-clicking run under the error trap; changing the kind does not reach
    // the database.
    connect(m_kind, &QComboBox::activated, this, [this] { chooseKind(); });
    connect(searchButton, &QPushButton::clicked, this, [this] { trapErrors([this] { search(); }); });
    connect(m_print, &QPushButton::clicked, this, [this] { trapErrors([this] { printResult(); }); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { trapErrors([this, row] { openRow(row); }); });
}

QSize FrmGlobalSearch::sizeHint() const
{
    // 10500 by 6000 twips, converted to pixels for this widget.
    return QSize(Grid::twipsToPixels(10500, this), Grid::twipsToPixels(6000, this));
}

bool FrmGlobalSearch::isFilling() const
{
    return m_feed->isFilling();
}

void FrmGlobalSearch::activated()
{
    // Reruns the search with the current words, but only once a kind has been chosen.
    if (!m_kind->currentText().isEmpty())
        search();
}

void FrmGlobalSearch::chooseKind()
{
    // The feed is stopped before clearing, so no rows from the earlier search reach the emptied
    // grid.
    m_feed->stop();
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
    // The words are cleared because they belonged to the previous kind's fields.
    m_keywords->clear();
    m_print->hide();
    const std::optional<GlobalSearch::Kind> kind = GlobalSearch::kindOf(m_kind->currentText());
    m_hint->setText(kind ? GlobalSearch::hint(*kind) : QString());
}

void FrmGlobalSearch::search()
{
    m_feed->stop();
    m_grid->clear();
    m_grid->setRowCount(0);
    m_grid->setColumnCount(0);
    const std::optional<GlobalSearch::Kind> kind = GlobalSearch::kindOf(m_kind->currentText());
    // Without a kind the grid is left empty and the print button keeps its state.
    if (!kind)
        return;

    QList<Grid::ColumnSpec> specs;
    for (const auto &column : GlobalSearch::columnsOf(*kind))
        specs << Grid::ColumnSpec{QString::fromLatin1(column.heading), column.widthTwips};
    m_grid->setColumns(specs);
    // A zero width in columnsOf means the header's default section size.
    for (int c = 0; c < specs.size(); ++c)
        if (specs.at(c).widthTwips == 0)
            m_grid->setColumnWidth(c, m_grid->horizontalHeader()->defaultSectionSize());

    const GlobalSearch::Query query = GlobalSearch::statement(*kind, m_keywords->text());
    // Storing the statement and its values lets print rerun exactly this query, even if the words
    // are edited afterwards.
    m_sql->setText(query.sql.trimmed());
    m_values = query.values;
    m_print->show();
    // A long list shows its first rows at once and the rest as the window idles. A
    // failure goes to the error trap, whose box alone tells what went wrong.
    const int shown = m_feed->start(
        DbConnection().path(), query.sql,
        [kind = *kind](const ReadOnlyRowStream &rows) { return GlobalSearch::rowCells(kind, rows); }, query.values);
    // When no row is shown, the message appears and no row is selected, so printResult refuses to
    // print.
    if (shown == 0) {
        showMessage(QStringLiteral("No data is found"));
        return;
    }
    // Selecting the first cell gives printResult the current row it checks for.
    m_grid->setCurrentCell(0, 0);
}

void FrmGlobalSearch::printResult()
{
    const std::optional<GlobalSearch::Kind> kind = GlobalSearch::kindOf(m_kind->currentText());
    // Refuses when no kind is chosen or no row is current.
    if (!kind || m_grid->currentRow() < 0 || m_grid->currentRow() >= m_grid->rowCount())
        return;
    GlobalSearch::print(*kind, {m_sql->text(), m_values});
}

void FrmGlobalSearch::openRow(int row)
{
    const std::optional<GlobalSearch::Kind> kind = GlobalSearch::kindOf(m_kind->currentText());
    if (!kind || row < 0)
        return;
    // Grid rows count from 1 below the heading row.
    const qint64 id = SqlText::number(m_grid->textMatrix(row + 1, 0));
    // Column 1 holds the category or client name. Operations do not use it.
    const QString name = m_grid->textMatrix(row + 1, 1);
    switch (*kind) {
    case GlobalSearch::Kind::ItemCategories:
    case GlobalSearch::Kind::SparePartCategories:
        shell()->openSharedScreen(ScreenKinds::ItemCategories, RecordHandOver{id, name});
        break;
    case GlobalSearch::Kind::Clients:
        shell()->openSharedScreen(ScreenKinds::Clients, RecordHandOver{id, name});
        break;
    case GlobalSearch::Kind::Operations:
        // An operation is opened by its id alone.
        shell()->openSharedScreen(ScreenKinds::Operation, RecordHandOver{id, {}});
        break;
    }
}
