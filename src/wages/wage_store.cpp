/*
 * Reads, fills and prunes the stored wage tables: TABS ties a charter period to a table code, and
 * TABLIST holds that table's lines by rank and agreement item. find_tabs leads from a vessel and
 * period to a built WageTable by way of choose_period, find_or_create_table and read_wage_table,
 * and refresh_exp repeats only the last step. Opening a period can therefore add a TABS record,
 * and reading a table deletes its personal bonus lines. Deletions share lines_under and
 * delete_lines, which find the records first and then lock them one by one. generate_table fills
 * an empty table from the period before, as a single write.
 */
#include "wages/wage_store.h"

#include <map>

#include "records/wage_join.h"
#include "storage/locking.h"
#include "storage/record_codes.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/constants.h"
#include "util/text.h"

namespace wages {
namespace {

constexpr size_t kVesselWidth = 20;  // CREWFIXT.vessel, the key's leading part

// An empty name stands for a blank code, a FIRM table that did not open and a code not found
// alike. The handle is tested before the seek, which needs an open table.
std::string firm_name(storage::TableHandle& firms, const std::string& fkey) {
    if (util::blank(fkey) || !firms || !storage::seek_key(*firms, fkey)) return {};
    return util::trim(storage::field_text(*firms.table(), "name"));
}

// The record numbers of the lines of `lines` whose key begins with `key`, the leading part of
// kod_t + position + kod_line.
std::vector<uint32_t> lines_under(storage::TableHandle& lines, const std::string& key) {
    // Record numbers are collected before the callers act on them, so that moving, locking and
    // deleting do not disturb the walk through the order. A key of kod_t alone gives the whole
    // wage table, kod_t + position one rank.
    std::vector<uint32_t> out;
    if (!storage::seek_key(*lines, key)) return out;
    xbase::Table& t = *lines.table();
    for (; !t.eof(); (void)t.skip(1)) {
        const std::string held = storage::field_text(t, "kod_t") +
                                 storage::field_text(t, "position") +
                                 storage::field_text(t, "kod_line");
        // The order keeps equal beginnings together, so the first line that differs ends the
        // search.
        if (held.compare(0, key.size(), key) != 0) break;
        out.push_back(t.recno());
    }
    return out;
}

// Deletes the lines at `recnos` whose table and rank still begin with `key` (kod_t, or kod_t +
// position), each under its lock; notes the
// deletions for the next pack. Returns how many were deleted.
int delete_lines(storage::TableHandle& lines, const std::vector<uint32_t>& recnos,
                 const std::string& key) {
    int deleted = 0;
    xbase::Table& t = *lines.table();
    for (uint32_t recno : recnos) {
        // The record must be current before it is locked. One that cannot be reached or locked is
        // passed over and not counted, so the result can be lower than the number of records
        // given.
        if (!t.go_to(recno).ok() || !lines.lock().ok()) continue;
        // The lock read the record afresh: another workstation may have changed it meanwhile.
        const std::string held =
            storage::field_text(t, "kod_t") + storage::field_text(t, "position");
        const bool marked =
            !t.deleted() && std::string_view(held).starts_with(key) && t.mark_deleted().ok();
        // unlock() stands first so that the lock is released even when the line was not marked.
        // With the two swapped, a line that had changed meanwhile would stay locked.
        if (lines.unlock().ok() && marked) ++deleted;
    }
    if (deleted > 0) storage::D_REC("TABLIST");
    return deleted;
}

}  // namespace

namespace {

// The vessel's charter periods in `periods` (CREWFIXT in the order vessel).
std::vector<CharterPeriod> periods_in(storage::TableHandle& periods, const std::string& vessel) {
    // The periods keep the order of the index, and callers depend on it: choose_period takes the
    // last entry as the vessel's last period, generate_table the entry before the shown one as its
    // source.
    std::vector<CharterPeriod> out;
    const std::string key = util::padded(vessel, kVesselWidth);
    if (util::blank(vessel) || !storage::seek_key(*periods, key)) return out;
    xbase::Table& t = *periods.table();
    // The whole padded field is compared, so "STAR" does not take in the periods of "STAR II".
    for (; !t.eof() && util::padded(storage::field_text(t, "vessel"), kVesselWidth) == key;
         (void)t.skip(1)) {
        out.push_back({storage::field_text(t, "kod_f"), storage::field_date(t, "date_f")});
    }
    return out;
}

}  // namespace

// A CREWFIXT that cannot be opened gives the same empty list as a vessel without periods.
// generate_table has to tell the two apart, so it opens the table itself and calls periods_in.
std::vector<CharterPeriod> vessel_periods(const std::string& vessel) {
    storage::TableHandle periods("CREWFIXT", "vessel");
    if (!periods) return {};
    return periods_in(periods, vessel);
}

PeriodView choose_period(const std::string& vessel, const std::string& kod_f) {
    PeriodView view;
    view.vessel = util::trim_right(vessel);
    // Without a period only the vessel is filled in. The empty kod_f then makes
    // find_or_create_table return no code, and the table is built without lines.
    if (kod_f.empty()) return view;
    view.kod_f = kod_f;
    {
        // The block ends this handle, in the order kod_f, before vessel_periods opens CREWFIXT
        // again in the order vessel.
        storage::TableHandle periods("CREWFIXT", "kod_f");
        if (periods && storage::seek_key(*periods, kod_f)) {
            xbase::Table& t = *periods.table();
            view.date_f = storage::field_date(t, "date_f");
            view.wage_currency = storage::field_trimmed(t, "wagecur");
            const std::string sowner = storage::field_text(t, "sowner");
            view.charterer = storage::field_trimmed(t, "bowner");
            storage::TableHandle firms("FIRM", "fkey");
            view.owner_name = firm_name(firms, sowner);
            if (view.has_charterer()) view.charterer_name = firm_name(firms, view.charterer);
        }
    }
    const std::vector<CharterPeriod> all = vessel_periods(vessel);
    if (!all.empty()) view.last_kod_f = all.back().kod_f;
    view.was_last_fixt = all.size() > 1;
    return view;
}

// Gives the code of the period's wage table, adding a TABS record when the seek finds none. An
// empty result means that there is no table to work with: no period, TABS not opened, no new code
// or a failed write. read_wage_table and generate_table both accept it and read no lines.
std::string find_or_create_table(const std::string& kod_f) {
    if (kod_f.empty()) return {};
    storage::TableHandle tabs("TABS", "kod_f");
    if (!tabs) return {};
    if (storage::seek_key(*tabs, kod_f)) return storage::field_text(*tabs.table(), "kod_t");
    // Appended whole: no blank wage table is left by a write that fails.
    const std::string kod_t = storage::new_name("TABS");
    if (kod_t.empty()) return {};
    const xbase::Status written = storage::append_whole(tabs, [&](xbase::Table& t) {
        XB_RETURN_IF_ERROR(t.put("kod_t", xbase::Value::Text(kod_t)));
        return t.put("kod_f", xbase::Value::Text(kod_f));
    });
    return written.ok() ? kod_t : std::string{};
}

namespace {

// The records a line is priced by, each read once: its agreement item, the item's type and the
// rank's position.
class Lookups {
  public:
    // Results are stored in the caller's WageData, which must outlive this object and is what
    // build_ranks later prices from. A code that is not found is not stored, so the next line with
    // it looks it up again.
    explicit Lookups(WageData& data) : data_(data) {}

