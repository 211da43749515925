// Scratch tables: their names and their removal with every file.
#include "storage/scratch.h"
#include "storage_fixture.h"

namespace storage::testing {
namespace {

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
        xbase::Table* t = ctx_.workspace().table("C_SCREW");
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->put("rem", text("a memo")).ok());
        ASSERT_TRUE(t->flush().ok());
        EXPECT_EQ(t->order(), "KOD");
        for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
            EXPECT_TRUE(fs::exists(fs::path(path).replace_extension(ext))) << ext;
        }
        ScratchTable moved = std::move(*scratch);  // ownership moves, nothing is removed yet
        EXPECT_TRUE(fs::exists(path));
    }
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
        EXPECT_FALSE(fs::exists(fs::path(path).replace_extension(ext))) << ext;
    }
    EXPECT_FALSE(ctx_.workspace().used(11));
}

TEST_F(ScratchTest, NamesTakenAtTheSameMomentDiffer) {
    auto a = ScratchTable::create('A', {{"n", 'N', 3, 0}});
    auto b = ScratchTable::create('A', {{"n", 'N', 3, 0}});
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a->name(), b->name());
    const fs::path first = a->path();
    a->remove();
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(b->path()));
}

}  // namespace
}  // namespace storage::testing
