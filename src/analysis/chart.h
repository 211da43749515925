// The chart page's numbers: the salary cost per month over the period, one series per vessel or
// one per list kind (Own, Chrs, Dep), and the payments' debit and credit per month. They are the
// amounts the reports counted, summed by the month of the date each counts by, so that the chart
// and the report agree to the cent.
#pragma once

#include <string>
#include <vector>

#include "analysis/reports.h"

namespace analysis {

struct ChartSeries {
    std::string name;  // a vessel's name (bytes), "Own", "Chrs", "Dep", "Debit", "Credit"
    std::vector<Decimal> values;  // one per month of the chart
    friend bool operator==(const ChartSeries&, const ChartSeries&) = default;
};

struct ChartData {
    std::vector<std::string> months;  // "01.2026" ... from FROM's month to TILL's
    std::vector<ChartSeries> series;
};

enum class SalarySeries { kByVessel, kByKind };

// The salary (or seaman) report's counted amounts per month: by vessel in the order the vessels
// first appear in the report, or by kind in the order Own, Chrs, Dep (kinds without an amount
// left out).
ChartData salary_chart(const Report& report, Date from, Date till, SalarySeries by);
// The payments report's debit and credit per month (series "Debit" and "Credit").
ChartData payments_chart(const Report& report, Date from, Date till);

}  // namespace analysis
