#pragma once

#include "reports/daterangereport.h"

class QCheckBox;

// The database side of the maintenance report, apart from the window so that the
// benchmark runs exactly what the screen runs.
namespace DueMaintenance {

struct Filter {
    DateRange range;
    std::optional<qint64> type;  // none: every type
};

QString displayStatement(const Filter &filter);
// The grid lines of the periods found, in the statement's order.
QList<QStringList> gridLines(const Filter &filter);
// Writes and opens the page; false, with no page written, when nothing is found.
bool print(const Filter &filter, bool spareParts);

} // namespace DueMaintenance

// "Maintenance Report by date and Type": the maintenance periods ending within two
// dates, of one type; printed with their spare parts, opened in their schedule.
class RptDueMaintenance : public DateRangeReport {
    Q_OBJECT
public:
    explicit RptDueMaintenance(QWidget *parent = nullptr);

protected:
    QList<Grid::ColumnSpec> columns() const override;
    void display() override;
    void print() override;
    void openLine(int line) override;

private:
    QComboBox *m_type;
    QCheckBox *m_spareParts;
};
