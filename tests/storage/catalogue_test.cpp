// The catalogue: entries, tags and orders, and folders created from nothing.
#include <strings.h>

#include <set>
#include <sstream>
#include <tuple>

#include "platform/xbase/cdx_index.h"
#include "storage/opening.h"
#include "storage_fixture.h"

namespace storage::testing {
namespace {

// Walks the catalogue from three sides: by reindex position, by name, and by one full pass over
// its entries. The full pass gathers the flags into sets, so an entry that gains or loses a flag
// fails the test even if its name is never mentioned here.
TEST(Catalogue, ReindexPositionsNamesAndCreatedTables) {
    // Positions count from 1 and the array from 0, so order[p - 1] is the name expected at
    // position p: "DEL" at position 1, "SALARY" at 24.
    const char* order[] = {"DEL",     "KLASVAL",  "VESSEL",   "CARGO",    "FIRM",     "PORTS",
                           "CURVAL",  "REFLIST",  "SEAMANS",  "ACC_DOCS", "SHIPCREW", "POSITION",
                           "HISTORY", "WORDTEMP", "CREWFIXT", "TABS",     "TABLIST",  "SALTYP",
                           "TABTYP",  "MTYPCREW", "CREWLS",   "CREWLIST", "EXP_CREW", "SALARY"};
    for (int p = 1; p <= 24; ++p) {
        // A missing position has to end the test here, because the next two lines dereference the
        // pointer.
        ASSERT_NE(entry_at_position(p), nullptr) << p;
        EXPECT_EQ(entry_at_position(p)->name, order[p - 1]) << p;
        // The folder changes between positions 20 and 21: MTYPCREW is the last reference table,
        // CREWLS the first one kept by year.
        EXPECT_EQ(entry_at_position(p)->folder, p <= 20 ? Folder::kReference : Folder::kYear);
    }
    // Position 0 also marks the entries without a number, so looking it up must give null and not
    // one of those.
    EXPECT_EQ(entry_at_position(0), nullptr);
    EXPECT_EQ(entry_at_position(25), nullptr);
    for (const char* unnumbered : {"GEN_KOD", "NAMDOW", "OILTYPE", "INV_SET"}) {
        ASSERT_NE(find_entry(unnumbered), nullptr);
        EXPECT_EQ(find_entry(unnumbered)->reindex_position, 0);
    }
    EXPECT_EQ(find_entry("GEN_KOD")->folder, Folder::kProgram);
    EXPECT_EQ(find_entry("vessel")->alias(), "SHIPFILE");
    EXPECT_EQ(find_entry("ACC_INF"), nullptr);  // opened directly by new_name only

    std::set<std::string> created, tags_now;
    for (const CatalogueEntry& e : catalogue()) {
        if (e.created_when_missing) created.insert(e.name);
        if (e.tags_at_creation) tags_now.insert(e.name);
        EXPECT_FALSE(layout_of(e.name).empty()) << e.name;
        // VESSEL is the one entry whose alias may differ from its name. A second such entry would
        // fail inside this branch.
        if (e.alias() != e.name) {
            EXPECT_EQ(e.name, "VESSEL");
        }
    }
    // Whole sets are compared, so a table that is wrongly created fails just as one that is
    // wrongly left out.
    EXPECT_EQ(created,
              (std::set<std::string>{"REFLIST", "SEAMANS", "ACC_DOCS", "SHIPCREW", "POSITION",
                                     "HISTORY", "WORDTEMP", "CREWLS", "CREWLIST", "AUDIT"}));
    EXPECT_EQ(tags_now, (std::set<std::string>{"REFLIST", "WORDTEMP"}));
}

TEST(Catalogue, TagsWithKeysAndFiltersInOrder) {
    struct Case {
        const char* table;
        // Each tuple is tag name, key expression and filter, with an empty filter for a tag that
        // takes in every record.
        std::vector<std::tuple<std::string, std::string, std::string>> tags;
    };
    const Case cases[] = {
        {"KLASVAL",
         {{"name_count", "name_count", ""},
          {"kod_val", "kod_val", "!EMPTY(val_engnam)"},
          {"kod_count", "kod_count", ""}}},
        {"CURVAL", {{"val_name", "val_name+STR((CTOD('01.01.2095')-val_date),5,0)", ""}}},
        {"SHIPCREW",
         {{"kod_scr", "kod_scr", ""},
          {"vessel", "vessel", ""},
          {"kod_man", "kod_man+dtos(dat_from)", ""}}},
        {"SALTYP",
         {{"kod_typ", "kod_typ", ""},
          {"name_typ", "str(numb,3,0)+name_typ", ""},
          {"name", "name_typ", ""}}},
        {"CREWLS",
         {{"kod_crls", "kod_crls", ""}, {"vessel", "vessel+own_chrs+DTOS(dat_from)", ""}}},
        {"SALARY",
         {{"kod_sal", "kod_sal", ""},
          {"kod_crew", "kod_crew+STR(numb,3,0)", ""},
          {"kod_crew2", "kod_crew", ""}}},
        {"GEN_KOD", {}},
    };
    for (const Case& c : cases) {
        const CatalogueEntry* e = find_entry(c.table);
        ASSERT_NE(e, nullptr);
        // Equal sizes must be certain before the loop indexes both lists with the same i. The
        // comparison goes by place, so the order of the tags counts as well as their content.
        ASSERT_EQ(e->tags.size(), c.tags.size()) << c.table;
        for (size_t i = 0; i < c.tags.size(); ++i) {
            EXPECT_EQ(e->tags[i].name, std::get<0>(c.tags[i])) << c.table;
            EXPECT_EQ(e->tags[i].key, std::get<1>(c.tags[i])) << c.table;
            EXPECT_EQ(e->tags[i].filter, std::get<2>(c.tags[i])) << c.table;
        }
    }
}

// The created tables begin with the fields of their creation layout, in order, with these types.
TEST(Catalogue, CreationLayoutsLeadTheCreatedTables) {
    struct Case {
        const char* table;
        const char* leading;  // name type width decimals, separated by blanks
    };
    const Case cases[] = {
        {"REFLIST", "kod C10.0 pass N1.0"},
        {"WORDTEMP", "docum C10.0 adv_ent C1.0 rus_lat C1.0 fname C12.0 docname C40.0"},
        {"POSITION", "KOD C4.0 NAME C30.0 NAMER C30.0 NUMB C3.0"},
        {"HISTORY", "KOD_HIST C4.0 VESSEL C20.0 KOD_MAN C4.0 DAT D8.0 REM M4.0"},
        {"SEAMANS",
         "kod_man C4.0 fam_name C20.0 giv_name C20.0 birthday D8.0 birthplace C20.0 "
         "national C20.0 passport C30.0"},
        {"ACC_DOCS", "kod_man C4.0 typ_doc C1.0 name_doc C30.0 rep_acc M4.0"},
        {"SHIPCREW",
         "kod_scr C4.0 vessel C20.0 kod_man C4.0 rating N4.0 dat_from D8.0 "
         "dat_till D8.0 position C4.0 archives L1.0 rem M4.0"},
        {"CREWLS",
         "kod_crls C4.0 vessel C20.0 date_ls D8.0 port_to C4.0 port_from C4.0 "
         "dat_from D8.0 dat_till D8.0 amount N12.2 type_list N1.0 rem M4.0 nmonth N2.0 "
         "nYear N4.0 own_chrs C1.0"},
        {"CREWLIST",
         "kod_crls C4.0 kod_crew C4.0 kod_man C4.0 rating_m N4.0 bonus_m N4.0 "
         "rating N12.2 bonus N12.2 amount N12.2 ds N5.1 ds_dis N4.1 position C4.0 "
         "numb C3.0"},
    };
    for (const Case& c : cases) {
        std::string got;
        std::istringstream want(c.leading);
        std::string token;
        int fields = 0;
        while (want >> token >> token) ++fields;
        const auto& layout = layout_of(c.table);
        // The second bound keeps a layout that is too short from being read past its end. The text
        // built is then shorter than the expected one, and the comparison below reports it.
        for (int i = 0; i < fields && i < static_cast<int>(layout.size()); ++i) {
            const auto& f = layout[i];
            if (!got.empty()) got += ' ';
            // Rebuilds the notation of the table above, so name "kod", type C, width 10 and no
            // decimals become "kod C10.0".
            got +=
                f.name + " " + f.type + std::to_string(f.width) + "." + std::to_string(f.decimals);
        }
        EXPECT_EQ(got, c.leading) << c.table;
    }
    // The further fields the screens use are there too.
    for (const char* field : {"period", "work", "rem"}) {
        bool found = false;
        for (const auto& f : layout_of("CREWLIST")) found |= f.name == field;
        EXPECT_TRUE(found) << field;
    }
}

using CatalogueOpenTest = StorageTest;

// The key appends the days from val_date to 01.01.2095, so a later date gives a smaller number and
// sorts first. For USD, 01.03.2026 gives 25143 and 01.02.2026 gives 25171, which puts March ahead.
// No order is set here: the walk relies on the one opn_basa leaves active.
TEST_F(CatalogueOpenTest, CurvalGivesTheNewestRateOfACurrencyFirst) {
    make_table("CURVAL", {{{"val_name", text("USD")}, {"val_date", date(2026, 2, 1)}},
                          {{"val_name", text("EUR")}, {"val_date", date(2026, 1, 15)}},
                          {{"val_name", text("USD")}, {"val_date", date(2026, 3, 1)}}});
    ASSERT_EQ(opn_basa("CURVAL"), "CURVAL");
    xbase::Table* t = ctx_.workspace().table("CURVAL");
    std::vector<std::string> order;
    // A failed step ends the walk early, and the shortened list then fails the comparison.
    for (auto st = t->go_top(); st.ok() && !t->eof(); st = t->skip()) {
        order.push_back(t->get("val_name")->text() + " " + t->get("val_date")->date().to_dmy());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"EUR 15.01.2026", "USD 01.03.2026", "USD 01.02.2026"}));
    // Only the currency is sought, which is the leading part of the key, so the seek stops at the
    // first USD entry, the newest rate.
    ASSERT_TRUE(*t->seek(xbase::ExprValue::Char("USD")));
    EXPECT_EQ(t->get("val_date")->date().to_dmy(), "01.03.2026");
}

