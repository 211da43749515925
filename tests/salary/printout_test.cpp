// The printed and the Word salary list of one list: item columns by first appearance, further
// items in the row's text, the layout by the number of item types, the Word cells and bookmarks.
#include "salary/printout.h"

#include "salary_fixture.h"

namespace salary::testing {
namespace {

// The constructor stores one complete list, LS01, with two lines, six items and the registers that
// supply names in both languages. The tests only read it: salary_print gives the columns and rows
// of the printed form, salary_document the bookmarks and cells of the Word form, and salary_layout
// is checked without tables. Lines and items are stored out of order on purpose, so a result in
// the right order proves that sorting took place. Each line's amount equals the sum of its items,
// 1100 + 220 = 1320 and 200 + 330 + 50 + 200 = 780.
class PrintoutTest : public SalaryTest {
  protected:
    PrintoutTest() {
        const util::CodePage& cp = util::windows1251();
        // The tables hold Windows-1251 text while this source is UTF-8, so Russian values are
        // converted on the way in. The functions under test get the same code page and return
        // UTF-8.
        const auto ru = [&](const char* utf8) { return text(cp.from_utf8(utf8)); };
        // numb gives the order of the types within a line. Three types have no Russian name, but
        // PER DAY is the one whose fallback to English is checked.
        make_table(
            "SALTYP",
            {{{"kod_typ", text("BASE")},
              {"name_typ", text("BASIC WAGE")},
              {"namer_typ", ru("ОКЛАД")},
              {"numb", number(1)}},
             {{"kod_typ", text("OVER")},
              {"name_typ", text("OVERTIME")},
              {"namer_typ", ru("СВЕРХУРОЧНЫЕ")},
              {"numb", number(2)}},
             {{"kod_typ", text("VOYB")}, {"name_typ", text("VOYAGE BONUS")}, {"numb", number(3)}},
             {{"kod_typ", text("SUBS")}, {"name_typ", text("SUBSISTENCE")}, {"numb", number(4)}},
             // PER DAY has no Russian name.
             {{"kod_typ", text("DAYS")}, {"name_typ", text("PER DAY")}, {"numb", number(5)}},
             {{"kod_typ", text("BONU")},
              {"name_typ", text("PERSONAL BONUS")},
              {"namer_typ", ru("ЛИЧНАЯ НАДБАВКА")},
              {"numb", number(6)}}});
        make_table(
            "SEAMANS",
            {{{"kod_man", text("M001")},
              {"fam_name", text("IVANOV")},
              {"giv_name", text("PETR")},
              {"famr", ru("ИВАНОВ")},
              {"givr", ru("ПЁТР")},
              {"fam2r", ru("ИВАНОВИЧ")}},
             {{"kod_man", text("M002")}, {"fam_name", text("SMITH")}, {"giv_name", text("JOHN")}}});
        make_table(
            "POSITION",
            {{{"KOD", text("MAST")},
              {"NAME", text("MASTER")},
              {"NAMER", ru("КАПИТАН")},
              {"NUMB", text("001")}},
             {{"KOD", text("CHOF")}, {"NAME", text("CHIEF OFFICER")}, {"NUMB", text("002")}}});
        make_table("PORTS", {{{"kod_port", text("HAMB")},
                              {"name_port", text("HAMBURG")},
                              {"namer_port", ru("ГАМБУРГ")}}});
        make_table("VESSEL", {{{"shipname", text(kVessel)}, {"shipnamer", ru("СЕВЕРНАЯ ЗВЕЗДА")}}});
        // No port of departure is given, which later leaves its two bookmarks empty. The list date
        // lies outside the period, so the two cannot be mixed up unnoticed.
        make_table("CREWLS", {{{"kod_crls", text("LS01")},
                               {"vessel", text(kVessel)},
                               {"dat_from", date(2026, 3, 1)},
                               {"dat_till", date(2026, 3, 31)},
                               {"date_ls", date(2026, 4, 5)},
                               {"port_to", text("HAMB")}}});
        // The lower-ranked line is stored first: the list's order is by rank number.
        make_table("CREWLIST", {{{"kod_crls", text("LS01")},
                                 {"kod_crew", text("CR02")},
                                 {"kod_man", text("M002")},
                                 {"position", text("CHOF")},
                                 {"numb", text("002")},
                                 {"work", number(31)},
                                 {"period", text("01.03-31.03")},
                                 {"amount", decimal("780")}},
                                {{"kod_crls", text("LS01")},
                                 {"kod_crew", text("CR01")},
                                 {"kod_man", text("M001")},
                                 {"position", text("MAST")},
                                 {"numb", text("001")},
                                 {"ds_dis", number(9)},
                                 {"work", number(22)},
                                 {"period", text("10.03-31.03")},
                                 {"amount", decimal("1320")},
                                 {"rem", text("first note")}}});
        // Neither line has its items stored by number: SUBS (4) comes before BASE (1), and BONU
        // (6) before OVER (2).
        make_table("SALARY", {item("CR01", "SUBS", 4, "220"), item("CR01", "BASE", 1, "1100"),
                              item("CR02", "BONU", 6, "200"), item("CR02", "OVER", 2, "330"),
                              item("CR02", "DAYS", 5, "50"), item("CR02", "VOYB", 3, "200")});
    }
    static Row item(const char* line, const char* type, int numb, const char* amount) {
        return {{"kod_crew", text(line)},
                {"kod_typ", text(type)},
                {"numb", number(numb)},
                {"amount", decimal(amount)}};
    }
};

TEST_F(PrintoutTest, ColumnsFollowFirstAppearanceAndFurtherTypesGoIntoTheRowText) {
    // Columns are handed out line by line in rank order, and by item number within a line. The
    // master brings BASE (1) and SUBS (4), the chief officer adds OVER (2) and VOYB (3), and with
    // four columns taken DAYS and BONU are left for the row's text.
    const SalaryPrint print =
        salary_print("LS01", "2026", records::Language::kEnglish, util::windows1251());
    EXPECT_EQ(print.item_types, 6);
    EXPECT_EQ(print.layout, "SALARY5");
    // SUBSISTENCE, met on the master's line, takes a column before OVERTIME's smaller number.
    EXPECT_EQ(print.sal, (std::array<std::string, 4>{"BASIC WAGE", "SUBSISTENCE", "OVERTIME",
                                                     "VOYAGE BONUS"}));
    // salr runs parallel to sal, so an index names the same item type in both.
    EXPECT_EQ(print.salr[0], "ОКЛАД");
    EXPECT_EQ(print.salr[2], "СВЕРХУРОЧНЫЕ");
    ASSERT_EQ(print.rows.size(), 2u);
    // The master is stored second, but rank number 001 puts him first.
    const PrintRow& master = print.rows[0];
    EXPECT_EQ(master.id, "SAL_DET");
    EXPECT_EQ(master.texts[0], "  1");
    EXPECT_EQ(master.texts[1], "IVANOV PETR");
    // The days served, right-aligned to three characters, run straight into the period: " 22"
    // followed by "10.03-31.03".
    EXPECT_EQ(master.texts[2], " 2210.03-31.03");
    EXPECT_EQ(master.texts[3], "MASTER");
    EXPECT_EQ(master.texts[4], "1100.00");  // text5
    EXPECT_EQ(master.texts[5], "220.00");   // text6
    EXPECT_EQ(master.texts[7], "1320.00");  // text8
    EXPECT_EQ(master.text, "first note\r\n");
    const PrintRow& chief = print.rows[1];
    // The third and fourth item columns lie behind the total in texts[7], so OVERTIME goes to
    // texts[8] and VOYAGE BONUS to texts[9].
    EXPECT_EQ(chief.texts[8], "330.00");  // text9
    EXPECT_EQ(chief.texts[9], "200.00");  // text10
    // One pair of asterisks encloses all further items, with a line break after each. They follow
    // the type numbers, so PER DAY (5) precedes PERSONAL BONUS (6) although it was stored later.
    EXPECT_EQ(chief.text, "*** PER DAY 50.00\r\nPERSONAL BONUS 200.00\r\n ***");

    const SalaryPrint russian =
        salary_print("LS01", "2026", records::Language::kRussian, util::windows1251());
    // The Russian name has three parts, from famr, givr and fam2r, where the English one has two.
    EXPECT_EQ(russian.rows[0].texts[1], "ИВАНОВ ПЁТР ИВАНОВИЧ");
    EXPECT_EQ(russian.rows[0].texts[3], "КАПИТАН");
    // The further items in Russian, in English where a type has no Russian name.
    EXPECT_EQ(russian.rows[1].text, "*** PER DAY 50.00\r\nЛИЧНАЯ НАДБАВКА 200.00\r\n ***");
}

TEST(SalaryLayout, IsChosenByTheNumberOfItemTypes) {
    EXPECT_EQ(salary_layout(0), "SALARY1");  // a list without items counts as one type
    EXPECT_EQ(salary_layout(1), "SALARY1");
    EXPECT_EQ(salary_layout(4), "SALARY4");
    // There are four item columns, so from five types on the layout stays the same and the surplus
    // goes into the rows' text.
    EXPECT_EQ(salary_layout(5), "SALARY5");
    EXPECT_EQ(salary_layout(9), "SALARY5");
}

TEST_F(PrintoutTest, TheWordListFillsItsBookmarksInOrderAndOneEightCellRowPerLine) {
    const SalaryDocument en =
        salary_document("LS01", "2026", records::Language::kEnglish, util::windows1251());
    using Fills = std::vector<std::pair<std::string, std::string>>;
    // Both languages are filled in whichever one is asked for. The comparison covers the order of
    // the pairs as well as their texts.
    EXPECT_EQ(en.bookmarks, (Fills{{"Vessel_e", kVessel},
                                   {"Vessel_r", "СЕВЕРНАЯ ЗВЕЗДА"},
                                   {"port_to", "HAMBURG"},
                                   {"port_tor", "ГАМБУРГ"},
                                   {"port_from", ""},
                                   {"port_fromr", ""},
                                   {"date_ls", "05.04.2026"},
                                   {"dat", "01.03.2026-31.03.2026"}}));
    ASSERT_EQ(en.rows.size(), 2u);
    // Numbers are padded to fixed widths: three characters for the row number, two for the days
    // not served, twelve for the amount.
    EXPECT_EQ(en.rows[0],
              (std::array<std::string, 8>{"  1", "IVANOV PETR", "MASTER", "   0", "   0", " 9 ds",
                                          "first note", "     1320.00"}));
    EXPECT_EQ(en.rows[1][5], "");  // no days not served: the cell stays empty
    // The three parts come from the list date, 05.04.2026, and not from the period. A one-digit
    // day is padded to two characters.
    EXPECT_EQ(en.date_bookmarks,
              (Fills{{"d_day", " 5"}, {"d_month", "April"}, {"d_year", "2026"}}));

    const SalaryDocument ru =
        salary_document("LS01", "2026", records::Language::kRussian, util::windows1251());
    EXPECT_EQ(ru.rows[0][5], " 9 дн.");
    EXPECT_EQ(ru.rows[0][1], "ИВАНОВ ПЁТР ИВАНОВИЧ");
    // The month stands in the genitive, as Russian dates are written, and not in its dictionary
    // form.
    EXPECT_EQ(ru.date_bookmarks[1].second, "Апреля");
}

}  // namespace
}  // namespace salary::testing
