// The shared screen classes: the edit form's OK step in its order, check_save, the result of an
// editor; the text field's change mark; the grid cell's ReadOnly.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>

#include "app/edit_store.h"
#include "app/screens/velmo.h"
#include "app/shared/edit_form.h"
#include "app/shared/fields.h"
#include "app/shared/text.h"
#include "app_test_support.h"
#include "util/codepage.h"
#include "util/scripted_interaction.h"

namespace {

// Records every call of the OK step.
class RecordingStore final : public app::EditStore {
  public:
    // One text per call, in the order of the calls. The tests compare the whole list, so a call
    // that is added, left out or moved makes them fail.
    std::vector<std::string> calls;
    // The answer of is_open(). On false the OK step opens the table and closes it at the end; on
    // true it does neither.
    bool open_already = false;
    // The answer of find() and go_to(); false plays a record that is gone.
    bool found = true;
    // Stands for success until a test puts an error here to make write() fail.
    xbase::Status write_result;
    // A copy of the record last handed to write(), kept even when the write is to fail.
    xbase::MemoryRecord written;

    bool is_open(const std::string& alias) override {
        calls.push_back("is_open " + alias);
        return open_already;
    }
    bool open(const std::string& bas, const std::string& year, const std::string& alias,
              const std::string& tag) override {
        // The parts are joined by single spaces, so an empty year shows as two spaces in a row:
        // "open PORTS  PORTS KOD_PORT".
        calls.push_back("open " + bas + " " + year + " " + alias + " " + tag);
        return true;
    }
    bool append(const std::string& alias) override {
        calls.push_back("append " + alias);
        return true;
    }
    bool find(const std::string& alias, const std::string& tag, const std::string& code) override {
        calls.push_back("find " + alias + " " + tag + " " + code);
        return found;
    }
    bool go_to(const std::string& alias, const std::string& position) override {
        calls.push_back("go_to " + alias + " " + position);
        return found;
    }
    bool lock(const std::string& alias) override {
        calls.push_back("lock " + alias);
        return true;
    }
    xbase::Status write(const std::string& alias, const xbase::MemoryRecord& m) override {
        calls.push_back("write " + alias);
        written = m;
        return write_result;
    }
    std::string new_code(const std::string& family) override {
        // The logged word differs from the method's name, and the expected lists use the logged
        // one; the two have to change together.
        calls.push_back("new_name " + family);
        // Four raw bytes, three of them control characters. The test wants them back from run()
        // unchanged, so nothing on the way may trim or convert a code.
        return "\x0f\x0f\x0f\x21";
    }
    xbase::Status put(const std::string& alias, const std::string& field,
                      const std::string&) override {
        // The value is left out of the log, so the lists show which field was put but not what it
        // received.
        calls.push_back("put " + alias + " " + field);
        return {};
    }
    void discard(const std::string& alias, const std::string& bas) override {
        calls.push_back("discard " + alias + " " + bas);
    }
    void revert(const std::string& alias) override { calls.push_back("revert " + alias); }
    void unlock(const std::string& alias) override { calls.push_back("unlock " + alias); }
    void close(const std::string& alias) override { calls.push_back("close " + alias); }
};

class PortEditor final : public app::EditForm {
  public:
    // The editor keeps a reference, so the store has to outlive it; the tests declare the store
    // first.
    explicit PortEditor(RecordingStore& store) : store_(store) {
        name = new QLineEdit(this);
        bind_text("name_port", name);
        // These settings tell the OK step where to save. The tag appears in the open and find
        // calls, and ali_add_fld is the field that receives the code of a new record.
        yes_no1->ali = "PORTS";
        yes_no1->ali_bas = "PORTS";
        yes_no1->ali_tag = "KOD_PORT";
        yes_no1->ali_add = "PORTS";
        yes_no1->ali_add_fld = "kod_port";
    }
    QLineEdit* name;
    std::vector<std::string>* log = nullptr;

  protected:
    // This also governs the OK button: it is disabled while the name is blank and enabled once
    // text is typed.
    bool check_save() override { return !name->text().trimmed().isEmpty(); }
    xbase::Status addreplace() override {
        // Written into the store's own list, so that the place of this step among the store's
        // calls is checked too.
        store_.calls.push_back("addreplace");
        return app::EditForm::addreplace();
    }

