/*
 * Runs one of three analysis reports from the command line and writes it as a PDF or a CSV file.
 * parse turns the arguments into Options or an error text; run_analysis_report then opens the
 * installation, fills a query from its settings and the options, and hands it to the builder for
 * the chosen kind. Names typed in UTF-8 become upper-cased Windows-1251 bytes before they are
 * compared with the tables. Vessels, company and seaman are resolved before the report is built,
 * so an unknown name leaves no output file.
 */
#include "admin/analysis_command.h"

#include <fstream>
#include <optional>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/installation.h"
#include "admin/report_command.h"
#include "analysis/print_job.h"
#include "analysis/reports.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/text.h"

namespace admin {

namespace {

// The command line after its check, with names still as typed: they are converted and looked up
// only once the installation is open. In list_kind and side, 0 means no choice by letter, which is
// what both ALL and leaving the option out give.
struct Options {
    analysis::ReportKind kind = analysis::ReportKind::kSalary;
    std::string dir, pdf, csv, owner, seaman;
    std::vector<std::string> vessels;  // UTF-8 as typed
    std::optional<xbase::Date> from, till;
    char list_kind = 0, side = 0;
    std::string currency = "all";
    bool brief = false;
};

// "O", "F", "D" (or "C" for the side) or "ALL", as letters; nullopt for anything else.
std::optional<char> letter_choice(const std::string& v, const std::string& letters) {
    // ALL comes back as an optional that holds 0, so it differs from a refused value. With letters
    // "OFD", "o" gives 'O', "all" gives 0, and "C" or "OF" gives nullopt.
    const std::string u = util::upper_ascii(v);
    if (u == "ALL") return char(0);
    if (u.size() == 1 && letters.find(u[0]) != std::string::npos) return u[0];
    return std::nullopt;
}

std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::vector<std::string> positional;
    // The callback answers true for a value it took, false for one that does not parse, and
    // nullopt for an option this command does not have. Each call overwrites the earlier value,
    // except for --vessel, which adds to the list.
    const std::optional<std::string> wrong =
        walk_options(args, positional,
                     [&](const std::string& a, const std::string& v) {
                         std::optional<bool> ok = true;
                         if (a == "--brief") {
                             o.brief = true;
                         } else if (a == "--vessel") {
                             o.vessels.push_back(v);
                         } else if (a == "--owner") {
                             o.owner = v;
                         } else if (a == "--seaman") {
                             o.seaman = v;
                         } else if (a == "--pdf") {
                             o.pdf = v;
                         } else if (a == "--csv") {
                             o.csv = v;
                         } else if (a == "--from") {
                             ok = (o.from = iso_date(v)).has_value();
                         } else if (a == "--till") {
                             ok = (o.till = iso_date(v)).has_value();
                         } else if (a == "--kind") {
                             const auto k = letter_choice(v, "OFD");
                             ok = k.has_value();
                             // A refused letter also leaves 0 here, the same as ALL; only `ok`
                             // tells the two apart.
                             o.list_kind = k.value_or(0);
                         } else if (a == "--side") {
                             const auto k = letter_choice(v, "OFC");
                             ok = k.has_value();
                             o.side = k.value_or(0);
                         } else if (a == "--currency") {
                             o.currency = v;
                             ok = v == "base" || v == "national" || v == "all";
                         } else {
                             ok = std::nullopt;
                         }
                         return ok;
                     },
                     {"--brief"});
    if (wrong) return error = *wrong, std::nullopt;
    if (positional.size() != 2) return error = "give a report and a folder", std::nullopt;
    const std::string layout = util::upper_ascii(positional[0]);
    // Any name but SEAM_REP and PAYS_REP becomes the salary report, so parse relies on the layout
    // having been checked with is_analysis_layout.
    o.kind = layout == "SEAM_REP"   ? analysis::ReportKind::kSeaman
             : layout == "PAYS_REP" ? analysis::ReportKind::kPayments
                                    : analysis::ReportKind::kSalary;
    o.dir = positional[1];
    if (!o.from || !o.till) return error = "--from and --till are needed", std::nullopt;
    // The two are equally empty when neither output or both were given; exactly one must be named.
    if (o.pdf.empty() == o.csv.empty())
        return error = "give --pdf FILE or --csv FILE", std::nullopt;
    if (o.kind == analysis::ReportKind::kSeaman && o.seaman.empty())
        return error = analysis::kSelectSeaman, std::nullopt;
    return o;
}

// The code of the register entry whose `name_fields` (trimmed, joined by one blank) or first
// name field equals `name` (upper-cased bytes); empty when there is none, "?" when several.
std::string find_code(const char* logical, const char* code_field,
                      std::initializer_list<const char*> name_fields, const std::string& name) {
    storage::TableHandle h(logical, storage::TableHandle::kOwnHandle);
    // A register that cannot be opened gives the same empty result as a name that is not found.
    if (!h) return {};
    std::string whole, first;
    int first_count = 0;
    xbase::Table& t = *h;
    for (auto st = t.go_top(); st.ok() && !t.eof(); st = t.skip()) {
        std::string joined;
        for (const char* f : name_fields) {
            const std::string part = storage::field_trimmed(t, f);
            joined += (joined.empty() ? "" : " ") + part;
        }
        // The first whole-name match is kept and wins over matches on the first field alone. With
        // entries "A B" and "A C", the name "A B" gives the first one's code, while "A" equals no
        // whole name, is counted twice and gives "?".
        if (joined == name && whole.empty()) whole = storage::field_text(t, code_field);
        if (storage::field_trimmed(t, *name_fields.begin()) == name) {
            first = storage::field_text(t, code_field);
            ++first_count;
        }
    }
    if (!whole.empty()) return whole;
    return first_count > 1 ? "?" : first;
}

}  // namespace

