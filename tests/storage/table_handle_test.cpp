// Table handles: under the alias or a handle of its own, the order asked for, year tables from
// their year's folder, the shared-use steps; and the readers of a record's fields.
#include "storage/table_handle.h"

#include "storage/locking.h"
#include "storage/record_fields.h"
#include "storage_fixture.h"

namespace storage::testing {
namespace {

using TableHandleTest = StorageTest;

// Exercises TableHandle, which opens a catalogue table for the length of a scope, and the
// functions that seek in it and read its fields. A handle takes the table's usual alias when that
// is free, and otherwise opens the table a second time in an area of its own, so its order and
// position are separate from those of a table already open. A handle that could not be opened
// tests false, and its operations then return false. The tests depend on scopes, because a handle
// gives up its area when it is destroyed.
TEST_F(TableHandleTest, AScreensOpenTableKeepsItsOrderAndPositionWhileAHandleSeeksInAnother) {
    make_table("SEAMANS", {{{"kod_man", text("B")}, {"fam_name", text("ADAMS")}},
                           {{"kod_man", text("A")}, {"fam_name", text("ZORIN")}}});
    ASSERT_EQ(opn_basa("SEAMANS"), "SEAMANS");  // the screen's table
    xbase::Table& screen = *ctx_.workspace().table("SEAMANS");
    // By name ADAMS, record 1, comes first; by kod_man it would be record 2. The checks after the
    // block can therefore tell whether the handle disturbed this table.
    ASSERT_TRUE(screen.set_order("fam_name").ok());
    ASSERT_TRUE(screen.go_top().ok());
    {
        TableHandle handle("SEAMANS", "kod_man");
        ASSERT_TRUE(handle);
        // The second opening cannot share the alias, so it is named after its area, for example
        // W12 for area 12.
        EXPECT_EQ(handle.alias(), "W" + std::to_string(handle.area()));
        EXPECT_EQ(handle->order(), "KOD_MAN");
        EXPECT_TRUE(seek_key(*handle, "A"));
        EXPECT_EQ(field_trimmed(*handle, "fam_name"), "ZORIN");
        // A key that is not there gives false.
        EXPECT_FALSE(seek_key(*handle, "C"));
        // The table exists but the tag does not, which makes the whole opening fail.
        TableHandle unordered("SEAMANS", "no_such_tag");
        EXPECT_FALSE(unordered);  // closed again, its area free
        EXPECT_EQ(unordered.area(), 0);
    }
    EXPECT_EQ(screen.order(), "FAM_NAME");
    EXPECT_EQ(screen.recno(), 1u);
    EXPECT_FALSE(ctx_.workspace().used(12));
    {
        TableHandle own("SEAMANS", TableHandle::Mode::kOwnHandle);
        EXPECT_EQ(own->order(), "KOD_MAN");  // the catalogue's first tag, as opn_basa sets it
    }
    // This ends the screen's table, so the reference screen must not be used from here on.
    ASSERT_TRUE(ctx_.workspace().close(11).ok());
    TableHandle usual("SEAMANS", "fam_name");
    EXPECT_EQ(usual.alias(), "SEAMANS");  // the alias is free: opened under it
    EXPECT_EQ(usual->order(), "FAM_NAME");
}

TEST_F(TableHandleTest, AYearTableOpensFromTheFolderOfItsYear) {
    make_table("CREWLS", {{{"kod_crls", text("L025")}}}, "2025");
    make_table("CREWLS", {{{"kod_crls", text("L026")}}});
    // A handle of its own leaves the alias CREWLS free, so both years can be open side by side.
    TableHandle other("CREWLS", "kod_crls", TableHandle::Mode::kOwnHandle, "2025");
    ASSERT_TRUE(other);
    EXPECT_EQ(fs::path(other->path()).parent_path().filename(), "2025");
    EXPECT_TRUE(seek_key(*other, "L025"));
    // Without a year the table comes from the working year of the context, 2026.
    TableHandle working("CREWLS", "kod_crls");
    ASSERT_TRUE(working);
    EXPECT_EQ(fs::path(working->path()).parent_path().filename(), "2026");
    EXPECT_TRUE(seek_key(*working, "L026"));
}

TEST_F(TableHandleTest, AppendLockAndUnlockOnTheHandlesTable) {
    make_table("PORTS");
    TableHandle ports("PORTS", "ports");
    ASSERT_TRUE(ports);
    EXPECT_FALSE(ports.lock());  // at end of file there is no record
    // The appended record is locked already, so its fields can be filled without a call to lock().
    ASSERT_TRUE(ports.append());
    EXPECT_TRUE(ports->record_locked(ports->recno()));
    ASSERT_TRUE(ports->put("kod_port", text("RIX")).ok());
    EXPECT_TRUE(ports.unlock());
    EXPECT_FALSE(ports->record_locked(1));
    EXPECT_TRUE(ports.lock());
    EXPECT_TRUE(ports.unlock());

    // A name that cannot be opened gives an empty handle without asking the user anything.
    TableHandle missing("NOSUCH", "x");
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.append());
    EXPECT_FALSE(missing.lock());
    EXPECT_FALSE(missing.unlock());
    EXPECT_TRUE(texts().empty());
}

TEST_F(TableHandleTest, FieldReadersGiveTheEmptyValueOfTheirKindForMissingOrBlankFields) {
    make_table("SHIPCREW", {{{"kod_scr", text("S1")},
                             {"dat_from", date(2026, 3, 1)},
                             {"factor", xbase::Value::Number(*xbase::Decimal::parse("1.75"))},
                             {"archives", xbase::Value::Logical(true)}},
                            {}});
    TableHandle crew("SHIPCREW", "kod_scr");
    // Records are reached by number here, so the order of the tag does not matter.
    ASSERT_TRUE(crew && crew->go_to(1).ok());
    EXPECT_EQ(field_text(*crew, "kod_scr"), "S1  ");  // as stored, padded
    EXPECT_EQ(field_trimmed(*crew, "kod_scr"), "S1");
    EXPECT_EQ(field_date(*crew, "dat_from"), *xbase::Date::from_ymd(2026, 3, 1));
    EXPECT_EQ(field_number(*crew, "factor"), *xbase::Decimal::parse("1.75"));
    // The fraction is cut off, not rounded: 1.75 gives 1.
    EXPECT_EQ(field_whole(*crew, "factor"), 1);
    EXPECT_TRUE(field_logical(*crew, "archives"));
    EXPECT_EQ(field_text(*crew, "no_such_field"), "");
    EXPECT_TRUE(field_number(*crew, "no_such_field").is_zero());
    ASSERT_TRUE(crew->go_to(2).ok());  // a blank record
    EXPECT_TRUE(field_number(*crew, "factor").is_zero());
    EXPECT_TRUE(field_date(*crew, "dat_from").empty());
    EXPECT_FALSE(field_logical(*crew, "archives"));
    EXPECT_EQ(field_whole(*crew, "factor"), 0);
}

}  // namespace
}  // namespace storage::testing
