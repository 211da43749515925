/*
 * Holds the rules of the wage screen as functions that take a state and return the next one, so
 * the screen only has to keep the result and draw what controls_of derives from it. A change of
 * days, voyages, rate or view is stored in the options first and then passed through refreshed,
 * which reads the wage table again with them. Changing the names or the selected row skips that
 * reading. show_period is the way to another period, and open_tabs goes through it too.
 */
#include "wages/tabs_state.h"

#include <algorithm>

#include "util/text.h"

namespace wages {
namespace {

// The table of the state's period read again with its options; `keep`: the selected rank stays.
TabsState refreshed(TabsState s, bool keep) {
    // The period and the wage table code come from the table already shown, so only lines and
    // prices are read again. With `keep` the rank is taken from s.table, whatever s.options names.
    s.table = refresh_exp(s.table, s.options, s.settings, keep);
    return s;
}

std::vector<ItemLine> item_lines(const std::vector<ItemRow>& rows, records::Language names) {
    std::vector<ItemLine> out;
    for (const ItemRow& r : rows) {
        std::string numb = std::to_string(r.numb);
        if (numb.size() < 3) numb.insert(0, 3 - numb.size(), ' ');
        out.push_back({numb, r.kod_line, util::trim(records::name_in(names, r.name, r.name_r)),
                       util::trim(r.base_text()), util::trim(r.wage_text()), r.rate_text()});
    }
    return out;
}

const Decimal kMaxRoe = *Decimal::parse("99999.99999");

}  // namespace

TabsControls controls_of(const TabsState& s) {
    TabsControls c;
    const WageTable& t = s.table;
    const PeriodView& p = t.period;
    c.caption = screen_caption(s.vessel);
    c.period_enabled = !util::blank(s.vessel);
    c.date_on = p.kod_f.empty() || p.date_f.empty() ? std::string{} : p.date_f.to_dmy();
    c.owner = util::trim(p.owner_name);
    c.charterer_shown = p.has_charterer();
    c.charterer = c.charterer_shown ? util::trim(p.charterer_name) : std::string{};
    c.wage_currency = p.wage_currency;
    c.roe_label = t.roe_label();
    c.roe = s.options.roe.to_string(kRoeDecimals);
    c.base_total_label = "       TOTAL, " + s.settings.base_currency;
    if (const Rank* rank = t.selected_rank()) {
        const std::string& name = records::name_in(s.names, rank->name, rank->name_r);
        // The cut comes before the trim, so a blank left at the cut goes too. "Chief Officer"
        // becomes "Chief Office".
        c.view_caption = util::trim(std::string_view(name).substr(0, kViewCaptionWidth));
    } else {
        c.view_caption = kNoRankCaption;
    }
    c.edit_enabled = t.edit_enabled();
    c.add_enabled = t.add_enabled();
    c.generate_enabled = t.generate_enabled();
    c.selected = t.selected;
    const Sums& sums = t.shown;
    const Converted& conv = t.converted;
    // The order must follow the enum Total, by which the boxes pick their values: base before
    // wage.
    c.totals = {money_trimmed(sums.owner_base),
                money_trimmed(sums.owner_wage),
                money_trimmed(sums.charterer_base),
                money_trimmed(sums.charterer_wage),
                money_trimmed(conv.total_base),
                money_trimmed(conv.total_wage),
                money_trimmed(conv.owner),
                money_trimmed(conv.charterer),
                money_trimmed(conv.sum)};
    for (const Rank& r : t.ranks) {
        c.ranks.push_back({records::name_in(s.names, r.name, r.name_r), std::to_string(r.quan)});
    }
    c.owner_items = item_lines(t.owner_items, s.names);
    c.charterer_items = item_lines(t.charterer_items, s.names);
    c.names = s.names;
    return c;
}

TabsState choose_names(TabsState s, records::Language names) {
    s.names = names;
    return s;
}

TabsState open_tabs(const std::string& vessel, const std::string& kod_f,
                    const WageSettings& settings) {
    TabsState s;
    s.settings = settings;
    return show_period(std::move(s), vessel, kod_f);
}

// The rank selected in the former period is dropped, while days, voyages, rate and view carry
// over. This can write as well as read, since find_tabs adds a wage table for a period that has
// none.
TabsState show_period(TabsState s, const std::string& vessel, const std::string& kod_f) {
    s.vessel = vessel;
    s.kod_f = kod_f;
    s.options.selected_rank.clear();
    s.table = find_tabs(vessel, kod_f, s.options, s.settings);
    return s;
}

TabsState set_days(TabsState s, int days) {
    days = std::clamp(days, 0, kMaxCount);
    // Compared after the clamp, so typing 120 while 99 is set causes no new reading.
    if (days == s.options.counts.days) return s;
    s.options.counts.days = days;
    return refreshed(std::move(s), true);
}

TabsState set_voyages(TabsState s, int voyages) {
    voyages = std::clamp(voyages, 0, kMaxCount);
    if (voyages == s.options.counts.voyages) return s;
    s.options.counts.voyages = voyages;
    return refreshed(std::move(s), true);
}

TabsState set_roe(TabsState s, std::optional<Decimal> roe) {
    // Rounding comes before the range test: 99999.999994 becomes 99999.99999 and is taken,
    // 99999.999996 becomes 100000 and leaves the state as it was.
    Decimal value = roe.value_or(Decimal{}).rounded(kRoeDecimals);
    if (!value.valid() || value < Decimal{} || value > kMaxRoe) return s;  // outside the mask
    if (value == s.options.roe) return s;
    s.options.roe = value;
    return refreshed(std::move(s), true);
}

TabsState choose_view(TabsState s, View view) {
    if (view == s.options.view) return s;
    s.options.view = view;
    return refreshed(std::move(s), true);
}

TabsState select_rank_row(TabsState s, int row) {
    if (row == s.table.selected) return s;
    select_rank(s.table, row);
    return s;
}

TabsState reread(TabsState s, const std::string& select) {
    // The rank goes into a copy, so it does not stay behind in s.options. refresh_exp gets false
    // here because true would replace it with the rank shown before the write.
    ViewOptions o = s.options;
    o.selected_rank = select;
    s.table = refresh_exp(s.table, o, s.settings, false);
    return s;
}

TellPeriod period_to_tell(const TabsState& s, const std::string& current_kod_f) {
    if (s.kod_f.empty()) return {current_kod_f, {}, false};
    const PeriodView& p = s.table.period;
    // The code told is the vessel's last period, which can differ from the one shown.
    return {p.last_kod_f, p.wage_currency, p.was_last_fixt};
}

std::optional<EditorCall> editor_call(const TabsState& s, EditMode mode) {
    const WageTable& t = s.table;
    if (mode == EditMode::kEdit && !t.edit_enabled()) return std::nullopt;
    if (mode == EditMode::kAdd && !t.add_enabled()) return std::nullopt;
    EditorCall call{mode, t.kod_t, {}, s.kod_f};
    // Relies on edit_enabled() being true only while a rank is selected.
    if (mode == EditMode::kEdit) call.position = t.selected_rank()->position;
    return call;
}

}  // namespace wages
