#pragma once

#include "core/backup.h"

#include <QDialog>
#include <QThread>

#include <atomic>

class QTableWidget;
class QPushButton;

// "Restore": the backups of the current database, newest first, with their date,
// size and the rows of the main tables as read from each copy (on a worker, so a
// long list never holds the window). The user picks one.
class RestoreDialog : public QDialog {
    Q_OBJECT
public:
    RestoreDialog(const QList<Backup::CopyInfo> &copies, QWidget *parent = nullptr);
    ~RestoreDialog() override;

    // The chosen copy once accepted.
    Backup::CopyInfo chosen() const;

private:
    void countRows();

    QList<Backup::CopyInfo> m_copies;
    QTableWidget *m_list;
    QPushButton *m_restore;
    QThread *m_counting = nullptr;
    std::atomic_bool m_stop{false};
};
