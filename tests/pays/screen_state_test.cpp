// The Payments screen's control rules: pages, options, the year change and the report values.
#include <gtest/gtest.h>

#include "pays/screen_state.h"
#include "pays_fixture.h"

namespace pays::testing {
namespace {

TEST(PaysScreenTest, PagesSetKindAndCurrencyAndWhatTheyEnable) {
    PaysState s = initial_state(2026);
    EXPECT_EQ(s.from, day(2026, 1, 1));
    EXPECT_EQ(s.till, day(2026, 12, 31));
    // The vessel name comes padded with blanks; the caption has to trim them.
    PaysControls c = controls_of(s, "NORTHERN STAR       ", "USD", "RUB", day(2026, 6, 1));
    EXPECT_EQ(c.caption, "Payments List << NORTHERN STAR >>");
    EXPECT_EQ(c.payments_page, "Payments (USD)");
    EXPECT_EQ(c.deposit_page, "Owner's (RUB)");
    EXPECT_FALSE(c.currency_enabled);
    EXPECT_EQ(c.totals_currency, "USD");
    EXPECT_EQ(c.last_year, 2026);
    s = choose_kind(s, Kind::kCaptain);
    // The payments page shows the base currency only, so the request is ignored rather than
    // refused with an error.
    EXPECT_EQ(choose_currency(s, Shown::kSection).shown, Shown::kBase);  // fixed on this page

    s = switch_section(s, kDeposit);
    // The captain's filter chosen before is overridden, because the deposit page lists owner's
    // entries only; the section's currency becomes the one shown.
    EXPECT_EQ(s.kind, Kind::kOwner);
    EXPECT_EQ(s.shown, Shown::kSection);
    c = controls_of(s, "NORTHERN STAR", "USD", "RUB", day(2026, 6, 1));
    EXPECT_EQ(c.kind_enabled, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_TRUE(c.currency_enabled);
    EXPECT_EQ(c.totals_currency, "RUB");
    // A kind that the page disables leaves the state as it was.
    EXPECT_EQ(choose_kind(s, Kind::kAll).kind, Kind::kOwner);
    s = choose_currency(s, Shown::kBase);
    EXPECT_EQ(controls_of(s, "", "USD", "RUB", day(2026, 6, 1)).totals_currency, "USD");

    s = switch_section(s, kPayments);
    EXPECT_EQ(s.shown, Shown::kBase);
    EXPECT_EQ(s.kind, Kind::kOwner);  // the kind chosen stays, all four enabled again
    EXPECT_EQ(controls_of(s, "", "USD", "RUB", day(2026, 6, 1)).kind_enabled,
              (std::array<bool, 4>{true, true, true, true}));
}

TEST(PaysScreenTest, PrintingSetsTheHeaderValuesAndTheLayoutThatSendingUses) {
    PaysState s = initial_state(2026);
    Ledger l;
    l.totals.debit = dec("100");
    s.album = true;
    // Without a last argument the call counts as a print, which takes the layout from the album
    // box and stores it in the state.
    s = do_rep(s, "NORTHERN STAR", "NORD", l, "USD", "RUB", day(2026, 6, 1));
    EXPECT_EQ(s.report_layout, "PAYMENT2");
    EXPECT_EQ(s.header.rep_period, "01.01.2026-31.12.2026");
    EXPECT_EQ(s.header.rep_totd, "        100.00");
    EXPECT_EQ(s.header.rep_cur, "USD");
}

TEST(PaysScreenTest, SendingKeepsTheLayoutLastPrintedWhateverTheAlbumBoxSaysNow) {
    PaysState s = initial_state(2026);
    s.album = true;  // ticked, never printed
    s = do_rep(s, "NORTHERN STAR", "NORD", {}, "USD", "RUB", day(2026, 6, 1), ReportUse::kSent);
    // Sending reads the stored layout, still the initial one because nothing has been printed.
    EXPECT_EQ(s.report_layout, "PAYMENTS");
    s = do_rep(s, "NORTHERN STAR", "NORD", {}, "USD", "RUB", day(2026, 6, 1));
    s.album = false;
    s = do_rep(s, "NORTHERN STAR", "NORD", {}, "USD", "RUB", day(2026, 6, 1), ReportUse::kSent);
    // The print in between stored PAYMENT2, and clearing the box afterwards does not undo it.
    EXPECT_EQ(s.report_layout, "PAYMENT2");
}

// The year change looks at folders on disk and may ask a question, so these tests need the
// fixture's scripted answers and its year folders.
class PaysYearTest : public PaysTest {};

TEST_F(PaysYearTest, AYearChangeNeedsItsFolderAndMovesThePeriod) {
    PaysState s = initial_state(2026);
    // 2025 has no folder; the question to make it is declined.
    script_.answer(util::Answer::kNo);
    PaysState t = change_year(s, 2025, day(2026, 6, 1));
    // Declining keeps both the year and the period; a half change would show one year's dates over
    // another year's data.
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.from, day(2026, 1, 1));
    EXPECT_EQ(
        texts(),
        (std::vector<std::string>{"There Is No Structure For 2025. Do You Want To Create It? "}));
    // A year outside the range leaves the state unchanged. The upper limit is the year of the date
    // passed in, 2026 here.
    EXPECT_EQ(change_year(s, 1991, day(2026, 6, 1)).year, 2026);  // before the spinner's range
    EXPECT_EQ(change_year(s, 2027, day(2026, 6, 1)).year, 2026);  // after this year
    // Once the folder exists with its crew list table, the change goes through with no answer
    // queued, and the period becomes the whole of the new year.
    std::filesystem::create_directories(year_dir("2025"));
    write_rows(year_dir("2025") / "crewlist.dbf", storage::layout_of("CREWLIST"), {});
    t = change_year(s, 2025, day(2026, 6, 1));
    EXPECT_EQ(t.year, 2025);
    EXPECT_EQ(t.from, day(2025, 1, 1));
    EXPECT_EQ(t.till, day(2025, 12, 31));
}

}  // namespace
}  // namespace pays::testing
