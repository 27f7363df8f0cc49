#pragma once

#include "helplist.h"

// "Client Search": clients whose company or contact name holds the filter.
class HelpClients final : public HelpList {
    Q_OBJECT
public:
    explicit HelpClients(QWidget *parent = nullptr);

protected:
    QString filterSql(const QString &f) const override;
    QStringList cells(const Recordset &rs) const override;
};
