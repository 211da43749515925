/*
 * Prices, loads and stores one salary list line with its items. An edit goes through a LineEdit
 * method that changes one input, reprices the items concerned with calc_amo where a price depends
 * on it, and then lets calc_sum rebuild the total. propose_line and read_line fill the buffer, and
 * detail_of and view_of turn it into text for the controls. save_line writes the CREWLIST record
 * first and then passes its code to save_items, which matches the items to SALARY records. Both
 * writers work at the table's current record, so positioning, locking, changing and unlocking have
 * to stay in that order.
 */
#include "salary/line_edit.h"

#include "records/wage_join.h"
#include "salary/lists_view.h"
#include "storage/record_fields.h"
#include "storage/storage.h"
#include "util/text.h"

namespace salary {

using storage::TableHandle;

namespace {

using xbase::Value;

std::string right_aligned(int n, size_t width) {
    return util::right_aligned(std::to_string(n), width);
}

}  // namespace

std::string unit_text(int typ_typ) {
    switch (typ_typ) {
        case kPerMonth:
        case kPerMonthFactor:
            return "/ month    ";
        case kPerDay:
            return "/ day      ";
        case kPerVoyage:
            return "/ voy      ";
        case kPerDayServed:
            return "/ day(m)   ";
        default:
            return {};
    }
}

// The origin only changes the padding: a filled count of 20 days gives "*  20 ds" and a typed one
// "* 20 ds". Voyages are padded to two places instead of three.
std::string multiplier_text(const LineItem& item, CountOrigin origin, bool typed_per_day_served) {
    const bool filled = origin == CountOrigin::kFilled;
    switch (item.typ_typ) {
        case kPerMonthFactor:
            return "* " + item.mult.to_string(5);
        case kPerDay:
            return "* " + (filled ? right_aligned(item.nds, 3) : std::to_string(item.nds)) + " ds";
        case kPerDayServed:
            return "* " + (filled ? right_aligned(item.nds, 3) : std::to_string(item.nds)) +
                   (typed_per_day_served ? " ds/month" : " ds");
        case kPerVoyage:
            return "* " + (filled ? right_aligned(item.nvoy, 2) : std::to_string(item.nvoy)) +
                   " voy";
        default:
            return {};
    }
}

LineEdit LineEdit::new_line(const ListTerms& list) {
    LineEdit line;
    line.list = list;
    // Both end dates count, hence the + 1: a period from the 1st to the 10th is 9 + 1 = 10 days. A
    // calendar list takes 30 whatever the month's length.
    line.ds = list.type_list == kCalendarList ? 30 : (list.dat_till - list.dat_from) + 1;
    line.work = list.month_days;
    line.items.emplace_back();
    return line;
}

// The amount is rate * m, where m is 1, the type's multiplier or a count; only the two monthly
// types are then scaled by month_share. A rate of 1000 with a multiplier of 0.30000 gives 300
// before that share. The line total is not touched here, so callers run calc_sum afterwards.
void LineEdit::calc_amo(size_t i, bool disabled_changed) {
    // Refreshed before the index check on purpose: set_days_not_served relies on this to update
    // work on a line without items.
    work = work_days(list, ds_dis);
    if (i >= items.size()) return;
    LineItem& item = items[i];
    Decimal m = 1;
    bool proportional = false;
    switch (item.typ_typ) {
        case kPerMonth:
            proportional = true;
            break;
        case kPerMonthFactor:
            m = item.mult;
            proportional = true;
            break;
        case kPerDay:
            // A zero count means "take the list's default", so a typed 0 is replaced by the list's
            // ndaily. A count other than zero stays, also when the days not served change.
            if (item.nds == 0) {
                item.nds = list.ndaily;
                item.mult_text = multiplier_text(item, CountOrigin::kFilled);
            }
            m = item.nds;
            break;
        case kPerVoyage:
            if (item.nvoy == 0) {
                item.nvoy = list.nvoy;
                item.mult_text = multiplier_text(item, CountOrigin::kFilled);
            }
            m = item.nvoy;
            break;
        default:  // per day served, and an item without a (known) type
            // A typed count stands until it is zero or the days not served change; then the work
            // days replace it. With 30 month days and 4 not served, nds becomes 26.
            if (item.nds == 0 || disabled_changed) {
                item.nds = work;
                // multiplier_text returns nothing for an unknown type, so the text for such an
                // item is put together here.
                item.mult_text = item.typ_typ == kPerDayServed
                                     ? multiplier_text(item, CountOrigin::kFilled)
                                     : "* " + right_aligned(item.nds, 3) + " ds";
            }
            m = item.nds;
            break;
    }
    Decimal value = item.rate * m;
    // The share is applied to the full product before stored_amount, so the value is brought to
    // its stored form once, at the end.
    if (proportional) value = value * month_share(list, ds, ds_dis);
    item.amount = stored_amount(value);
}

// Added up afresh rather than adjusted by a difference, so amounts typed by hand and removed items
// need no special handling.
void LineEdit::calc_sum() {
    amount = 0;
    for (const LineItem& item : items) amount += item.amount;
}

// The rate is converted first, so that the item is priced from the same rate that is shown and
// saved.
void LineEdit::set_rate(size_t i, const Decimal& rate) {
    if (i >= items.size()) return;
    items[i].rate = stored_amount(rate);
    calc_amo(i);
    calc_sum();
}

// calc_amo is left out deliberately: it would replace the typed amount with rate times count.
void LineEdit::set_amount(size_t i, const Decimal& value) {
    if (i >= items.size()) return;
    items[i].amount = stored_amount(value);
    calc_sum();
}

void LineEdit::leave_count(size_t i, int count) {
    if (i >= items.size()) return;
    LineItem& item = items[i];
    if (item.typ_typ == kPerVoyage) {
        item.nvoy = count;
    } else if (item.typ_typ == kPerDay || item.typ_typ == kPerDayServed) {
        item.nds = count;
    } else {
        return;  // the count box is disabled for types 1 and 2
    }
    // Written before calc_amo, which may overwrite it. If 0 is typed for voyages on a list with
    // nvoy 2, the text is first "* 0 voy" and then the filled "*  2 voy".
    item.mult_text =
        multiplier_text(item, CountOrigin::kStoredOrTyped, item.typ_typ == kPerDayServed);
    calc_amo(i);
    calc_sum();
}

void LineEdit::set_type(size_t i, const std::optional<ItemType>& type,
                        const std::string& name_typ) {
    if (i >= items.size()) return;
    LineItem& item = items[i];
    const int previous = item.typ_typ;
    if (!type) {
        item.kod_typ.clear();
        item.name_typ.clear();
        item.unit.clear();
        item.mult_text.clear();
        item.amount = 0;
        item.typ_typ = 0;
        item.numb = 0;
        item.mult = 0;
        calc_amo(i);
        calc_sum();
        return;
    }
    // nds and nvoy are not reset, so a count carries over between types: 20 days on a per-day item
    // stay 20 when it becomes a per-day-served one.
    item.kod_typ = type->kod_typ;
    item.name_typ = name_typ;
    item.typ_typ = type->typ_typ;
    item.numb = type->numb;
    item.mult = type->mult;
    item.unit = unit_text(item.typ_typ);
    item.mult_text = multiplier_text(item, CountOrigin::kStoredOrTyped);
    if (item.typ_typ != previous) {
        calc_amo(i);
        calc_sum();
    }
}

// Every item is repriced, which also replaces amounts typed by hand. Items per day served lose a
// typed count as well, because the true flag makes them take the new work days.
void LineEdit::set_days_not_served(const Decimal& value) {
    ds_dis = value;
    for (size_t i = 0; i < items.size(); ++i) calc_amo(i, true);
    // The loop does nothing on an empty list; this call still updates work and returns before it
    // reaches an item.
    if (items.empty()) calc_amo(0, true);
    calc_sum();
}

// The new item has no type name, so has_type is false and save_items passes over it until a type
// is chosen. Its amount adds nothing yet, so no calc_sum is needed.
void LineEdit::add_item() {
    items.emplace_back();
}

void LineEdit::set_rank(const std::string& rank) {
    position = rank;
    // A blank rank clears the table number without a lookup, so no number of an earlier rank is
    // left behind.
    numb = util::blank(rank) ? std::string() : rank_number(rank);
}

// Later items move down by one, so an index held by the caller may now point to another item. No
// record is touched here; the surplus one is deleted when save_items runs.
void LineEdit::remove_item(size_t i) {
    if (i >= items.size()) return;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    calc_sum();
}

// ---------------------------------------------------------------------------------------------
// Reading and writing the items

namespace {

// Takes the join from the caller so that load_items can use a single one for all items of a line.
// The name is returned beside the type because set_type takes the two separately.
std::optional<std::pair<ItemType, std::string>> item_type_of(records::WageJoin& join,
                                                             const std::string& kod_typ) {
    const records::ItemType* t = join.type(kod_typ);
    if (!t) return std::nullopt;
    return std::make_pair(ItemType{t->kod_typ, t->typ_typ, Decimal(t->numb), t->mult}, t->name_typ);
}

}  // namespace

std::optional<std::pair<ItemType, std::string>> find_item_type(const std::string& kod_typ) {
    records::WageJoin join(TableHandle::kOwnHandle);
    return item_type_of(join, kod_typ);
}

std::vector<LineItem> load_items(const std::string& kod_crew, const std::string& year) {
    std::vector<LineItem> items;
    TableHandle salary("SALARY", "kod_crew", TableHandle::kOwnHandle, year);
    records::WageJoin join(TableHandle::kOwnHandle);
    if (salary && storage::seek_key(*salary.table(), kod_crew)) {
        xbase::Table& t = *salary.table();
        // Stops at the first record with another code, which relies on the index keeping the
        // records of one line together.
        for (; !t.eof() && storage::field_text(t, "kod_crew") == kod_crew; (void)t.skip()) {
            LineItem item;
            item.kod_sal = storage::field_text(t, "kod_sal");
            item.kod_typ = storage::field_text(t, "kod_typ");
            item.rate = storage::field_number(t, "mamount");
            item.amount = storage::field_number(t, "amount");
            item.nds = storage::field_whole(t, "nds");
            item.nvoy = storage::field_whole(t, "nvoy");
            // The stored table number is a fallback: the type's own number replaces it below when
            // the type is found. Otherwise typ_typ stays 0 and the name stays empty.
            item.numb = storage::field_number(t, "numb");
            if (auto type = item_type_of(join, item.kod_typ)) {
                item.name_typ = type->second;
                item.typ_typ = type->first.typ_typ;
                item.numb = type->first.numb;
                item.mult = type->first.mult;
                item.unit = unit_text(item.typ_typ);
                item.mult_text = multiplier_text(item, CountOrigin::kStoredOrTyped);
            }
            items.push_back(std::move(item));
        }
    }
    if (items.empty()) items.emplace_back();
    return items;
}

// Items and records are paired by position, not by kod_sal. With five records and three typed
// items, the first three records are overwritten and the last two deleted; with two records and
// three items, one record is appended. Each record is locked and written by itself, so a failure
// leaves the earlier ones written.
xbase::Status save_items(const std::string& kod_crew, const std::string& year,
                         std::vector<LineItem>& items) {
    TableHandle salary("SALARY", "kod_crew2", TableHandle::kOwnHandle, year);
    if (!salary) {
        return {xbase::ErrorKind::kNotFound, "The salary items of " + year + " cannot be opened."};
    }
    xbase::Table& t = *salary.table();
    // Collected before the first write, so that records appended later cannot enter the walk.
    std::vector<uint32_t> records;  // the line's item records, in their order
    if (storage::seek_key(t, kod_crew)) {
        for (; !t.eof() && storage::field_text(t, "kod_crew") == kod_crew; (void)t.skip()) {
            records.push_back(t.recno());
        }
    }
    const auto failed = [](const xbase::Status& st) {
        return xbase::Status(st.kind(), "The items of the line cannot be written: " + st.message());
    };
    // Written again after a failure, the same records take the same items: a retry finishes.
    size_t used = 0;
    for (LineItem& item : items) {
        if (!item.has_type()) continue;
        xbase::Status st;
        if (used < records.size()) {
            st = t.go_to(records[used++]);
            if (st.ok()) st = salary.lock();
        } else {
            const std::string code = storage::new_name("SALR");
            if (code.empty()) return failed({xbase::ErrorKind::kIo, "no code can be drawn"});
            // Only the two codes go in with the append; the remaining fields are written by the
            // puts below, which need the table still positioned on the new record. If one of them
            // fails, the next save finds this record by its kod_crew and reuses it.
            st = storage::append_whole(salary, [&](xbase::Table& r) {
                XB_RETURN_IF_ERROR(r.put("kod_sal", Value::Text(code)));
                return r.put("kod_crew", Value::Text(kod_crew));
            });
            if (st.ok()) item.kod_sal = code;
            if (st.ok()) st = salary.lock();
        }
        if (st.ok()) st = t.put("kod_typ", Value::Text(item.kod_typ));
        if (st.ok()) st = t.put("numb", Value::Number(item.numb));
        if (st.ok()) st = t.put("mamount", Value::Number(item.rate));
        if (st.ok()) st = t.put("amount", Value::Number(item.amount));
        if (st.ok()) st = t.put("nds", Value::Number(Decimal(item.nds)));
        if (st.ok()) st = t.put("nvoy", Value::Number(Decimal(item.nvoy)));
        // Comes before the unlock so that a partly filled record is not carried past the lock.
        if (!st.ok()) t.discard_change();
        // The unlock is attempted after a failure too, and its own error is reported only when
        // nothing failed earlier.
        const xbase::Status unlocked = salary.unlock();
        if (st.ok()) st = unlocked;
        if (!st.ok()) return failed(st);
    }
    bool deleted_any = false;
    for (; used < records.size(); ++used) {
        xbase::Status st = t.go_to(records[used]);
        if (st.ok()) st = salary.lock();
        if (st.ok()) st = t.mark_deleted();
        const xbase::Status unlocked = salary.unlock();
        if (st.ok()) st = unlocked;
        if (!st.ok()) return failed(st);
        deleted_any = true;
    }
    if (deleted_any) storage::D_REC("SALARY");
    return {};
}

// Part days are cut off, not rounded: 30 month days less 2.5 not served is 27.5, which gives 27.
int work_days(const ListTerms& list, const Decimal& ds_dis) {
    return static_cast<int>((Decimal(list.month_days) - ds_dis).truncated().to_double());
}

LineEdit propose_line(const ListHeader& list, const PricingSettings& settings) {
    // A line added by hand counts the period's days as generation does, so that a period list
    // prices its items over the days served and not over a negative share.
    LineEdit line = LineEdit::new_line(terms_of(list, settings));
    // kod_crew and kod_man stay empty: the first makes save_line append a record, the second makes
    // check_line refuse until a seaman is chosen.
    line.mode = kLineAddMode;
    line.year = list.year;
    line.kod_crls = list.kod_crls;
    line.own_chrs = list.own_chrs;
    return line;
}

xbase::Result<LineEdit> read_line(const ListHeader& list, const std::string& kod_crew,
                                  const PricingSettings& settings) {
    LineEdit line;
    {
        // The block ends this handle's lifetime before load_items opens the tables it needs.
        TableHandle lines("CREWLIST", "kod_crew", TableHandle::kOwnHandle, list.year);
        if (!lines) {
            return xbase::Status(xbase::ErrorKind::kNotFound,
                                 "The lines of " + list.year + " cannot be opened.");
        }
        xbase::Table& t = *lines.table();
        // The code is compared again after the seek, so only an exact match counts as found; an
        // empty code is refused before any seek.
        if (kod_crew.empty() || !storage::seek_key(t, kod_crew) ||
            storage::field_text(t, "kod_crew") != kod_crew) {
            return xbase::Status(xbase::ErrorKind::kNotFound, "The line is no longer there.");
        }
        line.kod_man = storage::field_text(t, "kod_man");
        line.position = storage::field_text(t, "position");
        line.numb = storage::field_text(t, "numb");
        line.period = storage::field_text(t, "period");
        line.rem = storage::field_text(t, "rem");
        line.ds = storage::field_number(t, "ds");
        line.ds_dis = storage::field_number(t, "ds_dis");
        // The stored total is shown as it is, not summed again, so opening a line changes no
        // figure.
        line.amount = storage::field_number(t, "amount");
    }
    line.mode = kLineEditMode;
    line.year = list.year;
    line.kod_crls = list.kod_crls;
    line.own_chrs = list.own_chrs;
    line.kod_crew = kod_crew;
    line.list = terms_of(list, settings);
    // Derived again from the list's terms rather than read from the record's work field, so it
    // follows the current month days.
    line.work = work_days(line.list, line.ds_dis);
    line.items = load_items(kod_crew, list.year);
    return line;
}

// No selection and an index past the end give the same empty detail, so a caller need not check
// the index after an item is removed.
ItemDetail detail_of(const LineEdit& line, std::optional<size_t> i) {
    ItemDetail d;
    if (!i || *i >= line.items.size()) return d;
    const LineItem& item = line.items[*i];
    d.type_name = util::trim(item.name_typ);
    d.rate = item.rate.to_string(2);
    d.unit = item.unit;
    d.amount = item.amount.to_string(2);
    switch (item.typ_typ) {
        case kPerMonth:
            break;
        case kPerMonthFactor:
            d.count = item.mult.to_string(5);
            break;
        case kPerVoyage:
            d.count = std::to_string(item.nvoy);
            d.count_enabled = true;
            break;
        default:
            d.count = std::to_string(item.nds);
            d.count_enabled = true;
            break;
    }
    return d;
}

LineView view_of(const LineEdit& line, const Currencies& currencies) {
    LineView v;
    v.caption = " << " + line.mode + " >>";
    v.month_label = line.list.type_list == kCalendarList ? "month" : "";
    v.ds = line.ds.to_string(0);
    v.ds_dis = line.ds_dis.to_string(0);
    v.work = std::to_string(line.work);
    v.amount = line.amount.to_string(2);
    v.ndaily = std::to_string(line.list.ndaily);
    v.nvoy = std::to_string(line.list.nvoy);
    // The currency follows from the list's type, since a line stores none of its own.
    v.currency = list_currency(line.own_chrs, currencies);
    return v;
}

std::optional<int> typed_count(const std::string& text) {
    const std::string t = util::trim(text);
    // Three digits at most keep the value within 999, so the sum below cannot overflow. " 20 " is
    // trimmed and read as 2, then 2 * 10 + 0 = 20; "-5" and "12a" are refused.
    if (t.size() > 3) return std::nullopt;
    int n = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

xbase::Result<std::string> save_line(LineEdit& line) {
    const LineCheck check = check_line(line.kod_man);
    if (!check.ok()) return xbase::Status(xbase::ErrorKind::kInvalidArgument, check.seaman);
    // Shared by the update and the append, so both write the same fields; it stops at the first
    // put that fails. The line's code and its list's code are written only on append, because an
    // existing line keeps them.
    const auto write = [&](xbase::Table& t) {
        XB_RETURN_IF_ERROR(t.put("kod_man", Value::Text(line.kod_man)));
        XB_RETURN_IF_ERROR(t.put("position", Value::Text(line.position)));
        XB_RETURN_IF_ERROR(t.put("numb", Value::Text(line.numb)));
        XB_RETURN_IF_ERROR(t.put("ds", Value::Number(line.ds)));
        XB_RETURN_IF_ERROR(t.put("ds_dis", Value::Number(line.ds_dis)));
        XB_RETURN_IF_ERROR(t.put("work", Value::Number(Decimal(line.work))));
        XB_RETURN_IF_ERROR(t.put("period", Value::Text(line.period)));
        XB_RETURN_IF_ERROR(t.put("amount", Value::Number(line.amount)));
        return t.put("rem", Value::Text(line.rem));
    };
    // Has to precede the opening below, so that the fields written are those of the upgraded
    // table.
    if (!upgrade_lines_table(line.year)) {
        return xbase::Status(xbase::ErrorKind::kIo,
                             "The lines of " + line.year + " cannot be upgraded.");
    }
    TableHandle lines("CREWLIST", "kod_crew", TableHandle::kOwnHandle, line.year);
    if (!lines) {
        return xbase::Status(xbase::ErrorKind::kNotFound,
                             "The lines of " + line.year + " cannot be opened.");
    }
    xbase::Table& t = *lines.table();
    // Also true in ADD mode when an earlier attempt stored the line but failed on its items; the
    // retry then overwrites that record.
    const bool stored = !line.kod_crew.empty() && storage::seek_key(t, line.kod_crew) &&
                        storage::field_text(t, "kod_crew") == line.kod_crew;
    if (stored) {
        XB_RETURN_IF_ERROR(lines.lock());
        xbase::Status st = write(t);
        if (!st.ok()) t.discard_change();  // all fields or none
        const xbase::Status unlocked = lines.unlock();
        // A failed write is reported ahead of a failed unlock, as it is the earlier cause.
        if (!st.ok()) return st;
        XB_RETURN_IF_ERROR(unlocked);
    } else if (line.mode == kLineEditMode) {
        // An edited line that has vanished is not created again; only ADD mode goes on to append.
        return xbase::Status(xbase::ErrorKind::kNotFound, "The line is no longer there.");
    } else {
        if (line.kod_crew.empty()) {
            // Kept in the line before the append, so a retry after a failed append uses the same
            // code.
            line.kod_crew = storage::new_name("CRLI");
            if (line.kod_crew.empty())
                return xbase::Status(xbase::ErrorKind::kIo, "no code can be drawn for the line");
        }
        XB_RETURN_IF_ERROR(storage::append_whole(lines, [&](xbase::Table& r) {
            XB_RETURN_IF_ERROR(r.put("kod_crew", Value::Text(line.kod_crew)));
            XB_RETURN_IF_ERROR(r.put("kod_crls", Value::Text(line.kod_crls)));
            return write(r);
        }));
    }
    // Items come last because their records carry the line's code. If this step fails the line is
    // already stored, and calling save_line again completes the items.
    XB_RETURN_IF_ERROR(save_items(line.kod_crew, line.year, line.items));
    return line.kod_crew;
}

// The text is used twice: as the reason for the seaman box and as the message of save_line's
// error.
LineCheck check_line(const std::string& kod_man) {
    LineCheck c;
    if (util::blank(kod_man)) c.seaman = "Choose the seaman";
    return c;
}

}  // namespace salary
