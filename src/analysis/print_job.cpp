/*
 * Turns a finished report into a print job or a CSV text, walking the same lines and the same
 * eleven argument positions for both. Names and texts stay in the table's code page while they are
 * looked up and joined, and become UTF-8 only when they are put into the output. report_heading
 * prepares the names that analysis_print then converts.
 */
#include "analysis/print_job.h"

#include "storage/record_codes.h"
#include "util/text.h"

namespace analysis {

namespace {

// Memo line ends (CR LF) as the line breaks a printed text or a CSV cell takes.
std::string line_breaks(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return util::trim(out);
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Quotes a cell only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a "b", c becomes "a ""b"", c".
std::string csv_cell(const std::string& utf8) {
    if (utf8.find_first_of(",\"\n") == std::string::npos) return utf8;
    std::string out = "\"";
    for (char c : utf8) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

std::string layout_of(ReportKind kind) {
    return kind == ReportKind::kSalary   ? "SAL_REP"
           : kind == ReportKind::kSeaman ? "SEAM_REP"
                                         : "PAYS_REP";
}

// A vessel, owner or seaman absent from the references leaves its name empty; the heading is still
// made.
Heading report_heading(const AnalysisQuery& query, const References& refs) {
    Heading h;
    std::vector<std::string> russian;
    for (const std::string& v : query.vessels) {
        const auto it = refs.vessels.find(v);
        russian.push_back(it == refs.vessels.end() ? std::string() : it->second.namer);
    }
    h.ves_all = joined(query.vessels);
    h.ves_allr = joined(russian);
    if (!query.owner.empty()) {
        const auto it = refs.owners.find(query.owner);
        if (it != refs.owners.end()) h.ownnamer = it->second;
    }
    const auto seaman = refs.seamen.find(query.kod_man);
    if (!query.kod_man.empty() && seaman != refs.seamen.end()) {
        const SeamanRef& s = seaman->second;
        h.seamname = util::trim(s.fam_name + " " + s.giv_name);
        // The inner trim removes the blank left by a missing given name, so that family name and
        // patronymic stand one blank apart.
        h.seamnamer = util::trim(util::trim(s.famr + " " + s.givr) + " " + s.fam2r);
    }
    return h;
}

report::PrintJob analysis_print(ReportKind kind, const Report& rep, const AnalysisQuery& query,
                                const Heading& heading, const util::CodePage& page) {
    report::PrintJob job;
    job.layout = layout_of(kind);
    auto& h = job.header;
    h["ves_all"] = page.to_utf8(heading.ves_all);
    // All header texts go through the code page here except the fixed Russian words below, which
    // are already UTF-8 in the source.
    h["ves_allr"] = page.to_utf8(heading.ves_allr);
    // The heading's vessel line: the listed vessels, or all of them.
    h["vessels"] = heading.ves_all.empty() ? "ALL VESSELS" : h["ves_all"];
    h["vesselsr"] = heading.ves_all.empty() ? "ВСЕ СУДА" : h["ves_allr"];
    h["ownnamer"] = page.to_utf8(heading.ownnamer);
    h["seamname"] = page.to_utf8(heading.seamname);
    h["seamnamer"] = page.to_utf8(heading.seamnamer);
    h["from"] = query.from.empty() ? "" : query.from.to_dmy();
    h["till"] = query.till.empty() ? "" : query.till.to_dmy();
    h["period"] = h["from"] + " - " + h["till"];
    // A report without a currency of its own is headed with the base currency.
    h["mcur"] = page.to_utf8(rep.currency.empty() ? query.base : rep.currency);
    h["cur"] = page.to_utf8(query.base);
    h["rub"] = page.to_utf8(query.national);
    h["total"] = rep.total.to_string(2);
    h["base_total"] = rep.base_total.to_string(2);
    h["national_total"] = rep.national_total.to_string(2);
    h["credit_total"] = rep.credit_total.to_string(2);
    for (const ReportLine& l : rep.lines) {
        report::PrintLine line;
        line.id = l.kind;
        line.grp = l.grp;
        for (int position = 1; position <= 11; ++position) {
            const std::string& value = l.arg(position);
            // A blank argument leaves its field unset, whereas write_csv writes an empty cell for
            // it to keep the columns aligned.
            if (util::blank(value)) continue;
            const std::string field = report::plist_field(position);
            if (field == "amo") {
                // The amount is set as a number; text that does not parse as one leaves the field
                // unset.
                if (auto n = xbase::Decimal::parse(util::trim(value))) line.set(field, *n);
            } else if (l.kind == "ALT_ZAG" && position == 6) {
                line.set(field, storage::code_hex(value));  // a code is never shown as text
            } else {
                line.set(field, page.to_utf8(line_breaks(value)));
            }
        }
        job.lines.push_back(std::move(line));
    }
    return job;
}

void write_csv(const Report& rep, const util::CodePage& page, std::ostream& out) {
    // These three bytes are the UTF-8 byte-order mark and must come before anything else in the
    // output.
    out << "\xEF\xBB\xBF"
        << "kind,grp";
    for (int position = 1; position <= 11; ++position) out << ',' << report::plist_field(position);
    out << "\r\n";
    for (const ReportLine& l : rep.lines) {
        out << csv_cell(l.kind) << ',' << l.grp;
        for (int position = 1; position <= 11; ++position) {
            std::string value = util::trim(l.arg(position));
            if (l.kind == "ALT_ZAG" && position == 6) {
                // Takes the untrimmed argument, because blanks at the ends belong to the code and
                // trimming would shorten its hex form.
                value = storage::code_hex(l.arg(position));
            } else if (l.kind == "ALT_DET" && position == 6 && !value.empty()) {
                // The day-first date is rearranged through its DTOS form: "20260305" is cut into
                // 2026, 03 and 05 and written as 2026-03-05. A value that is no date keeps its
                // trimmed text.
                const std::optional<xbase::Date> d = xbase::Date::parse_dmy(value);
                if (d && !d->empty()) {
                    const std::string s = d->dtos();
                    value = s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
                }
            } else {
                value = page.to_utf8(line_breaks(value));
            }
            out << ',' << csv_cell(value);
        }
        out << "\r\n";
    }
}

}  // namespace analysis
