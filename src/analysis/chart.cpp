/*
 * Adds up a report's counted amounts by month into named series. The months are laid out first,
 * because a new series takes its length from them; amounts dated outside them are passed over.
 */
#include "analysis/chart.h"

#include <algorithm>
#include <cstdio>

namespace analysis {

namespace {

// A running month number, so that differences work across years: January 2026 is 2026 * 12 + 0 =
// 24312, and 24312 % 12 + 1 and 24312 / 12 give back 1 and 2026.
int month_index(Date d) {
    return d.year() * 12 + d.month() - 1;
}

ChartData empty_chart(Date from, Date till) {
    ChartData chart;
    if (from.empty() || till.empty()) return chart;
    for (int m = month_index(from); m <= month_index(till); ++m) {
        char label[16];
        std::snprintf(label, sizeof label, "%02d.%04d", m % 12 + 1, m / 12);
        chart.months.push_back(label);
    }
    return chart;
}

// Use the returned reference at once: adding another series can move the vector's elements.
ChartSeries& series_named(ChartData& chart, const std::string& name) {
    for (ChartSeries& s : chart.series)
        if (s.name == name) return s;
    chart.series.push_back({name, std::vector<Decimal>(chart.months.size())});
    return chart.series.back();
}

void add(ChartData& chart, const std::string& series, Date from, const Counted& c) {
    const int i = month_index(c.date) - month_index(from);
    if (c.date.empty() || i < 0 || i >= int(chart.months.size())) return;
    series_named(chart, series).values[size_t(i)] += c.amount;
}

}  // namespace

ChartData salary_chart(const Report& report, Date from, Date till, SalarySeries by) {
    ChartData chart = empty_chart(from, till);
    if (by == SalarySeries::kByKind) {
        // One pass per kind fixes the order of the series, whatever the order in the report.
        for (const char kind : {'O', 'F', 'D'}) {
            for (const Counted& c : report.counted)
                if (c.kind == kind) add(chart, kind_word(kind), from, c);
        }
        return chart;
    }
    for (const Counted& c : report.counted) add(chart, c.vessel, from, c);
    return chart;
}

ChartData payments_chart(const Report& report, Date from, Date till) {
    ChartData chart = empty_chart(from, till);
    if (chart.months.empty()) return chart;
    // Created up front so that both series exist, Debit first, even when one has no amounts.
    series_named(chart, "Debit");
    series_named(chart, "Credit");
    for (const Counted& c : report.counted) add(chart, c.credit ? "Credit" : "Debit", from, c);
    return chart;
}

}  // namespace analysis
