#include "search/frmglobalstatus.h"

#include "core/dates.h"
#include "core/errors.h"
#include "core/globals.h"
#include "core/grid.h"
#include "core/money.h"
#include "core/recordset.h"
#include "core/services.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTimer>

namespace {

namespace Sql {
const QString outstandingBills =
    QStringLiteral("SELECT sum(amount) as totamount,count(*) as totcount FROM billingd where status=1 ");
QString dueBills(const QDate &today)
{
    return QStringLiteral("SELECT sum(amount) as totamount,count(*) as totcount FROM billingd where "
                          "status=1 and duedate<= ") +
           Dates::jetLiteralDmy(today);
}
QString expiredGuarantee(const QDate &today)
{
    return QStringLiteral("SELECT count(*) as totGarentee  FROM MaintenanceD where Type=1 and ToDate<= ") +
           Dates::jetLiteralYmd(today) + QStringLiteral("  ");
}
QString expiredContract(const QDate &today)
{
    return QStringLiteral("SELECT count(*) as totmaintenace  FROM MaintenanceD where Type=2 and ToDate<= ") +
           Dates::jetLiteralYmd(today) + QStringLiteral("  ");
}
const QString byMaintenanceType =
    QStringLiteral(" select top 2 code,id, ") +
    QStringLiteral(" (select count(*) from MaintenanceD where MaintenanceD.type=MaintenanceType.id and "
                   "MaintenanceD.line=(select max(a.line) from MaintenanceD as a where "
                   "a.irid=MaintenanceD.irid)) as totcount, ") +
    QStringLiteral(" (select sum(amount) from MaintenanceD where MaintenanceD.type=MaintenanceType.id and "
                   "MaintenanceD.line=(select max(a.line) from MaintenanceD as a where "
                   "a.irid=MaintenanceD.irid)) as totamount ") +
    QStringLiteral(" from MaintenanceType order by code ");
} // namespace Sql

QString billFigure(const Recordset &bills)
{
    return QStringLiteral("Total #:") + plainNumber(bills.value(QStringLiteral("totcount"))) +
           QStringLiteral(" - Total Amount:") + plainNumber(bills.value(QStringLiteral("totamount")));
}

} // namespace

FrmGlobalStatus::FrmGlobalStatus(QWidget *parent)
    : ChildWindow(parent), m_outstanding(new QLabel(this)), m_due(new QLabel(this)),
      m_expiredGuarantee(new QLabel(this)), m_expiredContract(new QLabel(this)),
      m_currency(new QLabel(this)), m_dateFormat(new QLabel(this)), m_grid(new Grid(this)),
      m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmGlobalStatus"));
    setWindowTitle(QStringLiteral("Global Status"));
    // The main window puts it in the lower right corner.
    setCentredOnFirstShow(false);
    m_outstanding->setObjectName(QStringLiteral("lblOT"));
    m_due->setObjectName(QStringLiteral("LBLundb"));
    m_expiredGuarantee->setObjectName(QStringLiteral("lblundergarentee"));
    m_expiredContract->setObjectName(QStringLiteral("lblExpieredMaintenance"));
    m_currency->setObjectName(QStringLiteral("lblsyscurrency"));
    m_dateFormat->setObjectName(QStringLiteral("lbldateformat"));
    m_grid->setObjectName(QStringLiteral("MyGrid"));
    m_timer->setObjectName(QStringLiteral("Timer1"));

    auto *layout = new QGridLayout(this);
    int row = 0;
    const auto addFigure = [&](const QString &caption, QLabel *figure) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(figure);
        figure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        figure->setMinimumWidth(180);
        QFont bold = figure->font();
        bold.setBold(true);
        figure->setFont(bold);
        layout->addWidget(label, row, 0);
        layout->addWidget(figure, row, 1);
        ++row;
    };
    addFigure(QStringLiteral("Outstanding Bills (All Time)"), m_outstanding);
    addFigure(QStringLiteral("Un-collected and Due Bills"), m_due);
    addFigure(QStringLiteral("Expired Maintenance under Guarantee"), m_expiredGuarantee);
    addFigure(QStringLiteral("Expired Maintenance under Contract"), m_expiredContract);
    auto *gridCaption = new QLabel(QStringLiteral("Current Status by Maintenance Type"), this);
    gridCaption->setBuddy(m_grid);
    m_grid->setAccessibleName(gridCaption->text());
    layout->addWidget(gridCaption, row++, 0, 1, 2);
    layout->addWidget(m_grid, row++, 0, 1, 2);
    addFigure(QStringLiteral("System Currency"), m_currency);
    addFigure(QStringLiteral("Date Format"), m_dateFormat);

    Globals().StatusFormShown = true;
    m_grid->setColumns({{QStringLiteral("Type Name"), 3000},
                        {QStringLiteral("Total Number"), 2000},
                        {QStringLiteral("Total Amount"), 2000}});
    m_grid->setReadOnly(true);
    m_grid->setMinimumWidth(Grid::twipsToPixels(7000, this) + 8);
    m_grid->setFixedHeight(m_grid->verticalHeader()->defaultSectionSize() * 3 +
                           m_grid->horizontalHeader()->sizeHint().height() + 6);
    showSystemValues();
    GlobalCalc();

    m_timer->setInterval(10000);
    connect(m_timer, &QTimer::timeout, this, &FrmGlobalStatus::GlobalCalc);
    m_timer->start();
}

FrmGlobalStatus::~FrmGlobalStatus()
{
    Globals().StatusFormShown = false;
}

void FrmGlobalStatus::showSystemValues()
{
    m_currency->setText(Globals().AppCurrency);
    m_dateFormat->setText(QString::fromLatin1(Dates::kDisplayFormat));
}

void FrmGlobalStatus::GlobalCalc()
{
    // A tick during this run's error message would stack another message on it.
    if (m_calculating)
        return;
    const QScopedValueRollback<bool> running(m_calculating, true);
    trapErrors([this] {
        m_outstanding->clear();
        m_due->clear();
        const QDate day = today();

        Recordset figures;
        OpenRecordset(figures, Sql::outstandingBills, true);
        m_outstanding->setText(billFigure(figures));
        figures.close();

        OpenRecordset(figures, Sql::dueBills(day), true);
        m_due->setText(billFigure(figures));
        figures.close();

        OpenRecordset(figures, Sql::expiredGuarantee(day), true);
        m_expiredGuarantee->setText(plainNumber(figures.value(QStringLiteral("totGarentee"))));
        figures.close();

        OpenRecordset(figures, Sql::expiredContract(day), true);
        m_expiredContract->setText(plainNumber(figures.value(QStringLiteral("totmaintenace"))));
        figures.close();

        m_grid->clearRows();
        OpenRecordset(figures, Sql::byMaintenanceType, true);
        while (!figures.atEof()) {
            m_grid->addRow({figures.text(QStringLiteral("code")).trimmed(),
                            plainNumber(figures.value(QStringLiteral("totcount"))),
                            plainNumber(figures.value(QStringLiteral("totamount")))});
            figures.moveNext();
        }
        figures.close();
    });
}
