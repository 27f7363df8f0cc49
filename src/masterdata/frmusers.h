#pragma once

#include "core/recordscreen.h"

class QCheckBox;
class QLineEdit;

// User accounts. The account with id 1 is the first administrator: it can be
// neither deleted nor stripped of its administrator flag.
class frmusers : public RecordScreen {
    Q_OBJECT
public:
    explicit frmusers(QWidget *parent = nullptr);

protected:
    bool validate() override;
    void showRecord(const Recordset &rs) override;
    void writeRecord(Recordset &rs, SaveMode mode) override;
    void unlockFields() override;
    bool refuseDelete() override;
    void afterEditWrite() override;
    void atTableEnd(const QString &rememberedKey) override;

private:
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QLineEdit *m_firstName;
    QLineEdit *m_lastName;
    QCheckBox *m_isAdmin;
};
