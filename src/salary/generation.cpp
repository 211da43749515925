/*
 * Turns the crew assignments of a vessel into the lines and salary items of one list, and checks,
 * totals or clears what was written. ListGenerator::generate collects the assignments, prices them
 * all in memory through price_line, draws the codes and only then appends the records. The
 * generator keeps its tables open across calls, while functions such as generate_list and
 * lines_total open theirs for each call. A seek matches the beginning of a key, so lookups such as
 * item_type compare the field again before they use the record.
 */
#include "salary/generation.h"

#include <map>

#include "storage/storage.h"
#include "util/text.h"

namespace salary {

using storage::TableHandle;

namespace {

// Vessel names and bonus type codes are padded to these widths before a seek, because they are
// then compared with the full text of the field: a vessel name of 9 characters gets 11 more, and a
// shorter key would fail that comparison.
constexpr size_t kVesselWidth = 20;
constexpr size_t kCodeWidth = 4;

using xbase::Value;

}  // namespace

ListTerms terms_of(const ListHeader& list, const PricingSettings& settings) {
    ListTerms terms;
    terms.type_list = list.type_list;
    terms.dat_from = list.dat_from;
    terms.dat_till = list.dat_till;
    terms.nvoy = list.nvoy;
    terms.ndaily = list.ndaily;
    // The month length depends on the calculation method as well as on the two dates, so the
    // settings must be the same for all lines of a list.
    terms.month_days = month_days(settings.method, list.dat_from, list.dat_till);
    return terms;
}

// For a list of 1 to 31 March, an assignment that starts on 31 March is taken, while one that ends
// on 1 March is not: the end date has to lie after the list's first day.
bool assignment_taken(const Assignment& a, const ListHeader& list) {
    if (a.dat_from > list.dat_till) return false;
    return a.dat_till.empty() || a.dat_till > list.dat_from;
}

// Both marks must agree in either direction: a line marked as the owner's is refused on a list of
// another type, just as an unmarked line is refused on an owner's list.
bool line_matches(const ItemLine& line, char own_chrs) {
    return line.isinc && line.isown == owners_list(own_chrs) &&
           line.isusd == base_currency_list(own_chrs);
}

namespace {

// The caller passes `mamount` already rounded by stored_amount. The item keeps that same value and
// is priced from it, so the rate in the record and the amount beside it belong together.
GeneratedItem priced(const ItemType& type, const Decimal& mamount, const ListTerms& terms,
                     const LineDays& days) {
    GeneratedItem item;
    item.kod_typ = type.kod_typ;
    item.numb = type.numb;
    item.mamount = mamount;
    item.priced = price_item(type.typ_typ, mamount, type.mult, terms, days.ds, days.ds_dis);
    return item;
}

}  // namespace

GeneratedLine price_line(const Assignment& a, const std::vector<WageItem>& wage_items,
                         const BonusItem& bonus, const ListHeader& list,
                         const PricingSettings& settings) {
    const ListTerms terms = terms_of(list, settings);
    GeneratedLine line;
    line.days = line_days(terms, a.dat_from, a.dat_till, a.factor);
    const bool scaled = a.factor != Decimal(1);
    for (const WageItem& w : wage_items) {
        // The line and the type are optional, so they are tested before they are dereferenced; a
        // wage item that lacks either gives no salary item and raises no error.
        if (!w.line || !w.type || !line_matches(*w.line, list.own_chrs)) continue;
        if (!item_applies(w.type->typ_typ, terms)) continue;
        // The factor is applied to the rate, and the product is rounded before pricing: a rate of
        // 1000 with factor 0.5 is stored and priced as 500.
        const Decimal rate = stored_amount(scaled ? w.amount * a.factor : w.amount);
        line.items.push_back(priced(*w.type, rate, terms, line.days));
    }
    // The bonus passes the same tests as a wage item and one more: a bonus paid per day served is
    // left out when the line has no days of work, instead of giving an item without a basis. Its
    // amount is taken without the factor.
    if (!a.bonus.is_zero() && bonus.line && bonus.type &&
        line_matches(*bonus.line, list.own_chrs) && item_applies(bonus.type->typ_typ, terms) &&
        (bonus.type->typ_typ != kPerDayServed || line.days.work > 0)) {
        line.items.push_back(priced(*bonus.type, stored_amount(a.bonus), terms, line.days));
    }
    // The total is summed from the priced items, not calculated again from the rates, so the
    // line's amount equals the sum of the item amounts written under it.
    for (const GeneratedItem& item : line.items) line.amount += item.priced.amount;
    return line;
}

// ---------------------------------------------------------------------------------------------
// Reading the inputs

namespace {

// The registers generation reads, each open once for a list (or for a batch of lists).
struct Sources {
    TableHandle periods{"CREWFIXT", "vessel", TableHandle::kOwnHandle};
    TableHandle tables{"TABS", "kod_f", TableHandle::kOwnHandle};
    TableHandle rates{"TABLIST", "kod_t", TableHandle::kOwnHandle};
    // TABTYP is open twice because it is sought in two orders: by line code for the wage items,
    // and by period and item type for the bonus. Each handle keeps its own order and position, so
    // one lookup does not disturb the other.
    TableHandle lines_by_code{"TABTYP", "kod_line", TableHandle::kOwnHandle};
    TableHandle lines_by_type{"TABTYP", "kod_f", TableHandle::kOwnHandle};
    TableHandle types{"SALTYP", "kod_typ", TableHandle::kOwnHandle};
    TableHandle ranks{"POSITION", "kod", TableHandle::kOwnHandle};
    TableHandle crew{"SHIPCREW", "vessel", TableHandle::kOwnHandle};

