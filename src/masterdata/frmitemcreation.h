#pragma once

#include "core/recordscreen.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// Item categories and spare-part categories, one row of `item` at a time.
class FrmItemCreation : public RecordScreen {
    Q_OBJECT
public:
    explicit FrmItemCreation(QWidget *parent = nullptr);

protected:
    bool validate() override;
    void showRecord(const Recordset &rs) override;
    void writeRecord(Recordset &rs, SaveMode mode) override;
    void beforeEditSave() override;

private:
    QLineEdit *m_name;
    QLineEdit *m_price;
    RecordMemo *m_description;
    QCheckBox *m_spareParts;
    QLabel *m_priceLabel;
    bool m_inUse = false;
};
