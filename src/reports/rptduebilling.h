#pragma once

#include "reports/billingreport.h"

class QRadioButton;

// The database side of the billing report, apart from the window so that the
// benchmark runs exactly what the screen runs.
namespace DueBilling {

// Bills by their due date, or their follow-up calls by the call's date.
enum class Mode { DueDate, FollowUpDate };

struct Filter {
    Mode mode = Mode::DueDate;
    DateRange range;
    std::optional<qint64> status;  // none: every status
};

QString statement(const Filter &filter);
QList<QStringList> gridLines(const Filter &filter);
// Writes and opens the page; false, with no page written, when nothing is found.
bool print(const Filter &filter);

} // namespace DueBilling

// "Billing by Due Date and Status": bills of one status due, or followed up, within
// two dates; printed with their follow-up calls, opened in their schedule.
class RptDueBilling : public BillingReport {
    Q_OBJECT
public:
    explicit RptDueBilling(QWidget *parent = nullptr);

protected:
    void display() override;
    void print() override;

private:
    DueBilling::Filter filter(const DateRange &range) const;

    QRadioButton *m_byDueDate;
    QRadioButton *m_byFollowUpDate;
    QComboBox *m_status;
};
