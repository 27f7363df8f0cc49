#pragma once

#include "helplist.h"

class QLabel;

// "Item Search": item categories, or spare-part categories, whose name holds the filter.
class HelpItem final : public HelpList {
    Q_OBJECT
public:
    explicit HelpItem(QWidget *parent = nullptr);

    // Spare-part categories instead of item categories.
    void setSpareParts(bool spareParts);

protected:
    QString filterSql(const QString &f) const override;
    QStringList cells(const Recordset &rs) const override;

private:
    // The list's mode as callers set it: empty for item categories, "SP" for spare parts.
    QLabel *m_spareParts;
};
