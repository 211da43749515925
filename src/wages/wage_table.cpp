/*
 * Prices the lines of a wage table per rank and prepares the lists and totals on display.
 * build_ranks groups the lines, prices each group for one seat, sorts the ranks, picks the
 * selection and ends in show_selected, which fills the lists and sums from one rank or from the
 * merged table and then converts them. select_rank reuses that last step without pricing again.
 * The steps share the WageTable passed in: its options must be set before build_ranks runs, and
 * show_selected relies on the ranks and table_totals left there.
 */
#include "wages/wage_table.h"

#include <algorithm>

#include "util/text.h"

namespace wages {

std::string ItemRow::base_text() const {
    // The blanks are as wide as a money text, so the columns after it keep their places whichever
    // currency the item has.
    return in_base ? money(amount) : std::string(kMoneyWidth, ' ');
}

std::string ItemRow::wage_text() const {
    return in_base ? std::string(kMoneyWidth, ' ') : money(amount);
}

std::string ItemRow::text() const {
    return util::padded(name, kItemNameWidth) + base_text() + wage_text() + rate_text() +
           util::right_aligned(std::to_string(numb), 3);
}

std::string rows_text(const std::vector<ItemRow>& rows) {
    std::string out;
    for (const ItemRow& row : rows) out += row.text();
    return out;
}

void sort_rows(std::vector<ItemRow>& rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ItemRow& a, const ItemRow& b) { return a.numb < b.numb; });
}

bool PeriodView::has_charterer() const {
    return !util::blank(charterer);
}

// The pointer leads into ranks, so it must not be kept across a rebuild of that vector.
const Rank* WageTable::selected_rank() const {
    if (selected < 0 || selected >= static_cast<int>(ranks.size())) return nullptr;
    return &ranks[selected];
}

std::string WageTable::view_caption() const {
    const Rank* rank = selected_rank();
    return rank ? util::trim(std::string_view(rank->name).substr(0, 12)) : std::string{};
}

std::string WageTable::roe_label() const {
    return "     ROE " + period.wage_currency + " to " + base_currency;
}

std::string screen_caption(std::string_view vessel) {
    return "Wages Of Crew << " + util::trim(vessel) + " >>";
}

ItemRow item_row(const TableLine& line, const AgreementItem& item, const ItemType* type) {
    ItemRow row;
    row.kod_line = line.kod_line;
    row.in_base = item.isusd;
    if (type) {
        row.name = util::trim_right(std::string_view(type->name).substr(0, kItemNameWidth));
        row.typ_typ = type->typ_typ;
        row.numb = type->numb;
        row.name_r = util::trim(type->name_r);
    }
    // Without a type the row keeps an empty name, rate kind 0 and number 0, and is priced with a
    // default multiplier.
    const Decimal mult = type ? type->mult : Decimal{};
    row.amount = shown_amount(row.typ_typ, line.amount, mult).rounded(kCents);
    return row;
}

namespace {

// One rank's lines priced: its rows and the sums of one seat.
void price_rank(Rank& rank, const std::vector<const TableLine*>& lines, const WageData& data,
                const Counts& counts) {
    Sums seat;
    for (const TableLine* line : lines) {
        if (line->personal_bonus) continue;
        auto item = data.items.find(line->kod_line);
        // A line whose item is unknown or not included gives neither a row nor a part of the sums.
        if (item == data.items.end() || !item->second.isinc) continue;
        auto type = data.types.find(item->second.kod_typ);
        const ItemType* t = type == data.types.end() ? nullptr : &type->second;
        const Decimal monthly =
            monthly_equivalent(t ? t->typ_typ : 0, line->amount, t ? t->mult : Decimal{}, counts);
        const bool own = item->second.isown;
        Decimal& sum = own ? (item->second.isusd ? seat.owner_base : seat.owner_wage)
                           : (item->second.isusd ? seat.charterer_base : seat.charterer_wage);
        // Added unrounded: three amounts of 10.004 make 30.012 and are stored as 30.01, where
        // rounding each first would give 30.00.
        sum += monthly;
        (own ? rank.owner_rows : rank.charterer_rows).push_back(item_row(*line, item->second, t));
    }
    sort_rows(rank.owner_rows);
    sort_rows(rank.charterer_rows);
    // The working table holds one seat's sums in N(12,2) fields: rounded once, there.
    rank.seat = {seat.owner_base.rounded(kCents), seat.owner_wage.rounded(kCents),
                 seat.charterer_base.rounded(kCents), seat.charterer_wage.rounded(kCents)};
}

void merge_side(const Rank& rank, const std::vector<ItemRow>& rows, std::vector<ItemRow>& list) {
    for (const ItemRow& row : rows) {
        // The row's amount is already in cents. An item at 100.50 for 2 seats adds 201.00, and the
        // same item at 90.00 for 3 seats in another rank brings the merged row to 471.00.
        const Decimal seats = row.amount * rank.quan;
        auto same = std::find_if(list.begin(), list.end(),
                                 [&](const ItemRow& r) { return r.kod_line == row.kod_line; });
        if (same != list.end()) {
            same->amount += seats;
        } else {
            // The first rank that has the item supplies the merged row's name, number and currency
            // column; later ranks only add to its amount.
            ItemRow merged = row;
            merged.amount = seats;
            list.push_back(merged);
        }
    }
}

}  // namespace

