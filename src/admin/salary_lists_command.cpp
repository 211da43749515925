/*
 * Runs the month-end salary lists from the command line. parse turns the arguments into Options,
 * then run_salary_lists opens the installation for the year, copies the options into one
 * MonthEndRequest and prints the lists of the result. A wrong command line ends with status 2
 * before the folder is opened; a failed opening or month end ends with status 1. The vessel name
 * is converted from UTF-8 to Windows-1251 for the request, and the names and error text of the
 * result are converted back.
 */
#include "admin/salary_lists_command.h"

#include <optional>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/installation.h"
#include "salary/month_end.h"
#include "storage/record_codes.h"
#include "util/codepage.h"

namespace admin {

namespace {

struct Options {
    std::string dir;
    std::optional<int> year, month, nvoy, ndaily;
    std::optional<xbase::Date> from, till;
    std::optional<std::string> vessel;
    char type = salary::kOwnersList;
};

// The options, or an error text for the usage line.
std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::vector<std::string> folders;
    // The callback answers true for a value it could read, false for one it could not and nullopt
    // for an option it does not know.
    const std::optional<std::string> wrong =
        walk_options(args, folders, [&](const std::string& a, const std::string& v) {
            std::optional<bool> ok = true;
            if (a == "--year")
                ok = (o.year = whole_number(v, 1999, 9999)).has_value();
            else if (a == "--month")
                ok = (o.month = whole_number(v, 1, 12)).has_value();
            else if (a == "--nvoy")
                ok = (o.nvoy = whole_number(v, 0, 99)).has_value();
            else if (a == "--ndaily")
                ok = (o.ndaily = whole_number(v, 0, 999)).has_value();
            else if (a == "--from")
                ok = (o.from = iso_date(v)).has_value();
            else if (a == "--till")
                ok = (o.till = iso_date(v)).has_value();
            else if (a == "--vessel")
                o.vessel = v;
            else if (a == "--type") {
                ok = v == "O" || v == "F" || v == "D";
                if (*ok) o.type = v[0];
            } else {
                ok = std::nullopt;
            }
            return ok;
        });
    // The comma sets the error text first and then returns nullopt, so the caller has the text for
    // its error line.
    if (wrong) return error = *wrong, std::nullopt;
    if (folders.size() > 1) return error = "one folder only", std::nullopt;
    if (!folders.empty()) o.dir = folders.front();
    if (o.dir.empty() || !o.year) return error = "a folder and --year are needed", std::nullopt;
    // One way of naming the period is let through. With --month 3 and --from both sides are true,
    // with neither both are false, and either case is refused; --from alone passes the first test
    // and fails the second.
    if (o.month.has_value() == (o.from.has_value() || o.till.has_value()) ||
        o.from.has_value() != o.till.has_value()) {
        return error = "give --month, or --from and --till", std::nullopt;
    }
    return o;
}

}  // namespace

int run_salary_lists(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<Options> o = parse(args, error);
    if (!o) {
        err << "tidvarn-admin: " << error << "\n" << command_synopsis("salary-lists");
        return 2;
    }
    auto installation = Installation::open(o->dir, std::to_string(*o->year));
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    const util::CodePage& page = util::windows1251();

    salary::MonthEndRequest request;
    request.year = *o->year;
    request.month = o->month;
    // parse lets --from through only together with --till, so *o->till holds a value here.
    if (o->from) request.period = salary::Period{*o->from, *o->till};
    if (o->vessel) request.vessel = page.upper(page.from_utf8(*o->vessel));
    request.own_chrs = o->type;
    request.nvoy = o->nvoy.value_or(0);
    request.ndaily = o->ndaily.value_or(0);
    // As the program prices after its start-up: the period's own length, the bonus "BONU".
    request.pricing = salary::PricingSettings{2, "BONU"};
    // The currencies the request was made with are passed as the fallback values.
    request.currencies.base = (*installation)->setting("SPR_CUR", request.currencies.base);
    request.currencies.national = (*installation)->setting("SPR_RUB", request.currencies.national);
    request.today = today();

    const salary::MonthEndResult result = salary::run_month_end(request);
    if (result.year_made) {
        out << "made the year folder " << *o->year << " from the template\n";
    }
    for (const salary::MonthEndLine& line : result.lists) {
        out << page.to_utf8(line.vessel) << '\t' << storage::code_hex(line.kod_crls) << '\t'
            << (line.created ? "created" : "exists") << '\t' << line.lines << '\t'
            << line.amount.to_string(2) << '\n';
    }
    // The lists are printed before this test, so the lines the result holds are shown even when
    // the run ends with status 1.
    if (!result.error.empty()) {
        err << "tidvarn-admin: " << page.to_utf8(result.error) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace admin
