// Every register editor saves what was typed into it: one case per editor and page, typed key by
// key through the real viewer, then the table is checked by tidvarn-admin verify and the saved
// record read back field by field (capitals where the editor forces them, Cyrillic included).
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cctype>
#include <optional>
#include <vector>

#include "app/shared/ref_call.h"
#include "editor_test_support.h"
#include "platform/xbase/table.h"
#include "refs/screens/editors/editor_form.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"
#include "util/codepage.h"

namespace {
using refs::ViewKls;
using Page = ViewKls::Page;
using namespace editor_testing;

// A field's value as the screen would show it: text in UTF-8 without trailing blanks, numbers
// and dates in their usual form.
std::string shown(xbase::Table& table, const char* field) {
    // The result is a string in every case, so one comparison with a UTF-8 literal serves text,
    // number and date fields alike.
    auto value = table.get(field);
    // A failed read gives the status message in angle brackets, so the comparison fails and the
    // test output shows the reason.
    if (!value.ok()) return "<" + value.status().message() + ">";
    switch (value->kind()) {
        case xbase::Value::Kind::kText:
            // Text is held as Windows-1251 bytes, while the expected values in this source are
            // UTF-8. Without the conversion no Cyrillic value would match. The blanks that pad the
            // field are cut afterwards.
            return trimmed(util::windows1251().to_utf8(value->text()));
        case xbase::Value::Kind::kNumber:
            // A null number is shown as an empty string, which keeps it distinct from a stored
            // zero.
            return value->number() ? value->number()->to_string() : std::string();
        case xbase::Value::Kind::kDate:
            // An empty date gives an empty string; a filled one reads like the typed form, as in
            // 15.02.2026.
            return value->date().empty() ? std::string() : value->date().to_dmy();
        default:
            return "<other>";
    }
}

// The records of `file` whose `field` is shown as `text`.
std::vector<uint32_t> shown_records(const std::string& file, const char* field,
                                    const std::string& text) {
    // Record numbers are collected rather than values, so a caller can go to a record through
    // another table object after this one is closed.
    std::vector<uint32_t> found;
    auto table = xbase::Table::open(file);
    EXPECT_TRUE(table.ok()) << file;
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // above and an empty list goes back.
    if (!table.ok()) return found;
    for (auto s = (*table)->go_top(); !(*table)->eof(); s = (*table)->skip(1)) {
        if (shown(**table, field) == text) found.push_back((*table)->recno());
    }
    return found;
}

// One input step. The control is found by its object name, which can differ from the field it
// fills: "currency" is typed into, and "val_name" is checked.
struct Entry {
    const char* control;  // the editor's control: a text box, a lookup field, a list, a long text
    const char* typed;    // typed key by key (a list: the line chosen)
};
struct Field {
    const char* name;
    const char* value;  // as shown (UTF-8)
};
// One row of the test table: which register to open, what to type and what the file must hold
// afterwards.
struct SaveCase {
    // Also the source of the test's name, so labels must still differ once case_name has replaced
    // their blanks.
    const char* label;
    const char* register_id;
    const char* file;
    Page page;
    // ADD cases leave this as {}, which makes both pointers null, so it may be read only after the
    // page is known to be EDIT.
    Field existing;  // EDIT: the demo entry to edit
    // Typed in the order listed.
    std::vector<Entry> entries;
    // For an EDIT case this value must belong to exactly one record after the save.
    Field saved;  // the field that finds the saved record
    std::vector<Field> expected;
};

// Empties `control` and types `typed` into it, then leaves it (lists: chooses the line).
void enter(QWidget* control, const QString& typed) {
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        // The line is found by its visible text, and -1 means the list has no such line.
        const int line = list->findText(typed);
        ASSERT_GE(line, 0) << typed.toStdString();
        list->setCurrentIndex(line);
        // Qt emits activated only when a user picks a line, not on setCurrentIndex, so the signal
        // is sent by hand to reach whatever listens for a user's choice.
        emit list->activated(line);
        return;
    }
    // A lookup field is a composite widget, so the typing is redirected to its inner box. This has
    // to come before the QLineEdit test below, which then clears that box like a plain one.
    if (auto* lookup = qobject_cast<app::RefCall*>(control)) control = lookup->ref_name;
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        // On an EDIT page the box already holds the entry's value. Selecting and deleting it first
        // makes "10.9333" replace "10.92" instead of being added to it.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Delete);
    }
    type_text(control, typed);
    // The viewer is not shown in these tests, so the focus-out event is sent straight to the
    // control, to set off any handling tied to leaving it.
    leave(control);
}

