#pragma once

#include "reports/billingreport.h"

// The database side of the billing performance report, apart from the window so
// that the benchmark runs exactly what the screen runs.
namespace BillingPerformance {

struct Filter {
    DateRange range;
    std::optional<qint64> status;  // none: every status
    qlonglong minimumCalls = 0;
};

// Digits a threshold may have: more calls than that are never recorded.
inline constexpr int kMostCallsDigits = 9;

// The threshold as typed: the number the text begins with (leading blanks
// skipped), 0 when it begins with anything else; nothing when that number has more
// than kMostCallsDigits digits, which would not be read as typed.
std::optional<qlonglong> minimumCalls(const QString &typed);
// The message refusing such a threshold.
QString thresholdRule();

QString displayStatement(const Filter &filter);
QList<QStringList> gridLines(const Filter &filter);
// Writes and opens the page of the bills of every status; false, with no page
// written, when nothing is found.
bool print(const Filter &filter);

} // namespace BillingPerformance

// "Clients / Billing Performance": the bills of one status, due within two dates,
// that needed at least a given number of follow-up calls.
class RptBillingPerformance : public BillingReport {
    Q_OBJECT
public:
    explicit RptBillingPerformance(QWidget *parent = nullptr);

protected:
    void display() override;
    void print() override;

private:
    QComboBox *m_status;
    QComboBox *m_minimumCalls;
};
