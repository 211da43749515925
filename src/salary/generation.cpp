/*
 * Turns a vessel's crew assignments into a priced salary list, and clears, deletes or re-totals
 * such lists. Data goes one way: registers are read into plain terms, price_line computes each
 * line from them, then lines, items and total are written in that order. A ListGenerator keeps the
 * year's tables open and counts nested units of work; its writing methods run inside a ListWork,
 * which holds the headers' index. A blank header amount marks a list in the making, so generating
 * and clearing set it before lines change and replace it last.
 */
#include "salary/generation.h"

#include <map>

#include "records/wage_join.h"
#include "storage/storage.h"
#include "util/text.h"

namespace salary {

using storage::TableHandle;

namespace {

// Vessel names are padded to this width before they are sought and compared, so "ANNA" becomes
// four letters and sixteen blanks and cannot match a longer name that starts the same.
constexpr size_t kVesselWidth = 20;

using xbase::Status;
using xbase::Value;

}  // namespace

// Copies what pricing needs from the header; only month_days is computed, from the calculation
// method and the list's two dates.
ListTerms terms_of(const ListHeader& list, const PricingSettings& settings) {
    ListTerms terms;
    terms.type_list = list.type_list;
    terms.dat_from = list.dat_from;
    terms.dat_till = list.dat_till;
    terms.nvoy = list.nvoy;
    terms.ndaily = list.ndaily;
    terms.month_days = month_days(settings.method, list.dat_from, list.dat_till);
    return terms;
}

// The two ends are treated differently. For a list of 1 to 31 March, an assignment starting on 31
// March is taken, one ending on 1 March is not, and one ending on 2 March is. An empty end date
// means still on board.
bool assignment_taken(const Assignment& a, const ListHeader& list) {
    if (a.dat_from > list.dat_till) return false;
    return a.dat_till.empty() || a.dat_till > list.dat_from;
}

// The marks must equal the list's, not merely be set: a line without the owner's mark is refused
// on an owner's list, and a line with it is refused on the others.
bool line_matches(const ItemLine& line, char own_chrs) {
    return line.isinc && line.isown == owners_list(own_chrs) &&
           line.isusd == base_currency_list(own_chrs);
}

namespace {

// Keeps the rate it was given beside the priced result, because both are stored with the item. The
// days come from the line, so all items of a line are priced on the same days.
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

// Touches no table, so the result depends on the arguments alone. The days are worked out first
// because every item is priced from them.
GeneratedLine price_line(const Assignment& a, const std::vector<WageItem>& wage_items,
                         const BonusItem& bonus, const ListHeader& list,
                         const PricingSettings& settings) {
    const ListTerms terms = terms_of(list, settings);
    GeneratedLine line;
    line.days = line_days(terms, a.dat_from, a.dat_till, a.factor);
    const bool scaled = a.factor != Decimal(1);
    for (const WageItem& w : wage_items) {
        // A wage item whose agreement line or item type was not found gives nothing, and the line
        // goes on with the others.
        if (!w.line || !w.type || !line_matches(*w.line, list.own_chrs)) continue;
        if (!item_applies(w.type->typ_typ, terms)) continue;
        // The factor is applied before rounding, and pricing then starts from the rounded rate. A
        // rate of 1000 with factor 0.5 is priced and stored as 500; with factor 1 the rate is only
        // rounded.
        const Decimal rate = stored_amount(scaled ? w.amount * a.factor : w.amount);
        line.items.push_back(priced(*w.type, rate, terms, line.days));
    }
    // The bonus passes the same tests as a wage item, and one more: a bonus paid per day served is
    // left out when the line has no days worked, so no such item appears on it.
    if (!a.bonus.is_zero() && bonus.line && bonus.type &&
        line_matches(*bonus.line, list.own_chrs) && item_applies(bonus.type->typ_typ, terms) &&
        (bonus.type->typ_typ != kPerDayServed || line.days.work > 0)) {
        line.items.push_back(priced(*bonus.type, stored_amount(a.bonus), terms, line.days));
    }
    // Adds the amounts of the priced items, not their rates, so the line's total agrees with the
    // items written under it.
    for (const GeneratedItem& item : line.items) line.amount += item.priced.amount;
    return line;
}

// ---------------------------------------------------------------------------------------------
// Reading the inputs

namespace {

// The registers generation reads, each open once for a list (or for a batch of lists).
struct Sources {
    // Own handles give generation its own position in each register. The orders named here are
    // what the seeks and walks below rely on: a walk needs the records of one key to stand
    // together.
    TableHandle periods{"CREWFIXT", "vessel", TableHandle::kOwnHandle};
    TableHandle tables{"TABS", "kod_f", TableHandle::kOwnHandle};
    TableHandle rates{"TABLIST", "kod_t", TableHandle::kOwnHandle};
    records::WageJoin join{TableHandle::kOwnHandle};  // TABTYP and SALTYP
    TableHandle ranks{"POSITION", "kod", TableHandle::kOwnHandle};
    TableHandle crew{"SHIPCREW", "vessel", TableHandle::kOwnHandle};

