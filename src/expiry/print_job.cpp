/*
 * Turns the rows of the expiry window into a print job: the header values first, then a line per
 * row in the order given, so the printout follows the window's sorting.
 */
#include "expiry/print_job.h"

namespace expiry {

report::PrintJob expiry_print(const std::vector<Row>& rows, const Query& query,
                              const std::string& vessel, records::Language language) {
    const bool russian = language == records::Language::kRussian;
    report::PrintJob job;
    job.layout = kLayout;
    auto& h = job.header;
    h["l_title"] = russian ? "Сроки действия документов" : "Documents Expiry";
    h["vessel_text"] = russian ? "Судно: " + (vessel.empty() ? std::string("все") : vessel)
                               : "Vessel: " + (vessel.empty() ? std::string("all") : vessel);
    // A query with `until` set prints the date alone; one by days adds them in brackets, for
    // example " (90 days)".
    h["horizon_text"] =
        (russian ? "Истекают до " : "Expiring by ") + horizon_end(query).to_dmy() +
        (query.until ? std::string()
                     : " (" + std::to_string(query.days) + (russian ? " дн.)" : " days)"));
    h["date"] = query.today.to_dmy();
    h["count"] = std::to_string(rows.size());
    h["l_documents"] = russian ? "документов" : "documents";
    h["l_total"] = russian ? "Итого" : "Total";
    // The keys count from 1 and the columns from 0: column 0 fills "l_col1" here and "text1" in
    // the lines below.
    for (int c = 0; c < kColumnCount; ++c)
        h["l_col" + std::to_string(c + 1)] = column_title(Column(c), language);
    for (const Row& row : rows) {
        report::PrintLine line;
        line.id = "EXP_DET";
        for (int c = 0; c < kColumnCount; ++c)
            line.set("text" + std::to_string(c + 1), cell_text(row, Column(c), language));
        job.lines.push_back(std::move(line));
    }
    return job;
}

}  // namespace expiry
