// Scratch tables: their names and their removal with every file.
#include "storage/scratch.h"

#include <algorithm>
#include "storage_fixture.h"

namespace storage::testing {
namespace {

// Checks how scratch tables are named, opened and removed, first in one process and then in eight
// at once. NAME_TMP turns hundredths of a second since midnight into seven digits, and a
// ScratchTable name is a prefix letter with seven more characters. A ScratchTable owns its files:
// create makes them in TMP, open puts the table in a workspace area, and destruction or remove()
// deletes them. Because the clock alone can give two callers the same name, the later tests check
// that simultaneous creations still end up with different tables.
TEST(NameTmp, SevenDigitsOfTheSecondsSinceMidnight) {
    EXPECT_EQ(NAME_TMP(0), "0000000");
    EXPECT_EQ(NAME_TMP(360512), "0360512");   // 01:00:05.12 = 3605.12 s
    EXPECT_EQ(NAME_TMP(5), "0000005");        // 0.05 s
    EXPECT_EQ(NAME_TMP(8639999), "8639999");  // 23:59:59.99
    const std::string now = NAME_TMP();
    EXPECT_EQ(now.size(), 7u);
    EXPECT_EQ(now.find_first_not_of("0123456789"), std::string::npos);
}

using ScratchTest = StorageTest;

TEST_F(ScratchTest, CreatedInTheTemporaryFolderAndRemovedWithAllItsFiles) {
    // The memo field brings a .fpt file and the tag below a .cdx file, so removal has three files
    // to deal with.
    const std::vector<xbase::FieldSpec> layout = {{"kod", 'C', 4, 0}, {"rem", 'M', 4, 0}};
    fs::path path;
    {
        auto scratch = ScratchTable::create('C', layout, {{"kod", "kod", "", false, false}});
        ASSERT_TRUE(scratch.ok()) << scratch.status().message();
        path = scratch->path();
        EXPECT_EQ(path.parent_path(), soft() / "TMP");
        EXPECT_EQ(scratch->name().size(), 8u);
        EXPECT_EQ(scratch->name()[0], 'C');
        EXPECT_EQ(path.filename(), scratch->name() + ".dbf");
        auto area = scratch->open("C_screw");
        ASSERT_TRUE(area.ok()) << area.status().message();
        EXPECT_EQ(*area, 11);
        // The table was opened as "C_screw"; the alias is found whatever its case.
        xbase::Table* t = ctx_.workspace().table("C_SCREW");
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->put("rem", text("a memo")).ok());
        ASSERT_TRUE(t->flush().ok());
        EXPECT_EQ(t->order(), "KOD");
        for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
            EXPECT_TRUE(fs::exists(fs::path(path).replace_extension(ext))) << ext;
        }
        // The new object is destroyed at the closing brace and takes the files with it.
        ScratchTable moved = std::move(*scratch);  // ownership moves, nothing is removed yet
        EXPECT_TRUE(fs::exists(path));
    }
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
        EXPECT_FALSE(fs::exists(fs::path(path).replace_extension(ext))) << ext;
    }
    // The table was still open when its owner went, so removal has to free the area as well.
    EXPECT_FALSE(ctx_.workspace().used(11));
}

TEST_F(ScratchTest, NamesTakenAtTheSameMomentDiffer) {
    // Two creations with the same letter follow each other at once, most likely within the same
    // hundredth of a second.
    auto a = ScratchTable::create('A', {{"n", 'N', 3, 0}});
    auto b = ScratchTable::create('A', {{"n", 'N', 3, 0}});
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a->name(), b->name());
    const fs::path first = a->path();
    a->remove();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(b->path()));
}

// Eight workstations start a screen at the same moment in the temporary folder they share: every
// one gets a table of its own, and none finds its table emptied or gone while it works.
TEST_F(ScratchTest, EightProcessesStartingAtOnceGetTablesOfTheirOwn) {
    constexpr int kProcesses = 8;
    const std::vector<xbase::FieldSpec> layout = {{"pid", 'N', 10, 0}, {"rem", 'M', 4, 0}};
    // A clash depends on timing, so the race is run five times.
    for (int round = 0; round < 5; ++round) {
        Pipe start;
        Pipe check;
        Pipe names;
        std::vector<pid_t> children;
        for (int i = 0; i < kProcesses; ++i) {
            children.push_back(spawn([&] {
                // Each child must drop its copies of these write ends, or the parent's close would
                // not end the pipes for the others.
                start.close_write();
                check.close_write();
                (void)start.receive();  // all go when the parent closes the pipe
                auto scratch =
                    ScratchTable::create('A', layout, {{"pid", "pid", "", false, false}});
                // A line is sent even on failure, as "-", so that the parent can count eight
                // answers without waiting for the timeout. The exit codes 2 to 7 tell which step
                // failed.
                names.send_line(scratch.ok() ? scratch->name() : std::string("-"));
                if (!scratch.ok()) return 2;
                const long pid = ::getpid();
                {
                    auto area = scratch->open("C_mine");
                    if (!area.ok()) return 3;
                    xbase::Table* t = ctx_.workspace().table(*area);
                    if (!t->append_blank().ok() || !t->put("pid", number(pid)).ok() ||
                        !t->put("rem", text("mine")).ok() || !t->flush().ok()) {
                        return 4;
                    }
                    (void)ctx_.workspace().close(*area);
                }
                (void)check.receive();  // every table is made before any is looked at again
                // Exclusive use is possible only because the child closed its own area above.
                auto t = xbase::Table::open(scratch->path().string(), {.exclusive = true});
                if (!t.ok()) return 5;
                // No record would mean that another process emptied the table, and more than one
                // that it wrote to the same file.
                if ((*t)->record_count() != 1) return 6;
                if (!(*(*t)->get("pid") == number(pid))) return 7;
                (void)(*t)->close();
                return 0;
            }));
        }
        names.close_write();
        start.close_write();
        std::vector<std::string> taken;
        std::string name;
        for (char c; (c = names.receive()) != 0;) {
            if (c != '\n') {
                name += c;
                continue;
            }
            taken.push_back(name);
            name.clear();
            // The children keep the write end of this pipe while they wait on check, so reading on
            // for its end would stall until the timeout.
            if (taken.size() == kProcesses) break;
        }
        // Only now may the children look again: all eight names have arrived, so every table has
        // been created.
        check.close_write();
        for (pid_t child : children) EXPECT_EQ(wait_for(child), 0) << "round " << round;
        ASSERT_EQ(taken.size(), size_t(kProcesses)) << "round " << round;
        EXPECT_EQ(std::count(taken.begin(), taken.end(), "-"), 0) << "round " << round;
        std::sort(taken.begin(), taken.end());
        EXPECT_TRUE(std::adjacent_find(taken.begin(), taken.end()) == taken.end())
            << "a name was taken twice in round " << round;
        // The children have exited and their ScratchTable objects are gone, so the shared folder
        // must be empty before the next round.
        EXPECT_EQ(std::distance(fs::directory_iterator(soft() / "TMP"), fs::directory_iterator()),
                  0)
            << "every table is removed with its files";
    }
}

}  // namespace
}  // namespace storage::testing
