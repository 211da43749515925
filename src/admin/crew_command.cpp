/*
 * Runs the crew command: parse fills Options, the installation is opened for the current year,
 * context_of finds the vessel and builds its crew context, and then list_crew prints the list or
 * sign_on saves one assignment. A non-empty family name selects signing on. Typed names are
 * converted from UTF-8 to the tables' code page and to upper case before they are compared with
 * the registers, and names from the tables are converted back for output. A wrong command line
 * ends with 2 before anything is opened.
 */
#include "admin/crew_command.h"

#include <optional>

#include "admin/admin_usage.h"
#include "admin/command_args.h"
#include "admin/installation.h"
#include "crew/assignment.h"
#include "crew/crew_list.h"
#include "crew/screen_state.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/codepage.h"
#include "util/text.h"
#include "wages/wage_store.h"

namespace admin {
namespace {

struct Options {
    std::string dir, vessel;
    bool archive = false, by_rank = false;
    records::Language language = records::Language::kEnglish;
    // Signing on.
    std::string family, given, rank, notes;
    std::optional<xbase::Date> from, till;
    // A set optional means the option was typed, so "--bonus 0" replaces the proposed bonus, while
    // leaving the option out keeps the proposal.
    std::optional<xbase::Decimal> bonus, factor;
    bool overlap_ok = false;
};

std::optional<Options> parse(const std::vector<std::string>& args, std::string& error) {
    Options o;
    std::vector<std::string> positional;
    // Stores the result first and then reports whether there is one; false makes walk_options
    // answer "not a value of".
    const auto decimal = [](const std::string& v, std::optional<xbase::Decimal>& into) {
        into = xbase::Decimal::parse(v);
        return into.has_value();
    };
    const std::optional<std::string> wrong =
        walk_options(args, positional,
                     [&](const std::string& a, const std::string& v) {
                         // Stays true for options that take any text. A checked option can turn it
                         // to false, and an unknown name turns it to nullopt.
                         std::optional<bool> ok = true;
                         if (a == "--vessel") {
                             o.vessel = v;
                         } else if (a == "--archive") {
                             o.archive = true;
                         } else if (a == "--overlap-ok") {
                             o.overlap_ok = true;
                         } else if (a == "--lang") {
                             ok = take_language(v, o.language);
                         } else if (a == "--order") {
                             ok = v == "name" || v == "rank";
                             o.by_rank = v == "rank";
                         } else if (a == "--sign-on") {
                             o.family = v;
                         } else if (a == "--given") {
                             o.given = v;
                         } else if (a == "--rank") {
                             o.rank = v;
                         } else if (a == "--from") {
                             ok = (o.from = iso_date(v)).has_value();
                         } else if (a == "--till") {
                             ok = (o.till = iso_date(v)).has_value();
                         } else if (a == "--bonus") {
                             ok = decimal(v, o.bonus);
                         } else if (a == "--factor") {
                             ok = decimal(v, o.factor);
                         } else if (a == "--notes") {
                             o.notes = v;
                         } else {
                             ok = std::nullopt;
                         }
                         return ok;
                     },
                     {"--archive", "--overlap-ok"});
    // The comma operator sets error first and then yields nullopt as the result; the returns below
    // work the same way.
    if (wrong) return error = *wrong, std::nullopt;
    if (positional.size() != 1) return error = "give one installation's folder", std::nullopt;
    o.dir = positional[0];
    if (o.vessel.empty()) return error = "--vessel NAME is needed", std::nullopt;
    // Testing that --from is present is enough, as iso_date has already turned down a wrong day
    // during the walk.
    if (!o.family.empty() && (o.rank.empty() || !o.from))
        return error = "--sign-on needs --rank and --from", std::nullopt;
    return o;
}

}  // namespace

crew::CrewContext vessel_crew_context(const std::string& vessel, const std::string& base,
                                      const std::string& national, const util::CodePage& page) {
    crew::CrewContext c;
    c.mVessel = vessel;
    const std::vector<wages::CharterPeriod> periods = wages::vessel_periods(vessel);
    // The last entry of vessel_periods is taken as the latest period. A vessel without periods
    // keeps the mKod_f and wage currency of a fresh CrewContext.
    if (!periods.empty()) {
        c.mKod_f = periods.back().kod_f;
        c.mWageCur = wages::choose_period(vessel, c.mKod_f).wage_currency;
    }
    // An empty setting leaves the context's own currency in place.
    if (!base.empty()) c.SPR_cur = base;
    if (!national.empty()) c.SPR_rub = national;
    // Only the address is kept, so the page must outlive the context.
    c.code_page = &page;
    return c;
}

namespace {

// The crew context of a vessel as the program's vessel choice gives it: its latest charter period
// with that period's wage currency, the currencies of the settings.
std::optional<crew::CrewContext> context_of(const std::string& vessel_utf8,
                                            const Installation& installation) {
    const util::CodePage& page = util::tables_code_page();
    // The typed name is trimmed and put in upper case in the tables' code page, so "arctic star"
    // matches the entry ARCTIC STAR.
    const std::string wanted = util::trim(page.upper(page.from_utf8(vessel_utf8)));
    storage::TableHandle ships("VESSEL", storage::TableHandle::kOwnHandle);
    if (!ships) return std::nullopt;
    std::optional<std::string> vessel;
    for (auto st = ships->go_top(); st.ok() && !ships->eof(); st = ships->skip()) {
        if (storage::field_trimmed(*ships, "shipname") == wanted) {
            // The match is made on trimmed text, but the vessel goes on as field_text gives it,
            // since vessel_crew_context wants the key as the register holds it.
            vessel = storage::field_text(*ships, "shipname");
            break;
        }
    }
    if (!vessel) return std::nullopt;
    return vessel_crew_context(*vessel, installation.setting("SPR_CUR"),
                               installation.setting("SPR_RUB"), page);
}

int list_crew(const Options& o, const crew::CrewContext& context, std::ostream& out,
              std::ostream& err) {
    auto made = crew::CrewList::create(context);
    if (!made.ok()) return err << "tidvarn-admin: " << made.status().message() << "\n", 1;
    // The list belongs to made, which must stay alive as long as this reference is used.
    crew::CrewList& list = **made;
    xbase::Status st = list.set_language(o.language);
    // st carries the first failure past the remaining steps, so the one check below covers all
    // three.
    if (st.ok() && o.archive) st = list.set_status(crew::CrewStatus::kArchive);
    if (st.ok() && o.by_rank) st = list.set_order(crew::CrewOrder::kRank);
    if (!st.ok()) return err << "tidvarn-admin: " << st.message() << "\n", 1;
    // Taken after the language, status and order are set, so that the caption and headings
    // describe the list as it is printed.
    const crew::CrewControls c = crew::controls_of(list.state(), context);
    const util::CodePage& page = *context.code_page;
    out << page.to_utf8(c.caption) << '\n';
    std::string heads;
    for (const crew::HeaderButton& h : c.columns) heads += (heads.empty() ? "" : "\t") + h.caption;
    out << heads << '\n';
    for (const crew::CrewRow& row : list.rows()) {
        const std::array<std::string, 5> cells = crew::screw_cells(row);
        // The first two cells are text in the tables' code page and need converting; the other
        // three are written as they come.
        out << page.to_utf8(cells[0]) << '\t' << page.to_utf8(cells[1]) << '\t' << cells[2] << '\t'
            << cells[3] << '\t' << cells[4] << '\n';
    }
    out << "Count\t" << c.count << '\t' << c.sum_rating << '\t' << c.sum_bonus << '\n';
    return 0;
}

// The code of the seaman of that family (and given) name, the first in name order; empty for
// none.
std::string find_seaman(const std::string& family, const std::string& given) {
    const util::CodePage& page = util::tables_code_page();
    // The key is laid out for the fam_name index: the family name filled to 20 places, then the
    // given name. A family name of six letters gets 14 places of filling, and the given name
    // starts at the 21st.
    std::string key = util::padded(page.upper(page.from_utf8(family)), 20);
    if (!given.empty()) key += page.upper(page.from_utf8(given));
    storage::TableHandle seamans("SEAMANS", "fam_name", storage::TableHandle::kOwnHandle);
    if (!seamans || !storage::seek_key(*seamans, key)) return {};
    return storage::field_text(*seamans, "kod_man");
}

// The code of the rank of that English name; empty for none.
std::string find_rank(const std::string& name) {
    const util::CodePage& page = util::tables_code_page();
    const std::string wanted = util::trim(page.upper(page.from_utf8(name)));
    storage::TableHandle ranks("POSITION", storage::TableHandle::kOwnHandle);
    if (!ranks) return {};
    // The rows are read one by one and both names compared in upper case, so "bosun" finds BOSUN.
    // The first match wins.
    for (auto st = ranks->go_top(); st.ok() && !ranks->eof(); st = ranks->skip())
        if (util::trim(page.upper(storage::field_text(*ranks, "NAME"))) == wanted)
            return storage::field_text(*ranks, "kod");
    return {};
}

int sign_on(const Options& o, const crew::CrewContext& context, std::ostream& out,
            std::ostream& err) {
    // Starts from the crew logic's own proposal, so the end date, bonus and factor keep their
    // proposed values when their options are absent.
    crew::AssignmentEdit e = crew::propose_assignment(context);
    e.record.kod_man = find_seaman(o.family, o.given);
    if (e.record.kod_man.empty())
        return err << "tidvarn-admin: no seaman " << o.family << " in the register\n", 1;
    e.record.position = find_rank(o.rank);
    if (e.record.position.empty())
        return err << "tidvarn-admin: no rank " << o.rank << " in the register\n", 1;
    e.record.dat_from = *o.from;
    if (o.till) e.record.dat_till = *o.till;
    if (o.bonus) {
        // A bonus the agreement has no line for stops the command instead of being dropped, so no
        // assignment is saved without it unnoticed.
        if (!e.bonus.enabled) {
            return err << "tidvarn-admin: the vessel's charter period has no personal bonus line\n",
                   1;
        }
        e.record.bonus = *o.bonus;
    }
    if (o.factor) e.record.factor = *o.factor;
    e.notes = o.notes;
    // Asked only now because the record must already hold the seaman and both dates for the
    // periods to be compared. An empty answer means no overlap.
    const std::string other = crew::overlapping_vessel(e.record);
    if (!other.empty() && !o.overlap_ok) {
        err << "tidvarn-admin: the seaman is signed on " << context.code_page->to_utf8(other)
            << " for days of this period (--overlap-ok saves it all the same)\n";
        return 1;
    }
    auto saved = crew::save_assignment(e);
    if (!saved.ok()) return err << "tidvarn-admin: " << saved.status().message() << "\n", 1;
    out << "signed on\t" << storage::code_hex(*saved) << '\n';
    return 0;
}

}  // namespace

int run_crew(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<Options> o = parse(args, error);
    if (!o) {
        err << "tidvarn-admin: " << error << "\n" << command_synopsis("crew");
        return 2;
    }
    // Must come before context_of, which reads the VESSEL table and takes the two currencies from
    // this installation's settings.
    auto installation = Installation::open(o->dir, std::to_string(today().year()));
    if (!installation.ok()) {
        err << "tidvarn-admin: " << installation.status().message() << "\n";
        return 1;
    }
    const std::optional<crew::CrewContext> context = context_of(o->vessel, **installation);
    if (!context) {
        err << "tidvarn-admin: no vessel " << o->vessel << " in " << o->dir << "\n";
        return 1;
    }
    return o->family.empty() ? list_crew(*o, *context, out, err) : sign_on(*o, *context, out, err);
}

}  // namespace admin
