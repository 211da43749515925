// The rules of the Salary Lists screen and of its two editors without a window: what the lists
// screen shows and refuses, what the header editor proposes, enables, computes and saves, and what
// the line editor's boxes show, take and save.
#include "salary/header_edit.h"
#include "salary/line_edit.h"
#include "salary/lists_state.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/text.h"

#include "salary_fixture.h"

namespace salary::testing {
namespace {

using storage::TableHandle;

// A fixed day in December, far from the fixture's March list, so a test can tell "the month after
// the last list" (4) from "the month of today" (12).
const xbase::Date kToday = day(2026, 12, 24);

// For literals that parse; the result is dereferenced without a check.
xbase::Decimal d(const char* s) {
    return *xbase::Decimal::parse(s);
}

// ---------------------------------------------------------------------------------------------
// The lists screen

TEST(ListsState, TheScreenOpensOnThePaymentsYearAndShowsTheTypesCurrencies) {
    // The second argument wins unless it is 0: with 0 the year stays 2026, with 2025 it becomes
    // 2025.
    EXPECT_EQ(initial_lists_state("2026", 0).year, "2026");
    EXPECT_EQ(initial_lists_state("2026", 2025).year, "2025");
    ListsState s = initial_lists_state("2026", 0);
    const Currencies cur{"USD", "RUB"};
    // The name is passed with the trailing blanks of a fixed-width field, and the caption must
    // show it without them.
    ListsControls c = controls_of(s, "ARCTIC STAR         ", cur, kToday);
    EXPECT_EQ(c.caption, "Salary Lists << ARCTIC STAR >>");
    // The charterer's type carries no currency in its name, although its lists are in the base
    // currency, as the last check of this test shows.
    EXPECT_EQ(c.type_names,
              (std::array<std::string, 3>{"OWNER'S (USD)", "CHARTERER'S", "OWNER'S (RUB)"}));
    EXPECT_EQ(c.currency, "USD");
    EXPECT_EQ(c.last_year, 2026);
    // A code is set first so that the later check for an empty one proves that choose_type()
    // cleared it.
    s.kod_crls = "LS01";
    s = choose_type(s, kNationalList);
    EXPECT_EQ(controls_of(s, "", cur, kToday).currency, "RUB");
    EXPECT_TRUE(s.kod_crls.empty());  // no current list until the lists are read again
    EXPECT_EQ(controls_of(choose_type(s, kCharterersList), "", cur, kToday).currency, "USD");
}

TEST(ListsState, AddingSaysWhatIsMissing) {
    // Twenty blanks are what an empty fixed-width vessel field holds, and they must count as no
    // vessel. An empty text as the answer means there is no refusal.
    EXPECT_EQ(add_list_refusal("                    "), "Select Vessel, Please ...");
    EXPECT_EQ(add_list_refusal("ARCTIC STAR"), "");
    ListsState s;
    EXPECT_EQ(add_line_refusal(s), "Select Period, Please ...");
    // A line needs a current list, so the code and the list are both set; a default ListState is
    // enough.
    s.kod_crls = "LS01";
    s.list = ListState{};
    EXPECT_EQ(add_line_refusal(s), "");
}

// A suite name of its own is needed because GoogleTest does not let TEST and TEST_F share one;
// ListsState above uses plain TEST.
class ListsStateTest : public SalaryTest {};

TEST_F(ListsStateTest, GenerateRefusesAListWithLinesUnlessItWasLeftUnfinished) {
    ListsState s = make_current(initial_lists_state("2026", 0), "LS01");
    ASSERT_TRUE(s.list);
    EXPECT_EQ(s.amount(), xbase::Decimal());
    EXPECT_EQ(generate_refusal(s), "");  // no lines yet
    // The generator needs someone on board in the list's dates, here one seaman for the whole of
    // March.
    sign_on({{"SEAM01", day(2026, 3, 1), day(2026, 3, 31)}});
    ASSERT_TRUE(generate_list(march_list(), kPeriod, {}).generated);
    // The state was read while the list was still empty. Making the list current again reads it
    // anew, and only then does the refusal know of the generated line.
    s = make_current(s, "LS01");
    EXPECT_EQ(generate_refusal(s), "Crew List Is Not Empty ...");
    // The flag is set on the state in memory alone, which is enough because generate_refusal()
    // judges by the state it is given. The lines are still there, so the changed answer comes from
    // the flag.
    s.list->unfinished = true;
    EXPECT_EQ(generate_refusal(s), "");
    EXPECT_FALSE(make_current(s, "").list);
}

// ---------------------------------------------------------------------------------------------
// The header editor

class HeaderEditTest : public SalaryTest {};

TEST_F(HeaderEditTest, AddProposesTheNextMonthInTheListsCurrency) {
    const Currencies cur{"USD", "RUB"};
    // The proposal follows the stored lists and not today's date: the last owner's list is March,
    // so April comes next although kToday is in December.
    HeaderEdit e = propose_header(kVessel, kOwnersList, "2026", kToday, cur);
    EXPECT_EQ(e.mode, "ADD");
    EXPECT_EQ(e.vessel, util::padded(kVessel, 20));
    EXPECT_EQ(e.type_list, kCalendarList);
    EXPECT_EQ(e.nyear, 2026);
    EXPECT_EQ(e.nmonth, 4);  // after the March list of the fixture
    EXPECT_EQ(e.dat_from.to_dmy(), "01.04.2026");
    EXPECT_EQ(e.dat_till.to_dmy(), "30.04.2026");
    EXPECT_EQ(e.date_ls, kToday);
    EXPECT_EQ(e.acc_cur, "USD");
    // A list in the base currency needs no conversion, so its rate is 1 and the rate boxes are
    // closed.
    EXPECT_EQ(e.acc_roe, xbase::Decimal(1));
    const HeaderView v = view_of(e, cur);
    EXPECT_EQ(v.caption, " << ADD >> NORTHERN STAR Salary List");
    EXPECT_EQ(v.currency, "USD");
    EXPECT_TRUE(v.month_enabled);
    EXPECT_FALSE(v.period_enabled);
    EXPECT_FALSE(v.acc_amo_enabled);
    EXPECT_FALSE(v.rates_enabled);
    EXPECT_TRUE(v.save_enabled);

    // A national list has no rate to start with, and its rate boxes are open for the user to fill
    // in.
    const HeaderEdit national = propose_header(kVessel, kNationalList, "2026", kToday, cur);
    EXPECT_EQ(national.acc_cur, "RUB");
    EXPECT_FALSE(national.acc_roe);
    EXPECT_TRUE(view_of(national, cur).rates_enabled);
    EXPECT_EQ(view_of(national, cur).currency, "RUB");
}

TEST_F(HeaderEditTest, PeriodZeroesTheMonthAndCalendarBringsBackThisMonth) {
    HeaderEdit e = propose_header(kVessel, kOwnersList, "2026", kToday, {});
    // Only the year and month go to 0. The April dates proposed before are kept as a starting
    // point.
    e = choose_type_list(e, kPeriodList, kToday);
    EXPECT_EQ(e.nyear, 0);
    EXPECT_EQ(e.nmonth, 0);
    EXPECT_EQ(e.dat_from.to_dmy(), "01.04.2026");  // the dates stay for the user to change
    EXPECT_TRUE(view_of(e, {}).period_enabled);
    EXPECT_FALSE(view_of(e, {}).month_enabled);
    EXPECT_EQ(choose_month(e, 2024, 2).dat_till.to_dmy(), "30.04.2026");  // no month of a period
    // Going back to a calendar list takes the month from the date passed in, so December comes up
    // and not the April first proposed.
    e = choose_type_list(e, kCalendarList, kToday);
    EXPECT_EQ(e.nyear, 2026);
    EXPECT_EQ(e.nmonth, 12);
    EXPECT_EQ(e.dat_till.to_dmy(), "31.12.2026");
    // February 2024 ends on the 29th, so the last day has to come from the calendar and not from a
    // fixed table of month lengths.
    EXPECT_EQ(choose_month(e, 2024, 2).dat_till.to_dmy(), "29.02.2024");
}

TEST_F(HeaderEditTest, AnAcceptanceInAYearWithoutALedgerHoldsOkBack) {
    HeaderEdit e = propose_header(kVessel, kNationalList, "2026", kToday, {});
    // The fixture makes year tables for 2026 alone, so 2030 has no ledger for the entry to go to.
    e = enter_acc_date(e, day(2030, 1, 10));
    HeaderView v = view_of(e, {});
    EXPECT_FALSE(v.save_enabled);
    EXPECT_FALSE(v.acc_amo_enabled);
    EXPECT_EQ(v.acc_date_problem, "There Is No Structure for 2030 year ...");
    // The rule is kept by save_header() as well as by the OK button: calling it directly with this
    // date fails too.
    EXPECT_FALSE(save_header(e, {}).ok());
    e = enter_acc_date(e, day(2026, 12, 10));
    v = view_of(e, {});
    EXPECT_TRUE(v.save_enabled);
    EXPECT_TRUE(v.acc_amo_enabled);
    EXPECT_EQ(v.acc_date_problem, "");
}

TEST_F(HeaderEditTest, TheRateOrTheBaseAmountFollowsTheOtherTwo) {
    HeaderEdit e = propose_header(kVessel, kNationalList, "2026", kToday, {});
    // The amount in the list's currency is divided by the rate: 30000 / 30 = 1000.00.
    e.acc_amo = d("30000");
    e.acc_roe = d("30");
    EXPECT_EQ(recalc(e).acc_amodm->to_string(2), "1000.00");
    // With the rate emptied and the base amount given, recalc() fills the rate instead: 30000 /
    // 1000 = 30, held here to ten decimals.
    e.acc_roe.reset();
    e.acc_amodm = d("1000");
    EXPECT_EQ(recalc(e).acc_roe->to_string(10), "30.0000000000");
    // A base-currency list: the base amount is the amount.
    HeaderEdit base = propose_header(kVessel, kOwnersList, "2026", kToday, {});
    base.acc_amo = d("38893.02");
    // A wrong base amount is put in on purpose; recalc() must overwrite it and not take it as a
    // sign that the rate is what is missing.
    base.acc_amodm = d("1");
    EXPECT_EQ(recalc(base).acc_amodm->to_string(2), "38893.02");
}

TEST_F(HeaderEditTest, AListAddedIsWrittenWholeAndAnAcceptancePostsOneEntry) {
    const Currencies cur{"USD", "RUB"};
    HeaderEdit e = propose_header(kVessel, kCharterersList, "2026", kToday, cur);
    e.port_to = "PRT1";
    e.rem = "first list";
    e.nvoy = 2;
    const auto saved = save_header(e, cur);
    ASSERT_TRUE(saved.ok()) << saved.status().message();
    const std::string code = *saved;
    // Stops here unless the new code has four characters, the length that the codes of this table
    // have.
    ASSERT_EQ(code.size(), 4u);
    HeaderEdit read = read_header(code, "2026", cur).value();
    EXPECT_EQ(read.mode, "EDIT");
    EXPECT_EQ(read.own_chrs, kCharterersList);
    EXPECT_EQ(read.nmonth, 12);  // the fixture's March list is an owner's one
    // The port comes back from a fixed-width field with blanks after it, hence the trim.
    EXPECT_EQ(util::trim(read.port_to), "PRT1");
    EXPECT_EQ(read.rem, "first list");
    EXPECT_EQ(read.nvoy, 2);
    EXPECT_FALSE(read.accepted);
    EXPECT_TRUE(view_of(read, cur).acc_date_enabled);

    // The list was saved open and is accepted by a second save, so the posting is tested on a
    // header that already has a code.
    read = enter_acc_date(read, day(2026, 12, 10));
    read.acc_amo = d("1500.50");
    // No payment type for the list's account yet: nothing is posted and the header stays open.
    const auto refused = save_header(read, cur);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.status().message(),
              "The accepted list cannot be posted to the payments ledger of 2026: no debit "
              "payment type of section P is registered for the list's account");
    // The header is read again from the table: a refused posting must not leave the list marked as
    // accepted.
    EXPECT_FALSE(read_header(code, "2026", cur).value().accepted);
    // This row supplies what the refusal asked for. The same edited header is then saved a second
    // time and goes through.
    make_table("MTYPCREW", {{{"typ", text("CHD1")},
                             {"kuda", text("D")},
                             {"r_kod", text("F")},
                             {"razdel", text("P")}}});
    const auto accepted = save_header(read, cur);
    ASSERT_TRUE(accepted.ok()) << accepted.status().message();
    EXPECT_EQ(*accepted, code);
    read = read_header(code, "2026", cur).value();
    EXPECT_TRUE(read.accepted);
    // The test entered only acc_amo. For a list in the base currency the base amount is the same
    // figure, so 1500.50 is stored in both.
    EXPECT_EQ(read.acc_amodm->to_string(2), "1500.50");
    HeaderView v = view_of(read, cur);
    // Once the list is accepted its date is locked, while the amount can still be corrected.
    EXPECT_FALSE(v.acc_date_enabled);
    EXPECT_TRUE(v.acc_amo_enabled);
    // Saved again with a changed amount: the same entry, updated.
    read.acc_amo = d("1600");
    EXPECT_EQ(save_header(read, cur).value(), code);
    // The ledger is opened for 2026 because the acceptance date lies in that year.
    TableHandle ledger("EXP_CREW", "", TableHandle::kOwnHandle, "2026");
    ASSERT_TRUE(ledger);
    // One record after two accepted saves shows that the second changed the first entry and did
    // not add another.
    ASSERT_EQ(ledger->record_count(), 1u);
    ASSERT_TRUE(ledger->go_top().ok());
    EXPECT_EQ(storage::field_text(*ledger, "kod_crls"), code);
    EXPECT_EQ(storage::field_number(*ledger, "amount").to_string(2), "1600.00");
    EXPECT_EQ(storage::field_date(*ledger, "dat_exp").to_dmy(), "10.12.2026");
    EXPECT_FALSE(read_header("NONE", "2026", cur).ok());
}

// ---------------------------------------------------------------------------------------------
// The line editor

TEST(LineEditView, TheCountBoxShowsAndTakesWhatTheItemsTypeCounts) {
    LineEdit line =
        LineEdit::new_line({kCalendarList, day(2026, 4, 1), day(2026, 4, 30), 2, 7, 30});
    // Drops the items a new line starts with, so the row numbers below count only those added
    // here.
    line.items.clear();
    // Every item gets the same 12 days and 3 voyages, so the figure in the box reveals which of
    // the two fields the type made it show.
    const auto add = [&](int typ_typ, const char* mult) {
        LineItem item;
        item.name_typ = "TYPE " + std::to_string(typ_typ) + "     ";
        item.typ_typ = typ_typ;
        item.mult = d(mult);
        item.unit = unit_text(typ_typ);
        item.nds = 12;
        item.nvoy = 3;
        item.rate = d("100");
        line.items.push_back(item);
    };
    add(kPerMonth, "0");
    add(kPerMonthFactor, "0.3");
    add(kPerDay, "0");
    add(kPerVoyage, "0");
    add(kPerDayServed, "0");
    struct Case {
        size_t row;
        std::string count;
        bool enabled;
    };
    // A monthly item has nothing to count, and a monthly item with a factor shows the factor but
    // does not let it be changed. Day items show 12 and the voyage item 3, and these can be typed
    // over.
    for (const Case& c : {Case{0, "", false}, Case{1, "0.30000", false}, Case{2, "12", true},
                          Case{3, "3", true}, Case{4, "12", true}}) {
        const ItemDetail detail = detail_of(line, c.row);
        EXPECT_EQ(detail.count, c.count) << c.row;
        EXPECT_EQ(detail.count_enabled, c.enabled) << c.row;
    }
    EXPECT_EQ(detail_of(line, 0).type_name, "TYPE 1");
    EXPECT_EQ(detail_of(line, 0).rate, "100.00");
    // No selected row, and a row past the end such as 9 among five items, must both give an empty
    // detail with the box closed.
    EXPECT_EQ(detail_of(line, std::nullopt).count_enabled, false);
    EXPECT_EQ(detail_of(line, 9).type_name, "");

    // The mask "999": digits only; what is no count leaves the item as it was.
    EXPECT_EQ(typed_count(""), 0);
    // Blanks around the digits are ignored. An empty box counts as 0, while nullopt means the text
    // was no count at all: 1000 has one digit too many for the mask.
    EXPECT_EQ(typed_count(" 20 "), 20);
    EXPECT_EQ(typed_count("999"), 999);
    EXPECT_EQ(typed_count("1000"), std::nullopt);
    EXPECT_EQ(typed_count("2a"), std::nullopt);
    EXPECT_EQ(typed_count("-1"), std::nullopt);
}

TEST(LineEditView, WorkIsTheMonthDaysLessTheDaysNotServed) {
    // 1 October to 14 November is 31 + 14 = 45 days, the last argument; five days not served leave
    // 40.
    LineEdit line =
        LineEdit::new_line({kPeriodList, day(2026, 10, 1), day(2026, 11, 14), 0, 0, 45});
    line.set_days_not_served(d("5"));
    LineView v = view_of(line, {"USD", "RUB"});
    EXPECT_EQ(v.ds, "45");
    EXPECT_EQ(v.work, "40");
    EXPECT_EQ(v.month_label, "");
    EXPECT_EQ(v.currency, "USD");
    // With half days 45 - 10.5 = 34.5, and the result is 34, not 35.
    EXPECT_EQ(work_days(line.list, d("10.5")), 34);
    // The fields are changed directly on the same line, so the second view shows that the label
    // and the currency are worked out anew from the line at each call.
    line.own_chrs = kNationalList;
    line.list.type_list = kCalendarList;
    v = view_of(line, {"USD", "RUB"});
    EXPECT_EQ(v.month_label, "month");
    EXPECT_EQ(v.currency, "RUB");
    EXPECT_EQ(v.caption, " << ADD >>");
}

class LineSaveTest : public SalaryTest {};

TEST_F(LineSaveTest, ALineIsWrittenOnceWithItsItemsAndSavedAgainInPlace) {
    LineEdit line = propose_line(march_list(), {});
    // The two counts differ in March: ds is 30, while work is the 31 days of the calendar.
    EXPECT_EQ(line.ds, xbase::Decimal(30));
    EXPECT_EQ(line.work, 31);
    EXPECT_FALSE(save_line(line).ok());  // no seaman
    line.kod_man = "SM01";
    // Choosing the rank also brings its number from POSITION, where MAST has "001".
    line.set_rank(kRank);
    EXPECT_EQ(line.numb, "001");
    // The result is a pair, the type's code and its record, and set_type() takes both parts.
    const auto type = find_item_type("BASE");
    ASSERT_TRUE(type);
    line.set_type(0, type->first, type->second);
    line.set_rate(0, d("1550"));
    line.period = "01.03-31.03";
    const std::string code = save_line(line).value();
    ASSERT_EQ(code.size(), 4u);
    // Saved again (a retry, or OK after a change): the same line, its item rewritten.
    line.set_rate(0, d("1600"));
    // The line remembers the code it got from the first save; without that a retry would write a
    // second line.
    EXPECT_EQ(save_line(line).value(), code);
    const std::vector<StoredLine> stored = stored_lines();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].kod_man, "SM01");
    EXPECT_EQ(stored[0].numb, "001");
    EXPECT_EQ(stored[0].period, "01.03-31.03");
    // The full monthly rate is due because no days were marked as not served; the 31 days of work
    // do not raise it.
    EXPECT_EQ(stored[0].amount, "1600.00");
    EXPECT_EQ(stored[0].work, 31);
    // The old item is replaced and not joined by a new one, so the 1550 of the first save is gone.
    ASSERT_EQ(stored[0].items.size(), 1u);
    EXPECT_EQ(stored[0].items[0].mamount, "1600.00");

    LineEdit read = read_line(march_list(), code, {}).value();
    EXPECT_EQ(read.mode, "EDIT");
    EXPECT_EQ(read.kod_man, "SM01");
    EXPECT_EQ(read.amount.to_string(2), "1600.00");
    ASSERT_EQ(read.items.size(), 1u);
    EXPECT_EQ(read.items[0].kod_typ, "BASE");
    // A code that is not in the table gives an error and not an empty line.
    EXPECT_FALSE(read_line(march_list(), "GONE", {}).ok());
}

}  // namespace
}  // namespace salary::testing