    const AgreementItem* item(const std::string& kod_line) {
        if (!data_.items.count(kod_line)) {
            if (const records::AgreementLine* l = join_.line(kod_line))
                data_.items[kod_line] = {kod_line, l->kod_typ, l->isusd, l->isown, l->isinc};
        }
        auto found = data_.items.find(kod_line);
        return found == data_.items.end() ? nullptr : &found->second;
    }
    void type(const std::string& kod_typ) {
        if (data_.types.count(kod_typ)) return;
        if (const records::ItemType* y = join_.type(kod_typ))
            data_.types[kod_typ] = {kod_typ, y->name_typ, y->typ_typ,
                                    y->numb, y->mult,     y->namer_typ};
    }
    void position(const std::string& code) {
        // Without an open POSITION table or a matching record the rank simply has no entry;
        // read_lines keeps its lines all the same.
        if (!positions_ || data_.positions.count(code) || !storage::seek_key(*positions_, code))
            return;
        xbase::Table& p = *positions_.table();
        data_.positions[code] = {storage::field_text(p, "name"), storage::field_text(p, "numb"),
                                 storage::field_text(p, "namer")};
    }

  private:
    WageData& data_;
    records::WageJoin join_;
    storage::TableHandle positions_{"POSITION", "kod"};
};

// Reads the lines of the table `kod_t` with what prices them; deletes the personal bonus lines.
void read_lines(const std::string& kod_t, const WageSettings& settings, WageData& data) {
    storage::TableHandle lines("TABLIST", "kod_t");
    Lookups lookups(data);
    if (!lines) return;
    std::vector<uint32_t> bonus_lines;
    for (uint32_t recno : lines_under(lines, kod_t)) {
        xbase::Table& t = *lines.table();
        if (!t.go_to(recno).ok()) continue;
        TableLine line{storage::field_text(t, "position"), storage::field_text(t, "kod_line"),
                       storage::field_number(t, "amount"), storage::field_whole(t, "quan")};
        if (const AgreementItem* item = lookups.item(line.kod_line)) {
            // Trailing blanks are dropped on both sides, so that a padded code in the table equals
            // an unpadded one in the settings.
            line.personal_bonus =
                util::trim_right(item->kod_typ) == util::trim_right(settings.bonus_type);
            // Only noted here and deleted after the loop, since delete_lines moves the same
            // handle. The line still goes into data.lines, marked as a bonus.
            if (line.personal_bonus) bonus_lines.push_back(recno);
            lookups.type(item->kod_typ);
        }
        lookups.position(line.position);
        data.lines.push_back(std::move(line));
    }
    // The personal bonus is priced per seaman, never in a wage table.
    delete_lines(lines, bonus_lines, kod_t);
}

}  // namespace

WageTable read_wage_table(const PeriodView& period, const std::string& kod_t,
                          const ViewOptions& options, const WageSettings& settings) {
    // Period, currency and options must be in place before build_ranks, which is given nothing but
    // the table and the data read.
    WageTable table;
    table.period = period;
    table.kod_t = kod_t;
    table.base_currency = settings.base_currency;
    table.options = options;
    WageData data;
    if (!kod_t.empty()) read_lines(kod_t, settings, data);
    build_ranks(table, data);
    return table;
}

WageTable find_tabs(const std::string& vessel, const std::string& kod_f, const ViewOptions& options,
                    const WageSettings& settings) {
    const PeriodView period = choose_period(vessel, kod_f);
    return read_wage_table(period, find_or_create_table(period.kod_f), options, settings);
}

WageTable refresh_exp(const WageTable& shown, ViewOptions options, const WageSettings& settings,
                      bool is_find) {
    // `is_find` overrides the rank in the options with the one selected in `shown`, or with none
    // when no rank is selected. Otherwise the caller's choice stands. `shown` supplies the period
    // and table code, so neither is looked up again.
    if (is_find) {
        const Rank* rank = shown.selected_rank();
        options.selected_rank = rank ? rank->position : std::string{};
    }
    return read_wage_table(shown.period, shown.kod_t, options, settings);
}

int del_exp(const std::string& kod_t, const std::string& position) {
    // An empty position must stop here: the key would shrink to kod_t, and the whole wage table
    // would be deleted instead of one rank.
    if (kod_t.empty() || position.empty()) return 0;
    storage::TableHandle lines("TABLIST", "kod_t");
    if (!lines) return 0;
    const std::string key = kod_t + position;
    return delete_lines(lines, lines_under(lines, key), key);
}

namespace {

// The lines of a wage table by rank, ranks in rank code order.
struct SourceLine {
    Decimal amount;
    int quan = 0;
};
struct SourceTable {
    std::vector<std::string> ranks;
    std::map<std::string, int> rank_quan;     // the quantity of the rank's first line
    std::map<std::string, SourceLine> lines;  // by position + kod_line
};

SourceTable read_source(storage::TableHandle& lines, const std::string& kod_t) {
    SourceTable source;
    for (uint32_t recno : lines_under(lines, kod_t)) {
        xbase::Table& t = *lines.table();
        if (!t.go_to(recno).ok()) continue;
        const std::string position = storage::field_text(t, "position");
        const int quan = storage::field_whole(t, "quan");
        // Comparing with the last rank is enough because the lines come sorted by position:
        // positions 01, 01, 02 give the ranks 01 and 02. It also makes rank_quan keep the quantity
        // of the first line.
        if (source.ranks.empty() || source.ranks.back() != position) {
            source.ranks.push_back(position);
            source.rank_quan[position] = quan;
        }
        source.lines[position + storage::field_text(t, "kod_line")] = {
            storage::field_number(t, "amount"), quan};
    }
    return source;
}

// An included item of the shown period with the source period's agreement item of its type.
struct ShownItem {
    std::string kod_line;
    std::string source_line;  // empty when the source period lacks the type
};

// The included items of the shown period in item type order, each with the source period's
// agreement item of the same type.
std::vector<ShownItem> shown_items(records::WageJoin& join, const std::string& kod_f,
                                   const std::string& source_f) {
    std::vector<ShownItem> items;
    for (const records::AgreementLine& line : join.period_lines(kod_f)) {
        if (!line.isinc) continue;
        // The two periods are matched by item type, since kod_line names an item of one period's
        // agreement.
        const std::optional<records::AgreementLine> source =
            join.period_line(source_f, line.kod_typ);
        items.push_back({line.kod_line, source ? source->kod_line : std::string{}});
    }
    return items;
}

}  // namespace

// Returns the number of lines written. 0 means there was nothing to do: no period or table code,
// no earlier period, no source table, lines already present, or a source without ranks or items to
// copy. A table that cannot be opened, read or written gives an error status instead. The reading
// is finished and its faults are checked before the first append.
xbase::Result<int> generate_table(const std::string& vessel, const std::string& kod_f,
                                  const std::string& kod_t) {
    if (kod_f.empty() || kod_t.empty()) return 0;
    // A read that fails is never taken for "nothing there": the tables read say so at the end.
    const auto read_failed = [](storage::TableHandle& t) {
        const xbase::Status& fault = t->read_fault();
        return xbase::Status(fault.kind(),
                             "The wage table cannot be generated: " + fault.message());
    };
    std::vector<CharterPeriod> periods;
    {
        storage::TableHandle fixtures("CREWFIXT", "vessel");
        if (!fixtures) {
            return xbase::Status(xbase::ErrorKind::kNotFound,
                                 "The charter periods (CREWFIXT) cannot be opened.");
        }
        periods = periods_in(fixtures, vessel);
        if (!fixtures->read_fault().ok()) return read_failed(fixtures);
    }
    size_t shown = 0;
    while (shown < periods.size() && periods[shown].kod_f != kod_f) ++shown;
    // Of three periods with the third shown, `shown` is 2 and the source is periods[1]. An empty
    // list also stops here, with `shown` at 0.
    if (shown == 0 || shown == periods.size()) return 0;  // the first period has no source
    const std::string& source_f = periods[shown - 1].kod_f;

    std::string source_t;
    {
        storage::TableHandle tabs("TABS", "kod_f");
        if (!tabs) {
            return xbase::Status(xbase::ErrorKind::kNotFound,
                                 "The wage tables (TABS) cannot be opened.");
        }
        const bool found = storage::seek_key(*tabs, source_f);
        // The fault is tested before `found`, because a seek that broke off also reports nothing
        // found and would pass for a period without a wage table.
        if (!tabs->read_fault().ok()) return read_failed(tabs);
        if (!found) return 0;
        source_t = storage::field_text(*tabs.table(), "kod_t");
        if (!tabs->read_fault().ok()) return read_failed(tabs);
    }
    storage::TableHandle lines("TABLIST", "kod_t");
    records::WageJoin agreement;
    if (!lines || !agreement.ok()) {
        return xbase::Status(xbase::ErrorKind::kNotFound,
                             "The wage tables (TABLIST, TABTYP, SALTYP) cannot be opened.");
    }
    const bool has_lines = storage::seek_key(*lines, kod_t);
    // The same order matters more here: a failed seek taken for an empty table would add a second
    // set of lines to a filled one.
    if (!lines->read_fault().ok()) return read_failed(lines);
    if (has_lines) return 0;  // only an empty table is generated
    const SourceTable source = read_source(lines, source_t);
    const std::vector<ShownItem> items = shown_items(agreement, kod_f, source_f);
    // A fault can end the walk through the source early, and the shorter list would look complete.
    // Stopping here keeps a partial copy from being written.
    if (!lines->read_fault().ok()) return read_failed(lines);
    if (xbase::Status fault = agreement.read_fault(); !fault.ok()) {
        return xbase::Status(fault.kind(),
                             "The wage table cannot be generated: " + fault.message());
    }

    // The lines are appended as one write with their keys: the whole table or none of it.
    const auto failed = [&](const xbase::Status& st) {
        lines.drop_appends();
        return xbase::Status(st.kind(), "The wage table cannot be generated: " + st.message());
    };
    if (xbase::Status st = lines.begin_appends(); !st.ok()) return failed(st);
    int written = 0;
    for (const std::string& position : source.ranks) {
        // One line is written per rank and included item, so 4 ranks and 3 items give 12. An item
        // type the source lacks gets the amount 0 and the rank's quantity.
        for (const ShownItem& item : items) {
            auto copied = item.source_line.empty() ? source.lines.end()
                                                   : source.lines.find(position + item.source_line);
            // A rank keeps one quantity on all its lines, so a new item's line gets it too.
            const SourceLine line = copied != source.lines.end()
                                        ? copied->second
                                        : SourceLine{Decimal{}, source.rank_quan.at(position)};
            // The first step that fails skips the rest of the chain, and failed() then drops the
            // lines appended so far.
            xbase::Status st = lines.append();
            xbase::Table& t = *lines.table();
            if (st.ok()) st = t.put("kod_t", xbase::Value::Text(kod_t));
            if (st.ok()) st = t.put("position", xbase::Value::Text(position));
            if (st.ok()) st = t.put("kod_line", xbase::Value::Text(item.kod_line));
            if (st.ok()) st = t.put("amount", xbase::Value::Number(line.amount));
            if (st.ok()) st = t.put("quan", xbase::Value::Number(Decimal(line.quan)));
            if (st.ok()) st = lines.unlock();
            if (!st.ok()) return failed(st);
            ++written;
        }
    }
    // The count is returned only once this succeeds; a failure here drops the appends as well.
    if (xbase::Status st = lines.end_appends(); !st.ok()) return failed(st);
    return written;
}

util::Question delete_rank_question(std::string_view rank_name, const util::CodePage& page) {
    util::Question q;
    // The name is in the bytes of the table's code page and has to be converted for the question's
    // UTF-8 text.
    q.text = "Delete " + page.to_utf8(util::trim(rank_name)) + " ?";
    q.buttons = util::Buttons::kYesNo;
    q.icon = util::Icon::kQuestion;
    q.title = util::delete_title(util::DeleteTitle::kJoined);
    q.default_button = util::Answer::kNo;  // Enter keeps the rank, as every delete question
    return q;
}

util::Question generate_question() {
    util::Question q;
    q.text = "Do You Want To Generate Table ?";
    q.buttons = util::Buttons::kYesNo;
    q.icon = util::Icon::kQuestion;
    return q;
}

// The question shows the name in the chosen language, but the deletion goes by the position code.
// 0 covers no selected rank, a refusal and no line deleted. `table` itself is not changed, so it
// must be read again to show the rank gone.
int delete_selected_rank(const WageTable& table, const util::CodePage& page,
                         records::Language names) {
    const Rank* rank = table.selected_rank();
    if (!rank) return 0;
    const std::string& name = records::name_in(names, rank->name, rank->name_r);
    if (util::interaction().ask(delete_rank_question(name, page)) != util::Answer::kYes) {
        return 0;
    }
    return del_exp(table.kod_t, rank->position);
}

// A refusal returns 0, just as a table with nothing to generate does; only failures carry a
// status. The lines go to the stored table, and `table` stays as it was until it is read again.
xbase::Result<int> generate_asked(const WageTable& table) {
    if (util::interaction().ask(generate_question()) != util::Answer::kYes) return 0;
    return generate_table(table.period.vessel, table.period.kod_f, table.kod_t);
}

}  // namespace wages
