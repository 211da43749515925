// The compound index through Table: every key and FOR expression of the table catalogue on
// generated tables (read back by index_dump, verified clean), the worked orders of CURVAL, SALTYP
// and KLASVAL, and the corrupt fixtures opened as tables.
#include <gtest/gtest.h>

#include <random>

#include "cdx_table_util.h"
#include "platform/xbase/cdx_index.h"

namespace {

using namespace cdx_table;
using xbase::ExprValue;
using xbase::Table;
using xbase::TagSpec;
using xbase::Value;

// One table of the catalogue. Its name also gives the file name, the random seed and the label in
// failure messages.
struct CatalogueTable {
    const char* name;
    std::vector<xbase::FieldSpec> layout;
    std::vector<TagSpec> tags;
};

// Every tag of the catalogue, on the fields its expressions use.
const std::vector<CatalogueTable>& catalogue() {
    // Built on the first call and then shared, so references into the list stay valid for the
    // whole run. Function names appear in both cases, such as DTOS and dtos, so the expression
    // parser has to accept either.
    static const std::vector<CatalogueTable> tables = {
        {"del", {{"d_name", 'C', 20}}, {{"del", "d_name"}}},
        {"klasval",
         {{"name_count", 'C', 30},
          {"kod_val", 'C', 3},
          {"val_engnam", 'C', 20},
          {"kod_count", 'C', 3}},
         {{"name_count", "name_count"},
          {"kod_val", "kod_val", "!EMPTY(val_engnam)"},
          {"kod_count", "kod_count"}}},
        {"shipfile", {{"shipname", 'C', 20}}, {{"shipfile", "shipname"}}},
        {"cargo",
         {{"kod_cargo", 'C', 4}, {"name_cargo", 'C', 30}},
         {{"kod_cargo", "kod_cargo"}, {"name_cargo", "name_cargo"}}},
        {"firm", {{"fkey", 'C', 4}, {"name", 'C', 40}}, {{"fkey", "fkey"}, {"name", "name"}}},
        {"ports",
         {{"kod_port", 'C', 4}, {"name_port", 'C', 30}},
         {{"ports", "kod_port"}, {"ports2", "name_port"}}},
        {"curval",
         {{"val_name", 'C', 3}, {"val_date", 'D', 8}, {"val_rate", 'N', 12, 4}},
         {{"val_name", "val_name+STR((CTOD('01.01.2095')-val_date),5,0)"}}},
        {"inv_set", {{"inv_id", 'C', 4}}, {{"inv_id", "inv_id"}}},
        {"reflist", {{"kod", 'C', 10}, {"pass", 'N', 1}}, {{"kod", "kod"}}},
        {"seamans",
         {{"kod_man", 'C', 4}, {"fam_name", 'C', 20}, {"giv_name", 'C', 20}},
         {{"kod_man", "kod_man"}, {"fam_name", "fam_name+giv_name"}}},
        {"acc_docs", {{"kod_man", 'C', 4}, {"typ_doc", 'C', 1}}, {{"kod_man", "kod_man+typ_doc"}}},
        {"shipcrew",
         {{"kod_scr", 'C', 4}, {"vessel", 'C', 20}, {"kod_man", 'C', 4}, {"dat_from", 'D', 8}},
         {{"kod_scr", "kod_scr"}, {"vessel", "vessel"}, {"kod_man", "kod_man+dtos(dat_from)"}}},
        {"position",
         {{"kod", 'C', 4}, {"name", 'C', 30}, {"namer", 'C', 30}, {"numb", 'C', 3}},
         {{"kod", "kod"}, {"numb", "numb"}, {"name", "name"}, {"namer", "namer"}}},
        {"history",
         {{"kod_hist", 'C', 4}, {"vessel", 'C', 20}, {"kod_man", 'C', 4}, {"dat", 'D', 8}},
         {{"kod_man", "kod_man+vessel+dtos(dat)"}, {"kod_hist", "kod_hist"}}},
        {"wordtemp", {{"docum", 'C', 10}}, {{"docum", "docum"}}},
        {"crewfixt",
         {{"kod_f", 'C', 4}, {"vessel", 'C', 20}, {"date_f", 'D', 8}},
         {{"kod_f", "kod_f"}, {"vessel", "vessel+dtos(date_f)"}}},
        {"tabs",
         {{"kod_f", 'C', 4}, {"date_t", 'D', 8}, {"kod_t", 'C', 4}},
         {{"kod_f", "kod_f+dtos(date_t)"}, {"kod_t", "kod_t"}}},
        {"tablist",
         {{"kod_t", 'C', 4}, {"position", 'C', 4}, {"kod_line", 'C', 4}},
         {{"kod_t", "kod_t+position+kod_line"}}},
        {"saltyp",
         {{"kod_typ", 'C', 4}, {"numb", 'N', 3}, {"name_typ", 'C', 30}},
         {{"kod_typ", "kod_typ"}, {"name_typ", "str(numb,3,0)+name_typ"}, {"name", "name_typ"}}},
        {"tabtyp",
         {{"kod_f", 'C', 4}, {"kod_typ", 'C', 4}, {"kod_line", 'C', 4}},
         {{"kod_f", "kod_f+kod_typ"}, {"kod_line", "kod_line"}}},
        {"mtypcrew",
         {{"typ", 'C', 4}, {"acc_name", 'C', 30}},
         {{"typ", "typ"}, {"acc_name", "acc_name"}}},
        {"crewls",
         {{"kod_crls", 'C', 4}, {"vessel", 'C', 20}, {"own_chrs", 'C', 1}, {"dat_from", 'D', 8}},
         {{"kod_crls", "kod_crls"}, {"vessel", "vessel+own_chrs+DTOS(dat_from)"}}},
        {"crewlist",
         {{"kod_crls", 'C', 4}, {"kod_crew", 'C', 4}, {"kod_man", 'C', 4}, {"numb", 'C', 3}},
         {{"kod_crew", "kod_crew"}, {"kod_crls", "kod_crls+numb+kod_man"}}},
        {"exp_crew",
         {{"p_kod", 'C', 4}, {"p_vessel", 'C', 20}, {"razdel", 'C', 1}, {"dat_exp", 'D', 8}},
         {{"p_kod", "p_kod"}, {"vessel", "p_vessel+razdel+DTOS(dat_exp)"}}},
        {"salary",
         {{"kod_sal", 'C', 4}, {"kod_crew", 'C', 4}, {"numb", 'N', 3}, {"amount", 'N', 12, 2}},
         {{"kod_sal", "kod_sal"},
          {"kod_crew", "kod_crew+STR(numb,3,0)"},
          {"kod_crew2", "kod_crew"}}},
    };
    return tables;
}

constexpr int kRecords = 2000;

// Builds the table, builds its tags, then changes it through the table: key fields replaced,
// records deleted and appended, so both the bulk build and the maintenance are on trial.
void make_catalogue_table(const std::string& path, const CatalogueTable& spec) {
    // An ASSERT that fails here leaves only this function; the caller has to look for the failure
    // itself.
    ASSERT_TRUE(Table::create(path, spec.layout).ok());
    // Seeding from the name gives each table its own data. The values depend on the standard
    // library's hash, so they may differ between platforms.
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(spec.name)));
    auto t = Table::open(path, {.exclusive = true});
    ASSERT_TRUE(t) << t.status().message();
    Table& table = **t;
    for (int i = 0; i < kRecords; ++i) {
        ASSERT_TRUE(table.append_blank().ok());
        fill_record(table, rng);
    }
    // The tags are built over the 2,000 records already present; each later change has to reach
    // them through the table's own upkeep.
    ASSERT_OK(table.create_index(spec.tags));
    // A third of the rounds, 100, delete a record and the other 200 refill one. Records are drawn
    // at random, so the same one can be hit again, even after its deletion.
    for (int i = 0; i < 300; ++i) {
        ASSERT_OK(table.go_to(1 + rng() % kRecords));
        if (i % 3 == 0) {
            ASSERT_OK(table.mark_deleted());
        } else {
            fill_record(table, rng);
        }
    }
    // Deleted records keep their place until a pack, so the table ends with 2,200 records.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(table.append_blank().ok());
        fill_record(table, rng);
    }
    // Closed here because the test next opens the table afresh and other programs then read its
    // files.
    ASSERT_OK(table.close());
}

