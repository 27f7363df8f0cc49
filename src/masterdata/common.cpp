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
    return QStringLiteral("Select * from ") + t + QStringLiteral(" where id = (select max(id) from ") + t + u')';
}
QString lowest(const QString &t)
{
    return QStringLiteral("Select * from ") + t + QStringLiteral(" where id = (select min(id) from ") + t + u')';
}
QString before(const QString &t)
{
    return QStringLiteral("Select * from ") + t + QStringLiteral(" where id = (select max(id) from ") + t +
           QStringLiteral(" where id < %1)");
}
QString after(const QString &t)
{
    return QStringLiteral("Select * from ") + t + QStringLiteral(" where id = (select min(id) from ") + t +
           QStringLiteral(" where id > %1)");
}
QString byCode(const QString &t) { return QStringLiteral("Select * from ") + t + QStringLiteral(" where code = '%1'"); }
QString byId(const QString &t) { return QStringLiteral("Select * from ") + t + QStringLiteral(" where id = %1"); }
QString emptyForAppend(const QString &t) { return QStringLiteral("Select * from ") + t + QStringLiteral(" where id=-1 "); }
QString forEdit(const QString &t) { return QStringLiteral("Select * from ") + t + QStringLiteral(" where id=%1 "); }
QString remove(const QString &t) { return QStringLiteral("delete  from ") + t + QStringLiteral(" where id= %1"); }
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
    m_code->setText(identifier.match(table).hasMatch() ? table : QString());
    RecordScreenConfig updated = config();
    updated.sql = statementsFor(m_code->text());
    configure(updated);
}

QString common::tableName() const
{
    return m_code->text();
}

RecordScreenSql common::statementsFor(const QString &t) const
{
    return {.firstRow = Sql::highest(t),
            .rowById = Sql::byId(t),
            .firstInOrder = Sql::lowest(t),
            .before = Sql::before(t),
            .after = Sql::after(t),
            .lastInOrder = Sql::highest(t),
            .rowByKey = Sql::byCode(t),
            .back = Sql::byId(t),
            .emptyForAppend = Sql::emptyForAppend(t),
            .rowForEdit = Sql::forEdit(t),
            .remove = Sql::remove(t)};
}

void common::showRecord(const Recordset &rs)
{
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

bool common::cansave()
{
    if (m_name->text().isEmpty()) {
        return refuseSave(QStringLiteral("Invalid Entry"), m_name);
    }
    return true;
}

bool common::refuseEdit()
{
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
    QString check;
    if (tableName() == kBStatus)
        check = Sql::billsWithStatus;
    else if (tableName() == kMaintenanceType)
        check = Sql::linesOfType;
    if (check.isEmpty() || count(withId(check)) <= 0)
        return true;
    showMessage(QStringLiteral("We cannot delete this record at the moment because it\u2019s related to another record(s)"),
                MsgIcon::Critical);
    return false;
}

bool common::dependenciesAllowDelete()
{
    return canDelsave();
}

void common::showHighest()
{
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
    Recordset rs = query(QString(Sql::byCode(tableName())).replace(QStringLiteral("%1"), text));
    if (rs.isEmpty())
        clearFields();
    else
        display(rs);
    rs.close();
}