    // The functions below dereference table() on these handles without a test of their own, so
    // they may only be called after ok() has given true.
    bool ok() const {
        return periods && tables && rates && lines_by_code && lines_by_type && types && ranks &&
               crew;
    }
};

// Walks the records of the table's order from the first whose key begins with `key` while
// `same(t)` holds, calling `visit(t)` on each.
template <class Same, class Visit>
void walk(xbase::Table& t, const std::string& key, Same same, Visit visit) {
    // `visit` must leave `t` on the record it was given, since the skip steps on from there; it
    // may move other tables, as wage_items does through line_terms. When a skip fails the walk
    // just ends, and the caller keeps what was visited so far.
    if (!storage::seek_key(t, key)) return;
    for (; !t.eof() && same(t);) {
        visit(t);
        if (!t.skip().ok()) return;
    }
}

std::optional<ItemType> item_type(xbase::Table& types, const std::string& kod_typ) {
    if (!storage::seek_key(types, kod_typ) || storage::field_text(types, "kod_typ") != kod_typ)
        return std::nullopt;
    ItemType type;
    type.kod_typ = kod_typ;
    type.typ_typ = storage::field_whole(types, "typ_typ");
    type.numb = storage::field_number(types, "numb");
    type.mult = storage::field_number(types, "mult");
    return type;
}

ItemLine item_line_here(xbase::Table& t) {
    return {storage::field_logical(t, "isinc"), storage::field_logical(t, "isown"),
            storage::field_logical(t, "isusd")};
}

// The latest wage table of the charter period: the last in the order kod_f + date.
std::string latest_wage_table(xbase::Table& tables, const std::string& kod_f) {
    // Overwritten at each record, so the value of the last one visited remains; a period without
    // wage tables leaves it empty, and wage_items then gives no items.
    std::string kod_t;
    walk(
        tables, kod_f, [&](xbase::Table& t) { return storage::field_text(t, "kod_f") == kod_f; },
        [&](xbase::Table& t) { kod_t = storage::field_text(t, "kod_t"); });
    return kod_t;
}

std::string latest_period_in(xbase::Table& periods, const std::string& vessel) {
    // Works like latest_wage_table: the last record in the order wins. `vessel` must come already
    // padded to kVesselWidth, or the field comparison stops the walk at once.
    std::string kod_f;
    walk(
        periods, vessel,
        [&](xbase::Table& t) { return storage::field_text(t, "vessel") == vessel; },
        [&](xbase::Table& t) { kod_f = storage::field_text(t, "kod_f"); });
    return kod_f;
}

// The agreement item line of a wage-table line and its item type, each missing when not found.
struct LineTerms {
    std::optional<ItemLine> line;
    std::optional<ItemType> type;
};

// The type is looked up only once the line is found, so a type never comes without its line, but a
// line may come without its type.
LineTerms line_terms(Sources& s, const std::string& kod_line) {
    LineTerms terms;
    xbase::Table& lines = *s.lines_by_code.table();
    if (storage::seek_key(lines, kod_line) && storage::field_text(lines, "kod_line") == kod_line) {
        terms.line = item_line_here(lines);
        terms.type = item_type(*s.types.table(), storage::field_text(lines, "kod_typ"));
    }
    return terms;
}

// The wage table's lines of a rank. The ranks of a table share its agreement item lines:
// `known` keeps each one read, by its code.
std::vector<WageItem> wage_items(Sources& s, const std::string& kod_t, const std::string& position,
                                 std::map<std::string, LineTerms>& known) {
    std::vector<WageItem> items;
    // With an empty table code the key would shrink to the bare position and be sought in the
    // wrong part of the index.
    if (kod_t.empty()) return items;
    walk(
        *s.rates.table(), kod_t + position,
        [&](xbase::Table& t) {
            return storage::field_text(t, "kod_t") == kod_t &&
                   storage::field_text(t, "position") == position;
        },
        [&](xbase::Table& t) {
            WageItem w;
            w.amount = storage::field_number(t, "amount");
            const std::string kod_line = storage::field_text(t, "kod_line");
            // try_emplace adds an empty entry when the code is new, and only then are the tables
            // read. A code that was not found stays in the map as empty terms, so it is not sought
            // again for the next rank.
            auto [it, fresh] = known.try_emplace(kod_line);
            if (fresh) it->second = line_terms(s, kod_line);
            w.line = it->second.line;
            w.type = it->second.type;
            items.push_back(std::move(w));
        });
    return items;
}

BonusItem bonus_item(Sources& s, const std::string& kod_f, const std::string& bonus_type) {
    BonusItem bonus;
    const std::string kod_typ = util::padded(bonus_type, kCodeWidth);
    xbase::Table& lines = *s.lines_by_type.table();
    // The key is the period followed by the type code. Without a period only the type code would
    // be left at its start, so that case ends before the seek.
    if (kod_f.empty() || !storage::seek_key(lines, kod_f + kod_typ)) return bonus;
    if (storage::field_text(lines, "kod_f") != kod_f ||
        storage::field_text(lines, "kod_typ") != kod_typ)
        return bonus;
    bonus.line = item_line_here(lines);
    bonus.type = item_type(*s.types.table(), kod_typ);
    return bonus;
}

std::string rank_number(xbase::Table& ranks, const std::string& position) {
    // An unknown rank gives three blanks, which write_line stores like any other number; the line
    // is still written.
    if (!storage::seek_key(ranks, position) || storage::field_text(ranks, "kod") != position)
        return std::string(3, ' ');
    return storage::field_text(ranks, "numb");
}

Assignment assignment_here(xbase::Table& t) {
    Assignment a;
    a.kod_man = storage::field_text(t, "kod_man");
    a.position = storage::field_text(t, "position");
    a.dat_from = storage::field_date(t, "dat_from");
    a.dat_till = storage::field_date(t, "dat_till");
    a.bonus = storage::field_number(t, "bonus");
    a.factor = storage::field_number(t, "factor");
    return a;
}

Value number_value(const Decimal& d) {
    return Value::Number(d);
}

// The wage table's lines of one rank and its number in the rank register, read once for every
// assignment of that rank.
struct RankTerms {
    std::vector<WageItem> items;
    std::string numb;
};

bool write_line(TableHandle& lines, const ListHeader& list, const Assignment& a,
                const GeneratedLine& line, const RankTerms& rank, const std::string& kod_crew) {
    // A successful append is followed by unlock on every path below, also when a put has failed.
    if (!lines.append()) return false;
    xbase::Table& t = *lines.table();
    // The chain stops at the first put that fails. The caller learns of it from the result and
    // then drops the pending appends of both tables.
    bool ok = t.put("kod_crls", Value::Text(list.kod_crls)).ok() &&
              t.put("kod_crew", Value::Text(kod_crew)).ok() &&
              t.put("kod_man", Value::Text(a.kod_man)).ok() &&
              t.put("position", Value::Text(a.position)).ok() &&
              t.put("numb", Value::Text(rank.numb)).ok() &&
              t.put("ds_dis", number_value(line.days.ds_dis)).ok() &&
              t.put("period", Value::Text(line.days.period)).ok() &&
              t.put("ds", number_value(line.days.ds)).ok() &&
              t.put("work", number_value(line.days.work)).ok();
    // A zero amount is not put at all: the field keeps what the append gave it.
    if (ok && !line.amount.is_zero()) ok = t.put("amount", number_value(line.amount)).ok();
    // unlock stands first in the expression because `ok && unlock()` would skip the unlock after a
    // failed put.
    return lines.unlock() && ok;
}

bool write_item(TableHandle& salary, const std::string& kod_crew, const GeneratedItem& item,
                const std::string& kod_sal) {
    if (!salary.append()) return false;
    xbase::Table& t = *salary.table();
    // `kod_crew` is the code drawn for the line above this item; it is the link by which
    // clear_list finds the items of a line again.
    const bool ok = t.put("kod_sal", Value::Text(kod_sal)).ok() &&
                    t.put("kod_crew", Value::Text(kod_crew)).ok() &&
                    t.put("kod_typ", Value::Text(item.kod_typ)).ok() &&
                    t.put("numb", number_value(item.numb)).ok() &&
                    t.put("mamount", number_value(item.mamount)).ok() &&
                    t.put("amount", number_value(item.priced.amount)).ok() &&
                    t.put("nds", number_value(item.priced.nds)).ok() &&
                    t.put("nvoy", number_value(item.priced.nvoy)).ok();
    return salary.unlock() && ok;
}

}  // namespace

std::string latest_charter_period(const std::string& vessel) {
    TableHandle periods("CREWFIXT", "vessel", TableHandle::kOwnHandle);
    if (!periods) return {};
    return latest_period_in(*periods.table(), util::padded(vessel, kVesselWidth));
}

bool upgrade_lines_table(const std::string& year) {
    // Opened without an order, since only the layout matters here. The handle is local, so it is
    // gone before ListGenerator opens CREWLIST for its own use.
    TableHandle lines("CREWLIST", "", TableHandle::kOwnHandle, year);
    return lines && storage::upgrade_crewlist(lines.alias(), year);
}

bool list_has_lines(const std::string& kod_crls, const std::string& year) {
    TableHandle lines("CREWLIST", "kod_crls", TableHandle::kOwnHandle, year);
    return lines && storage::seek_key(*lines.table(), kod_crls);
}

// The tables of one year's generation: its lines and items, and the registers it reads.
struct ListGenerator::Tables {
    // The lines are opened in the order of the list's code, which the check for an already
    // generated list seeks in; the salary table uses the same order name as clear_list.
    explicit Tables(const std::string& year)
        : lines("CREWLIST", "kod_crls", TableHandle::kOwnHandle, year),
          salary("SALARY", "kod_crew2", TableHandle::kOwnHandle, year) {}
    TableHandle lines;
    TableHandle salary;
    Sources sources;
};

ListGenerator::ListGenerator(const std::string& year) : year_(year) {
    // The upgrade has to come before the tables are opened, because write_line puts fields that
    // the upgrade adds, such as period and work.
    if (!upgrade_lines_table(year)) {
        error_ = "CREWLIST of " + year + " cannot be upgraded.";
        return;
    }
    tables_ = std::make_unique<Tables>(year);
    if (!tables_->lines || !tables_->salary || !tables_->sources.ok()) {
        error_ = "The tables of the salary list cannot be opened.";
        // Dropping the whole set when one table is missing keeps a simple rule: if tables_ is set,
        // everything in it is open; if it is null, error_ says why.
        tables_.reset();
    }
}

// Defined here and not in the header, because unique_ptr needs the complete type Tables to destroy
// it.
ListGenerator::~ListGenerator() = default;

std::string ListGenerator::latest_charter_period(const std::string& vessel) {
    if (!tables_) return {};
    return latest_period_in(*tables_->sources.periods.table(), util::padded(vessel, kVesselWidth));
}

GenerationResult generate_list(const ListHeader& list, const std::string& current_period,
                               const PricingSettings& settings) {
    // The temporary generator lives until generate returns, so the tables are open for this one
    // list only; a failure to open them comes back in the result's error.
    return ListGenerator(list.year).generate(list, current_period, settings);
}

GenerationResult ListGenerator::generate(const ListHeader& list,
                                         const std::string& current_period,
                                         const PricingSettings& settings) {
    GenerationResult result;
    if (!tables_) {
        result.error = error_;
        return result;
    }
    // The open tables belong to the folder of year_, so a list of another year would have its
    // lines written into the wrong year.
    if (list.year != year_) {
        result.error = "The list of " + list.year + " is not one of " + year_ + ".";
        return result;
    }
    TableHandle& lines = tables_->lines;
    TableHandle& salary = tables_->salary;
    Sources& s = tables_->sources;
    // Here `generated` stays false and `error` stays empty; this is how a caller tells a list that
    // already has lines from a failure.
    if (storage::seek_key(*lines.table(), list.kod_crls))
        return result;  // a list is generated once

    const std::string vessel = util::padded(list.vessel, kVesselWidth);
    // The wage table comes from the vessel's own latest charter period, while the bonus below is
    // looked up in `current_period`, which the caller supplies; the two may differ.
    const std::string kod_f = latest_period_in(*s.periods.table(), vessel);
    const std::string kod_t =
        kod_f.empty() ? std::string() : latest_wage_table(*s.tables.table(), kod_f);
    // The bonus terms do not depend on the assignment, so they are read once and shared by all
    // lines; price_line decides for each person whether a bonus is due.
    const BonusItem bonus = bonus_item(s, current_period, settings.bonus_type);

    std::vector<Assignment> taken;
    walk(
        *s.crew.table(), vessel,
        [&](xbase::Table& t) { return storage::field_text(t, "vessel") == vessel; },
        [&](xbase::Table& t) {
            Assignment a = assignment_here(t);
            if (assignment_taken(a, list)) taken.push_back(std::move(a));
        });

    // Every line is priced before anything is written, so that its amount goes in with it.
    std::map<std::string, RankTerms> ranks;
    // Shared by all ranks of this list: two ranks that refer to the same agreement line read it
    // from the tables only once.
    std::map<std::string, LineTerms> item_lines;
    std::vector<GeneratedLine> priced;
    std::vector<const RankTerms*> rank_of;
    size_t item_count = 0;
    for (const Assignment& a : taken) {
        auto [it, fresh] = ranks.try_emplace(a.position);
        if (fresh) {
            it->second.items = wage_items(s, kod_t, a.position, item_lines);
            it->second.numb = rank_number(*s.ranks.table(), a.position);
        }
        priced.push_back(price_line(a, it->second.items, bonus, list, settings));
        // The pointer stays valid while more ranks are added, because std::map does not move its
        // elements on insertion; a vector of RankTerms in its place would break this.
        rank_of.push_back(&it->second);
        item_count += priced.back().items.size();
    }

    // The codes are drawn in one block for the lines and one for the items; the lines and the
    // items are then appended as one write each, their keys in one index update each.
    std::vector<std::string> line_codes, item_codes;
    {
        // The inner block limits the life of this object to the two draws, so it is gone before
        // the appends start.
        const storage::CounterTableKept counters;
        line_codes = storage::new_names("CRLI", taken.size());
        item_codes = storage::new_names("SALR", item_count);
    }
    // A short block would leave some records without a code. The check comes before the first
    // append, so nothing has to be undone.
    if (line_codes.size() != taken.size() || item_codes.size() != item_count) {
        result.error = "The codes of the salary list cannot be drawn.";
        return result;
    }
    if (!lines.begin_appends() || !salary.begin_appends()) {
        result.error = "The tables of the salary list are in use on another workstation.";
        return result;
    }
    bool ok = true;
    size_t next_item = 0;
    for (size_t i = 0; ok && i < taken.size(); ++i) {
        // taken, priced, rank_of and line_codes run in parallel: index i means the same assignment
        // in all four.
        ok = write_line(lines, list, taken[i], priced[i], *rank_of[i], line_codes[i]);
        for (const GeneratedItem& item : priced[i].items)
            ok = ok && write_item(salary, line_codes[i], item, item_codes[next_item++]);
        // Added up even in the pass that fails, which is why the error paths below set the amount
        // back to zero.
        result.amount += priced[i].amount;
    }
    // The items first: a line is never written without its items.
    if (!ok || !salary.end_appends()) {
        (void)lines.drop_appends();
        (void)salary.drop_appends();
        result.error = "The lines of the salary list could not be written.";
        result.amount = Decimal();
        return result;
    }
    // By now the items are already in their table; only the lines remain to be written.
    if (!lines.end_appends()) {
        result.error = "The lines of the salary list could not be written.";
        result.amount = Decimal();
        return result;
    }
    result.generated = true;
    result.lines = static_cast<int>(taken.size());
    result.items = static_cast<int>(item_count);
    return result;
}

Decimal lines_total(const std::string& kod_crls, const std::string& year) {
    Decimal total;
    TableHandle lines("CREWLIST", "kod_crls", TableHandle::kOwnHandle, year);
    // A table that cannot be opened gives the same zero as a list without lines, so the caller
    // cannot tell the two apart from the total.
    if (!lines) return total;
    walk(
        *lines.table(), kod_crls,
        [&](xbase::Table& t) { return storage::field_text(t, "kod_crls") == kod_crls; },
        [&](xbase::Table& t) { total += storage::field_number(t, "amount"); });
    return total;
}

bool store_list_amount(const std::string& kod_crls, const std::string& year,
                       const Decimal& amount) {
    TableHandle lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, year);
    return store_list_amount(lists, kod_crls, amount);
}