void merge_all(const std::vector<Rank>& ranks, std::vector<ItemRow>& owner,
               std::vector<ItemRow>& charterer) {
    // The lists passed in are the ones shown before, so without clearing, each new display would
    // add the amounts again.
    owner.clear();
    charterer.clear();
    for (const Rank& rank : ranks) {
        merge_side(rank, rank.owner_rows, owner);
        merge_side(rank, rank.charterer_rows, charterer);
    }
    sort_rows(owner);
    sort_rows(charterer);
}

void build_ranks(WageTable& table, const WageData& data) {
    table.ranks.clear();
    table.table_totals = {};
    table.line_count = static_cast<int>(data.lines.size());
    // The inner loop moves i on, by at least one line, since the first line always matches its own
    // rank. Lines of one rank must stand together: a code that came back later would start a
    // second Rank.
    for (size_t i = 0; i < data.lines.size();) {
        Rank rank;
        rank.position = data.lines[i].position;
        rank.quan = data.lines[i].quan;
        if (auto p = data.positions.find(rank.position); p != data.positions.end()) {
            rank.name = util::trim(p->second.name);
            // The number is text and is sorted as text, so "10" comes before "9" unless the stored
            // numbers are padded. A rank without a position record keeps an empty number and sorts
            // first.
            rank.numb = p->second.numb;
            rank.name_r = util::trim(p->second.name_r);
        }
        std::vector<const TableLine*> lines;
        for (; i < data.lines.size() && data.lines[i].position == rank.position; ++i) {
            lines.push_back(&data.lines[i]);
        }
        price_rank(rank, lines, data, table.options.counts);
        // Needs price_rank done, because it multiplies the seat sums already rounded to cents:
        // 1000.33 for 3 seats adds 3000.99.
        table.table_totals += rank.seat.times(rank.quan);
        table.ranks.push_back(std::move(rank));
    }
    // The grid follows the working table's order, the rank order number.
    std::stable_sort(table.ranks.begin(), table.ranks.end(),
                     [](const Rank& a, const Rank& b) { return a.numb < b.numb; });
    // Chosen only after the sort, as the index counts in grid order. The first rank stands unless
    // the loop below finds the code asked for.
    table.selected = table.ranks.empty() ? -1 : 0;
    for (size_t r = 0; r < table.ranks.size(); ++r) {
        if (!table.options.selected_rank.empty() &&
            table.ranks[r].position == table.options.selected_rank) {
            table.selected = static_cast<int>(r);
        }
    }
    show_selected(table);
}

void show_selected(WageTable& table) {
    if (table.options.view == View::kAll) {
        merge_all(table.ranks, table.owner_items, table.charterer_items);
        table.shown = table.table_totals;
    } else if (const Rank* rank = table.selected_rank()) {
        table.owner_items = rank->owner_rows;
        table.charterer_items = rank->charterer_rows;
        table.shown = rank->seat;
    } else {
        table.owner_items.clear();
        table.charterer_items.clear();
        table.shown = {};
    }
    // Runs after every branch, so the converted sums always belong to the totals just set, also
    // when these were emptied.
    table.converted = calc_sum(table.shown, table.options.roe);
}

void select_rank(WageTable& table, int index) {
    // An index outside the grid clears the selection, but options.selected_rank keeps the earlier
    // code, so a later build_ranks with these options can select that rank again.
    table.selected = index >= 0 && index < static_cast<int>(table.ranks.size()) ? index : -1;
    if (const Rank* rank = table.selected_rank()) table.options.selected_rank = rank->position;
    // In the "ALL" view the lists and totals stay those of the whole table.
    if (table.options.view == View::kRank) show_selected(table);
}

}  // namespace wages
