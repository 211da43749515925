// The Wages Of Crew screen's state without a window: what its controls show for a charter
// period, the view options with the rate of exchange, the names in Russian, what the application
// object is told and how the rank editor is called; and the rank editor's view of its rows.
#include <gtest/gtest.h>

#include "util/codepage.h"
#include "wages/rank_editor.h"
#include "wages/tabs_state.h"
#include "wages/wages_fixture.h"

namespace wages::testing {
namespace {

// A Russian name as the tables hold it, in their code page.
std::string ru(const char* utf8) {
    // The source text is UTF-8, so the bytes are converted before they go into a table. Expected
    // values pass through here too, which makes the comparisons byte for byte in the tables' code
    // page.
    return util::windows1251().from_utf8(utf8);
}

// Each test starts from the same registers: one vessel with two periods, of which F001 has the
// filled table TB01 and F002 has only an agreement. A test can therefore meet both a table with
// rates and one that is still empty. Tests build a TabsState from this storage and read it back
// through controls_of.
class TabsStateTest : public WagesTest {
  protected:
    TabsStateTest() {
        // NUMB puts the master (001) before the able seaman (010), although PABS sorts before PMAS
        // as a code. The able seaman's NAMER stays empty so that the fallback to the English name
        // can be tested.
        make_table("POSITION", {{{"KOD", text("PMAS")},
                                 {"NAME", text("MASTER")},
                                 {"NAMER", text(ru("КАПИТАН"))},
                                 {"NUMB", text("001")}},
                                {{"KOD", text("PABS")},
                                 {"NAME", text("ABLE SEAMAN")},
                                 {"NAMER", text("")},
                                 {"NUMB", text("010")}}});
        // The number after the names is the kind of rate, the next the item's place in the order,
        // the last the factor. Overtime is the one type here with a factor, 1.5, and Voyage Bonus
        // the one without a Russian name.
        std::vector<Row> types;
        for (const auto& [code, name, name_r, kind, numb, mult] :
             std::vector<std::tuple<const char*, const char*, std::string, int, int, const char*>>{
                 {"T001", "Basic Wage", ru("Оклад"), 1, 1, "0"},
                 {"T002", "Overtime", ru("Сверхурочные"), 2, 3, "1.5"},
                 {"T005", "Voyage Bonus", "", 4, 4, "0"},
                 {"BONU", "Pers. Bonus", ru("Перс. премия"), 1, 2, "0"}}) {
            types.push_back({{"kod_typ", text(code)},
                             {"name_typ", text(name)},
                             {"namer_typ", text(name_r)},
                             {"typ_typ", number(kind)},
                             {"numb", number(numb)},
                             {"mult", num(mult)}});
        }
        make_table("SALTYP", types);
        periods({{"F001", "KAMA RIVER", date(2025, 1, 1), "CHR1", "RUB"},
                 {"F002", "KAMA RIVER", date(2026, 1, 1), "CHR1", "RUB"}});
        // The three flags say whether the item is in the base currency, whether the owner pays it
        // and whether it is included. A101 is thus the owner's in roubles, A102 the owner's in
        // dollars and A104 the charterer's in dollars.
        agreement({{"F001", "T001", "A101", false, true, true},
                   {"F001", "T002", "A102", true, true, true},
                   {"F001", "BONU", "A103", true, true, true},
                   {"F001", "T005", "A104", true, false, true},
                   {"F002", "T001", "A201", false, true, true}});
        tables({{"TB01", "F001"}});
        // Amounts are per seat and the last number is the count of seats. The agreed bonus A103
        // gets no line, so it must not appear among the items a test expects.
        lines({{"TB01", "PMAS", "A101", "6500", 1},
               {"TB01", "PMAS", "A102", "100", 1},
               {"TB01", "PMAS", "A104", "50", 1},
               {"TB01", "PABS", "A101", "1550", 3},
               {"TB01", "PABS", "A102", "0", 3},
               {"TB01", "PABS", "A104", "20", 3}});
    }

