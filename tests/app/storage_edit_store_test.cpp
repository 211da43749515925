// The edit form's OK step on a real register table: a new record gets its code from new_name, an
// edited one is found by its code and rewritten.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTimer>

#include "app/edit_store.h"
#include "app/settings.h"
#include "app/shared/edit_form.h"
#include "app/storage_steps.h"
#include "app_test_support.h"
#include "platform/xbase/table.h"
#include "storage/catalogue.h"
#include "storage/context.h"
#include "storage/opening.h"
#include "util/scripted_interaction.h"

namespace {
namespace fs = std::filesystem;
using testing_support::TempDir;

// Overrides nothing, so the form's own check_save and addreplace run against the real table.
class PortsEditor final : public app::EditForm {
  public:
    PortsEditor() {
        name = new QLineEdit(this);
        bind_text("name_port", name);
        yes_no1->ali = "PORTS";
        yes_no1->ali_bas = "PORTS";
        yes_no1->ali_tag = "ports";
        yes_no1->ali_add = "PORT";
        yes_no1->ali_add_fld = "kod_port";
    }
    QLineEdit* name;
};

// Queues the typing and the OK click, then blocks in run() until the editor closes, and returns
// the code. Nothing here clicks CANCEL, so a save that leaves the editor open would keep run()
// waiting.
std::string saved_by(PortsEditor& editor, const QString& typed) {
    QTimer::singleShot(0, [&] {
        editor.name->setText(typed);
        editor.yes_no1->cmdOK->click();
    });
    return editor.run();
}

TEST(StorageEditStore, AddsWithANewCodeAndEditsByCode) {
    app_testing::fresh_run();
    TempDir root;
    app::RunState& state = app::run_state();
    app_testing::make_installation(root.path(), state);
    const fs::path klas = root.path() / "VLMO" / "CLASS";
    const storage::CatalogueEntry* ports = storage::find_entry("PORTS");
    // The table starts empty, with the layout taken from the catalogue, so the record counted at
    // the end can only come from the editors.
    ASSERT_TRUE(
        xbase::Table::create((klas / "ports.dbf").string(), storage::layout_of("PORTS")).ok());
    ASSERT_TRUE(
        xbase::Table::create((klas / "ACC_INF.DBF").string(), storage::layout_of("ACC_INF")).ok());
    util::ScriptedInteraction ui;
    util::ScopedInteraction installed(ui);
    app::install_storage_steps(state);
    app::sync_storage_settings(state);

    PortsEditor adding;
    adding.what_do = "ADD";
    adding.m.set("name_port", xbase::Value::Text(""));
    const std::string code = saved_by(adding, "RIGA");
    // The code given out for the empty table is four bytes: 0F three times, then 10.
    EXPECT_EQ(code, std::string(3, '\x0f') + '\x10');

    PortsEditor editing;
    editing.yes_no1->ali_code = code;
    editing.m.set("name_port", xbase::Value::Text("RIGA"));
    // The returned code is the one passed in: editing changes the name and keeps the key.
    EXPECT_EQ(saved_by(editing, "RIGA FREEPORT"), code);
    // Neither save may have shown the user a message.
    EXPECT_TRUE(ui.events().empty());

    // A screen that has the table open in its name order: the code is still sought by code, and
    // the screen's order is given back.
    ASSERT_EQ(storage::opn_basa("PORTS"), "PORTS");
    xbase::Table* screens = storage::context().workspace().table("PORTS");
    // Puts the table in another order than the one the editor's tag names, so finding the code
    // requires a change of order.
    ASSERT_TRUE(screens->set_order("ports2").ok());
    PortsEditor again;
    again.yes_no1->ali_code = code;
    again.m.set("name_port", xbase::Value::Text("RIGA FREEPORT"));
    EXPECT_EQ(saved_by(again, "RIGA FREEPORT"), code);
    // The order was set as "ports2" and is read back in capitals.
    EXPECT_EQ(screens->order(), "PORTS2");
    EXPECT_TRUE(ui.events().empty());
    (void)storage::context().workspace().close_all();

    // Opened anew from disk after the workspace has closed its tables, so the checks read what was
    // really written.
    auto table = xbase::Table::open((klas / "ports.dbf").string());
    ASSERT_TRUE(table.ok());
    // One ADD and two edits leave one record, which shows that edits rewrite instead of appending.
    ASSERT_EQ((*table)->record_count(), 1u);
    ASSERT_TRUE((*table)->go_top().ok());
    EXPECT_EQ((*table)->get("kod_port")->text(), code);
    // "RIGA FREEPORT" is 13 characters long; the cut drops the blanks that pad a fixed-width dBase
    // field.
    EXPECT_EQ((*table)->get("name_port")->text().substr(0, 13), "RIGA FREEPORT");
    EXPECT_FALSE(ports->tags.empty());
    app::set_edit_store(nullptr);
}

}  // namespace
