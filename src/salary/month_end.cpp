#include "salary/month_end.h"

#include <optional>

#include "storage/storage.h"
#include "util/text.h"

namespace salary {

using storage::TableHandle;

namespace {

constexpr size_t kVesselWidth = 20;
// Vessels whose lists' keys are committed together: a few syncs for the group instead of a few
// for each list, while another workstation waits no longer than a group's making.
constexpr size_t kListsTogether = 64;

// The stored vessels' names in the order of the vessel register.
std::vector<std::string> vessels() {
    std::vector<std::string> names;
    TableHandle ships("VESSEL", "shipfile", TableHandle::kOwnHandle);
    if (!ships) return names;
    xbase::Table& t = *ships.table();
    // The pass ends at the end of the table or at the first move that fails. Names are padded to
    // 20 bytes so that they compare equal to the padded request name and can form the front part
    // of the CREWLS key.
    for (auto st = t.go_top(); st.ok() && !t.eof(); st = t.skip()) {
        const std::string name = storage::field_text(t, "shipname");
        if (!util::blank(name)) names.push_back(util::padded(name, kVesselWidth));
    }
    return names;
}

// The vessel's list of this type that the request would make: a calendar list of the same year
// and month, or any list of the same dates; its code, amount and mark, when there is one.
struct FoundList {
    MonthEndLine line;
    bool unfinished = false;
};

std::optional<FoundList> existing_list(TableHandle& lists, const std::string& vessel,
                                       const MonthEndRequest& r, const Period& period) {
    xbase::Table& t = *lists.table();
    const std::string key = vessel + std::string(1, r.own_chrs);
    if (!storage::seek_key(t, key)) return std::nullopt;
    for (; !t.eof() && storage::field_text(t, "vessel") + storage::field_text(t, "own_chrs") == key;
         (void)t.skip()) {
        const bool same = r.month ? storage::field_whole(t, "type_list") == kCalendarList &&
                                        storage::field_whole(t, "nYear") == r.year &&
                                        storage::field_whole(t, "nmonth") == *r.month
                                  : storage::field_date(t, "dat_from") == period.from &&
                                        storage::field_date(t, "dat_till") == period.till;
        if (!same) continue;
        FoundList found;
        found.line.kod_crls = storage::field_text(t, "kod_crls");
        found.line.amount = storage::field_number(t, "amount");
        found.unfinished = list_unfinished(t);
        return found;
    }
    return std::nullopt;
}

NewList new_list(const std::string& vessel, const MonthEndRequest& r, const Period& period) {
    NewList added;
    added.vessel = vessel;
    added.own_chrs = r.own_chrs;
    added.type_list = r.month ? kCalendarList : kPeriodList;
    added.nyear = r.month ? r.year : 0;
    added.nmonth = r.month.value_or(0);
    added.dat_from = period.from;
    added.dat_till = period.till;
    added.date_ls = r.today;
    added.nvoy = r.nvoy;
    added.ndaily = r.ndaily;
    added.acc_cur = list_currency(r.own_chrs, r.currencies);
    if (base_currency_list(r.own_chrs)) added.acc_roe = Decimal(1);
    return added;
}

// Walks the lines from the first one with this code; a list without lines, or a table that is not
// open, gives 0. It serves the found lists, since the generator reports the count of a new one.
int line_count(TableHandle& lines, const std::string& kod_crls) {
    int n = 0;
    if (!lines || !storage::seek_key(*lines.table(), kod_crls)) return 0;
    xbase::Table& t = *lines.table();
    for (; !t.eof() && storage::field_text(t, "kod_crls") == kod_crls; (void)t.skip()) ++n;
    return n;
}

}  // namespace

MonthEndResult run_month_end(const MonthEndRequest& r) {
    MonthEndResult result;
    const std::string year = std::to_string(r.year);
    if (!r.month == !r.period) {
        result.error = "Give either a month or a period.";
        return result;
    }
    const Period period = r.month ? calc_period(r.year, *r.month) : *r.period;
    if (period.from.empty() || period.till.empty() || period.till < period.from) {
        result.error = "The period of the lists is not a period.";
        return result;
    }
    std::vector<std::string> names = vessels();
    if (r.vessel) {
        const std::string wanted = util::padded(*r.vessel, kVesselWidth);
        std::erase_if(names, [&](const std::string& n) { return n != wanted; });
        if (names.empty()) {
            result.error = "There is no vessel " + util::trim_right(*r.vessel) + ".";
            return result;
        }
    }
    if (!storage::year_exists(year)) {
        if (!storage::NEW_YEAR(year)) {
            result.error = "The folder of the year " + year + " cannot be made.";
            return result;
        }
        result.year_made = true;
    }
    if (const xbase::Status sound = storage::check_year_folder(year); !sound.ok()) {
        result.error = sound.message();
        return result;
    }
    // The tables stay open over the whole batch, the counter table too.
    ListGenerator generator(year);
    if (!generator.error().empty()) {
        result.error = generator.error();
        return result;
    }
    const storage::CounterTableKept counters;
    TableHandle lists_by_vessel("CREWLS", "vessel", TableHandle::kOwnHandle, year);
    TableHandle lines("CREWLIST", "kod_crls", TableHandle::kOwnHandle, year);
    if (!lists_by_vessel || !lines) {
        result.error = "The salary lists of " + year + " cannot be opened.";
        return result;
    }

    // The vessels' lists are made a group at a time in one unit of work over several lists,
    // whose indexes are committed once at its end; inside it each vessel's list is its own unit.
    // Another workstation's batch or GENERATE waits for the group, and then finds its lists.
    std::optional<ListWork> group;
    const auto end_group = [&]() -> bool {
        if (!group) return true;
        const xbase::Status ended = group->finish();
        group.reset();
        if (ended.ok()) return true;
        result.error = "The salary lists of " + year + " cannot be written: " + ended.message();
        return false;
    };
    for (size_t at = 0; at < names.size(); ++at) {
        const std::string& vessel = names[at];
        if (at % kListsTogether == 0) {
            if (!end_group()) return result;
            group.emplace(generator, ListWork::kSeveralLists);
            if (!group->status().ok()) {
                result.error = group->status().message();
                return result;
            }
        }
        ListWork work(generator);
        if (!work.status().ok()) {
            result.error = work.status().message();
            return result;
        }
        MonthEndLine line;
        std::optional<FoundList> found = existing_list(lists_by_vessel, vessel, r, period);
        if (found && !found->unfinished) {
            line = found->line;
            line.lines = line_count(lines, line.kod_crls);
        } else {
            // A list that a stopped run left unfinished is made whole; else a new one is added.
            if (found) {
                line.kod_crls = found->line.kod_crls;
            } else {
                xbase::Result<std::string> added =
                    generator.add_unfinished(new_list(vessel, r, period));
                if (!added) {
                    result.error = "The list of " + util::trim_right(vessel) +
                                   " cannot be written: " + added.status().message();
                    return result;
                }
                line.kod_crls = *added;
            }
            const std::optional<ListHeader> header =
                read_list(generator.lists(), line.kod_crls, year);
            if (!header) {
                result.error = "The list of " + util::trim_right(vessel) + " cannot be read back.";
                return result;
            }
            const GenerationResult generated =
                generator.generate(*header, generator.latest_charter_period(vessel), r.pricing);
            if (!generated.error.empty()) {
                result.error = generated.error;
                return result;
            }
            line.created = true;
            line.lines = generated.lines;
            line.amount = generated.amount;
        }
        if (const xbase::Status ended = work.finish(); !ended.ok()) {
            result.error = "The list of " + util::trim_right(vessel) +
                           " cannot be written: " + ended.message();
            return result;
        }
        line.vessel = util::trim_right(vessel);
        result.lists.push_back(std::move(line));
    }
    end_group();  // a failure is the result's error
    return result;
}

}  // namespace salary