    // Keeps the order of the items, so a comparison with the result checks their sequence as well
    // as their names.
    static std::vector<std::string> names(const std::vector<ItemLine>& items) {
        std::vector<std::string> out;
        for (const ItemLine& i : items) out.push_back(i.name);
        return out;
    }
};

TEST_F(TabsStateTest, TheOpeningShowsThePeriodAndTheFirstRankWithItsTotals) {
    const TabsState s = open_tabs("KAMA RIVER", "F001", settings_);
    const TabsControls c = controls_of(s);
    EXPECT_EQ(c.caption, "Wages Of Crew << KAMA RIVER >>");
    EXPECT_TRUE(c.period_enabled);
    EXPECT_EQ(c.date_on, "01.01.2025");
    EXPECT_EQ(c.owner, "BALTIC OWNERS LTD");
    EXPECT_TRUE(c.charterer_shown);
    EXPECT_EQ(c.charterer, "NORDIC CHARTERING AS");
    EXPECT_EQ(c.wage_currency, "RUB");
    EXPECT_EQ(c.roe_label, "     ROE RUB to USD");
    EXPECT_EQ(c.roe, "0.00000");
    EXPECT_EQ(c.base_total_label, "       TOTAL, USD");
    EXPECT_EQ(c.view_caption, "MASTER");
    EXPECT_TRUE(c.edit_enabled);
    EXPECT_TRUE(c.add_enabled);
    EXPECT_FALSE(c.generate_enabled);  // the table has lines
    ASSERT_EQ(c.ranks.size(), 2u);
    EXPECT_EQ(c.ranks[0].name, "MASTER");
    EXPECT_EQ(c.ranks[1].name, "ABLE SEAMAN");
    EXPECT_EQ(c.ranks[1].quan, "3");
    EXPECT_EQ(c.selected, 0);
    EXPECT_EQ(names(c.owner_items), (std::vector<std::string>{"Basic Wage", "Overtime"}));
    ASSERT_EQ(c.owner_items.size(), 2u);
    EXPECT_EQ(c.owner_items[0].numb, "  1");
    // An item fills the column of its own currency and leaves the other blank: the basic wage is
    // in roubles, so its base text is empty, not "0.00".
    EXPECT_EQ(c.owner_items[0].base, "");
    EXPECT_EQ(c.owner_items[0].wage, "6500.00");
    EXPECT_EQ(c.owner_items[1].base, "150.00");  // 100 x the factor 1.5
    EXPECT_EQ(c.owner_items[1].rate, "Per Month  ");
    EXPECT_EQ(names(c.charterer_items), (std::vector<std::string>{"Voyage Bonus"}));
    // With wage-currency amounts and a rate of 0 the converted totals are 0.
    EXPECT_EQ(c.totals, (std::array<std::string, 9>{"150.00", "6500.00", "50.00", "0.00", "200.00",
                                                    "6500.00", "0.00", "0.00", "0.00"}));
}

TEST_F(TabsStateTest, TheViewOptionsRefreshTheTableAndKeepTheRankChosen) {
    // Row 1 is the able seaman, the second in NUMB order. The calls hand back the new state, so
    // each result has to be assigned to s or passed on to the next call.
    TabsState s = select_rank_row(open_tabs("KAMA RIVER", "F001", settings_), 1);
    ASSERT_EQ(controls_of(s).view_caption, "ABLE SEAMAN");
    // 6500 RUB at 65 RUB to the dollar is 100 USD: one seat of the able seaman 1550 / 65.
    s = set_roe(s, dec("65"));
    EXPECT_EQ(controls_of(s).roe, "65.00000");
    EXPECT_EQ(controls_of(s).totals[kOwnConv], "23.85");  // 0 + 1550 / 65 = 23.846...
    // The charterer's 20 USD for one voyage is added to the owner's part: 23.846 + 20 = 43.846,
    // shown as 43.85. In the view of one rank the three seats are not multiplied in.
    EXPECT_EQ(controls_of(s).totals[kSum], "43.85");
    EXPECT_EQ(controls_of(s).selected, 1);
    // Two voyages double the per-voyage item in the totals; the row shows the rate.
    s = set_voyages(s, 2);
    EXPECT_EQ(controls_of(s).totals[kChrBase], "40.00");
    EXPECT_EQ(controls_of(s).charterer_items[0].base, "20.00");
    EXPECT_EQ(controls_of(s).selected, 1);
    // "ALL": every rank's seats counted.
    s = choose_view(set_voyages(s, 1), View::kAll);
    // For all ranks the owner's converted total is 150 + 11150 / 65 = 321.54. The charterer's 50 +
    // 3 x 20 = 110 brings the sum to 431.54. The caption still names the chosen rank, though the
    // totals cover both.
    const TabsControls all = controls_of(s);
    EXPECT_EQ(all.view_caption, "ABLE SEAMAN");
    EXPECT_EQ(all.totals,
              (std::array<std::string, 9>{"150.00", "11150.00", "110.00", "0.00", "260.00",
                                          "11150.00", "321.54", "110.00", "431.54"}));
    ASSERT_EQ(all.owner_items.size(), 2u);
    EXPECT_EQ(all.owner_items[0].wage, "11150.00");  // 6500 + 3 x 1550
}

TEST_F(TabsStateTest, ARateOutsideItsMaskIsRefusedAndAnEmptyBoxIsZero) {
    TabsState s = set_roe(open_tabs("KAMA RIVER", "F001", settings_), dec("92.4"));
    // The loop below compares against this rate, so the test stops here if it was not taken; a
    // refusal would otherwise prove nothing.
    ASSERT_EQ(s.options.roe, dec("92.4"));
    for (const char* refused : {"100000", "-1"}) {
        EXPECT_EQ(set_roe(s, dec(refused)).options.roe, dec("92.4")) << refused;
    }
    // Too many decimals are no ground for refusal: the rate is rounded to five places, the
    // precision the box shows.
    EXPECT_EQ(set_roe(s, dec("1.123456")).options.roe, dec("1.12346"));
    EXPECT_EQ(set_roe(s, std::nullopt).options.roe, Decimal{});
    // A count of days is handled differently from a rate: 150 does not leave the earlier value
    // standing but becomes kMaxCount.
    EXPECT_EQ(set_days(s, 150).options.counts.days, kMaxCount);
}

TEST_F(TabsStateTest, RussianNamesAreShownWhereTheRegistersHaveThem) {
    const TabsState s =
        choose_names(open_tabs("KAMA RIVER", "F001", settings_), records::Language::kRussian);
    const TabsControls c = controls_of(s);
    EXPECT_EQ(c.names, records::Language::kRussian);
    ASSERT_EQ(c.ranks.size(), 2u);
    EXPECT_EQ(c.ranks[0].name, ru("КАПИТАН"));
    EXPECT_EQ(c.ranks[1].name, "ABLE SEAMAN");  // no Russian name: the English one
    EXPECT_EQ(names(c.owner_items), (std::vector<std::string>{ru("Оклад"), ru("Сверхурочные")}));
    // The fallback works item by item: Voyage Bonus has an empty Russian name and stays English
    // while the owner's items beside it are in Russian.
    EXPECT_EQ(names(c.charterer_items), (std::vector<std::string>{"Voyage Bonus"}));
    EXPECT_EQ(c.view_caption, ru("КАПИТАН"));
}

TEST_F(TabsStateTest, TheApplicationObjectLearnsTheVesselsLastPeriod) {
    const TabsState first = open_tabs("KAMA RIVER", "F001", settings_);
    // F001 is on the screen, yet the code told is F002, the vessel's period with the latest date.
    const TellPeriod told = period_to_tell(first, "F001");
    EXPECT_EQ(told.kod_f, "F002");
    EXPECT_EQ(told.wage_currency, "RUB");
    EXPECT_TRUE(told.was_last_fixt);
    const TabsState none = show_period(first, "KAMA RIVER", "");
    // With no period chosen there is nothing to look up, so the code passed in comes back
    // unchanged, with an empty currency and the flag off.
    const TellPeriod kept = period_to_tell(none, "F002");
    EXPECT_EQ(kept.kod_f, "F002");
    EXPECT_EQ(kept.wage_currency, "");
    EXPECT_FALSE(kept.was_last_fixt);
    const TabsControls c = controls_of(none);
    EXPECT_FALSE(c.add_enabled);
    EXPECT_FALSE(c.edit_enabled);
    EXPECT_EQ(c.date_on, "");
    EXPECT_EQ(c.view_caption, "Cap");
}

TEST_F(TabsStateTest, TheEditorIsCalledForTheSelectedRankOrANewOne) {
    const TabsState s = select_rank_row(open_tabs("KAMA RIVER", "F001", settings_), 1);
    // The call carries the table, rank and period as codes, taken from the selected row. Without a
    // selected rank there is no call, which is why the result is optional.
    const std::optional<EditorCall> edit = editor_call(s, EditMode::kEdit);
    ASSERT_TRUE(edit.has_value());
    EXPECT_EQ(edit->kod_t, "TB01");
    EXPECT_EQ(edit->position, "PABS");
    EXPECT_EQ(edit->kod_f, "F001");
    // Adding ignores the selected able seaman: the position is empty and the editor has to ask for
    // the rank.
    const std::optional<EditorCall> add = editor_call(s, EditMode::kAdd);
    ASSERT_TRUE(add.has_value());
    EXPECT_EQ(add->position, "");
    // The second period's table is new and empty: no rank to edit.
    const TabsState empty = show_period(s, "KAMA RIVER", "F002");
    EXPECT_FALSE(editor_call(empty, EditMode::kEdit).has_value());
    EXPECT_TRUE(controls_of(empty).generate_enabled);
}

TEST_F(TabsStateTest, TheRankEditorShowsTheSelectedRowAndTakesItsRateInCents) {
    RankEdit e = open_rank_editor(EditMode::kAdd, "TB01", "", "F001", "RUB", settings_);
    // The second argument is the selected row and the third tells whether the rate box holds
    // something its mask accepts.
    RankEditView v = view_of(e, 0, true);
    EXPECT_EQ(v.caption, " << ADD >>");
    EXPECT_TRUE(v.rank_enabled);
    EXPECT_EQ(v.rank_mark, "Choose the rank");
    EXPECT_FALSE(v.save_enabled);
    EXPECT_EQ(v.item_name, "Basic Wage");
    EXPECT_EQ(v.currency, "RUB");
    EXPECT_EQ(v.side, "Own");
    EXPECT_EQ(v.rate_text, "Per Month");
    EXPECT_EQ(v.rate, "0.00");
    EXPECT_TRUE(v.rate_enabled);
    // Row -1 means no selection: the view must give blank text and a closed rate box instead of
    // reading a row.
    EXPECT_EQ(view_of(e, -1, true).item_name, "");
    EXPECT_FALSE(view_of(e, -1, true).rate_enabled);

    // Sets the rank directly, as a choice in the editor would. Together with the changed rate
    // below it lets Save open, which was shut while the rank was empty.
    e.position = "PCOF";
    // The result tells whether the stored rate changed. 2.254 is rounded to 2.25 before it is
    // compared with the old 0.00, so this counts as a change.
    EXPECT_TRUE(take_rate(e, 0, dec("2.254")));
    EXPECT_FALSE(take_rate(e, 0, dec("2.25")));  // the same in cents: no change
    v = view_of(e, 0, true);
    EXPECT_EQ(v.rate, "2.25");
    EXPECT_EQ(v.rank_mark, "");
    EXPECT_TRUE(v.save_enabled);
    EXPECT_FALSE(view_of(e, 0, false).save_enabled);  // the box holds what its mask refuses
    // Row 9 lies beyond the agreement's items, so the rate is dropped and no change is reported.
    EXPECT_FALSE(take_rate(e, 9, dec("1")));
}

}  // namespace
}  // namespace wages::testing
