/*
 * Works out what the crew screen's controls show and which clicks count, from the state and
 * context passed in. The page functions ask controls_of whether the wage page is open to the user,
 * so that rule stands in one place; they take the state by value and return the changed copy.
 * Nothing is kept between calls.
 */
#include "crew/screen_state.h"

#include "util/text.h"

namespace crew {

std::array<HeaderButton, 5> screw_header_buttons(const CrewContext& context) {
    return {{{"FAMILY, GIVEN Name", true, true, CrewOrder::kName},
             {"RANK", true, true, CrewOrder::kRank},
             {context.SPR_cur, false, true, std::nullopt},
             {wage_currency(context), false, true, std::nullopt},
             {"PERIOD", false, true, std::nullopt}}};
}

CrewControls controls_of(const CrewState& s, const CrewContext& context) {
    CrewControls c;
    c.caption = "Vessel's Crew << " + util::trim(context.mVessel) + " >>";
    c.columns = screw_header_buttons(context);
    // Only the rank order moves the indicator; kStart and kRating, which have no sorting header,
    // leave it over the names.
    c.sorted_column = s.order == CrewOrder::kRank ? 1 : 0;
    c.edit_enabled = s.has_rows;
    c.add_enabled = !util::blank(context.mVessel);
    c.wage_enabled = s.status == CrewStatus::kOperating;
    c.wage_panel_shown = s.page == CrewPage::kWage && c.wage_enabled;
    c.count = std::to_string(s.totals.count);
    c.sum_rating = s.totals.sum_rating.to_string(2);
    c.sum_bonus = s.totals.sum_bonus.to_string(2);
    return c;
}

std::optional<CrewOrder> order_of_column(int column, const CrewContext& context) {
    // Checked before the cast below: -1 as size_t would index far outside the five headers.
    if (column < 0 || column > 4) return std::nullopt;
    const HeaderButton h = screw_header_buttons(context)[size_t(column)];
    return h.enabled ? h.order : std::nullopt;
}

CrewState choose_page(CrewState s, CrewPage page, const CrewContext& context) {
    const CrewControls c = controls_of(s, context);
    switch (page) {
        case CrewPage::kEdit:
        case CrewPage::kAdd:
        case CrewPage::kList:
            s.page = CrewPage::kList;
            break;
        case CrewPage::kWage:
            if (c.wage_enabled) s.page = CrewPage::kWage;
            break;
    }
    return s;
}

CrewState settle_page(CrewState s, const CrewContext& context) {
    // Comes about when the status turns to ARCHIVE while the wage page is on screen.
    if (s.page == CrewPage::kWage && !controls_of(s, context).wage_enabled)
        s.page = CrewPage::kList;
    return s;
}

}  // namespace crew