bool is_analysis_layout(const std::string& layout) {
    const std::string u = util::upper_ascii(layout);
    return u == "SAL_REP" || u == "SEAM_REP" || u == "PAYS_REP";
}

int run_analysis_report(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    std::string error;
    const std::optional<Options> o = parse(args, error);
    if (!o) {
        err << "tidvarn-admin: " << error << "\n" << command_synopsis("report");
        return 2;
    }
    auto installation = Installation::open(o->dir, std::to_string(today().year()));
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    const util::CodePage& page = util::windows1251();
    analysis::AnalysisQuery query;
    query.base = (*installation)->setting("SPR_CUR", query.base);
    query.national = (*installation)->setting("SPR_RUB", query.national);
    // parse refuses a command line without both dates, so these optionals hold values here.
    query.from = *o->from;
    query.till = *o->till;
    query.kind = o->list_kind;
    query.full = !o->brief;
    query.side = o->side;
    query.section = o->currency == "base" ? 'P' : o->currency == "national" ? 'D' : 0;

    const analysis::References refs = analysis::read_references();
    // A, B, A typed in that order gives the list B, A: the second A is already listed and does not
    // move.
    for (const std::string& typed : o->vessels) {
        const std::string name = util::trim(page.upper(page.from_utf8(typed)));
        if (!refs.vessels.contains(name)) {
            err << "tidvarn-admin: no vessel " << typed << " in " << o->dir << "\n";
            return 1;
        }
        // The vessel list: each vessel chosen goes to the top unless it is listed already.
        if (std::find(query.vessels.begin(), query.vessels.end(), name) == query.vessels.end())
            query.vessels.insert(query.vessels.begin(), name);
    }
    // An option left out succeeds without touching `into`, so the query keeps its initial value.
    // On failure `into` may hold "?", so the caller must return at once and not build a report
    // from it.
    auto lookup = [&](const std::string& typed, const char* logical, const char* code,
                      std::initializer_list<const char*> names, const char* what,
                      std::string& into) {
        if (typed.empty()) return true;
        into = find_code(logical, code, names, util::trim(page.upper(page.from_utf8(typed))));
        if (into.empty() || into == "?") {
            err << "tidvarn-admin: " << (into.empty() ? "no " : "more than one ") << what << ' '
                << typed << " in " << o->dir << "\n";
            return false;
        }
        return true;
    };
    if (!lookup(o->owner, "FIRM", "fkey", {"name"}, "company", query.owner)) return 1;
    // The seaman is looked up for whichever report was chosen; parse demands the option only for
    // the seaman report.
    if (!lookup(o->seaman, "SEAMANS", "kod_man", {"fam_name", "giv_name"}, "seaman", query.kod_man))
        return 1;

    const xbase::Result<analysis::Report> made =
        o->kind == analysis::ReportKind::kSalary   ? analysis::build_salary_report(query)
        : o->kind == analysis::ReportKind::kSeaman ? analysis::build_seaman_report(query)
                                                   : analysis::build_payments_report(query);
    if (!made.ok()) {
        err << "tidvarn-admin: " << made.status().message() << "\n";
        return 1;
    }
    if (!o->csv.empty()) {
        std::ofstream file(o->csv, std::ios::binary | std::ios::trunc);
        analysis::write_csv(*made, page, file);
        // Closing comes before the test because buffered bytes may be written only then, and a
        // failure there sets the stream's state. The same test catches a file that could not be
        // opened.
        file.close();
        if (!file) {
            err << "tidvarn-admin: " << o->csv << " cannot be written\n";
            return 1;
        }
        out << analysis::layout_of(o->kind) << '\t' << made->lines.size() << " lines\t" << o->csv
            << '\n';
        return 0;
    }
    const report::PrintJob job = analysis::analysis_print(
        o->kind, *made, query, analysis::report_heading(query, refs), page);
    return print_job_pdf(job, o->pdf, out, err);
}

}  // namespace admin
