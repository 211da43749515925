/*
 * Writes the payments or deposit entries of one vessel to a report file. parse checks the options;
 * run_send then opens the installation, takes the Russian name from the register, has the ledger
 * built for one LedgerQuery and passes its rows and totals on to the header, the report bytes and
 * the file. The file is written last, so a failure in an earlier step ends the run before the
 * writing. A wrong command line gives status 2, a failed step status 1.
 */
#include "admin/send_command.h"

#include <optional>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/installation.h"
#include "pays/ledger.h"
#include "pays/report_file.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/text.h"

namespace admin {

namespace {

// kind and shown stay empty when not given, so parse can refuse an explicit wrong choice while
// run_send fills in the default of the section.
struct Options {
    std::string dir, vessel, out;
    std::optional<int> year;
    std::optional<xbase::Date> from, till;
    char section = pays::kPayments;
    std::optional<pays::Kind> kind;
    std::optional<pays::Shown> shown;
    bool balance = false;
    bool album = false;
};

// The letters are compared as typed, so "o" gives nullopt and parse refuses the value.
std::optional<pays::Kind> kind_of(const std::string& v) {
    if (v == "O") return pays::Kind::kOwner;
    if (v == "F") return pays::Kind::kCharterer;
    if (v == "C") return pays::Kind::kCaptain;
    if (v == "ALL") return pays::Kind::kAll;
    return std::nullopt;
}

std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::vector<std::string> folders;
    const std::optional<std::string> wrong =
        walk_options(args, folders,
                     [&](const std::string& a, const std::string& v) -> std::optional<bool> {
                         // The two flags do not use v. Their names are also given to walk_options
                         // in the list after the callback, so a new flag belongs in both places.
                         if (a == "--balance") {
                             o.balance = true;
                         } else if (a == "--album") {
                             o.album = true;
                         } else if (a == "--vessel") {
                             o.vessel = v;
                         } else if (a == "--out") {
                             o.out = v;
                         } else if (a == "--year") {
                             // The optional just assigned is tested: a value that cannot be read
                             // leaves year empty and returns false.
                             return (o.year = whole_number(v, 1992, 9999)).has_value();
                         } else if (a == "--from") {
                             return (o.from = iso_date(v)).has_value();
                         } else if (a == "--till") {
                             return (o.till = iso_date(v)).has_value();
                         } else if (a == "--section") {
                             if (v != "P" && v != "D") return false;
                             o.section = v[0];
                         } else if (a == "--kind") {
                             return (o.kind = kind_of(v)).has_value();
                         } else if (a == "--currency") {
                             if (v != "base" && v != "national") return false;
                             // "national" is kept as kSection, not as a currency code; run_send
                             // gets the currency to show from shown_currency.
                             o.shown = v == "base" ? pays::Shown::kBase : pays::Shown::kSection;
                         } else {
                             return std::nullopt;
                         }
                         return true;
                     },
                     {"--balance", "--album"});
    if (wrong) return error = *wrong, std::nullopt;
    if (folders.size() > 1) return error = "one folder only", std::nullopt;
    if (!folders.empty()) o.dir = folders.front();
    if (o.dir.empty() || o.vessel.empty() || !o.year || o.out.empty()) {
        return error = "a folder, --vessel, --year and --out are needed", std::nullopt;
    }
    // Both missing is allowed and means the whole year.
    if (o.from.has_value() != o.till.has_value()) {
        return error = "give --from and --till together", std::nullopt;
    }
    // The payments page shows the base currency only; the deposit page the owner's entries only.
    if (o.section == pays::kPayments && o.shown == pays::Shown::kSection) {
        return error = "the payments section is shown in the base currency only", std::nullopt;
    }
    if (o.section == pays::kDeposit && o.kind && *o.kind != pays::Kind::kOwner) {
        return error = "the deposit section holds the owner's entries only", std::nullopt;
    }
    return o;
}

// The vessel's Russian name as VESSEL holds it; nullopt when the vessel is not in the register.
std::optional<std::string> russian_name(const std::string& vessel) {
    // The register is sought by the name padded to 20 characters: "ALFA" goes in with 16 blanks
    // after it.
    storage::TableHandle vessels("VESSEL", "shipfile", storage::TableHandle::kOwnHandle);
    if (!vessels || !storage::seek_key(*vessels.table(), util::padded(vessel, 20)))
        return std::nullopt;
    xbase::Table& t = *vessels.table();
    // A hit on the key is not enough: the name in the row itself must equal the one asked for.
    if (storage::field_trimmed(t, "shipname") != vessel) return std::nullopt;
    return storage::field_text(t, "shipnamer");
}

}  // namespace

int run_send(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<Options> o = parse(args, error);
    if (!o) {
        err << "tidvarn-admin: " << error << "\n" << command_synopsis("send");
        return 2;
    }
    const std::string year = std::to_string(*o->year);
    auto installation = Installation::open(o->dir, year);
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    const util::CodePage& page = util::windows1251();
    // russian_name compares with a trimmed field, so a typed "alfa " must become "ALFA" first.
    const std::string vessel = util::trim_right(page.upper(page.from_utf8(o->vessel)));
    const std::optional<std::string> vessel_r = russian_name(vessel);
    if (!vessel_r) {
        err << "tidvarn-admin: no vessel " << page.to_utf8(vessel) << " in the register\n";
        return 1;
    }
    pays::LedgerQuery query;
    query.vessel = vessel;
    query.section = o->section;
    // parse lets the two dates through only together, so a given date is not mixed with a limit of
    // the whole year.
    const pays::Period whole_year = pays::year_period(*o->year);
    query.from = o->from.value_or(whole_year.from);
    query.till = o->till.value_or(whole_year.till);
    // The deposit section is fixed to the owner's entries; parse has already refused another kind
    // for it.
    query.kind =
        o->section == pays::kDeposit ? pays::Kind::kOwner : o->kind.value_or(pays::Kind::kAll);
    // Without --currency section D gets kSection and section P gets kBase, the only choice parse
    // allows for P. With --currency base section D gets kBase too.
    query.shown = o->shown.value_or(o->section == pays::kDeposit ? pays::Shown::kSection
                                                                 : pays::Shown::kBase);
    query.input_balance = o->balance;
    auto ledger = pays::refresh_exp(query, year);
    if (!ledger.ok()) {
        err << "tidvarn-admin: " << ledger.status().message() << "\n";
        return 1;
    }
    const std::string base = (*installation)->setting("SPR_CUR", "USD");
    const std::string national = (*installation)->setting("SPR_RUB", "RUB");
    // The header carries the totals of the ledger, so it can be made only after refresh_exp has
    // succeeded.
    const pays::ReportHeader header =
        pays::report_header(util::padded(vessel, 20), *vessel_r, query, ledger->totals,
                            pays::shown_currency(query.shown, base, national), today());
    auto bytes = pays::build_report(pays::report_layout(o->album), header, ledger->rows);
    if (!bytes.ok()) {
        err << "tidvarn-admin: " << bytes.status().message() << "\n";
        return 1;
    }
    const xbase::Status written = pays::write_report_file(o->out, *bytes);
    if (!written.ok()) {
        err << "tidvarn-admin: " << pays::kSendCheckFileName << " (" << written.message() << ")\n";
        return 1;
    }
    // The count is of ledger rows: 1 gives "1 row", 0 gives "0 rows".
    out << pays::sent_message(o->out) << " " << ledger->rows.size()
        << (ledger->rows.size() == 1 ? " row\n" : " rows\n");
    return 0;
}

}  // namespace admin
