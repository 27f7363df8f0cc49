#pragma once

#include "core/recordscreen.h"

class QLineEdit;

// The code tables BStatus and MaintenanceType: an id and a name per row. Rows 1 and
// 2 carry fixed meanings that other screens test, so they stay as they are.
class common : public RecordScreen {
    Q_OBJECT
public:
    explicit common(QWidget *parent = nullptr);

    // Told by the opening command before the window is shown.
    void setTableName(const QString &table);
    QString tableName() const;

    // False (with its message) when rows of another table use the current code.
    bool canDelsave();

    // "Billing Status", "Maintenance Type", or the empty text for any other table.
    static QString TableTitle(const QString &table);

protected:
    bool validate() override;
    void showRecord(const Recordset &rs) override;
    void writeRecord(Recordset &rs, SaveMode mode) override;
    void lockFields() override;
    void unlockFields() override;
    bool refuseEdit() override;
    bool refuseDelete() override;
    void firstShowing() override;
    void windowActivated() override;
    void lookupByName() override;

private:
    void showHighest();

    QLineEdit *m_code;      // the table name, kept out of sight
    QLineEdit *m_name;
};
