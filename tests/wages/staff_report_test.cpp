// The rows of the agreement report "STAFF": head, one detail row per seat with running numbers,
// a subtotal per rank, the column totals and the table's totals.
#include <gtest/gtest.h>

#include "wages/staff_report.h"

namespace wages {
namespace {

Decimal dec(const char* digits) {
    return *Decimal::parse(digits);
}

std::string cell(const std::string& text) {
    std::string out = text;
    out.resize(kCellWidth, ' ');
    return out;
}

// Basic wage (owner, base), subsistence per day(m) (owner, wage currency), daily allowance per
// day (charterer, base); a master of 1 seat and an able seaman of 3 seats with no subsistence.
WageTable sample(const char* roe) {
    WageData d;
    d.items = {{"L001", {"L001", "T001", true, true, true}},
               {"L003", {"L003", "T003", true, false, true}},
               {"L004", {"L004", "T004", false, true, true}}};
    d.types = {{"T001", {"T001", "Basic Wage", kPerMonth, 1, {}}},
               {"T003", {"T003", "Daily Allowance", kPerDay, 6, {}}},
               {"T004", {"T004", "Subsistence", kPerDayServed, 5, {}}}};
    d.positions = {{"PABS", {"ABLE SEAMAN", "010"}}, {"PMAS", {"MASTER", "001"}}};
    d.lines = {{"PABS", "L001", dec("1550"), 3}, {"PABS", "L003", dec("10"), 3},
               {"PABS", "L004", dec("0"), 3},    {"PMAS", "L001", dec("6500"), 1},
               {"PMAS", "L003", dec("10"), 1},   {"PMAS", "L004", dec("5"), 1}};
    WageTable t;
    t.kod_t = "TAB1";
    t.base_currency = "USD";
    t.period.wage_currency = "RUB";
    t.options.view = View::kAll;
    t.options.roe = dec(roe);
    build_ranks(t, d);
    return t;
}

ReportRow row(const char* kind, int section, std::array<std::string, 9> values) {
    return {kind, section, std::move(values)};
}

TEST(StaffRows, OneDetailRowPerSeatAndOneSubtotalPerRank) {
    const std::vector<ReportRow> rows = staff_rows(sample("0"));
    const std::string master = cell("6500.00") + cell("5.00*30=150.00") + cell("10.00*30=300.00");
    const std::string seaman = cell("1550.00") + cell("") + cell("10.00*30=300.00");
    const std::vector<ReportRow> expected = {
        row("ALT_FON", 10, {cell("O") + cell("O") + cell("C")}),
        row("ALT_ZAG", 10,
            {cell("Basic Wage, USD") + cell("Subsistence, RUB") + cell("Daily Allowance, USD")}),
        row("ALT_DET", 20, {master, "", "", "", "  1", "MASTER", ""}),
        // Wage-currency amounts and a rate of exchange of 0: no converted total.
        row("ALT_T1", 20,
            {"", "", "", "", "      150.00", "     6500.00", "        0.00", "      300.00", ""}),
        row("ALT_DET", 20, {seaman, "", "", "", "  2", "ABLE SEAMAN", ""}),
        row("ALT_DET", 20, {seaman, "", "", "", "  3", "ABLE SEAMAN", ""}),
        row("ALT_DET", 20, {seaman, "", "", "", "  4", "ABLE SEAMAN", ""}),
        // Three seats: the seat's values times 3; no wage amounts, so converted = base.
        row("ALT_T1", 20,
            {"", "", "", "", "        0.00", "     4650.00", "        0.00", "      900.00",
             "     5550.00"}),
        row("ALT_DET", 30,
            {cell("    11150.00") + cell("      150.00") + cell("     1200.00"), "", "", "", "",
             "TOTAL"}),
        row("ALT_T2", 30,
            {"", "", "", "", "      150.00", "    11150.00", "        0.00", "     1200.00", ""}),
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i], expected[i]) << i << " " << rows[i].kind;
    }
}

TEST(StaffRows, ConvertedTotalsUseTheRateOfExchange) {
    const std::vector<ReportRow> rows = staff_rows(sample("2"));
    EXPECT_EQ(rows[3].values[8], "     6875.00");      // 6500 + 300 + 150 / 2
    EXPECT_EQ(rows.back().values[8], "    12425.00");  // 11150 + 1200 + 150 / 2
}

TEST(StaffRows, CellsShowTheFormulaOfTheirKind) {
    struct Case {
        int typ;
        const char* amount;
        Counts counts;
        const char* text;
        const char* value;
    };
    const Case cases[] = {
        {kPerDay, "10", {30, 1}, "10.00*30=300.00", "300"},
        {kPerDay, "10", {5, 1}, "10.00* 5=50.00", "50"},
        {kPerDayServed, "5", {12, 1}, "5.00*30=150.00", "150"},
        {kPerVoyage, "100", {30, 2}, "100.00*2=200.00", "200"},
        {kPerVoyage, "100", {30, 1}, "100.00", "100"},
        {kPerMonthFactor, "150", {30, 1}, "150.00", "150"},
        {kPerMonth, "0", {30, 1}, "", "0"},
        // Too long for a cell: the product alone, never a cut amount.
        {kPerDay, "12345.67", {30, 1}, "370370.10", "370370.1"},
    };
    for (const Case& c : cases) {
        ItemRow item{"L", "Item", true, dec(c.amount), c.typ, 1};
        Decimal value;
        EXPECT_EQ(report_cell(item, c.counts, value), cell(c.text)) << c.text;
        EXPECT_EQ(value, dec(c.value)) << c.text;
    }
}

}  // namespace
}  // namespace wages
