// The salary list header's rules: the period of a month, the next month proposed, the accepted
// amounts, the save rule and the posting into the payments ledger.
#include "salary/header.h"
#include "salary/header_edit.h"
#include "util/text.h"

#include "salary_fixture.h"

namespace salary::testing {
namespace {

// Two kinds of checks sit side by side. The plain tests call calc_period and calc_amo with literal
// values, while the HeaderTest cases first write small tables with make_table and then call the
// function that reads them. The posting test runs post_acceptance several times on one changing
// ListAcceptance and afterwards opens the ledger file itself, so the stored record is checked and
// not just the returned code. dmy joins both ends of a Period into one text, which lets a single
// comparison cover them.
std::string dmy(const Period& p) {
    return p.from.to_dmy() + "-" + p.till.to_dmy();
}

TEST(CalcPeriod, AMonthRunsFromItsFirstToItsLastDay) {
    EXPECT_EQ(dmy(calc_period(2006, 1)), "01.01.2006-31.01.2006");
    // 2028 is a leap year and 2026 is not, so the last day has to come from the calendar and not
    // from a fixed month length.
    EXPECT_EQ(dmy(calc_period(2028, 2)), "01.02.2028-29.02.2028");
    EXPECT_EQ(dmy(calc_period(2026, 2)), "01.02.2026-28.02.2026");
    EXPECT_EQ(dmy(calc_period(2005, 12)), "01.12.2005-31.12.2005");
    // A zero year or month yields empty dates, not a neighbouring month. Period lists carry zeros
    // in both fields.
    EXPECT_TRUE(calc_period(0, 3).from.empty());
    EXPECT_TRUE(calc_period(2026, 0).till.empty());
}

TEST(CalcAmo, TheRateOrTheBaseAmountIsDerivedFromTheOtherTwo) {
    const auto d = [](const char* s) { return *xbase::Decimal::parse(s); };
    // The missing value is the amount divided by the one that is given: 30000 / 30 = 1000 here,
    // and 30000 / 1000 = 30 in the next case.
    Acceptance a = calc_amo({d("30000"), d("30"), std::nullopt}, true);
    EXPECT_EQ(a.amount_base->to_string(2), "1000.00");
    a = calc_amo({d("30000"), std::nullopt, d("1000")}, true);
    EXPECT_EQ(a.roe->to_string(10), "30.0000000000");
    // A base-currency list: ROE 1 and the base box disabled, so the base amount is the amount.
    a = calc_amo({d("1234.56"), d("1"), d("999")}, false);
    // The 999 passed in is overwritten, because with the flag false the base amount is worked out
    // again: 1234.56 at rate 1.
    EXPECT_EQ(a.amount_base->to_string(2), "1234.56");
    // Both given with the box enabled: nothing changes.
    a = calc_amo({d("300"), d("3"), d("90")}, true);
    // 300 / 3 would give 100, so 90.00 proves that a complete set is left as entered.
    EXPECT_EQ(a.amount_base->to_string(2), "90.00");
    // A rate rounded to 10 decimals.
    a = calc_amo({d("100"), std::nullopt, d("3")}, true);
    EXPECT_EQ(a.roe->to_string(10), "33.3333333333");
}

class HeaderTest : public SalaryTest {
  protected:
    static Row list_row(const char* code, char type, int year, int month, xbase::Date from) {
        // The list type follows from the month: month 0 makes a period list (type 2), any other
        // month a calendar list (type 1).
        return {{"kod_crls", text(code)},
                {"vessel", text(kVessel)},
                {"own_chrs", text(std::string(1, type))},
                {"nYear", number(year)},
                {"nmonth", number(month)},
                {"type_list", number(month ? 1 : 2)},
                {"dat_from", Value::OfDate(from)}};
    }
};

TEST_F(HeaderTest, TheNextMonthFollowsTheLatestCalendarListOfTheVesselAndType) {
    make_table("CREWLS",
               {list_row("L001", 'O', 2005, 11, day(2005, 11, 1)),
                list_row("L002", 'O', 2005, 12, day(2005, 12, 1)),
                list_row("L003", 'O', 0, 0, day(2005, 12, 20)),  // a period list
                list_row("L004", 'F', 2006, 5, day(2006, 5, 1))},
               "2026");
    // L003 starts later than L002, but as a period list it has no month to continue from. December
    // 2005 therefore decides, and the step wraps into January of the next year.
    EXPECT_EQ(propose_next_month(kVessel, 'O', "2026", {2026, 12}), (YearMonth{2006, 1}));
    EXPECT_EQ(propose_next_month(kVessel, 'F', "2026", {2026, 12}), (YearMonth{2006, 6}));
    // With no earlier list of this type, or of this vessel in the next check, the fallback month
    // in the last argument comes back unchanged.
    EXPECT_EQ(propose_next_month(kVessel, 'D', "2026", {2026, 12}), (YearMonth{2026, 12}));
    EXPECT_EQ(propose_next_month("OTHER", 'O', "2026", {2026, 7}), (YearMonth{2026, 7}));
}

TEST_F(HeaderTest, AnAcceptanceDateNeedsALedgerInItsYear) {
    const auto with_date = [](xbase::Date d) { return enter_acc_date(HeaderEdit{}, d); };
    // An empty date means that the list is not accepted yet, so no ledger is needed and saving is
    // allowed.
    EXPECT_TRUE(check_save(with_date({})));
    EXPECT_TRUE(check_save(with_date(day(2026, 4, 2))));
    // This guards the next check: the refusal must come from the missing 2031 ledger and from
    // nothing else.
    EXPECT_FALSE(ledger_exists(2031));
    EXPECT_FALSE(check_save(with_date(day(2031, 1, 5))));
    EXPECT_EQ(no_ledger_message(2031), "There Is No Structure for 2031 year ...");
}

TEST_F(HeaderTest, APaymentTypeOfBothSectionsIsFoundForEveryList) {
    // The payment items register allows a type in both sections ("PD"): every list posts it.
    make_table(
        "MTYPCREW",
        {{{"typ", text("CRPD")}, {"kuda", text("C")}, {"r_kod", text("O")}, {"razdel", text("PD")}},
         {{"typ", text("OWPD")},
          {"kuda", text("D")},
          {"r_kod", text("O")},
          {"razdel", text("PD")}}});
    // The record needs kuda "D" and an r_kod that suits the list, which rules out CRPD. As razdel
    // "PD" covers both sections, lists 'O' and 'D' arrive at the same record.
    EXPECT_EQ(payment_type('O'), "OWPD");
    EXPECT_EQ(payment_type('D'), "OWPD");
    EXPECT_EQ(payment_type('F'), "");  // no charterer's debit
}

TEST_F(HeaderTest, AcceptingPostsAnEntryOnceAndASecondSaveUpdatesIt) {
    make_table(
        "MTYPCREW",
        {{{"typ", text("CRD1")}, {"kuda", text("C")}, {"r_kod", text("F")}, {"razdel", text("P")}},
         {{"typ", text("OWD1")}, {"kuda", text("D")}, {"r_kod", text("O")}, {"razdel", text("P")}},
         {{"typ", text("CHD1")}, {"kuda", text("D")}, {"r_kod", text("F")}, {"razdel", text("P")}},
         {{"typ", text("CHD2")}, {"kuda", text("D")}, {"r_kod", text("F")}, {"razdel", text("P")}},
         {{"typ", text("NAD1")},
          {"kuda", text("D")},
          {"r_kod", text("O")},
          {"razdel", text("D")}}});
    // CHD1 and CHD2 both fit an 'F' list, and the earlier record is taken. CRD1 has the same r_kod
    // but is passed over for its kuda "C".
    EXPECT_EQ(payment_type('F'), "CHD1");
    EXPECT_EQ(payment_type('O'), "OWD1");
    // A 'D' list looks for r_kod "O" as an 'O' list does, but in section "D", so NAD1 is found and
    // not OWD1.
    EXPECT_EQ(payment_type('D'), "NAD1");

    ListAcceptance list{"LS01",
                        util::padded(kVessel, 20),
                        'F',
                        "first notes",
                        "USD",
                        day(2026, 4, 2),
                        *xbase::Decimal::parse("1850.00"),
                        *xbase::Decimal::parse("1850.00"),
                        1};
    const std::string p_kod = post_acceptance(list).value();
    ASSERT_EQ(p_kod.size(), 4u);

    // Posted again (a retry, or a changed acceptance), the list's entry is found by the list and
    // updated, never doubled.
    list.notes = "changed notes";
    list.acc_amo = *xbase::Decimal::parse("1900.50");
    // Both amounts move together because the rate of this acceptance is 1.
    list.acc_amodm = list.acc_amo;
    EXPECT_EQ(post_acceptance(list).value(), p_kod);

    auto ledger =
        xbase::Table::open((year_dir("2026") / "exp_crew.dbf").string(), {.read_only = true});
    ASSERT_TRUE(ledger.ok());
    // Two postings must leave one record, whose amount went from 1850.00 to 1900.50 in place.
    ASSERT_EQ((*ledger)->record_count(), 1u);
    ASSERT_TRUE((*ledger)->go_top().ok());
    xbase::Table& e = **ledger;
    EXPECT_EQ(e.get("p_kod")->text(), p_kod);
    EXPECT_EQ(trimmed(e, "typ"), "CHD1");
    EXPECT_EQ(trimmed(e, "razdel"), "P");
    EXPECT_EQ(num(e, "amount", 2), "1900.50");
    EXPECT_EQ(e.get("dat_exp")->date().to_dmy(), "02.04.2026");
    EXPECT_EQ(e.get("notes")->text(), "first notes");  // notes stay as first written

    // Another list posts an entry of its own.
    list.kod_crls = "LS02";
    const std::string other = post_acceptance(list).value();
    // The list code is what ties an entry to its list, so changing nothing but the code is enough
    // to get a new entry.
    EXPECT_NE(other, p_kod);
    EXPECT_EQ(other.size(), 4u);
    // Without an acceptance date nothing is posted.
    list.acc_date = {};
    EXPECT_FALSE(post_acceptance(list).ok());
}

TEST_F(HeaderTest, AListAddedIsReadBackAsGenerationReadsIt) {
    NewList added;
    added.vessel = kVessel;
    added.own_chrs = 'D';
    added.nyear = 2026;
    added.nmonth = 3;
    added.dat_from = day(2026, 3, 1);
    added.dat_till = day(2026, 3, 31);
    added.nvoy = 2;
    added.ndaily = 3;
    added.acc_cur = "RUB";
    const std::string code = add_list(added, "2026").value();
    ASSERT_EQ(code.size(), 4u);
    const std::optional<ListHeader> read = read_list(code, "2026");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->own_chrs, 'D');
    // No type is filled in above, yet the list reads back as a calendar list.
    EXPECT_EQ(read->type_list, kCalendarList);
    EXPECT_EQ(read->dat_till.to_dmy(), "31.03.2026");
    EXPECT_EQ(read->nvoy, 2);
    EXPECT_EQ(read->ndaily, 3);
    // The vessel went in without padding and comes back filled up to 20 characters, so comparisons
    // with a stored vessel need the padded form.
    EXPECT_EQ(read->vessel, util::padded(kVessel, 20));
}

}  // namespace
}  // namespace salary::testing
