// The reindex: every table of a folder in order, index files rebuilt, deleted records packed out,
// progress reported to shape_col.
#include "storage/reindex.h"
#include "platform/xbase/cdx_index.h"
#include "storage_fixture.h"

namespace storage::testing {
namespace {

// Runs the reindex through opn_basa on a folder prepared with deleted records, a stale index and
// missing tables, then looks at what is left on disk. The constructor hooks shape_col, so each
// progress report lands in progress_ in the order it was made. Tables are prepared through handles
// that are closed before the reindex starts, since it works on the same files. Afterwards
// expect_sound_index compares a table's tags with the catalogue and has the index verified against
// the records.
class ReindexTest : public StorageTest {
  protected:
    ReindexTest() {
        ctx_.shape_col = [this](const std::string& file, double share) {
            progress_.emplace_back(file, share);
        };
    }

    // Marks the records whose `field` equals `value` deleted.
    void delete_where(const fs::path& path, const std::string& field, const std::string& value) {
        auto t = xbase::Table::open(path.string(), {.exclusive = true});
        ASSERT_TRUE(t.ok());
        for (auto st = (*t)->go_top(); st.ok() && !(*t)->eof(); st = (*t)->skip()) {
            // Text fields come back padded with blanks to their width, so they are trimmed before
            // the comparison.
            if (util::trim_right((*t)->get(field)->text()) == value) {
                ASSERT_TRUE((*t)->mark_deleted().ok());
            }
        }
        ASSERT_TRUE((*t)->close().ok());
    }

    // Every tag of the table as the catalogue gives it, and sound.
    void expect_sound_index(const std::string& logical, const fs::path& path) {
        auto t = xbase::Table::open(path.string(), {.read_only = true});
        ASSERT_TRUE(t.ok()) << t.status().message();
        ASSERT_NE((*t)->index(), nullptr) << logical;
        // Comparing the number of tags catches one that was left out or left over; the
        // verification below looks for faults in the index itself.
        EXPECT_EQ((*t)->index()->tags().size(), find_entry(logical)->tags.size()) << logical;
        auto faults = xbase::verify_cdx_index((*t)->index_path(), **t);
        ASSERT_TRUE(faults.ok());
        EXPECT_TRUE(faults->empty()) << logical << ": " << (faults->empty() ? "" : faults->front());
    }

    std::vector<std::pair<std::string, double>> progress_;
};

TEST_F(ReindexTest, ReferenceFolderIsPackedAndEveryTagRebuiltInOrder) {
    for (int p = kFirstReferencePosition; p <= kLastReferencePosition; ++p) {
        const CatalogueEntry& e = *entry_at_position(p);
        if (e.name == "SEAMANS") continue;  // missing: created by the reindex
        make_table(e.name);
    }
    const fs::path ports =
        make_table("PORTS", {{{"kod_port", text("A")}, {"name_port", text("RIGA")}},
                             {{"kod_port", text("B")}, {"name_port", text("OLD")}},
                             {{"kod_port", text("C")}, {"name_port", text("KIEL")}}});
    delete_where(ports, "kod_port", "B");
    // A stale index with a tag of another key: replaced, not reused.
    {
        auto t = xbase::Table::open(ports.string(), {.exclusive = true});
        ASSERT_TRUE(t.ok());
        // The tag gets the name "ports" but is keyed on name_port, so an index that was merely
        // kept would sort the table wrongly.
        ASSERT_TRUE((*t)->create_index({{"ports", "name_port", "", false, false}}).ok());
    }
    EXPECT_EQ(opn_basa("REINDEXCLASS", {}, true, 0), "REINDEXCLASS");

    ASSERT_EQ(progress_.size(), 20u);
    for (int p = 1; p <= 20; ++p) {
        EXPECT_EQ(progress_[p - 1].first, "C:\\VLMO\\CLASS\\" + entry_at_position(p)->file);
        // The share counts tables finished or passed, so position 5 of 20 reports 0.25 and the
        // last one 1.0.
        EXPECT_DOUBLE_EQ(progress_[p - 1].second, p / 20.0);
    }
    for (int p = 1; p <= 20; ++p) {
        const CatalogueEntry& e = *entry_at_position(p);
        expect_sound_index(e.name, klas() / e.file);
    }
    ASSERT_EQ(opn_basa("PORTS"), "PORTS");
    xbase::Table& t = *ctx_.workspace().table("PORTS");
    EXPECT_EQ(t.record_count(), 2u);  // packed
    // Under the stale name_port key KIEL would come before RIGA, and this column would read C, A.
    EXPECT_EQ(column("PORTS", "kod_port"), (std::vector<std::string>{"A", "C"}));
    ASSERT_TRUE(t.set_order("ports2").ok());
    EXPECT_EQ(column("PORTS", "name_port"), (std::vector<std::string>{"KIEL", "RIGA"}));
    EXPECT_TRUE(fs::exists(klas() / "seamans.dbf"));
    EXPECT_FALSE(ctx_.workspace().used(12));  // only PORTS is open now
    // The missing SEAMANS table was created without asking the user.
    EXPECT_TRUE(texts().empty());
}

TEST_F(ReindexTest, YearFolderSkipsAMissingTableWhenTheUserSaysNo) {
    fs::create_directories(year_dir("2025"));
    const fs::path lists =
        make_table("CREWLS", {{{"kod_crls", text("L1")}}, {{"kod_crls", text("L2")}}}, "2025");
    delete_where(lists, "kod_crls", "L1");
    make_table("SALARY", {}, "2025");
    // The question offers to quit, so No means to carry on without the table.
    script_.answer(util::Answer::kNo);  // EXP_CREW is missing and not created
    EXPECT_EQ(opn_basa("REINDEX_YEAR", {}, true, 0, false, std::string("2025")), "REINDEX_YEAR");
    // The skipped exp_crew.dbf still takes its step, 3 of 4 or 0.75, so the shares reach 1.0
    // whatever is missing.
    const std::vector<std::pair<std::string, double>> want = {
        {"C:\\VLMO\\2025\\crewls.dbf", 0.25},
        {"C:\\VLMO\\2025\\crewlist.dbf", 0.5},
        {"C:\\VLMO\\2025\\exp_crew.dbf", 0.75},
        {"C:\\VLMO\\2025\\salary.dbf", 1.0},
    };
    EXPECT_EQ(progress_, want);
    // Two tables are missing in this folder, but only exp_crew.dbf leads to a question;
    // crewlist.dbf is made silently.
    EXPECT_EQ(texts(),
              std::vector<std::string>{"C:\\VLMO\\2025\\exp_crew.dbf Not Found ... Quit ? "});
    expect_sound_index("CREWLS", lists);
    expect_sound_index("CREWLIST", year_dir("2025") / "crewlist.dbf");  // created on the way
    expect_sound_index("SALARY", year_dir("2025") / "salary.dbf");
    auto t = xbase::Table::open(lists.string(), {.read_only = true});
    ASSERT_TRUE(t.ok());
    // Two records were written and L1 was marked deleted, so a count of one shows that the table
    // was packed.
    EXPECT_EQ((*t)->record_count(), 1u);
    // The context is set to 2026, but the year passed in the call decides which folder is
    // reindexed.
    EXPECT_FALSE(fs::exists(year_dir("2026") / "crewls.dbf"));  // the working year is untouched
}

}  // namespace
}  // namespace storage::testing