  private:
    RecordingStore& store_;
};

TEST(EditForm, OkStepOfANewRecordInItsOrder) {
    app_testing::fresh_run();
    RecordingStore store;
    // The store is installed by pointer and remains a local of the test, so it has to be taken out
    // again with nullptr before it goes out of scope.
    app::set_edit_store(&store);
    PortEditor editor(store);
    // "ADD" makes the OK step append a record; without it the step looks up an existing one by its
    // code.
    editor.what_do = "ADD";
    editor.m.set("name_port", xbase::Value::Text(""));
    std::string result;
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(editor.yes_no1->cmdOK->isEnabled());  // nothing entered yet
        app_testing::type_text(editor.name, "Гамбург");
        EXPECT_TRUE(editor.yes_no1->cmdOK->isEnabled());
        EXPECT_TRUE(editor.waschanged);
        editor.yes_no1->cmdOK->click();
    });
    result = editor.run();
    // The table was not open, so the step opens it first and closes it last. The lock is taken
    // after the append and held through write, put and addreplace, so the new record gets its
    // values and its code before others can lock it.
    const std::vector<std::string> expected = {"is_open PORTS",      "open PORTS  PORTS KOD_PORT",
                                               "append PORTS",       "lock PORTS",
                                               "write PORTS",        "new_name PORTS",
                                               "put PORTS kod_port", "addreplace",
                                               "unlock PORTS",       "close PORTS"};
    EXPECT_EQ(store.calls, expected);
    // For a new record run() returns the code that new_code() gave.
    EXPECT_EQ(result, "\x0f\x0f\x0f\x21");
    EXPECT_FALSE(editor.waschanged);
    // The record holds the text in the tables' code page, not in UTF-8: the seven letters are
    // seven bytes here instead of fourteen.
    EXPECT_EQ(store.written.find("name_port")->text(), util::windows1251().from_utf8("Гамбург"));
    app::set_edit_store(nullptr);
}

TEST(EditForm, EditOfAnOpenTableFindsTheRecordByCodeAndKeepsTheTableOpen) {
    app_testing::fresh_run();
    RecordingStore store;
    store.open_already = true;
    app::set_edit_store(&store);
    {
        // The inner block destroys the editor while its store is still installed.
        PortEditor editor(store);
        editor.yes_no1->ali_code = "ABCD";
        editor.m.set("name_port", xbase::Value::Text("RIGA"));
        QTimer::singleShot(0, [&] {
            // The box was filled from m by the time the loop runs. The name is not blank, so OK
            // can be clicked without typing.
            EXPECT_EQ(editor.name->text(), "RIGA");
            editor.yes_no1->cmdOK->click();
        });
        EXPECT_EQ(editor.run(), "ABCD");
        // No open and no close, since the table was open before. The record has its code already,
        // so new_name and put are missing as well.
        EXPECT_EQ(store.calls, (std::vector<std::string>{
                                   "is_open PORTS", "find PORTS KOD_PORT ABCD", "lock PORTS",
                                   "write PORTS", "addreplace", "unlock PORTS"}));
    }
    app::set_edit_store(nullptr);
}

// An OK that cannot save says why and leaves the editor open with what was typed; CANCEL then
// returns nothing.
TEST(EditForm, AnOkThatCannotSaveIsReportedAndTheEditorStays) {
    struct Case {
        const char* what;
        bool found;
        xbase::Status write_result;
        std::vector<std::string> calls;
        std::string message;
    };
    // A record that is gone stops the step before the lock, so there is nothing to undo. A refused
    // write comes after it, so the record is reverted first and then unlocked.
    const std::vector<Case> cases = {
        {"the record is gone",
         false,
         {},
         {"is_open PORTS", "find PORTS KOD_PORT ABCD"},
         "The entry is no longer in the table: another workstation may have deleted it."},
        {"a value the record cannot take",
         true,
         {xbase::ErrorKind::kInvalidArgument, "ports.dbf: a bad value"},
         {"is_open PORTS", "find PORTS KOD_PORT ABCD", "lock PORTS", "write PORTS", "revert PORTS",
          "unlock PORTS"},
         "The entry could not be saved: ports.dbf: a bad value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_testing::fresh_run();
        util::ScriptedInteraction ui;
        util::ScopedInteraction installed(ui);
        RecordingStore store;
        store.open_already = true;
        store.found = c.found;
        store.write_result = c.write_result;
        app::set_edit_store(&store);
        PortEditor editor(store);
        editor.yes_no1->ali_code = "ABCD";
        editor.m.set("name_port", xbase::Value::Text("RIGA"));
        QTimer::singleShot(0, [&] {
            // click() returns after the whole step, message included, so the next line sees its
            // outcome. Nothing was typed, so Cancel then closes without a question and the count
            // stays at one.
            editor.yes_no1->cmdOK->click();
            EXPECT_TRUE(editor.isVisible());
            editor.yes_no1->cmdCan->click();
        });
        EXPECT_EQ(editor.run(), "");
        EXPECT_EQ(store.calls, c.calls);
        ASSERT_EQ(ui.questions().size(), 1u);
        EXPECT_EQ(ui.questions()[0].text, c.message);
        EXPECT_EQ(ui.questions()[0].icon, util::Icon::kStop);
        app::set_edit_store(nullptr);
    }
}

// An ADD that cannot take its values leaves no half-written record: the appended one is marked
// deleted again before it is unlocked, and no code comes back.
TEST(EditForm, AnAddThatCannotSaveDiscardsTheAppendedRecord) {
    app_testing::fresh_run();
    util::ScriptedInteraction ui;
    util::ScopedInteraction installed(ui);
    RecordingStore store;
    store.open_already = true;
    // The table's open state and the lock are fine here; the write alone is refused, which is
    // after the record was appended.
    store.write_result = {xbase::ErrorKind::kInvalidArgument, "ports.dbf: a bad value"};
    app::set_edit_store(&store);
    PortEditor editor(store);
    editor.what_do = "ADD";
    editor.m.set("name_port", xbase::Value::Text("RIGA"));
    QTimer::singleShot(0, [&] {
        editor.yes_no1->cmdOK->click();
        EXPECT_TRUE(editor.isVisible());
        editor.yes_no1->cmdCan->click();
    });
    EXPECT_EQ(editor.run(), "");
    // The step ends at the failed write, so no code is asked for and addreplace does not run.
    // Where an edited record is reverted, the appended one is discarded.
    EXPECT_EQ(store.calls,
              (std::vector<std::string>{"is_open PORTS", "append PORTS", "lock PORTS",
                                        "write PORTS", "discard PORTS PORTS", "unlock PORTS"}));
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].text, "The entry could not be saved: ports.dbf: a bad value");
    app::set_edit_store(nullptr);
}