    // All or nothing: one register that does not open makes the whole set unusable, and the
    // generator then refuses to work.
    bool ok() const { return periods && tables && rates && join.ok() && ranks && crew; }
};

// Walks the records of the table's order from the first whose key begins with `key` while
// `same(t)` holds, calling `visit(t)` on each.
template <class Same, class Visit>
void walk(xbase::Table& t, const std::string& key, Same same, Visit visit) {
    // When no key matches, `visit` is never called and the caller's result keeps its starting
    // value. `visit` must leave the table on the record it was given, since the skip goes on from
    // there.
    if (!storage::seek_key(t, key)) return;
    for (; !t.eof() && same(t);) {
        visit(t);
        if (!t.skip().ok()) return;
    }
}

// Returns a copy in the form pricing takes, with the number converted to Decimal; nullopt when the
// code is unknown, which makes price_line pass the item over.
std::optional<ItemType> item_type(Sources& s, const std::string& kod_typ) {
    const records::ItemType* type = s.join.type(kod_typ);
    if (!type) return std::nullopt;
    return ItemType{type->kod_typ, type->typ_typ, Decimal(type->numb), type->mult};
}

ItemLine item_line(const records::AgreementLine& line) {
    return {line.isinc, line.isown, line.isusd};
}

// Overwrites the code on each record, so the last one in the order remains; empty when the vessel
// has none. `vessel` must already be padded, because it is compared with the field as stored.
std::string latest_period_in(xbase::Table& periods, const std::string& vessel) {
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

// The type is reached through the agreement line, so a missing line leaves both parts empty, while
// a line with an unknown type still returns the line.
LineTerms line_terms(Sources& s, const std::string& kod_line) {
    LineTerms terms;
    if (const records::AgreementLine* line = s.join.line(kod_line)) {
        terms.line = item_line(*line);
        terms.type = item_type(s, line->kod_typ);
    }
    return terms;
}

// The wage table's lines of a rank. The ranks of a table share its agreement item lines:
// `known` keeps each one read, by its code.
std::vector<WageItem> wage_items(Sources& s, const std::string& kod_t, const std::string& position,
                                 std::map<std::string, LineTerms>& known) {
    // Without a wage table the rank has no items; the early return also keeps the walk from
    // seeking on the rank alone.
    std::vector<WageItem> items;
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
            // try_emplace adds an empty entry only for a code not yet seen, and `fresh` tells so.
            // A code that was looked up and not found stays in the map empty, so it is not looked
            // up again for the next rank.
            auto [it, fresh] = known.try_emplace(kod_line);
            if (fresh) it->second = line_terms(s, kod_line);
            w.line = it->second.line;
            w.type = it->second.type;
            items.push_back(std::move(w));
        });
    return items;
}

// A bonus type that the period does not carry gives an empty BonusItem, and price_line then adds
// no bonus whatever the assignments say.
BonusItem bonus_item(Sources& s, const std::string& kod_f, const std::string& bonus_type) {
    BonusItem bonus;
    const std::optional<records::AgreementLine> line = s.join.period_line(kod_f, bonus_type);
    if (!line) return bonus;
    bonus.line = item_line(*line);
    bonus.type = item_type(s, line->kod_typ);
    return bonus;
}

// The code is compared after the seek so that a neighbouring rank's number is not taken. An
// unknown rank gets three blanks, and its line is still written.
std::string rank_number(xbase::Table& ranks, const std::string& position) {
    if (!storage::seek_key(ranks, position) || storage::field_text(ranks, "kod") != position)
        return std::string(3, ' ');
    return storage::field_text(ranks, "numb");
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

// Appends one line between the caller's begin_appends and end_appends. The first field that fails
// ends it, and the caller then drops the whole batch. `kod_crew` is the line's own new code, which
// its items repeat.
xbase::Status write_line(TableHandle& lines, const ListHeader& list, const Assignment& a,
                         const GeneratedLine& line, const RankTerms& rank,
                         const std::string& kod_crew) {
    XB_RETURN_IF_ERROR(lines.append());
    xbase::Table& t = *lines.table();
    XB_RETURN_IF_ERROR(t.put("kod_crls", Value::Text(list.kod_crls)));
    XB_RETURN_IF_ERROR(t.put("kod_crew", Value::Text(kod_crew)));
    XB_RETURN_IF_ERROR(t.put("kod_man", Value::Text(a.kod_man)));
    XB_RETURN_IF_ERROR(t.put("position", Value::Text(a.position)));
    XB_RETURN_IF_ERROR(t.put("numb", Value::Text(rank.numb)));
    XB_RETURN_IF_ERROR(t.put("ds_dis", number_value(line.days.ds_dis)));
    XB_RETURN_IF_ERROR(t.put("period", Value::Text(line.days.period)));
    XB_RETURN_IF_ERROR(t.put("ds", number_value(line.days.ds)));
    XB_RETURN_IF_ERROR(t.put("work", number_value(line.days.work)));
    // A zero total is not put, so the field stays as the append left it.
    if (!line.amount.is_zero()) XB_RETURN_IF_ERROR(t.put("amount", number_value(line.amount)));
    return lines.unlock();
}

// Ties the item to its line by `kod_crew`, which must be the code given to write_line for the same
// assignment. The rate goes to mamount and the computed sum to amount.
xbase::Status write_item(TableHandle& salary, const std::string& kod_crew,
                         const GeneratedItem& item, const std::string& kod_sal) {
    XB_RETURN_IF_ERROR(salary.append());
    xbase::Table& t = *salary.table();
    XB_RETURN_IF_ERROR(t.put("kod_sal", Value::Text(kod_sal)));
    XB_RETURN_IF_ERROR(t.put("kod_crew", Value::Text(kod_crew)));
    XB_RETURN_IF_ERROR(t.put("kod_typ", Value::Text(item.kod_typ)));
    XB_RETURN_IF_ERROR(t.put("numb", number_value(item.numb)));
    XB_RETURN_IF_ERROR(t.put("mamount", number_value(item.mamount)));
    XB_RETURN_IF_ERROR(t.put("amount", number_value(item.priced.amount)));
    XB_RETURN_IF_ERROR(t.put("nds", number_value(item.priced.nds)));
    XB_RETURN_IF_ERROR(t.put("nvoy", number_value(item.priced.nvoy)));
    return salary.unlock();
}

}  // namespace

// Opens the register for this one call. An empty result can mean no period or a register that did
// not open.
std::string latest_charter_period(const std::string& vessel) {
    TableHandle periods("CREWFIXT", "vessel", TableHandle::kOwnHandle);
    if (!periods) return {};
    return latest_period_in(*periods.table(), util::padded(vessel, kVesselWidth));
}

// Opened without an order, as the upgrade needs only the table's alias. False when the table does
// not open or the upgrade does not succeed.
bool upgrade_lines_table(const std::string& year) {
    TableHandle lines("CREWLIST", "", TableHandle::kOwnHandle, year);
    return lines && storage::upgrade_crewlist(lines.alias(), year);
}

// A seek is enough, as one matching key proves a line. False also when the table cannot be opened.
bool list_has_lines(const std::string& kod_crls, const std::string& year) {
    TableHandle lines("CREWLIST", "kod_crls", TableHandle::kOwnHandle, year);
    return lines && storage::seek_key(*lines.table(), kod_crls);
}

// ---------------------------------------------------------------------------------------------
// A list's unit of work

bool list_unfinished(xbase::Table& lists) {
    // Blank and zero are different here: a blank amount has no number and marks the list, while 0
    // is the amount of a finished list without lines. A field that cannot be read does not count
    // as a mark.
    xbase::Result<Value> amount = lists.get("amount");
    return amount.ok() && !amount->number().has_value();
}

namespace {

// Keeps the kind of the cause, so callers can still tell errors apart, and puts the context before
// its message.
Status failed(const std::string& what, const Status& cause) {
    return {cause.kind(), what + ": " + cause.message()};
}

// Positions `lists` (CREWLS in the order kod_crls) on the list; an error when it is not there.
Status seek_list(TableHandle& lists, const std::string& kod_crls) {
    if (storage::seek_key(*lists, kod_crls) && storage::field_text(*lists, "kod_crls") == kod_crls)
        return {};
    return {xbase::ErrorKind::kNotFound, "the salary list is no longer in " + lists.name()};
}

// Writes the list's amount (nullopt: blank, the mark of a list being made) under its lock.
Status store_amount(TableHandle& lists, const std::string& kod_crls,
                    const std::optional<Decimal>& amount) {
    // Seeks the header again by its code, so the write does not depend on where earlier steps left
    // the table.
    XB_RETURN_IF_ERROR(seek_list(lists, kod_crls));
    XB_RETURN_IF_ERROR(lists.lock());
    Status st = lists->put("amount", Value::Number(amount));
    // The unlock is tried even when the put failed; the put's error is the one returned, being the
    // earlier cause.
    const Status unlocked = lists.unlock();
    return st.ok() ? unlocked : st;
}

// Deletes the current record under its lock.
Status delete_current(TableHandle& table) {
    XB_RETURN_IF_ERROR(table.lock());
    // A record already deleted counts as success, so repeating the deletion does no harm.
    Status st = table->deleted() ? Status() : table->mark_deleted();
    const Status unlocked = table.unlock();
    return st.ok() ? unlocked : st;
}

// Deletes every line of the list, each after its salary items, so that a stop at any point
// leaves no item without its line. The number of lines deleted.
xbase::Result<int> delete_lines(TableHandle& lines, TableHandle& salary,
                                const std::string& kod_crls) {
    // Both indexes are held over the whole loop. If this first hold fails nothing is held yet, so
    // returning at once is correct; later failures go through the releases below.
    XB_RETURN_IF_ERROR(lines.hold_index());
    Status st = salary.hold_index();
    int deleted = 0;
    bool items_deleted = false;
    // Seeks the first remaining line each time instead of skipping on, because each deletion
    // changes what the order holds. The loop ends when the seek no longer finds the list, so it
    // relies on deleted records dropping out of the seek.
    while (st.ok() && storage::seek_key(*lines, kod_crls) &&
           storage::field_text(*lines, "kod_crls") == kod_crls) {
        const std::string kod_crew = storage::field_text(*lines, "kod_crew");
        while (st.ok() && storage::seek_key(*salary, kod_crew) &&
               storage::field_text(*salary, "kod_crew") == kod_crew) {
            st = delete_current(salary);
            items_deleted = true;
        }
        // Reached with an error when an item could not be deleted; the line is then kept, so the
        // remaining items still have it and a later run finds them through it.
        if (st.ok()) st = delete_current(lines);
        if (st.ok()) ++deleted;
    }
    // Both releases are tried whatever happened before, and the earliest error is reported: the
    // deletion's, then the items' index, then the lines'.
    const Status items_released = salary.release_index();
    const Status lines_released = lines.release_index();
    if (st.ok()) st = items_released.ok() ? lines_released : items_released;
    // Called after a failure too, since records deleted before it stay deleted.
    if (items_deleted) storage::D_REC("SALARY");
    if (deleted > 0) storage::D_REC("CREWLIST");
    if (!st.ok()) return st;
    return deleted;
}

}  // namespace

// The tables of one year's lists: headers, lines and items, and the registers generation reads.
struct ListGenerator::Tables {
    // Lines are ordered by list and items by line, which lets delete_lines go from a list to its
    // lines and from each line to its items by seeks alone.
    explicit Tables(const std::string& year)
        : lists("CREWLS", "kod_crls", TableHandle::kOwnHandle, year),
          lines("CREWLIST", "kod_crls", TableHandle::kOwnHandle, year),
          salary("SALARY", "kod_crew2", TableHandle::kOwnHandle, year) {}
    TableHandle lists;
    TableHandle lines;
    TableHandle salary;
    Sources sources;
};

ListGenerator::ListGenerator(const std::string& year) : year_(year) {
    // The upgrade comes before the tables are opened for work, because write_line puts the fields
    // period and work that it adds.
    if (!upgrade_lines_table(year)) {
        error_ = "CREWLIST of " + year + " cannot be upgraded.";
        return;
    }
    tables_ = std::make_unique<Tables>(year);
    if (!tables_->lists || !tables_->lines || !tables_->salary || !tables_->sources.ok()) {
        error_ = "The tables of the salary list cannot be opened.";
        // Dropping the tables makes a null `tables_` the single sign of failure; the methods test
        // it and report `error_`.
        tables_.reset();
    }
}

ListGenerator::~ListGenerator() = default;  // closing CREWLS releases a unit left held

// Returns empty without tables, the same answer as for a vessel without a period; error() tells
// the two apart.
std::string ListGenerator::latest_charter_period(const std::string& vessel) {
    if (!tables_) return {};
    return latest_period_in(*tables_->sources.periods.table(), util::padded(vessel, kVesselWidth));
}

// Only the outermost unit takes the headers' index; an inner one just raises the depth. The depth
// rises after the hold succeeds, so a failed start leaves nothing to undo and its ListWork does
// not call end_work.
Status ListGenerator::begin_work(ListWork::Scope scope) {
    if (!tables_) return {xbase::ErrorKind::kNotFound, error_};
    if (work_depth_ == 0) {
        const Status held = tables_->lists.hold_index();
        if (!held.ok()) return failed("The salary lists of " + year_ + " are in use", held);
    }
    ++work_depth_;
    if (scope == ListWork::kSeveralLists) {
        // After the headers' index, in the order every unit takes them.
        Status held = tables_->lines.hold_index();
        if (held.ok()) {
            held = tables_->salary.hold_index();
            if (!held.ok()) {
                const Status released = tables_->lines.release_index();  // the hold's error tells
            }
        }
        if (!held.ok()) {
            // Ended as a unit of one list because the lines' and items' holds are not in place at
            // this point; only the depth and, at the outermost level, the headers' index are given
            // back.
            const Status ended = end_work(ListWork::kOneList);
            return failed("The salary lists of " + year_ + " are in use", held);
        }
    }
    return {};
}

// Releases in the reverse of the order taken: items, lines, then headers once the depth is back at
// 0. With a unit inside another, the inner end lowers the depth from 2 to 1 and the headers stay
// held. A failed release does not stop the next, and the first error is returned.
Status ListGenerator::end_work(ListWork::Scope scope) {
    if (work_depth_ == 0) return {};
    Status st;
    if (scope == ListWork::kSeveralLists) {
        st = tables_->salary.release_index();
        const Status lines_released = tables_->lines.release_index();
        if (st.ok()) st = lines_released;
    }
    if (--work_depth_ > 0) return st;
    const Status released = tables_->lists.release_index();
    return st.ok() ? released : st;
}

// Needs open tables: call it only when error() is empty.
TableHandle& ListGenerator::lists() {
    return tables_->lists;
}

xbase::Result<std::string> ListGenerator::add_unfinished(const NewList& list) {
    return append_header(list, true);
}

xbase::Result<std::string> ListGenerator::add(const NewList& list) {
    return append_header(list, false);
}

xbase::Result<std::string> ListGenerator::append_header(const NewList& list, bool unfinished) {
    if (!tables_) return Status(xbase::ErrorKind::kNotFound, error_);
    // The code is drawn and the header appended inside one unit. When the caller already has a
    // unit open, this one nests in it and the headers' index stays held afterwards.
    ListWork work(*this);
    XB_RETURN_IF_ERROR(work.status());
    const std::string code = storage::new_name("CRLS");
    if (code.empty()) return Status(xbase::ErrorKind::kIo, "no code can be drawn for the list");
    const auto number = [](int n) { return Value::Number(Decimal(n)); };
    XB_RETURN_IF_ERROR(storage::append_whole(tables_->lists, [&](xbase::Table& t) {
        XB_RETURN_IF_ERROR(t.put("kod_crls", Value::Text(code)));
        XB_RETURN_IF_ERROR(t.put("vessel", Value::Text(list.vessel)));
        XB_RETURN_IF_ERROR(t.put("own_chrs", Value::Text(std::string(1, list.own_chrs))));
        XB_RETURN_IF_ERROR(t.put("type_list", number(list.type_list)));
        XB_RETURN_IF_ERROR(t.put("nYear", number(list.nyear)));
        XB_RETURN_IF_ERROR(t.put("nmonth", number(list.nmonth)));
        XB_RETURN_IF_ERROR(t.put("dat_from", Value::OfDate(list.dat_from)));
        XB_RETURN_IF_ERROR(t.put("dat_till", Value::OfDate(list.dat_till)));
        XB_RETURN_IF_ERROR(t.put("date_ls", Value::OfDate(list.date_ls)));
        XB_RETURN_IF_ERROR(t.put("nvoy", number(list.nvoy)));
        XB_RETURN_IF_ERROR(t.put("ndaily", number(list.ndaily)));
        XB_RETURN_IF_ERROR(t.put("acc_cur", Value::Text(list.acc_cur)));
        XB_RETURN_IF_ERROR(t.put("acc_roe", Value::Number(list.acc_roe)));
        // Empty ports and notes are not put, so those fields stay as the append made them.
        if (!list.port_to.empty()) XB_RETURN_IF_ERROR(t.put("port_to", Value::Text(list.port_to)));
        if (!list.port_from.empty())
            XB_RETURN_IF_ERROR(t.put("port_from", Value::Text(list.port_from)));
        if (!list.rem.empty()) XB_RETURN_IF_ERROR(t.put("rem", Value::Text(list.rem)));
        // The last field decides the list's state: nullopt leaves it marked for the generation
        // that follows, and 0 makes it a finished list without lines.
        return t.put("amount",
                     Value::Number(unfinished ? std::nullopt : std::optional<Decimal>(Decimal())));
    }));
    XB_RETURN_IF_ERROR(work.finish());
    return code;
}

GenerationResult generate_list(const ListHeader& list, const std::string& current_period,
                               const PricingSettings& settings) {
    // The temporary generator lives to the end of the call, so its tables are opened and closed
    // for this one list. If they do not open, generate returns the reason in the result.
    return ListGenerator(list.year).generate(list, current_period, settings);
}

GenerationResult ListGenerator::generate(const ListHeader& list, const std::string& current_period,
                                         const PricingSettings& settings) {
    GenerationResult result;
    if (!tables_) {
        result.error = error_;
        return result;
    }
    // The open tables belong to one year, so a header of another year would be sought, and its
    // lines written, in the wrong folder.
    if (list.year != year_) {
        result.error = "The list of " + list.year + " is not one of " + year_ + ".";
        return result;
    }
    ListWork work(*this);
    // Starts from a fresh result so that no count or amount goes out with an error. The unlock's
    // status is left aside because `cause` is what the caller needs; the unit itself ends when
    // `work` goes out of scope.
    const auto fail = [&](const std::string& what, const Status& cause) {
        const Status unlocked = tables_->lists.unlock();  // the header's lock, when held
        result = GenerationResult();
        result.error = what + " " + cause.message();
        return result;
    };
    if (!work.status().ok()) return fail("The list cannot be generated:", work.status());
    TableHandle& lists = tables_->lists;
    TableHandle& lines = tables_->lines;
    TableHandle& salary = tables_->salary;
    Sources& s = tables_->sources;
    // The header's lock is taken before anything is written and held to the amount at the end,
    // so a list another workstation holds waits (or is given up) with nothing written.
    Status held = seek_list(lists, list.kod_crls);
    if (held.ok()) held = lists.lock();
    if (!held.ok()) return fail("The list cannot be generated:", held);
    const bool unfinished = list_unfinished(*lists);
    // Lines and mark give four cases: lines without the mark are left alone, lines with it are
    // cleared first, no lines and no mark sets the mark, and a marked header without lines goes
    // straight on.
    if (storage::seek_key(*lines, list.kod_crls)) {
        if (!unfinished) return result;  // a list is generated once
        // A generation that stopped before its end: what it wrote goes, and it is made anew.
        xbase::Result<int> discarded = delete_lines(lines, salary, list.kod_crls);
        if (!discarded) return fail("The unfinished list cannot be cleared:", discarded.status());
    } else if (!unfinished) {
        // The list is marked as being made until its amount is written at the end.
        Status st = lists->put("amount", Value::Number(std::nullopt));
        // Flushed at once so that the mark is written before any line is appended.
        if (st.ok()) st = lists->flush();
        if (!st.ok()) {
            lists->discard_change();
            return fail("The list cannot be generated:", st);
        }
    }

    const std::string vessel = util::padded(list.vessel, kVesselWidth);
    const std::string kod_f = latest_period_in(*s.periods.table(), vessel);
    const std::string kod_t =
        kod_f.empty() ? std::string() : records::latest_wage_table(*s.tables.table(), kod_f);
    // Looked up in `current_period`, which the caller supplies, while the wage table comes from
    // the vessel's own latest period; the two may differ.
    const BonusItem bonus = bonus_item(s, current_period, settings.bonus_type);

    // Collected before pricing, so the crew walk is over when the other registers are read, and
    // the number of line codes needed is known.
    std::vector<Assignment> taken;
    walk(
        *s.crew.table(), vessel,
        [&](xbase::Table& t) { return storage::field_text(t, "vessel") == vessel; },
        [&](xbase::Table& t) {
            Assignment a = records::read_assignment(t, records::Notes::kSkipped);
            if (assignment_taken(a, list)) taken.push_back(std::move(a));
        });

    // Every line is priced before anything is written, so that its amount goes in with it.
    std::map<std::string, RankTerms> ranks;
    // Shared by all ranks of the list, so an agreement line used by five ranks is read once.
    std::map<std::string, LineTerms> item_lines;
    std::vector<GeneratedLine> priced;
    // Holds pointers into `ranks`. They stay valid while more ranks are added because std::map
    // does not move its entries; another container might. `taken`, `priced` and `rank_of` run in
    // parallel, one entry per assignment.
    std::vector<const RankTerms*> rank_of;
    size_t item_count = 0;
    Decimal amount;
    for (const Assignment& a : taken) {
        auto [it, fresh] = ranks.try_emplace(a.position);
        // Only the first assignment of a rank reads the registers; with ten men in three ranks the
        // wage table is walked three times.
        if (fresh) {
            it->second.items = wage_items(s, kod_t, a.position, item_lines);
            it->second.numb = rank_number(*s.ranks.table(), a.position);
        }
        priced.push_back(price_line(a, it->second.items, bonus, list, settings));
        rank_of.push_back(&it->second);
        item_count += priced.back().items.size();
        amount += priced.back().amount;
    }

    // The codes are drawn in one block for the lines and one for the items; the lines and then
    // the items are appended as one write each, and the list's amount written last ends the
    // list's making. A stop before that leaves the list marked, and its next generation clears
    // what was written: lines first, so that no item is ever left without its line.
    std::vector<std::string> line_codes, item_codes;
    {
        // The block ends the counters' scope as soon as both sets of codes are drawn, before the
        // lines are written.
        const storage::CounterTableKept counters;
        line_codes = storage::new_names("CRLI", taken.size());
        item_codes = storage::new_names("SALR", item_count);
    }
    // A short set of codes would be indexed past its end below, so the counts are checked before
    // the first append.
    if (line_codes.size() != taken.size() || item_codes.size() != item_count) {
        return fail("The lines of the salary list could not be written:",
                    Status(xbase::ErrorKind::kIo, "no codes can be drawn for them."));
    }
    // The lines' appends form one batch: end_appends completes it, and any failure drops it before
    // the error is returned.
    Status st = lines.begin_appends();
    for (size_t i = 0; st.ok() && i < taken.size(); ++i)
        st = write_line(lines, list, taken[i], priced[i], *rank_of[i], line_codes[i]);
    if (st.ok()) st = lines.end_appends();
    if (!st.ok()) {
        lines.drop_appends();
        return fail("The lines of the salary list could not be written:", st);
    }
    st = salary.begin_appends();
    // Runs on across lines instead of restarting: with lines of 3 and 2 items, the first takes
    // codes 0 to 2 and the second 3 and 4. Its end equals item_count, which sized the codes.
    size_t next_item = 0;
    for (size_t i = 0; st.ok() && i < taken.size(); ++i) {
        // The inner loop keeps going after an error but writes nothing more, as `st` is tested for
        // each item.
        for (const GeneratedItem& item : priced[i].items) {
            if (st.ok()) st = write_item(salary, line_codes[i], item, item_codes[next_item++]);
        }
    }
    if (st.ok()) st = salary.end_appends();
    if (!st.ok()) {
        salary.drop_appends();
        return fail("The lines of the salary list could not be written:", st);
    }
    // Replaces the blank mark, so it must come after both batches have ended. With no assignment
    // taken the amount is 0 and the result still says generated, with no lines.
    st = store_amount(lists, list.kod_crls, amount);
    if (st.ok()) st = work.finish();
    if (!st.ok()) return fail("The amount of the salary list could not be written:", st);
    // The result is filled only once the unit has ended without error, so `generated` also vouches
    // for the index release.
    result.generated = true;
    result.lines = static_cast<int>(taken.size());
    result.items = static_cast<int>(item_count);
    result.amount = amount;
    return result;
}

// Works in three steps: mark, delete, write 0. If the deletion fails the method returns before the
// last step, which leaves the mark for the next generation to act on.
xbase::Result<int> ListGenerator::clear(const std::string& kod_crls) {
    if (!tables_) return Status(xbase::ErrorKind::kNotFound, error_);
    ListWork work(*this);
    XB_RETURN_IF_ERROR(work.status());
    TableHandle& lists = tables_->lists;
    // Marked while its lines go, so that a stop half-way leaves a list that is made anew.
    XB_RETURN_IF_ERROR(store_amount(lists, kod_crls, std::nullopt));
    xbase::Result<int> deleted = delete_lines(tables_->lines, tables_->salary, kod_crls);
    if (!deleted) return deleted.status();
    XB_RETURN_IF_ERROR(store_amount(lists, kod_crls, Decimal()));
    XB_RETURN_IF_ERROR(work.finish());
    return deleted;
}

// Unlike clear, it neither marks the header nor resets its amount, so the caller must deal with
// the header itself.
xbase::Result<int> ListGenerator::delete_list_lines(const std::string& kod_crls) {
    if (!tables_) return Status(xbase::ErrorKind::kNotFound, error_);
    ListWork work(*this);
    XB_RETURN_IF_ERROR(work.status());
    xbase::Result<int> deleted = delete_lines(tables_->lines, tables_->salary, kod_crls);
    if (!deleted) return deleted.status();
    XB_RETURN_IF_ERROR(work.finish());
    return deleted;
}

// Adds up the stored line amounts afresh instead of applying a difference, so calling it again
// gives the same total. Reading and writing happen inside one unit.
Status ListGenerator::refresh_amount(const std::string& kod_crls) {
    if (!tables_) return {xbase::ErrorKind::kNotFound, error_};
    ListWork work(*this);
    XB_RETURN_IF_ERROR(work.status());
    Decimal total;
    walk(
        *tables_->lines, kod_crls,
        [&](xbase::Table& t) { return storage::field_text(t, "kod_crls") == kod_crls; },
        [&](xbase::Table& t) { total += storage::field_number(t, "amount"); });
    // The mark is read from the header the table stands on, so the seek has to come first.
    XB_RETURN_IF_ERROR(seek_list(tables_->lists, kod_crls));
    // An unfinished list keeps its mark: its next generation makes it whole.
    if (!list_unfinished(*tables_->lists))
        XB_RETURN_IF_ERROR(store_amount(tables_->lists, kod_crls, total));
    return work.finish();
}

// The start's outcome is kept in `status_`, as a constructor cannot return it; callers must test
// status() before they write.
ListWork::ListWork(ListGenerator& generator, Scope scope)
    : generator_(generator), scope_(scope), status_(generator.begin_work(scope)) {}

ListWork::~ListWork() {
    // An error path, whose error is what the caller reports.
    if (status_.ok() && !finished_) {
        // Ends only a unit that started and was not finished, so the depth goes down exactly once
        // for each successful start.
        const Status ended = generator_.end_work(scope_);
    }
}

Status ListWork::finish() {
    // A second call does not end the unit again; it returns the start's status, not the result of
    // the first finish.
    if (!status_.ok() || finished_) return status_;
    // Set before the ending is tried, so that the destructor does not repeat it when a release
    // fails.
    finished_ = true;
    return generator_.end_work(scope_);
}

// Reads through a handle of its own and takes no unit of work. 0 stands both for a list without
// lines and for a table that cannot be opened.
Decimal lines_total(const std::string& kod_crls, const std::string& year) {
    Decimal total;
    TableHandle lines("CREWLIST", "kod_crls", TableHandle::kOwnHandle, year);
    if (!lines) return total;
    walk(
        *lines.table(), kod_crls,
        [&](xbase::Table& t) { return storage::field_text(t, "kod_crls") == kod_crls; },
        [&](xbase::Table& t) { total += storage::field_number(t, "amount"); });
    return total;
}

Status refresh_list_amount(const std::string& kod_crls, const std::string& year) {
    ListGenerator generator(year);
    // The constructor reports failure through error() alone, so it is turned into a status here,
    // before the generator is used.
    if (!generator.error().empty()) return {xbase::ErrorKind::kNotFound, generator.error()};
    return generator.refresh_amount(kod_crls);
}

// Builds a generator for the one call, which also brings CREWLIST of the year to its upgraded
// layout before the lines are deleted.
xbase::Result<int> clear_list(const std::string& kod_crls, const std::string& year) {
    ListGenerator generator(year);
    if (!generator.error().empty()) return Status(xbase::ErrorKind::kNotFound, generator.error());
    return generator.clear(kod_crls);
}

}  // namespace salary