// Expected values differ from typed ones where the editor changes or translates them: "13" is
// saved as "013", "Per Voyage" as "4", "russia" as "RU". Some expected fields are not typed at
// all, such as "razdel", or "dwt" of the edited vessel, which must still be 7200.
const SaveCase kCases[] = {
    {"currency rate",
     "V_NCURV",
     "curval.dbf",
     Page::kAdd,
     {},
     {{"currency", "gbp"}, {"val_date", "15.02.2026"}, {"val_cur", "0.78912345678"}},
     {"val_cur", "0.78912345678"},
     {{"val_name", "GBP"}, {"val_date", "15.02.2026"}}},
    {"currency rate edited",
     "V_NCURV",
     "curval.dbf",
     Page::kEdit,
     {"val_cur", "10.92"},
     {{"val_cur", "10.9333"}},
     {"val_cur", "10.9333"},
     {{"val_name", "NOK"}}},
    {"bunker type",
     "V_NOILTYPE",
     "oiltype.dbf",
     Page::kAdd,
     {},
     {{"kod", "дизель dma"}, {"name", "Судовое дизельное топливо"}},
     {"kod", "ДИЗЕЛЬ DMA"},
     {{"name", "Судовое дизельное топливо"}}},
    {"country",
     "V_NSTRAN",
     "klasval.dbf",
     Page::kAdd,
     {},
     {{"kod_count", "ee"},
      {"name_count", "estonia"},
      {"namr_count", "эстония"},
      {"kod_val", "eek"},
      {"val_engnam", "эстонская крона"}},
     {"kod_count", "EE"},
     {{"name_count", "ESTONIA"},
      {"namr_count", "ЭСТОНИЯ"},
      {"kod_val", "EEK"},
      {"val_engnam", "ЭСТОНСКАЯ КРОНА"}}},
    {"country edited",
     "V_NSTRAN",
     "klasval.dbf",
     Page::kEdit,
     {"kod_count", "RU"},
     {{"name_count", "russian federation"}, {"namr_count", "российская федерация"}},
     {"kod_count", "RU"},
     {{"name_count", "RUSSIAN FEDERATION"},
      {"namr_count", "РОССИЙСКАЯ ФЕДЕРАЦИЯ"},
      {"kod_val", "RUB"}}},
    {"currency edited",
     "V_NVAL",
     "klasval.dbf",
     Page::kEdit,
     {"kod_val", "NOK"},
     {{"val_engnam", "норвежская крона"}},
     {"kod_val", "NOK"},
     {{"val_engnam", "НОРВЕЖСКАЯ КРОНА"}, {"name_count", "NORWAY"}}},
    {"port",
     "V_NPORTS",
     "ports.dbf",
     Page::kAdd,
     {},
     {{"name_port", "narvik"}, {"namer_port", "нарвик-ёрд"}, {"country", "norway"}},
     {"name_port", "NARVIK"},
     {{"namer_port", "НАРВИК-ЁРД"}, {"kod_cntry", "NO"}}},
    {"port edited",
     "V_NPORTS",
     "ports.dbf",
     Page::kEdit,
     {"name_port", "LONDON"},
     {{"name_port", "london gateway"}, {"namer_port", "лондон гейтвей"}},
     {"name_port", "LONDON GATEWAY"},
     {{"namer_port", "ЛОНДОН ГЕЙТВЕЙ"}, {"kod_cntry", "GB"}}},
    {"vessel",
     "V_NSHIP",
     "shipfile.dbf",
     Page::kAdd,
     {},
     {{"shipname", "baltic pearl"},
      {"shipnamer", "балтийская жемчужина"},
      {"type", "Reefer"},
      {"dwt", "5400"},
      {"flag", "russia"}},
     {"shipname", "BALTIC PEARL"},
     {{"shipnamer", "БАЛТИЙСКАЯ ЖЕМЧУЖИНА"}, {"type", "Reefer"}, {"dwt", "5400"}, {"flag", "RU"}}},
    {"vessel edited",
     "V_NSHIP",
     "shipfile.dbf",
     Page::kEdit,
     {"shipname", "VOLGA TRADER"},
     {{"shipname", "volga trader ii"}, {"shipnamer", "волга трейдер 2"}, {"flag", "germany"}},
     {"shipname", "VOLGA TRADER II"},
     {{"shipnamer", "ВОЛГА ТРЕЙДЕР 2"}, {"flag", "DE"}, {"dwt", "7200"}}},
    {"position",
     "V_NPOSIT",
     "position.dbf",
     Page::kAdd,
     {},
     {{"name", "Fitter"}, {"namer", "Слесарь"}, {"numb", "13"}},
     {"name", "Fitter"},
     {{"namer", "Слесарь"}, {"numb", "013"}}},
    {"position edited",
     "V_NPOSIT",
     "position.dbf",
     Page::kEdit,
     {"name", "COOK"},
     {{"name", "Chief Cook"}, {"namer", "Шеф-повар"}},
     {"name", "Chief Cook"},
     {{"namer", "Шеф-повар"}, {"numb", "012"}}},
    {"salary item type",
     "V_NSL",
     "saltyp.dbf",
     Page::kAdd,
     {},
     {{"typ_typ", "Per Voyage"},
      {"name_typ", "Sea Allowance"},
      {"namer_typ", "Морские"},
      {"mult", "1.5"},
      {"numb", "9"}},
     {"name_typ", "Sea Allowance"},
     {{"namer_typ", "Морские"}, {"typ_typ", "4"}, {"mult", "1.5"}, {"numb", "9"}}},
    {"salary item type edited",
     "V_NSL",
     "saltyp.dbf",
     Page::kEdit,
     {"name_typ", "Overtime"},
     {{"typ_typ", "Per Day"}, {"namer_typ", "Переработка"}},
     {"name_typ", "Overtime"},
     {{"namer_typ", "Переработка"}, {"typ_typ", "3"}, {"mult", "0.3"}}},
    {"payment item type",
     "V_NTYPP",
     "mtypcrew.dbf",
     Page::kAdd,
     {},
     {{"acc_name", "премия капитану"}, {"kuda", "Debit"}, {"r_kod", "Captain"}},
     {"acc_name", "ПРЕМИЯ КАПИТАНУ"},
     {{"kuda", "D"}, {"r_kod", "C"}, {"razdel", "P"}}},
    {"deposit item type edited",
     "V_NTYPD",
     "mtypcrew.dbf",
     Page::kEdit,
     {"acc_name", "DEPOSIT PAYMENT"},
     {{"acc_name", "выплата депозита"}, {"kuda", "Debit"}},
     {"acc_name", "ВЫПЛАТА ДЕПОЗИТА"},
     {{"kuda", "D"}, {"r_kod", "O"}, {"razdel", "D"}}},
    {"company",
     "V_NFIRM",
     "firm.dbf",
     Page::kAdd,
     {},
     {{"name", "helios marine"},
      {"namer", "гелиос марин"},
      {"town", "Varna"},
      {"country", "united kingdom"},
      {"phone1_f", "+44 20 7000 0000"},
      {"address", "ул. Морская 5"},
      {"exec1_f", "Директор Иванов"},
      {"note_f", "Agent"}},
     {"name", "HELIOS MARINE"},
     {{"namer", "ГЕЛИОС МАРИН"},
      {"town", "Varna"},
      {"country", "GB"},
      {"phone1_f", "+44 20 7000 0000"},
      {"address", "ул. Морская 5"},
      {"exec1_f", "Директор Иванов"},
      {"note_f", "Agent"}}},
    {"company edited",
     "V_NFIRM",
     "firm.dbf",
     Page::kEdit,
     {"name", "NORDIC CHARTERING AS"},
     {{"namer", "нордик чартеринг"}, {"country", "germany"}, {"note_f", "Без изменений"}},
     {"name", "NORDIC CHARTERING AS"},
     {{"namer", "НОРДИК ЧАРТЕРИНГ"},
      {"country", "DE"},
      {"town", "BERGEN"},
      {"note_f", "Без изменений"}}},
};