bool store_list_amount(TableHandle& lists, const std::string& kod_crls, const Decimal& amount) {
    // The code is compared after the seek so that the amount does not go into another list whose
    // code merely begins the same way.
    if (!lists || !storage::seek_key(*lists.table(), kod_crls) ||
        storage::field_text(*lists.table(), "kod_crls") != kod_crls) {
        return false;
    }
    if (!lists.lock()) return false;
    const bool ok = lists->put("amount", number_value(amount)).ok();
    return lists.unlock() && ok;
}

namespace {

// Deletes, each under its lock, every record that the table's order finds for `code` (its field
// `field` equal to it); the number deleted. `deleted_codes` collects their `code_field`.
int delete_records(TableHandle& table, const std::string& code, const char* field,
                   std::vector<std::string>* deleted_codes = nullptr,
                   const char* code_field = nullptr) {
    int deleted = 0;
    xbase::Table& t = *table.table();
    // Each round seeks the code afresh instead of skipping on, so the loop depends on a deleted
    // record no longer being found by the seek. A failed lock or deletion must leave the loop, or
    // the same record would be found again without end.
    while (storage::seek_key(t, code) && storage::field_text(t, field) == code) {
        if (!table.lock()) break;
        if (deleted_codes) deleted_codes->push_back(storage::field_text(t, code_field));
        const bool ok = t.mark_deleted().ok();
        table.unlock();
        if (!ok) break;
        ++deleted;
    }
    return deleted;
}

}  // namespace

int clear_list(const std::string& kod_crls, const std::string& year) {
    TableHandle lines("CREWLIST", "kod_crls", TableHandle::kOwnHandle, year);
    TableHandle salary("SALARY", "kod_crew2", TableHandle::kOwnHandle, year);
    if (!lines || !salary) return 0;
    // The deletions enter the indexes as one update each, synced once.
    if (!lines.hold_index() || !salary.hold_index()) return 0;
    std::vector<std::string> line_codes;
    // The codes of the lines are collected while the lines are deleted, because they are the only
    // way to their items: SALARY carries the line's code, not the list's.
    const int deleted = delete_records(lines, kod_crls, "kod_crls", &line_codes, "kod_crew");
    for (const std::string& kod_crew : line_codes) delete_records(salary, kod_crew, "kod_crew");
    (void)lines.release_index();
    (void)salary.release_index();
    // D_REC is called only when at least one line went; clearing a list that has no lines leaves
    // it out.
    if (deleted > 0) {
        storage::D_REC("CREWLIST");
        storage::D_REC("SALARY");
    }
    return deleted;
}

}  // namespace salary
