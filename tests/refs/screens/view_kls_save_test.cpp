// The viewer's SAVE runs the editors' one save step: values the record cannot take and a new code
// that cannot be written are reported, nothing is written, and the page stays with what was typed.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/edit_store.h"
#include "app/storage_edit_store.h"
#include "platform/xbase/table.h"
#include "refs/screens/ed_kls.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"

namespace {
using refs::ViewKls;
using refs_testing::bytes;
using Page = ViewKls::Page;

// The table storage, with the memory record's write or the new code's put failing on request.
class FailingStore final : public app::EditStore {
  public:
    // Read at each call, so a test can make a save fail and then let the next one through on the
    // same viewer.
    bool fail_write = false;
    bool fail_put = false;
    // Calls that are not made to fail reach the real tables, so what a save did before the failing
    // step is really on disk.
    app::EditStore& base = app::storage_edit_store();

    bool is_open(const std::string& alias) override { return base.is_open(alias); }
    bool open(const std::string& bas, const std::string& year, const std::string& alias,
              const std::string& tag) override {
        return base.open(bas, year, alias, tag);
    }
    bool append(const std::string& alias) override { return base.append(alias); }
    bool find(const std::string& alias, const std::string& tag, const std::string& code) override {
        return base.find(alias, tag, code);
    }
    bool go_to(const std::string& alias, const std::string& position) override {
        return base.go_to(alias, position);
    }
    bool lock(const std::string& alias) override { return base.lock(alias); }
    xbase::Status write(const std::string& alias, const xbase::MemoryRecord& m) override {
        // Returns before the base store is called: the values never reach the table, though an
        // append or a lock made earlier stands until the caller undoes it.
        if (fail_write) return {xbase::ErrorKind::kIo, "ports.dbf: the disk is full"};
        return base.write(alias, m);
    }
    std::string new_code(const std::string& family) override { return base.new_code(family); }
    xbase::Status put(const std::string& alias, const std::string& field,
                      const std::string& bytes) override {
        if (fail_put) return {xbase::ErrorKind::kIo, "ports.dbf: the disk is full"};
        return base.put(alias, field, bytes);
    }
    void discard(const std::string& alias, const std::string& bas) override {
        base.discard(alias, bas);
    }
    void revert(const std::string& alias) override { base.revert(alias); }
    void unlock(const std::string& alias) override { base.unlock(alias); }
    void close(const std::string& alias) override { base.close(alias); }
};

// Counts the records whose whole name_port equals `name`, whether or not they are marked deleted;
// -1 if the file does not open, which no expected count matches.
int records_named(const std::string& file, const std::string& name) {
    auto table = xbase::Table::open(file);
    if (!table.ok()) return -1;
    int count = 0;
    for (auto s = (*table)->go_top(); !(*table)->eof(); s = (*table)->skip(1)) {
        // The field's text keeps its trailing blanks, so the name is padded to 30 bytes; a longer
        // name such as BREMENHAVEN does not count as BREMEN.
        count += (*table)->get("name_port")->text() == bytes(name, 30);
    }
    return count;
}

// Records not marked deleted.
int live_records(const std::string& file) {
    auto table = xbase::Table::open(file);
    if (!table.ok()) return -1;
    int count = 0;
    for (auto s = (*table)->go_top(); !(*table)->eof(); s = (*table)->skip(1)) {
        count += !(*table)->deleted();
    }
    return count;
}

// Each case saves twice on one viewer: first with the store failing, then with it working. The
// file is counted only at the end, so anything left behind by the first attempt shows up as a
// surplus record.
TEST(ViewKlsSave, AWriteOrANewCodeThatFailsIsReportedAndThePageKeepsTheEntry) {
    struct Case {
        const char* what;
        Page page;
        bool fail_write;
        bool fail_put;
    };
    const Case cases[] = {
        {"EDIT whose values cannot be written", Page::kEdit, true, false},
        {"ADD whose values cannot be written", Page::kAdd, true, false},
        {"ADD whose new code cannot be written", Page::kAdd, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new installation for each case, so an ODESSA saved by one does not count in the next.
        refs_testing::DemoInstallation demo;
        const int ports_before = live_records(demo.class_file("ports.dbf"));
        FailingStore store;
        store.fail_write = c.fail_write;
        store.fail_put = c.fail_put;
        // Installed before the viewer is built and taken out after the inner block has destroyed
        // it, since `store` is a local of this loop pass.
        app::set_edit_store(&store);
        {
            ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, bytes("BREMEN"), false);
            viewer.select_page(c.page);
            ASSERT_EQ(viewer.page(), c.page);
            auto* name = viewer.editor()->findChild<QLineEdit*>("name_port");
            ASSERT_NE(name, nullptr);
            // Without this, typing would add to a name already in the box, as the BREMENHAVEN test
            // below does on purpose.
            name->clear();
            QTest::keyClicks(name, "ODESSA");
            ASSERT_TRUE(viewer.ok_button()->isEnabled());
            viewer.ok_clicked();
            ASSERT_EQ(demo.ui().questions().size(), 1u);
            EXPECT_EQ(demo.ui().questions()[0].text,
                      "The entry could not be saved: ports.dbf: the disk is full");
            EXPECT_EQ(demo.ui().questions()[0].icon, util::Icon::kStop);
            // The page stays with what was typed.
            EXPECT_EQ(viewer.page(), c.page);
            EXPECT_EQ(name->text(), "ODESSA");
            // After a failed save the viewer must still hold its record number, for ADD as well as
            // for EDIT.
            EXPECT_FALSE(viewer.cur_nrec.empty());

            // Once the store works again, the same SAVE saves.
            store.fail_write = store.fail_put = false;
            viewer.ok_clicked();
            EXPECT_EQ(viewer.page(), Page::kList);
            // Still the one question from the failed attempt: the second save reported nothing.
            EXPECT_EQ(demo.ui().questions().size(), 1u);
        }
        app::set_edit_store(nullptr);
        // One entry, and no half-written or blank record left by the failed ADD.
        EXPECT_EQ(records_named(demo.class_file("ports.dbf"), "ODESSA"), 1);
        // The comparison adds 1 for ADD and 0 for EDIT. A blank record left by the failed ADD
        // would make it two more than before.
        EXPECT_EQ(live_records(demo.class_file("ports.dbf")),
                  ports_before + (c.page == Page::kAdd));
        // EDIT renamed the only BREMEN, so none remains; ADD leaves it beside the new ODESSA.
        EXPECT_EQ(records_named(demo.class_file("ports.dbf"), "BREMEN"),
                  c.page == Page::kEdit ? 0 : 1);
    }
}

// A value the field cannot hold, put into the memory record past the editor's boxes, fails the
// table's own write: reported, the record as it was.
TEST(ViewKlsSave, AValueTheFieldCannotHoldLeavesTheRecordAsItWas) {
    // No FailingStore here: the error has to come from the table itself.
    refs_testing::DemoInstallation demo;
    ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, bytes("BREMEN"), false);
    viewer.select_page(Page::kEdit);
    ASSERT_EQ(viewer.page(), Page::kEdit);
    auto* name = viewer.editor()->findChild<QLineEdit*>("name_port");
    ASSERT_NE(name, nullptr);
    // Typed without clearing, so the box reads BREMENHAVEN, a valid change that goes into the same
    // save as the bad country code.
    QTest::keyClicks(name, "HAVEN");
    viewer.m.set("kod_cntry", xbase::Value::Number(xbase::Decimal(123456)));
    viewer.ok_clicked();
    ASSERT_EQ(demo.ui().questions().size(), 1u);
    // Only the beginning is compared, as the rest is the table's own message.
    EXPECT_EQ(demo.ui().questions()[0].text.rfind("The entry could not be saved: ", 0), 0u)
        << demo.ui().questions()[0].text;
    EXPECT_EQ(viewer.page(), Page::kEdit);
    viewer.cancel_clicked();  // unsaved: asks, and No leaves it
    // The good name must not have been written without the bad code: the old name is still there
    // once and the new one nowhere.
    EXPECT_EQ(records_named(demo.class_file("ports.dbf"), "BREMEN"), 1);
    EXPECT_EQ(records_named(demo.class_file("ports.dbf"), "BREMENHAVEN"), 0);
}

}  // namespace