TEST(SharedFields, TxtMarksChangesByTheUserAndGridCellObeysReadOnly) {
    app_testing::fresh_run();
    app::Txt txt;
    txt.setText("set by the screen");
    EXPECT_FALSE(txt.waschanged);
    // Key events count as the user's typing, while setText() does not, so a box filled by the
    // screen starts out unchanged.
    QTest::keyClicks(&txt, "x");
    EXPECT_TRUE(txt.waschanged);

    QStandardItemModel model(1, 1);
    QWidget parent;
    app::EdGridColop cell;
    EXPECT_NE(cell.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)), nullptr);
    // A null editor is how a delegate tells the view that the cell cannot be edited.
    cell.ReadOnly = true;
    EXPECT_EQ(cell.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)), nullptr);

    app::DoubleLabel label;
    // One caption goes to both labels, and the base currency is marked by bold type.
    label.setCaption("USD");
    label.setIsBaseCur(true);
    EXPECT_EQ(label.LabOrig->text(), "USD");
    EXPECT_EQ(label.LabShade->text(), "USD");
    EXPECT_TRUE(label.LabOrig->font().bold());
}

}  // namespace

namespace {

// The screens' text boundary converts in the one code page setting; codes keep every byte.
TEST(TextBoundary, ShownAndStoredFollowTheTablesCodePageAndCodesKeepTheirBytes) {
    const std::string cyrillic = util::windows1251().from_utf8("Гамбург");
    // Addresses are compared: the setting refers to the shared windows-1251 object itself, not to
    // an equal copy.
    EXPECT_EQ(&util::tables_code_page(), &util::windows1251());
    EXPECT_EQ(app::shown(cyrillic), QStringLiteral("Гамбург"));
    EXPECT_EQ(app::stored(QStringLiteral("Гамбург")), cyrillic);
    // The euro sign has a byte of its own, 0x88, while the check mark is replaced by a question
    // mark, so two characters still give two bytes.
    EXPECT_EQ(app::stored(QStringLiteral("€✓")), "\x88?");  // a character windows-1251 lacks

    util::set_tables_code_page(util::cp866());
    EXPECT_EQ(app::stored(QStringLiteral("Гамбург")), util::cp866().from_utf8("Гамбург"));
    EXPECT_EQ(app::shown(util::cp866().from_utf8("Рига")), QStringLiteral("Рига"));
    // The setting holds for the whole process, so it is put back for the tests that run later.
    util::set_tables_code_page(util::windows1251());

    std::string every_byte;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end. The bytes include zero, so a conversion that stopped at a terminator would fail the
    // size check.
    for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
    const QByteArray held = app::code(every_byte);
    EXPECT_EQ(held.size(), 256);
    EXPECT_EQ(app::code_bytes(held), every_byte);
}

}  // namespace