// GoogleTest builds a new fixture for each case, so every case starts with its own
// DemoInstallation object. As a member, it is constructed before the constructor body installs the
// editors.
class EditorSave : public ::testing::TestWithParam<SaveCase> {
  protected:
    EditorSave() { refs::install_register_editors(); }
    refs_testing::DemoInstallation demo;
};

TEST_P(EditorSave, TypedValuesAreSavedAsTheEditorForcesThemAndTheTableVerifies) {
    const SaveCase& c = GetParam();
    const std::string file = demo.class_file(c.file);
    // Counted before the viewer opens, because an ADD case is judged by growth: with no match
    // beforehand, exactly one must be found afterwards.
    const size_t rows_before = shown_records(file, c.saved.name, c.saved.value).size();
    {
        // The enclosing block destroys the viewer before the file is read back and verified.
        ViewKls viewer(QString::fromLatin1(c.register_id), 50, 50, "", false);
        ASSERT_TRUE(viewer.is_open());
        if (c.page == Page::kEdit) {
            // The entry to edit must be unique, otherwise it would be unclear which record the
            // case changes.
            const auto existing = shown_records(file, c.existing.name, c.existing.value);
            ASSERT_EQ(existing.size(), 1u) << c.existing.value;
            // The record is chosen before the page is selected, so that EDIT opens on this entry.
            viewer.go_record(existing.front());
        }
        viewer.select_page(c.page);
        ASSERT_EQ(viewer.page(), c.page);
        for (const Entry& entry : c.entries) {
            auto* control =
                viewer.editor()->findChild<QWidget*>(QString::fromLatin1(entry.control));
            // A missing control ends the test here and names the control, before a null pointer
            // could reach enter.
            ASSERT_NE(control, nullptr) << entry.control;
            // The typed text holds Cyrillic in UTF-8; read as Latin-1, each such letter would turn
            // into two wrong characters.
            enter(control, QString::fromUtf8(entry.typed));
        }
        // A disabled button ignores clicks, so this check tells a refused entry apart from a save
        // that failed.
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        QTest::mouseClick(viewer.ok_button(), Qt::LeftButton);
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    // Read back through a newly opened table, not from the viewer's memory.
    const auto saved = shown_records(file, c.saved.name, c.saved.value);
    // ADD makes one more record; EDIT changes the one it edited.
    ASSERT_EQ(saved.size(), c.page == Page::kAdd ? rows_before + 1 : 1u);
    {
        auto table = xbase::Table::open(file);
        ASSERT_TRUE(table.ok());
        // When several records share the value, the last one found is taken as the added one.
        ASSERT_TRUE((*table)->go_to(saved.back()).ok());
        for (const Field& field : c.expected) {
            // A mismatch does not stop the loop, so one run reports every wrong field.
            EXPECT_EQ(shown(**table, field.name), field.value) << field.name;
        }
    }
    // If the edit changed the very field that identified the entry, the old value must be gone: no
    // rate 10.92 may remain beside 10.9333. Where both values are equal, as with country RU, the
    // search would find the edited record itself, so the check is skipped. The page is tested
    // first because ADD cases hold null pointers here.
    if (c.page == Page::kEdit && std::string(c.existing.name) == c.saved.name &&
        std::string(c.existing.value) != c.saved.value) {
        EXPECT_TRUE(shown_records(file, c.existing.name, c.existing.value).empty());
    }
    expect_verified(file);
}

std::string case_name(const ::testing::TestParamInfo<SaveCase>& info) {
    std::string name;
    // Test names may not contain blanks, so "currency rate edited" becomes "currency_rate_edited".
    // The cast is needed because std::isalnum is undefined for negative char values.
    for (const char ch : std::string(info.param.label))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

// Each row of kCases becomes a test of its own, so a new row needs no further registration.
INSTANTIATE_TEST_SUITE_P(EveryEditor, EditorSave, ::testing::ValuesIn(kCases), case_name);

}  // namespace
