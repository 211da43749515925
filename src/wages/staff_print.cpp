/*
 * Turns the rows of staff_rows into a print job for the layout STAFF. Each row becomes one line
 * with its filled values placed in named fields, and the header is then taken from the period, the
 * options and the two heading rows. Texts are trimmed and cut as table bytes and converted with
 * page only when stored, so cell widths are counted before conversion.
 */
#include "wages/staff_print.h"

#include "wages/staff_report.h"

namespace wages {

namespace {

std::string trimmed(std::string s) {
    // A text of blanks ends up empty: npos + 1 wraps to 0, so the first erase takes it all, and
    // the min holds the second erase to the size.
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    return s;
}

std::string padded(std::string s, size_t width) {
    s.resize(std::max(s.size(), width), ' ');
    return s;
}

}  // namespace

report::PrintJob staff_print(const WageTable& table, const util::CodePage& page) {
    report::PrintJob job;
    job.layout = "STAFF";
    const std::vector<ReportRow> rows = staff_rows(table);
    for (const ReportRow& row : rows) {
        report::PrintLine line;
        line.id = row.kind;
        line.grp = row.section;
        for (int i = 0; i < int(row.values.size()); ++i) {
            if (row.values[i].empty()) continue;
            const std::string field = report::plist_field(i + 1);
            if (field == "amo") {
                if (auto n = Decimal::parse(trimmed(row.values[i]))) line.set(field, *n);
            } else {
                // Value 1 keeps its fixed cells; the others print without their padding.
                line.set(field, page.to_utf8(i == 0 ? row.values[i] : trimmed(row.values[i])));
            }
        }
        job.lines.push_back(std::move(line));
    }

    const PeriodView& period = table.period;
    auto& h = job.header;
    h["vessel"] = page.to_utf8(trimmed(period.vessel));
    h["period"] = period.date_f.empty() ? "" : period.date_f.to_dmy();
    h["owner"] = page.to_utf8(trimmed(period.owner_name));
    h["charterer"] = period.has_charterer() ? page.to_utf8(trimmed(period.charterer_name)) : "";
    h["cur"] = page.to_utf8(trimmed(table.base_currency));
    h["wagecur"] = page.to_utf8(trimmed(period.wage_currency));
    h["days"] = std::to_string(table.options.counts.days);
    h["voyages"] = std::to_string(table.options.counts.voyages);
    h["roe"] = table.options.roe.to_string(5);
    const Rank* shown = table.selected_rank();
    h["view"] = table.options.view == View::kAll ? "ALL"
                : shown                          ? page.to_utf8(trimmed(shown->name))
                                                 : "";
    std::string fon, zag;
    for (const ReportRow& row : rows) {
        if (row.kind == "ALT_FON") fon = row.values[0];
        if (row.kind == "ALT_ZAG") zag = row.values[0];
    }
    h["items"] = page.to_utf8(zag);
    std::string sides, heads;
    // Steps through the cells of fon, whose first character names the side. One owner and one
    // charterer item give 40 characters, so at is 0 and then 20, reading O and C; the min keeps
    // substr within a shorter zag.
    for (size_t at = 0; at < fon.size(); at += kCellWidth) {
        const std::string side = padded(fon[at] == 'O' ? "Owner" : "Charterer", kCellWidth);
        sides += side;
        heads += side + "\n" + padded(zag.substr(std::min(at, zag.size()), kCellWidth), kCellWidth);
    }
    h["sides"] = sides;
    h["heads"] = page.to_utf8(heads);
    h["charterer_text"] = h["charterer"].empty() ? "" : "Charterer " + h["charterer"];
    return job;
}

}  // namespace wages