// STR with width 3 pads on the left, giving "  2", " 10" and "100", and blanks sort before digits.
// Without the padding, "10" and "100" would come before "2". The names run the opposite way, so
// they cannot produce the expected order by themselves.
TEST_F(CatalogueOpenTest, SaltypNumbersAreRightAlignedInNameTyp) {
    make_table("SALTYP",
               {{{"kod_typ", text("A")}, {"numb", number(100)}, {"name_typ", text("AAA")}},
                {{"kod_typ", text("B")}, {"numb", number(2)}, {"name_typ", text("ZZZ")}},
                {{"kod_typ", text("C")}, {"numb", number(10)}, {"name_typ", text("MMM")}}});
    ASSERT_EQ(opn_basa("SALTYP"), "SALTYP");
    ASSERT_TRUE(ctx_.workspace().table("SALTYP")->set_order("name_typ").ok());
    EXPECT_EQ(column("SALTYP", "kod_typ"), (std::vector<std::string>{"B", "C", "A"}));
}

// Every catalogue table opened in empty folders: the created ones appear with their layouts and
// sound tags; the others ask the missing-file question.
TEST_F(CatalogueOpenTest, FoldersCreatedFromNothing) {
    std::vector<std::string> expected_questions;
    for (const CatalogueEntry& e : catalogue()) {
        if (e.created_when_missing) continue;
        // The answers are queued before any table is opened, one No for each table that is not
        // created. The expected questions are gathered in the same catalogue order in which the
        // tables are opened below.
        script_.answer(util::Answer::kNo);
        const std::string folder = e.folder == Folder::kYear      ? "C:\\VLMO\\2026\\"
                                   : e.folder == Folder::kProgram ? "C:\\VLMO\\"
                                                                  : "C:\\VLMO\\CLASS\\";
        expected_questions.push_back(folder + e.file + " Not Found ... Quit ? ");
    }
    std::vector<std::string> asked;
    for (const CatalogueEntry& e : catalogue()) {
        const std::string alias = opn_basa(e.name, {}, false, 0);
        if (!e.created_when_missing) {
            // After the answer No, opn_basa returns an empty alias and there is no table to
            // examine.
            EXPECT_EQ(alias, "") << e.name;
            continue;
        }
        ASSERT_EQ(alias, e.alias()) << e.name;
        xbase::Table* t = ctx_.workspace().table(alias);
        const auto& layout = layout_of(e.name);
        ASSERT_EQ(t->fields().size(), layout.size()) << e.name;
        for (size_t i = 0; i < layout.size(); ++i) {
            // Field names are compared without regard to case, since layouts mix spellings such as
            // KOD, kod and nYear.
            EXPECT_TRUE(::strcasecmp(t->fields()[i].name.c_str(), layout[i].name.c_str()) == 0);
            EXPECT_EQ(static_cast<char>(t->fields()[i].type), layout[i].type) << layout[i].name;
        }
        if (e.tags.empty()) {  // the audit trail: no index
            EXPECT_EQ(t->index(), nullptr) << e.name;
            continue;
        }
        ASSERT_NE(t->index(), nullptr) << e.name;
        const auto upper = [](const std::string& s) { return util::windows1251().upper(s); };
        // Sets are used because the index may list its tags in another order than the catalogue.
        // Keys and filters are put in upper case on both sides, but the index's own tag names are
        // taken as they are, so they must already be in upper case.
        std::set<std::string> tags, want;  // name = key FOR filter
        for (const auto& tag : t->index()->tags()) {
            tags.insert(tag.name + "=" + upper(tag.key) + " FOR " + upper(tag.filter));
        }
        for (const auto& tag : e.tags) {
            want.insert(upper(tag.name) + "=" + upper(tag.key) + " FOR " + upper(tag.filter));
        }
        EXPECT_EQ(tags, want) << e.name;
        // Opening a table makes the first tag of its catalogue entry the active order.
        EXPECT_EQ(upper(t->order()), upper(e.tags.front().name)) << e.name;
        auto faults = xbase::verify_cdx_index(t->index_path(), *t);
        // A check that could not run is told apart from one that ran and found faults; the list
        // may be read only after this.
        ASSERT_TRUE(faults.ok()) << faults.status().message();
        EXPECT_TRUE(faults->empty()) << e.name << ": " << (faults->empty() ? "" : faults->front());
        EXPECT_EQ(t->codepage_mark(), 0);
        ASSERT_TRUE(ctx_.workspace().close(*ctx_.workspace().area_of(alias)).ok());
    }
    // The full list is compared, so a question asked about a created table would fail here too.
    EXPECT_EQ(texts(), expected_questions);
    // The command-line verify finds every created table and its index sound.
    for (const CatalogueEntry& e : catalogue()) {
        if (!e.created_when_missing) continue;
        // Only two folders are told apart: a created table that is not kept by year is looked for
        // in klas().
        const fs::path path = (e.folder == Folder::kYear ? year_dir("2026") : klas()) / e.file;
        const auto result = testing_support::run_command(std::string(TESSAVO_ADMIN_BIN) +
                                                         " verify '" + path.string() + "'");
        EXPECT_EQ(result.exit_code, 0) << result.out;
        EXPECT_EQ(result.out, path.string() + ": sound\n");
    }
    // CREWLS has a memo field, rem, so its .fpt must exist as soon as the table does, before any
    // memo is written.
    EXPECT_TRUE(fs::exists(year_dir("2026") / "crewls.fpt"));
    EXPECT_TRUE(fs::exists(year_dir("2026") / "crewlist.fpt"));
    EXPECT_TRUE(script_.unscripted_questions().empty());
}

// create_if_missing is called directly, without opn_basa, to show what creation alone leaves on
// disk. SEAMANS has tags in the catalogue, yet gets no .cdx at this stage; the test above finds
// its index once opn_basa has opened it.
TEST_F(CatalogueOpenTest, TagsAtCreationOnlyForReflistAndWordtemp) {
    ASSERT_TRUE(create_if_missing(*find_entry("REFLIST"), "2026"));
    ASSERT_TRUE(create_if_missing(*find_entry("WORDTEMP"), "2026"));
    ASSERT_TRUE(create_if_missing(*find_entry("SEAMANS"), "2026"));
    EXPECT_TRUE(fs::exists(klas() / "reflist.cdx"));
    EXPECT_TRUE(fs::exists(klas() / "wordtemp.cdx"));
    EXPECT_FALSE(fs::exists(klas() / "seamans.cdx"));
    // VESSEL is not marked as created when missing, so the call must return false and leave no
    // file behind.
    EXPECT_FALSE(create_if_missing(*find_entry("VESSEL"), "2026"));
    EXPECT_FALSE(fs::exists(klas() / "shipfile.dbf"));
}

}  // namespace
}  // namespace storage::testing
