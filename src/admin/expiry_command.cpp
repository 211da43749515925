/*
 * Writes the overview of expiring documents to a PDF or a CSV file. The command line is parsed
 * into Options, and these fill one query whose rows feed either output, so both show the same
 * selection. The installation has to be open before the vessel is looked up and the rows are
 * gathered, because both read its tables.
 */
#include "admin/expiry_command.h"

#include <optional>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/installation.h"
#include "admin/report_command.h"
#include "expiry/overview.h"
#include "expiry/print_job.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/csv.h"
#include "util/text.h"
#include "util/whole_file.h"

namespace admin {

namespace {

struct Options {
    std::string dir, vessel, pdf, csv;
    // Holds the default horizon unless --days is given. It goes into the query together with
    // until, which stays empty without --until.
    int days = expiry::kDefaultHorizon;
    std::optional<xbase::Date> until;
    records::Language language = records::Language::kEnglish;
};

std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::vector<std::string> positional;
    const std::optional<std::string> wrong =
        walk_options(args, positional, [&](const std::string& a, const std::string& v) {
            std::optional<bool> ok = true;
            if (a == "--vessel") {
                o.vessel = v;
            } else if (a == "--pdf") {
                o.pdf = v;
            } else if (a == "--csv") {
                o.csv = v;
            } else if (a == "--days") {
                // Accepts 0 to 36500. For a refused value value_or keeps the old number, so the
                // empty optional is never read, and the false in ok makes the parse fail.
                const std::optional<int> days = whole_number(v, 0, 36500);
                ok = days.has_value();
                o.days = days.value_or(o.days);
            } else if (a == "--until") {
                // Assigns and tests in one step: a text that gives no date leaves until empty and
                // is reported as a wrong value.
                ok = (o.until = iso_date(v)).has_value();
            } else if (a == "--lang") {
                ok = take_language(v, o.language);
            } else {
                ok = std::nullopt;
            }
            return ok;
        });
    if (wrong) return error = *wrong, std::nullopt;
    // The first word is the report's name, which is counted but not checked here; only the folder
    // is kept.
    if (positional.size() != 2) return error = "give a report and a folder", std::nullopt;
    o.dir = positional[1];
    // The two sides are equal when both files or neither are named, so exactly one passes: with
    // --pdf alone the test is false == true and parsing goes on.
    if (o.pdf.empty() == o.csv.empty())
        return error = "give --pdf FILE or --csv FILE", std::nullopt;
    return o;
}

// The vessel's name as the register holds it (trimmed bytes), or nullopt.
std::optional<std::string> find_vessel(const std::string& name_bytes) {
    // Reads the register from the top and compares bytes, so the name must arrive in the tables'
    // code page, upper-cased and trimmed, as run_expiry_report prepares it. A table that does not
    // open, a read error and an unknown name all give nullopt.
    storage::TableHandle ships("VESSEL", storage::TableHandle::kOwnHandle);
    if (!ships) return std::nullopt;
    xbase::Table& t = *ships;
    for (auto st = t.go_top(); st.ok() && !t.eof(); st = t.skip())
        if (storage::field_trimmed(t, "shipname") == name_bytes)
            return storage::field_trimmed(t, "shipname");
    return std::nullopt;
}

}  // namespace

bool is_expiry_layout(const std::string& layout) {
    // Only the argument is upper-cased, so "expiry" is accepted as long as kLayout itself is in
    // capitals.
    return util::upper_ascii(layout) == expiry::kLayout;
}

int run_expiry_report(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
    const util::CodePage& page = util::tables_code_page();
    expiry::Query query;
    query.today = today();
    query.days = o->days;
    query.until = o->until;
    if (!o->vessel.empty()) {
        const auto vessel = find_vessel(util::trim(page.upper(page.from_utf8(o->vessel))));
        if (!vessel) {
            err << "tidvarn-admin: no vessel " << o->vessel << " in " << o->dir << "\n";
            return 1;
        }
        // Without --vessel this field stays empty, and the print below gets an empty name too.
        query.vessel = *vessel;
    }
    const auto rows = expiry::expiry_rows(query);
    if (!rows.ok()) {
        err << "tidvarn-admin: " << rows.status().message() << "\n";
        return 1;
    }
    if (!o->csv.empty()) {
        const xbase::Status written = util::write_file_whole(
            o->csv, util::csv_document(expiry::table_of(*rows, o->language)));
        if (!written.ok()) {
            err << "tidvarn-admin: " << written.message() << "\n";
            return 1;
        }
        out << expiry::kLayout << '\t' << rows->size() << " rows\t" << o->csv << '\n';
        return 0;
    }
    // The query holds the name in the tables' code page; the print gets it in UTF-8, as the
    // register spells it and not as it was typed.
    const std::string vessel = query.vessel.empty() ? "" : page.to_utf8(query.vessel);
    return print_job_pdf(expiry::expiry_print(*rows, query, vessel, o->language), o->pdf, out, err);
}

}  // namespace admin
