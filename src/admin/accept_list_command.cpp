/*
 * Accepts one salary list from the command line. The arguments are parsed into an options record,
 * the installation is opened for the year, and the vessel, type and month or start day are
 * resolved to a list code. The list's header is then read into a value that passes through the
 * date, amount and recalculation steps before it is saved. Nothing is saved until every check has
 * passed, and each failure writes its cause to the error stream and ends the run.
 */
#include "admin/accept_list_command.h"

#include <optional>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/installation.h"
#include "salary/header_edit.h"
#include "salary/lists_view.h"
#include "storage/record_codes.h"
#include "util/codepage.h"
#include "util/text.h"

namespace admin {

namespace {

struct Options {
    std::string dir;
    std::optional<int> year, month;
    std::optional<xbase::Date> from, date;
    std::string vessel;
    char type = salary::kOwnersList;
    std::optional<xbase::Decimal> amount, roe, base;
};

// The callback answers in three ways: true for a value taken, false for a value that cannot be
// read, and an empty optional for an option this command does not have. On failure the comma
// expressions set `error` first and then return an empty result, so the caller has a message
// whenever it has no options.
std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::vector<std::string> folders;
    const std::optional<std::string> wrong =
        walk_options(args, folders, [&](const std::string& a, const std::string& v) {
            std::optional<bool> ok = true;
            if (a == "--year")
                ok = (o.year = whole_number(v, 1999, 9999)).has_value();
            else if (a == "--month")
                ok = (o.month = whole_number(v, 1, 12)).has_value();
            else if (a == "--from")
                ok = (o.from = iso_date(v)).has_value();
            else if (a == "--date")
                ok = (o.date = iso_date(v)).has_value();
            else if (a == "--vessel")
                o.vessel = v;
            else if (a == "--amount")
                ok = (o.amount = util::typed_amount(v)).has_value();
            else if (a == "--roe")
                ok = (o.roe = util::typed_amount(v)).has_value();
            else if (a == "--base")
                ok = (o.base = util::typed_amount(v)).has_value();
            else if (a == "--type") {
                // The whole value is compared, so "OF" or "o" is refused and `v[0]` is the entire
                // value when it is stored.
                ok = v == "O" || v == "F" || v == "D";
                if (*ok) o.type = v[0];
            } else {
                ok = std::nullopt;
            }
            return ok;
        });
    if (wrong) return error = *wrong, std::nullopt;
    if (folders.size() > 1) return error = "one folder only", std::nullopt;
    if (!folders.empty()) o.dir = folders.front();
    // The year is needed even with --from, because it names the year whose lists are searched.
    if (o.dir.empty() || !o.year || o.vessel.empty() || !o.date || !o.amount) {
        return error = "a folder, --year, --vessel, --date and --amount are needed", std::nullopt;
    }
    // Equal answers mean both were given or neither was, and either is refused. Past this point
    // exactly one is set, which lets find_list dereference `from` whenever `month` is empty.
    if (o.month.has_value() == o.from.has_value()) {
        return error = "give --month, or --from", std::nullopt;
    }
    return o;
}

// The list's code: the vessel's calendar list of the month, or its list starting on the day.
std::string find_list(const Options& o, const std::string& vessel, const std::string& year) {
    // The first match wins, and a list whose state cannot be read is passed over. With --year 2026
    // --month 3 a list must have month 3 and year 2026; with --from only its first day is
    // compared. No match gives an empty code.
    for (const salary::ListRow& row : salary::read_lists(vessel, o.type, year)) {
        const std::optional<salary::ListState> list = salary::read_list_state(row.kod_crls, year);
        if (!list) continue;
        if (o.month ? list->nmonth == *o.month && list->nyear == *o.year
                    : list->header.dat_from == *o.from) {
            return row.kod_crls;
        }
    }
    return {};
}

// An amount with `decimals` decimals (negative: as many as it has); empty for none.
std::string text_of(const std::optional<xbase::Decimal>& d, int decimals) {
    if (!d) return "";
    return decimals < 0 ? d->to_string() : d->to_string(decimals);
}

}  // namespace

int run_accept_list(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<Options> o = parse(args, error);
    if (!o) {
        err << "tidvarn-admin: " << error << "\n" << command_synopsis("accept-list");
        return 2;
    }
    const std::string year = std::to_string(*o->year);
    auto installation = Installation::open(o->dir, year);
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    const util::CodePage& page = util::windows1251();
    salary::Currencies currencies;
    currencies.base = (*installation)->setting("SPR_CUR", currencies.base);
    currencies.national = (*installation)->setting("SPR_RUB", currencies.national);

    // Converted before padding, so that the width of 20 counts windows-1251 bytes: a five-letter
    // Cyrillic name is 10 bytes in UTF-8 but 5 here.
    const std::string vessel = util::padded(page.upper(page.from_utf8(o->vessel)), 20);
    const std::string code = find_list(*o, vessel, year);
    if (code.empty()) {
        err << "tidvarn-admin: no such salary list of " << o->vessel << " in " << year << "\n";
        return 1;
    }
    // What the header editor does: the list read, the date left, the amounts typed and
    // recalculated, OK.
    xbase::Result<salary::HeaderEdit> read = salary::read_header(code, year, currencies);
    if (!read.ok()) {
        err << "tidvarn-admin: " << page.to_utf8(read.status().message()) << "\n";
        return 1;
    }
    salary::HeaderEdit e = std::move(*read);
    // Only a different date is refused. A list accepted on 5 March can be run again with 5 March,
    // but 6 March ends with status 1 before anything is saved.
    if (e.accepted && e.acc_date != *o->date) {
        err << "tidvarn-admin: the list was accepted on " << e.acc_date.to_dmy()
            << "; its acceptance date stays\n";
        return 1;
    }
    e = salary::enter_acc_date(e, *o->date);
    e.acc_amo = o->amount;
    // An omitted --roe or --base is assigned too, as an empty value, so it replaces what was read
    // from the list before recalc runs.
    if (e.own_chrs == salary::kNationalList) {
        e.acc_roe = o->roe;
        e.acc_amodm = o->base;
    }
    e = salary::recalc(e);
    const xbase::Result<std::string> saved = salary::save_header(e, currencies);
    if (!saved.ok()) {
        err << "tidvarn-admin: " << page.to_utf8(saved.status().message()) << "\n";
        return 1;
    }
    // The amounts come from the recalculated header, not from the options. An absent rate or base
    // amount prints as an empty column, so the line keeps its eight columns.
    out << page.to_utf8(util::trim(vessel)) << '\t' << storage::code_hex(code) << '\t'
        << util::trim(
               salary::list_period_text(e.type_list, e.nyear, e.nmonth, e.dat_from, e.dat_till))
        << '\t' << text_of(e.acc_amo, 2) << '\t' << e.acc_cur << '\t' << text_of(e.acc_roe, -1)
        << '\t' << text_of(e.acc_amodm, 2) << '\t' << storage::code_hex(e.acc_pkod) << '\n';
    return 0;
}

}  // namespace admin
