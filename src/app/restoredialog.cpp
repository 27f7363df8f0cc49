/*
 * Lists the given backups at once with their date and size, then fills four row-count columns from
 * a worker thread that opens each copy in turn. Each result reaches the table through a queued
 * call on the application object. That call is guarded by a QPointer, so rows arriving after the
 * dialog is gone are dropped. The destructor sets m_stop and waits for the worker before the
 * members are destroyed. chosen maps the current row back to the list that was passed in.
 */
#include "app/restoredialog.h"

#include "core/dberror.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Clients, operations, maintenance lines, bills: the rows the list shows.
constexpr int kFirstCountColumn = 2;

} // namespace

RestoreDialog::RestoreDialog(const QList<Backup::CopyInfo> &copies, QWidget *parent)
    : QDialog(parent), m_copies(copies), m_list(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("Restore"));
    auto *caption = new QLabel(QStringLiteral("&Backups of this database:"), this);
    caption->setBuddy(m_list);
    m_list->setObjectName(QStringLiteral("BackupList"));
    m_list->setColumnCount(6);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Size"), QStringLiteral("Clients"),
                                       QStringLiteral("Operations"), QStringLiteral("Maintenance"),
                                       QStringLiteral("Bills")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    // Every row is made up front, so the worker's results only change text in cells that already
    // exist.
    m_list->setRowCount(int(copies.size()));
    const QLocale locale;
    for (int row = 0; row < copies.size(); ++row) {
        const Backup::CopyInfo &copy = copies.at(row);
        m_list->setItem(row, 0, new QTableWidgetItem(copy.taken.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"))));
        m_list->setItem(row, 1, new QTableWidgetItem(locale.formattedDataSize(copy.size)));
        // Count cells show "..." until the worker replaces them.
        for (int column = kFirstCountColumn; column < m_list->columnCount(); ++column)
            m_list->setItem(row, column, new QTableWidgetItem(QStringLiteral("...")));
    }
    m_list->resizeColumnsToContents();
    m_list->setMinimumWidth(520);

    m_restore = new QPushButton(QStringLiteral("&Restore"), this);
    m_restore->setObjectName(QStringLiteral("RestoreButton"));
    m_restore->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    connect(m_restore, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    // Restore is enabled only while a row is selected.
    connect(m_list, &QTableWidget::itemSelectionChanged, this,
            [this] { m_restore->setEnabled(!m_list->selectedItems().isEmpty()); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_restore);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    // With no copies, nothing is selected, Restore starts disabled and chosen returns an empty
    // CopyInfo.
    if (!copies.isEmpty())
        m_list->selectRow(0);
    m_restore->setEnabled(!copies.isEmpty());
    countRows();
}

RestoreDialog::~RestoreDialog()
{
    // The flag is set before waiting, so the worker stops after the copy it is counting instead of
    // going through the rest of the list.
    m_stop = true;
    if (m_counting) {
        // Waiting comes before the delete because the worker reads m_stop through this; the dialog
        // must outlive the thread.
        m_counting->wait();
        delete m_counting;
    }
}

void RestoreDialog::countRows()
{
    QPointer<RestoreDialog> self(this);
    // The worker captures its own copy of the list and does not read m_copies.
    const QList<Backup::CopyInfo> copies = m_copies;
    m_counting = QThread::create([this, self, copies] {
        for (int row = 0; row < copies.size() && !m_stop; ++row) {
            QStringList cells;
            try {
                // A count below zero shows as "?". A DbError on a copy marks all four of its cells
                // "?".
                for (const auto &count : Backup::countRows(copies.at(row).path))
                    cells << (count.second < 0 ? QStringLiteral("?") : QString::number(count.second));
            } catch (const DbError &) {
                cells = QStringList(4, QStringLiteral("?"));
            }
            // Widgets are changed only on the GUI thread, through a queued call on the application
            // object. self is checked there because the dialog may have closed while the call
            // waited.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, row, cells] {
                    if (!self)
                        return;
                    for (int i = 0; i < cells.size(); ++i)
                        self->m_list->item(row, kFirstCountColumn + i)->setText(cells.at(i));
                },
                Qt::QueuedConnection);
        }
    });
    m_counting->start();
}

Backup::CopyInfo RestoreDialog::chosen() const
{
    // No current row (-1), or a row past the list, gives a default CopyInfo.
    const int row = m_list->currentRow();
    return row >= 0 && row < m_copies.size() ? m_copies.at(row) : Backup::CopyInfo{};
}