TEST(CdxTableCatalogue, EveryCatalogueTagWalksAsIndexDumpReadsItAndVerifiesClean) {
    // The external reader is the yardstick for every comparison below, so without it the test is
    // skipped rather than passed.
    if (!have_index_dump())
        GTEST_SKIP() << "index_dump (Debian libdbd-xbase-perl) is not installed";
    testing_support::TempDir dir;
    for (const CatalogueTable& spec : catalogue()) {
        SCOPED_TRACE(spec.name);
        const std::string path = dir.file(std::string(spec.name) + ".dbf");
        make_catalogue_table(path, spec);
        // A fatal failure inside the helper does not end the test by itself, and going on would
        // only pile up errors from a half-built table.
        if (HasFatalFailure()) return;
        auto t = Table::open(path);
        ASSERT_TRUE(t) << t.status().message();
        Table& table = **t;
        // Tags without a filter hold deleted records too, and index_dump lists every key, so the
        // walk through the table must not hide them.
        table.set_show_deleted(true);
        for (const TagSpec& tag : spec.tags) {
            // Each tag is read in three ways: by moves through the table, by index_dump, and below
            // by a walk on the index itself. The last two are compared line by line, the first by
            // record numbers.
            std::vector<uint32_t> walked = walk_recnos(table, tag.name);
            // The dump is asked for the tag by its upper-case name. The cast to unsigned char is
            // needed because toupper is undefined for negative values.
            std::string stored_name = tag.name;
            for (char& c : stored_name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            std::vector<cdx_test::DumpLine> theirs =
                cdx_test::index_dump(table.index_path(), stored_name, false);
            std::vector<cdx_test::DumpLine> ours =
                cdx_test::walk_tag(*table.index(), tag.name, false);
            EXPECT_EQ(cdx_test::first_difference(ours, theirs), "") << tag.name;
            std::vector<uint32_t> dumped;
            for (const auto& line : theirs) dumped.push_back(line.recno);
            EXPECT_EQ(walked, dumped) << tag.name;
            // Only a tag without a filter must hold one entry per record, 2,000 + 200. How many
            // pass a filter such as the one on kod_val depends on the random data.
            if (tag.filter.empty()) EXPECT_EQ(walked.size(), size_t{kRecords + 200}) << tag.name;
        }
        // The table is closed before the admin program opens the same files.
        ASSERT_OK(table.close());
        auto verify =
            testing_support::run_command(std::string(TESSAVO_ADMIN_BIN) + " verify '" + path + "'");
        EXPECT_EQ(verify.exit_code, 0) << verify.out;
        // The whole output is compared, so an extra warning fails the test even when the exit code
        // is 0.
        EXPECT_EQ(verify.out, path + ": sound\n");
    }
}

// The worked examples: the newest rate first, item numbers in numeric order, currencies only.
TEST(CdxTableCatalogue, WorkedOrdersOfCurvalSaltypAndKlasval) {
    testing_support::TempDir dir;
    const auto& tables = catalogue();
    // Looks a table up by name and returns a copy. The name must be in the catalogue, since the
    // search result is used directly.
    auto spec_of = [&](const char* name) {
        return *std::find_if(tables.begin(), tables.end(),
                             [&](const CatalogueTable& t) { return std::string(t.name) == name; });
    };
    {
        const std::string path = dir.file("curval.dbf");
        auto t = create_with_rows(path, spec_of("curval"),
                                  {{{"val_name", text("USD")}, {"val_date", date(2024, 2, 1)}},
                                   {{"val_name", text("EUR")}, {"val_date", date(2024, 3, 1)}},
                                   {{"val_name", text("USD")}, {"val_date", date(2024, 3, 1)}}});
        // The key adds the days left until 1 January 2095, so a later date gives a smaller number.
        // 1 March 2024 gives 25873 and 1 February gives 25902, so the keys run EUR25873, USD25873,
        // USD25902, which is records 2, 3, 1.
        EXPECT_EQ(walk_recnos(*t, "val_name"), (std::vector<uint32_t>{2, 3, 1}));
        auto found = t->seek(ExprValue::Char("USD"));
        ASSERT_TRUE(found);
        EXPECT_TRUE(*found);
        EXPECT_EQ(t->recno(), 3u) << "a seek on the code alone finds the newest rate";
    }
    {
        const std::string path = dir.file("saltyp.dbf");
        auto t = create_with_rows(path, spec_of("saltyp"),
                                  {{{"numb", number(100)}, {"name_typ", text("A")}},
                                   {{"numb", number(2)}, {"name_typ", text("Z")}},
                                   {{"numb", number(10)}, {"name_typ", text("M")}}});
        // The number is padded to three places, giving "  2Z", " 10M" and "100A". A blank sorts
        // before a digit, so byte order agrees with numeric order; unpadded, 10 and 100 would come
        // before 2.
        EXPECT_EQ(walk_recnos(*t, "name_typ"), (std::vector<uint32_t>{2, 3, 1}));
        // The same rows by name alone run A, M, Z, the exact reverse, so the two tags cannot be
        // mixed up unnoticed.
        EXPECT_EQ(walk_recnos(*t, "name"), (std::vector<uint32_t>{1, 3, 2}));
    }
    {
        const std::string path = dir.file("klasval.dbf");
        auto t = create_with_rows(
            path, spec_of("klasval"),
            {{{"name_count", text("\xD0\xEE\xF1\xF1\xE8\xFF")}, {"kod_count", text("643")}},
             {{"name_count", text("USA")},
              {"kod_val", text("840")},
              {"val_engnam", text("US Dollar")}},
             {{"name_count", text("\xC3\xE5\xF0\xEC\xE0\xED\xE8\xFF")}, {"kod_count", text("276")}},
             {{"name_count", text("EMU")},
              {"kod_val", text("978")},
              {"val_engnam", text("Euro")}}});
        // Records 1 and 3 have no val_engnam and fail the filter, which leaves 840 and 978.
        EXPECT_EQ(walk_recnos(*t, "kod_val"), (std::vector<uint32_t>{2, 4}));
        // The tag without a filter still holds all four records.
        EXPECT_EQ(walk_recnos(*t, "name_count").size(), 4u);
        // A country gains a currency name and enters the tag; a currency loses it and leaves.
        ASSERT_OK(t->go_to(1));
        // The first put makes the filter true and the second gives the entry its key, so the index
        // must handle both a change of membership and a change of key.
        ASSERT_OK(t->put("val_engnam", text("Rouble")));
        ASSERT_OK(t->put("kod_val", text("643")));
        ASSERT_OK(t->go_to(4));
        // A blank field counts as empty, so record 4 must leave the tag although its own key, 978,
        // has not changed.
        ASSERT_OK(t->put("val_engnam", text("")));
        ASSERT_OK(t->flush());
        // Record 1 enters with 643, ahead of 840, and record 4 is gone.
        EXPECT_EQ(walk_recnos(*t, "kod_val"), (std::vector<uint32_t>{1, 2}));
        ASSERT_OK(t->close());
        auto t2 = Table::open(path);
        ASSERT_TRUE(t2);
        // The check runs on a table opened afresh, so it judges what reached the disk and not what
        // the first table had in memory.
        auto faults = xbase::verify_cdx_index((*t2)->index_path(), **t2);
        ASSERT_TRUE(faults);
        EXPECT_EQ(*faults, std::vector<std::string>{});
    }
}

// A damaged index together with the table it belongs to.
struct CorruptCase {
    const char* table;
    const char* index;
};

// The names differ in the case of their letters and extensions, so opening a table must find its
// index under either spelling.
const CorruptCase kCorrupt[] = {
    {"corrupt/CORRUPT1.DBF", "corrupt/CORRUPT1.CDX"},
    {"corrupt/Corrupt2.dbf", "corrupt/Corrupt2.cdx"},
    {"corrupt/Corrupt3.DBF", "corrupt/Corrupt3.CDX"},
};

// Through Table, a damaged index gives errors of kind kCorrupt naming the index (or wrong answers
// that verify names), never a crash or a hang; create_index over the same tags rebuilds it clean.
TEST(CdxTableCorrupt, DamagedIndexesGiveClearErrorsAndRebuildClean) {
    for (const CorruptCase& c : kCorrupt) {
        SCOPED_TRACE(c.table);
        testing_support::TempDir dir;
        // Works on copies, because the rebuild further down writes to the files and the fixtures
        // must stay damaged.
        const std::string path = testing_support::copy_fixture(dir, c.table);
        testing_support::copy_fixture(dir, c.index);
        // Declared outside the block so that the tag definitions outlive the first table, which is
        // closed before the rebuild.
        std::vector<TagSpec> tags;
        {
            auto t = Table::open(path);
            // Refusing to open is allowed, provided the error is of the corrupt kind and its
            // message holds the path. No tag definitions can be read then, so the rebuild is left
            // out for this fixture.
            if (!t) {
                EXPECT_EQ(t.status().kind(), xbase::ErrorKind::kCorrupt) << t.status().message();
                EXPECT_NE(t.status().message().find(dir.path().string()), std::string::npos);
                continue;
            }
            Table& table = **t;
            ASSERT_NE(table.index(), nullptr);
            for (const auto& info : table.index()->tags()) {
                // The definition is saved before the tag is tried, so a tag whose pages cannot be
                // read is still rebuilt later.
                tags.push_back({info.name, info.key, info.filter, info.descending, info.unique});
                expect_corrupt_or_ok(table.set_order(info.name));
                // If the order could not be set there is no tag to walk, and moves would follow
                // the record order instead.
                if (table.order().empty()) continue;
                size_t steps = 0;
                // The step limit turns a loop in the damaged pages into a test failure. On
                // reaching it the counter goes to 1,000,001 and the check below fails, while a
                // walk that ends by itself stays under it.
                xbase::Status st = table.go_top();
                while (st.ok() && !table.eof() && steps++ < 1'000'000) st = table.skip(1);
                expect_corrupt_or_ok(st);
                ASSERT_LT(steps, 1'000'000u) << "endless walk of " << info.name;
                // The value has to match the key type, because a seek with the wrong type is an
                // error even on a sound index. Found and not found are both accepted here.
                auto seek =
                    table.seek(info.key_type == xbase::ValueType::kChar ? ExprValue::Char("M")
                                                                        : ExprValue::Number(3000));
                if (!seek) expect_corrupt_or_ok(seek.status());
            }
        }
        // Rebuilding from an empty list would prove nothing, so at least one definition must have
        // been read.
        ASSERT_FALSE(tags.empty());
        auto t = Table::open(path, {.exclusive = true});
        ASSERT_TRUE(t) << t.status().message();
        // Builds the same tags anew from the table's records, in place of the damaged index.
        ASSERT_OK((*t)->create_index(tags));
        ASSERT_OK((*t)->close());
        auto again = Table::open(path, {.read_only = true});
        ASSERT_TRUE(again);
        // Opened again read-only, so the check sees the rebuilt file as it was left on disk.
        auto faults = xbase::verify_cdx_index((*again)->index_path(), **again);
        ASSERT_TRUE(faults) << faults.status().message();
        EXPECT_EQ(*faults, std::vector<std::string>{});
    }
}

}  // namespace
