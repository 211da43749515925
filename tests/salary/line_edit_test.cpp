// Correcting a salary list line by hand: repricing on every change, the unit and multiplier
// texts, and writing the items back.
#include "salary/line_edit.h"

#include "salary_fixture.h"

namespace salary::testing {
namespace {

// Most cases work on a LineEdit in memory: they fill its items, price them with calc_amo, add them
// up with calc_sum, and then use the setters, which bring the item and the line total up to date
// by themselves. The last case goes through the tables instead, from generate_list to load_items,
// save_items and back. Expected amounts are compared as text with two decimals, and d turns a
// literal into the Decimal that the setters take.
xbase::Decimal d(const char* s) {
    return *xbase::Decimal::parse(s);
}

LineItem item_of(int typ_typ, const char* rate, int count = 0, const char* mult = "0") {
    LineItem item;
    item.kod_typ = "T00" + std::to_string(typ_typ);
    item.name_typ = "TYPE " + std::to_string(typ_typ);
    item.typ_typ = typ_typ;
    item.rate = d(rate);
    item.mult = d(mult);
    item.unit = unit_text(typ_typ);
    // The count has two homes: voyages go to nvoy, days of all other kinds to nds.
    if (typ_typ == kPerVoyage)
        item.nvoy = count;
    else
        item.nds = count;
    // This has to come last, since the text is built from the count and multiplier set above.
    item.mult_text = multiplier_text(item, CountOrigin::kStoredOrTyped);
    return item;
}

ListTerms calendar_of_30_days() {
    // Beside the 30 days, the terms carry 2 voyages and 7 daily days, which later show up as
    // counts of items that were given none.
    return {kCalendarList, day(2026, 4, 1), day(2026, 4, 30), 2, 7, 30};
}

TEST(LineEdit, RaisingTheDaysNotServedRepricesEveryItem) {
    LineEdit line = LineEdit::new_line(calendar_of_30_days());
    line.items = {item_of(kPerMonth, "3000"), item_of(kPerDayServed, "100", 30)};
    // Items are priced before the sum is taken, because calc_sum adds up their amounts: 3000 for
    // the full month plus 100 x 30 = 6000.
    for (size_t i = 0; i < line.items.size(); ++i) line.calc_amo(i);
    line.calc_sum();
    EXPECT_EQ(line.amount.to_string(2), "6000.00");

    // One call has to update everything: 30 - 10 = 20 days served, 3000 x 20 / 30 = 2000, 100 x 20
    // = 2000, together 4000.
    line.set_days_not_served(10);
    EXPECT_EQ(line.work, 20);
    EXPECT_EQ(line.items[0].amount.to_string(2), "2000.00");
    EXPECT_EQ(line.items[1].amount.to_string(2), "2000.00");
    EXPECT_EQ(line.items[1].nds, 20);
    EXPECT_EQ(line.items[1].mult_text, "*  20 ds");
    EXPECT_EQ(line.amount.to_string(2), "4000.00");
}

TEST(LineEdit, APeriodListOf45DaysDividesByThirty) {
    LineEdit line = LineEdit::new_line({kPeriodList, day(2026, 3, 1), day(2026, 4, 14), 0, 0, 45});
    EXPECT_EQ(line.ds.to_string(1), "45.0");  // a line added by hand gets the period's days
    line.items = {item_of(kPerMonth, "3000")};
    line.set_days_not_served(5);
    // 45 - 5 = 40 days at 3000 / 30 a day make 4000. Dividing by the period's own 45 days would
    // give 2666.67.
    EXPECT_EQ(line.items[0].amount.to_string(2), "4000.00");
    EXPECT_EQ(line.work, 40);
}

TEST(LineEdit, CountsComeFromTheListOrTheUserAndTextsFollowTheirOrigin) {
    LineEdit line = LineEdit::new_line(calendar_of_30_days());
    line.items = {item_of(kPerDay, "10"), item_of(kPerVoyage, "100"),
                  item_of(kPerMonthFactor, "1000", 0, "0.3")};
    // The first two items start with a count of 0, and calc_amo fills it from the list's terms: 7
    // days and 2 voyages.
    for (size_t i = 0; i < line.items.size(); ++i) line.calc_amo(i);
    EXPECT_EQ(line.items[0].nds, 7);  // the list's "Item Daily (ds)"
    EXPECT_EQ(line.items[0].mult_text, "*   7 ds");
    EXPECT_EQ(line.items[0].amount.to_string(2), "70.00");
    EXPECT_EQ(line.items[1].mult_text, "*  2 voy");
    EXPECT_EQ(line.items[1].amount.to_string(2), "200.00");
    EXPECT_EQ(line.items[2].mult_text, "* 0.30000");
    EXPECT_EQ(line.items[2].amount.to_string(2), "300.00");

    // A typed count replaces the list's 7 and gives 10 x 12 = 120. Its text loses the padding too:
    // "* 12 ds", where a count from the list is set three wide.
    line.leave_count(0, 12);
    EXPECT_EQ(line.items[0].mult_text, "* 12 ds");
    EXPECT_EQ(line.items[0].amount.to_string(2), "120.00");
    line.items.push_back(item_of(kPerDayServed, "5", 3));
    line.leave_count(3, 4);
    EXPECT_EQ(line.items[3].mult_text, "* 4 ds/month");
    EXPECT_EQ(line.items[3].amount.to_string(2), "20.00");
    // 120 + 200 + 300 + 20, with no call of calc_sum: leave_count renews the total as well.
    EXPECT_EQ(line.amount.to_string(2), "640.00");

    // A typed amount stands until the item is repriced.
    line.set_amount(1, d("150"));
    // The typed 150 takes the place of 200 in the total: 640 - 200 + 150 = 590.
    EXPECT_EQ(line.amount.to_string(2), "590.00");
    // A new rate reprices the item, so the typed 150 gives way to 110 x 2 voyages = 220.
    line.set_rate(1, d("110"));
    EXPECT_EQ(line.items[1].amount.to_string(2), "220.00");
}

TEST(LineEdit, ATypeOfTheSameNumberKeepsTheAmountAnotherRepricesIt) {
    LineEdit line = LineEdit::new_line(calendar_of_30_days());
    line.items = {item_of(kPerMonth, "3000")};
    line.set_amount(0, d("2500"));
    // Repricing would bring back 3000. The typed 2500 survives because the new type has the same
    // typ_typ, kPerMonth.
    line.set_type(0, ItemType{"BAS2", kPerMonth, 1, 0}, "OTHER BASIC");
    EXPECT_EQ(line.items[0].amount.to_string(2), "2500.00");
    // Units are filled with spaces to eleven characters, so the trailing blanks belong to the
    // expected text.
    EXPECT_EQ(line.items[0].unit, "/ month    ");
    line.set_type(0, ItemType{"DAYP", kPerDay, 2, 0}, "PER DAY");
    EXPECT_EQ(line.items[0].amount.to_string(2), "21000.00");  // 3000 x 7 days
    EXPECT_EQ(line.items[0].unit, "/ day      ");
    // Cleared: no unit, the rate kept, priced by the days served until it is deleted.
    line.set_type(0, std::nullopt, "");
    EXPECT_TRUE(line.items[0].unit.empty());
    EXPECT_EQ(line.items[0].rate.to_string(2), "3000.00");
    EXPECT_FALSE(line.items[0].has_type());
}

TEST_F(SalaryTest, SavingTheItemsReusesTheRecordsAndDeletesWhatIsLeft) {
    sign_on({{"JOIN", day(2026, 3, 10), {}}});
    ASSERT_TRUE(generate_list(march_list(), kPeriod, PricingSettings{}).generated);
    auto lines =
        xbase::Table::open((year_dir("2026") / "crewlist.dbf").string(), {.read_only = true});
    ASSERT_TRUE(lines.ok());
    ASSERT_TRUE((*lines)->go_top().ok());
    // The line's code is assigned during generation, so it has to be read from the table before
    // its items can be loaded.
    const std::string kod_crew = (*lines)->get("kod_crew")->text();
    (void)(*lines)->close();

    std::vector<LineItem> items = load_items(kod_crew, "2026");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].unit, "/ month    ");
    EXPECT_EQ(items[1].mult_text, "* 0.30000");
    EXPECT_EQ(items[2].mult_text, "* 2 voy");
    // Served from 10 to 31 March, both days included: 22 days.
    EXPECT_EQ(items[3].mult_text, "* 22 ds");
    // Remembered to show after the save that the first item kept its record and was not written as
    // a new one.
    const std::string kept = items[0].kod_sal;

    // Three of the four items go, and saving must delete their records as well as store the new
    // amount of the first.
    items.erase(items.begin() + 1, items.end());
    items[0].amount = d("999.99");
    ASSERT_TRUE(save_items(kod_crew, "2026", items));
    auto stored = stored_lines();
    ASSERT_EQ(stored[0].items.size(), 1u);
    EXPECT_EQ(stored[0].items[0].amount, "999.99");
    EXPECT_EQ(load_items(kod_crew, "2026")[0].kod_sal, kept);

    // Removing the only item and saving deletes every item record of the line.
    LineEdit line = LineEdit::new_line(terms_of(march_list(), {}));
    line.items = load_items(kod_crew, "2026");
    // Removing an item also renews the total, which drops to 0.00 with nothing left to add.
    line.remove_item(0);
    EXPECT_EQ(line.amount.to_string(2), "0.00");
    ASSERT_TRUE(save_items(kod_crew, "2026", line.items));
    EXPECT_TRUE(stored_lines()[0].items.empty());
    EXPECT_EQ(load_items(kod_crew, "2026").size(), 1u);  // one empty item to type into
}

}  // namespace
}  // namespace salary::testing
