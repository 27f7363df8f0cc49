/*
 * One screen edits either code table, chosen at run time by setTableName, which rebuilds the
 * configuration with that table, a first-row query for its highest id and the delete guard that
 * fits it. Each row is edited through the single name box and written to the code column, while
 * the table name itself sits in the hidden m_code box. Ids below 3 refuse both edit and delete.
 * The screen shows the newest row when first shown or when activated empty, and in browse mode
 * leaving the name looks the row up by that name.
 */
#include "common.h"

#include "core/formfields.h"
#include "core/services.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

const QString kBStatus = QStringLiteral("BStatus");
const QString kMaintenanceType = QStringLiteral("MaintenanceType");

// Rows below this id have meanings other screens rely on.
constexpr qint64 kFirstFreeId = 3;

namespace Sql {
QString highest(const QString &t)
{
    // For "BStatus" this gives "Select * from BStatus where id = (select max(id) from BStatus)";
    // an empty table yields no row.
    return QStringLiteral("Select * from ") + t + QStringLiteral(" where id = (select max(id) from ") + t + u')';
}
const QString billsWithStatus = QStringLiteral("select count(*) as cnt from  BillingD where status =%1 ");
const QString linesOfType = QStringLiteral("select count(*) as cnt from  MaintenanceD where type =%1 ");
} // namespace Sql

} // namespace

common::common(QWidget *parent) : RecordScreen(parent)
{
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("code"));
    m_code->setVisible(false);

    QFrame *frame = newFieldPanel(this);
    auto *row = new QHBoxLayout(frame);
    m_name = newLineEdit(frame, QStringLiteral("Text2"), 100);
    QLabel *label = newCaption(frame, QStringLiteral("Name "), m_name);
    label->setObjectName(QStringLiteral("Label1"));
    row->addWidget(label);
    row->addWidget(m_name, 1);
    body()->addWidget(frame);
    body()->addStretch(1);

    RecordScreenConfig config;
    config.keyColumn = QStringLiteral("code");
    config.keyField = m_name;
    config.fields = {m_name};
    config.hasCloseControl = true;
    config.lockAfterBack = false;
    config.deleteNeedsKeyText = false;
    configure(config);
    resize(520, 130);
}

QString common::TableTitle(const QString &table)
{
    if (table == kBStatus)
        return QStringLiteral("Billing Status");
    if (table == kMaintenanceType)
        return QStringLiteral("Maintenance Type");
    return {};
}

void common::setTableName(const QString &table)
{
    // The name becomes part of every statement, so only a plain identifier is taken.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A name that fails the pattern, such as "Maint Type" with its space, is replaced by the empty
    // text, which is then used as the table and in the first-row query.
    m_code->setText(identifier.match(table).hasMatch() ? table : QString());
    const QString t = m_code->text();
    // Starting from the current configuration keeps the settings made in the constructor; emptying
    // sql leaves no statement built for a previous table.
    RecordScreenConfig updated = config();
    updated.table = t;
    // The window opens on the newest code.
    updated.sql = {};
    updated.sql.firstRow = Sql::highest(t);
    // Guards are cleared first, so a table other than the two named ones ends up with none.
    updated.deleteGuards.clear();
    const QString related =
        QStringLiteral("We cannot delete this record at the moment because it\u2019s related to another record(s)");
    if (t == kBStatus)
        updated.deleteGuards = {{Sql::billsWithStatus, related}};
    else if (t == kMaintenanceType)
        updated.deleteGuards = {{Sql::linesOfType, related}};
    configure(updated);
}

QString common::tableName() const
{
    return m_code->text();
}

void common::showRecord(const Recordset &rs)
{
    // The title is set on every show, because the table may be chosen after construction.
    setWindowTitle(TableTitle(tableName()));
    m_name->setText(rs.text(QStringLiteral("code")));
}

void common::writeRecord(Recordset &rs, SaveMode)
{
    rs.setValue(QStringLiteral("code"), m_name->text().trimmed());
}

// The field stays reachable while locked: leaving it runs the look-up by name.
void common::lockFields()
{
    m_name->setReadOnly(true);
}

void common::unlockFields()
{
    m_name->setReadOnly(false);
}

bool common::validate()
{
    if (m_name->text().isEmpty()) {
        return refuseSave(QStringLiteral("Invalid Entry"), m_name);
    }
    return true;
}

bool common::refuseEdit()
{
    // With kFirstFreeId at 3, rows 1 and 2 are refused and rows from 3 upward may be edited;
    // refuseDelete below uses the same bound.
    if (currentIdNumber() >= kFirstFreeId)
        return false;
    showMessage(QStringLiteral("Sorry this record cannot be edited"));
    return true;
}

bool common::refuseDelete()
{
    if (currentIdNumber() >= kFirstFreeId)
        return false;
    showMessage(QStringLiteral("Sorry this record cannot be deleted"));
    return true;
}

bool common::canDelsave()
{
    return deleteGuardsAllow();
}

void common::showHighest()
{
    // Runs only when the name box is empty, so a row already on screen is not replaced when the
    // window becomes active.
    if (!m_name->text().isEmpty())
        return;
    Recordset rs = query(Sql::highest(tableName()));
    if (!rs.isEmpty())
        display(rs);
    rs.close();
}

// The window opens on the newest code, and comes back to it whenever it becomes
// active with nothing shown.
void common::firstShowing()
{
    showHighest();
}

void common::windowActivated()
{
    showHighest();
}

void common::lookupByName()
{
    if (m_name->text().isEmpty() || state() != State::Browse)
        return;
    const QString text = m_name->text().remove(u'\'');
    // Every %1 in the by-key statement is replaced by the typed name with its apostrophes taken
    // out, so "Men's" is looked up as "Mens".
    Recordset rs = query(QString(config().sql.rowByKey).replace(QStringLiteral("%1"), text));
    // No match clears the fields instead of leaving the previous row on screen.
    if (rs.isEmpty())
        clearFields();
    else
        display(rs);
    rs.close();
}
