#pragma once

#include "core/childwindow.h"

class QComboBox;

// The database side of the clients-by-type list, apart from the window so that the
// benchmark runs exactly what the screen runs.
namespace ClientsByMaintenanceType {

QString statement(qint64 type);
// Writes and opens the page, each client once; false, with no page written, when
// no client holds the type.
bool print(qint64 type, const QString &typeCaption);

} // namespace ClientsByMaintenanceType

// "Clients by Maintenance Type": prints the clients holding at least one
// maintenance period of the chosen type.
class frmClientbyMaintType : public ChildWindow {
    Q_OBJECT
public:
    explicit frmClientbyMaintType(QWidget *parent = nullptr);

private:
    void view();

    QComboBox *m_type;
};
