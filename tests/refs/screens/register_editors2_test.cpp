// The editors of countries, payment item types, vessels and companies on the demo company, driven
// through the real viewer: their input rules, their rules for SAVE and what a saved entry holds
// on disk.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/shared/register_model.h"
#include "editor_test_support.h"
#include "platform/xbase/table.h"
#include "refs/screens/editors/ed_comp.h"
#include "refs/screens/editors/ed_mtyp.h"
#include "refs/screens/editors/ed_ship.h"
#include "refs/screens/editors/ed_stran.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"
#include "support/test_support.h"

namespace {
using refs::ViewKls;
using refs_testing::bytes;
using Page = ViewKls::Page;
using namespace editor_testing;

// The editors are registered in the constructor's body, so after the member demo has been built
// and its storage context is in force. gtest makes a new fixture for each test, so a row that one
// test writes or spoils is not there for the next.
class RegisterEditors2 : public ::testing::Test {
  protected:
    RegisterEditors2() { refs::install_register_editors(); }
    refs_testing::DemoInstallation demo;
};

// Writes `value` (bytes) into `field` of record `recno` of `file`.
void put_text(const std::string& file, uint32_t recno, const char* field,
              const std::string& value) {
    // The file is opened for exclusive use, so the tests call this before they build a viewer over
    // the same table. Keep that order when adding a test.
    xbase::OpenOptions exclusive;
    exclusive.exclusive = true;
    auto table = xbase::Table::open(file, exclusive);
    // A failed ASSERT leaves this helper and not the calling test, which then runs on with the
    // record as it was; look for the first failure in the log.
    ASSERT_TRUE(table.ok());
    ASSERT_TRUE((*table)->go_to(recno).ok());
    ASSERT_TRUE((*table)->put(field, xbase::Value::Text(value)).ok());
    ASSERT_TRUE((*table)->flush().ok());
}

// Types a name into a lookup field and stores it, as leaving its box does.
void look_up(app::RefCall* field, const QString& name) {
    // Neither the focus nor a shown window is needed, as the store step is called directly. Lower
    // case will do: "usa" ends up as the code US.
    field->ref_name->setText(name);
    field->storclas(QStringLiteral("CHECK"));
}

// Returns the lines in list order, so comparing with a vector checks their number, wording and
// order at once.
std::vector<QString> lines_of(const QComboBox* list) {
    std::vector<QString> lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->itemText(i));
    return lines;
}

TEST_F(RegisterEditors2, ACountryIsSavedInCapitalsAndNeedsCodeAndName) {
    {
        // The viewer lives in an inner block so that it is gone before the table is read back; the
        // checks after the block see what reached the file, not what the viewer holds.
        ViewKls viewer(QStringLiteral("V_NSTRAN"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdStran>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.select_page(Page::kAdd);
        ASSERT_EQ(viewer.page(), Page::kAdd);
        // Cyrillic goes through type_text, because QTest::keyClicks sends characters as Latin-1,
        // which has no such letters.
        type_text(editor->namr_count, QStringLiteral("украина"));
        EXPECT_EQ(editor->namr_count->text(), QStringLiteral("УКРАИНА"));
        QTest::keyClicks(editor->kod_val, "uah");
        QTest::keyClicks(editor->val_engnam, "hryvnia");
        EXPECT_EQ(editor->val_engnam->text(), "HRYVNIA");
        // The Russian name and both currency boxes are filled by now, yet they do not count for
        // SAVE. The name is added next and the code last, so the button is seen to turn on at the
        // final missing piece.
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        QTest::keyClicks(editor->name_count, "ukraine");
        EXPECT_FALSE(viewer.ok_button()->isEnabled());  // the code is required too
        // The code's field holds two characters: the box takes no third.
        QTest::keyClicks(editor->Text1, "uak");
        EXPECT_EQ(editor->Text1->text(), "UA");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        EXPECT_TRUE(viewer.waschanged);
        // The slot is called directly, past the button, so a disabled button would not show here.
        // That is why the button's state is asserted first, in this test and in others that save.
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);

        // The code of an existing country is not checked: a second row is made.
        viewer.select_page(Page::kAdd);
        QTest::keyClicks(editor->Text1, "us");
        QTest::keyClicks(editor->name_count, "usa again");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
    }
    const std::string file = demo.class_file("klasval.dbf");
    auto saved = record_with(file, "kod_count", "UA");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "name_count"), "UKRAINE");
    // The table holds windows-1251, one byte a letter, so the expected text has to be converted:
    // these seven letters are 7 bytes on disk but 14 in the UTF-8 literal.
    EXPECT_EQ(text_of(*saved, "namr_count"), bytes("УКРАИНА"));
    EXPECT_EQ(text_of(*saved, "kod_val"), "UAH");
    EXPECT_EQ(text_of(*saved, "val_engnam"), "HRYVNIA");
    // saved is let go before the helpers below are given the same file.
    saved.reset();
    // One row came with the demo data and one was added above. The count also shows that the
    // second ADD began with empty boxes: had Text1 still held "UA", its limit of two characters
    // would have kept "us" out.
    EXPECT_EQ(records_with(file, "kod_count", "US").size(), 2u);
    expect_verified(file);
}

TEST_F(RegisterEditors2, ACurrencyIsEditedWithTheCountryEditor) {
    ViewKls viewer(QStringLiteral("V_NVAL"), 50, 50, "", false);
    auto* editor = editor_of<refs::EdStran>(viewer);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(viewer.config.doadd);
    // No record is chosen first, so EDIT takes the row the viewer starts on. The checks therefore
    // ask that the currency and country codes are filled, without naming a value.
    viewer.select_page(Page::kEdit);
    ASSERT_EQ(viewer.page(), Page::kEdit);
    EXPECT_FALSE(editor->kod_val->text().isEmpty());
    EXPECT_FALSE(editor->Text1->text().isEmpty());
}

TEST_F(RegisterEditors2, OnlyARowWithACurrencyNameIsListedAsACurrency) {
    std::vector<uint32_t> saved;
    {
        ViewKls viewer(QStringLiteral("V_NSTRAN"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdStran>(viewer);
        ASSERT_NE(editor, nullptr);
        // The two rows get the same country code, name and currency code and differ in the
        // currency name alone, so nothing else can explain why one is listed as a currency and the
        // other is not. For the empty name keyClicks types nothing.
        for (const char* currency_name : {"LEV", ""}) {
            viewer.select_page(Page::kAdd);
            QTest::keyClicks(editor->Text1, "bg");
            QTest::keyClicks(editor->name_count, "bulgaria");
            QTest::keyClicks(editor->kod_val, "bgn");
            QTest::keyClicks(editor->val_engnam, currency_name);
            ASSERT_TRUE(viewer.ok_button()->isEnabled());
            viewer.ok_clicked();
        }
    }
    const auto rows = records_with(demo.class_file("klasval.dbf"), "kod_count", "BG");
    ASSERT_EQ(rows.size(), 2u);
    ViewKls currencies(QStringLiteral("V_NVAL"), 50, 50, "", false);
    ASSERT_TRUE(currencies.is_open());
    // rows[0] is taken to be the row with "LEV", the first one added, so this relies on
    // records_with giving the records in file order. row_of takes a record number and gives no
    // value for a record outside the register's list.
    EXPECT_TRUE(currencies.model()->row_of(rows[0]).has_value());
    EXPECT_FALSE(currencies.model()->row_of(rows[1]).has_value());
}

TEST_F(RegisterEditors2, AnEmptyLetterListIsDisabled) {
    ViewKls viewer(QStringLiteral("V_NTYPD"), 50, 50, "", false);
    ASSERT_TRUE(viewer.is_open());
    viewer.config.valM3.clear();
    viewer.config.valdBO = "DC";
    // The lists are filled when the editor is constructed, so the changed settings need an editor
    // built after them; the one the viewer already has would not show them. Declared after the
    // viewer it refers to, it is also destroyed before it.
    refs::EdMtyp editor(viewer);
    EXPECT_EQ(editor.r_kod->count(), 0);
    EXPECT_FALSE(editor.r_kod->isEnabled());
    EXPECT_TRUE(editor.kuda->isEnabled());
    EXPECT_EQ(lines_of(editor.kuda), (std::vector<QString>{"Debit", "Credit"}));  // letter order
}

TEST(PaymentItemSection, IsTheSecondCharacterOfTheFilter) {
    // Character 0 is the opening quote, so the letter at index 1 is the section. An empty filter
    // has no such character and must give an empty string. Nothing here needs the demo company,
    // hence a plain TEST.
    EXPECT_EQ(refs::section_letter("'P'$razdel"), "P");
    EXPECT_EQ(refs::section_letter("'D'$razdel"), "D");
    EXPECT_EQ(refs::section_letter(""), "");
}

TEST_F(RegisterEditors2, ADepositItemBelongsToTheDepositSectionOnly) {
    {
        ViewKls viewer(QStringLiteral("V_NTYPD"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdMtyp>(viewer);
        ASSERT_NE(editor, nullptr);
        // "CD" and "O": the deposit register offers the owner alone.
        EXPECT_EQ(lines_of(editor->kuda), (std::vector<QString>{"Credit", "Debit"}));
        EXPECT_EQ(lines_of(editor->r_kod), (std::vector<QString>{"Owner"}));
        EXPECT_TRUE(editor->r_kod->isEnabled());
        viewer.select_page(Page::kAdd);
        ASSERT_EQ(viewer.page(), Page::kAdd);
        // ADD preselects the first line of each list. With "CD" that is Credit; the order of the
        // letters in the setting thus decides the default of a new item.
        EXPECT_EQ(editor->kuda->currentText(), "Credit");
        EXPECT_EQ(editor->r_kod->currentText(), "Owner");
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        QTest::keyClicks(editor->Text1, "deposit bonus");
        EXPECT_EQ(editor->Text1->text(), "DEPOSIT BONUS");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        EXPECT_FALSE(viewer.waschanged);  // this editor never marks the viewer changed
        editor->kuda->setCurrentIndex(1);
        emit editor->kuda->activated(1);
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    const std::string file = demo.class_file("mtypcrew.dbf");
    auto saved = record_with(file, "acc_name", "DEPOSIT BONUS");
    ASSERT_NE(saved, nullptr);
    // No box was filled for the section: the letter comes with the register the item was added in.
    EXPECT_EQ(text_of(*saved, "razdel"), "D");
    EXPECT_EQ(text_of(*saved, "kuda"), "D");
    EXPECT_EQ(text_of(*saved, "r_kod"), "O");
    // The key is made during the save, so its value is not known here and the length alone is
    // checked.
    EXPECT_EQ(text_of(*saved, "typ").size(), 4u);
    // Read before saved is released, because the number is needed again for the payments viewer.
    const uint32_t recno = saved->recno();
    saved.reset();
    expect_verified(file);

    ViewKls payments(QStringLiteral("V_NTYPP"), 50, 50, "", false);
    ASSERT_TRUE(payments.is_open());
    // Both registers read the same table, so this record number is valid in either; the payments
    // filter looks for "P" in razdel, finds "D" and leaves the row out.
    EXPECT_FALSE(payments.model()->row_of(recno).has_value());
}

TEST_F(RegisterEditors2, AnEditedPaymentItemKeepsItsSectionsAndCancelsWithoutAQuestion) {
    const std::string file = demo.class_file("mtypcrew.dbf");
    const auto cash = records_with(file, "acc_name", "CASH TO MASTER");
    ASSERT_EQ(cash.size(), 1u);
    // With "DP" the item belongs to both sections and passes the payments filter, since "P" is
    // contained in it. If a save wrote the section of the open register over the field, the value
    // would come back as "P" and the check at the end would catch it.
    put_text(file, cash.front(), "razdel", "DP");
    {
        ViewKls viewer(QStringLiteral("V_NTYPP"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdMtyp>(viewer);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(lines_of(editor->r_kod), (std::vector<QString>{"Owner", "Charterer", "Captain"}));
        viewer.go_record(cash.front());
        viewer.select_page(Page::kEdit);
        ASSERT_EQ(viewer.page(), Page::kEdit);
        EXPECT_EQ(editor->Text1->text(), "CASH TO MASTER");
        EXPECT_EQ(editor->kuda->currentText(), "Credit");
        EXPECT_EQ(editor->r_kod->currentText(), "Captain");

        // A change, then CANCEL: no question, nothing saved.
        QTest::keyClicks(editor->Text1, "X");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.cancel_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
        // The scripted interaction records what it is asked. This editor does not set waschanged,
        // so CANCEL has nothing to ask about although SAVE was enabled.
        EXPECT_TRUE(demo.ui().questions().empty());

        // The same record is opened again after the cancelled change. The "S" typed below gives
        // "CASH TO MASTERS", which shows that EDIT read the name afresh; a box still holding the
        // dropped text would give "CASH TO MASTERXS".
        viewer.go_record(cash.front());
        viewer.select_page(Page::kEdit);
        editor->r_kod->setCurrentIndex(1);
        emit editor->r_kod->activated(1);
        QTest::keyClicks(editor->Text1, "S");
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    auto saved = record_with(file, "acc_name", "CASH TO MASTERS");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "razdel"), "DP");
    EXPECT_EQ(text_of(*saved, "r_kod"), "F");
    EXPECT_EQ(text_of(*saved, "kuda"), "C");
    saved.reset();
    EXPECT_TRUE(records_with(file, "acc_name", "CASH TO MASTERX").empty());
    expect_verified(file);
}

TEST_F(RegisterEditors2, AStoredLetterNotInTheListShowsNoLine) {
    const std::string file = demo.class_file("mtypcrew.dbf");
    const auto item = records_with(file, "acc_name", "DEPOSIT PAYMENT");
    ASSERT_EQ(item.size(), 1u);
    put_text(file, item.front(), "r_kod", "F");  // the deposit register offers "O" alone
    ViewKls viewer(QStringLiteral("V_NTYPD"), 50, 50, "", false);
    auto* editor = editor_of<refs::EdMtyp>(viewer);
    ASSERT_NE(editor, nullptr);
    viewer.go_record(item.front());
    viewer.select_page(Page::kEdit);
    ASSERT_EQ(viewer.page(), Page::kEdit);
    // -1 is Qt's index for no selection. "F" has a line in the payments register but none here,
    // and falling back to Owner would show a value the record does not hold. The other list is set
    // on its own and still finds its letter.
    EXPECT_EQ(editor->r_kod->currentIndex(), -1);
    EXPECT_EQ(editor->kuda->currentText(), "Credit");
}

TEST_F(RegisterEditors2, AVesselIsSavedInCapitalsWithItsFlag) {
    {
        ViewKls viewer(QStringLiteral("V_NSHIP"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdShip>(viewer);
        ASSERT_NE(editor, nullptr);
        // The length is that of the code a lookup stores, not of the name it shows: two characters
        // for a country, such as "US", four for a port or a company.
        EXPECT_EQ(editor->flag->len_code, 2);
        EXPECT_EQ(editor->homeport->len_code, 4);
        EXPECT_EQ(editor->sowner->len_code, 4);
        viewer.select_page(Page::kAdd);
        ASSERT_EQ(viewer.page(), Page::kAdd);
        type_text(editor->shipnamer, QStringLiteral("белое море"));
        EXPECT_EQ(editor->shipnamer->text(), QStringLiteral("БЕЛОЕ МОРЕ"));
        QTest::keyClicks(editor->type, "Tanker");
        QTest::keyClicks(editor->dwt, "12a345678");  // digits only, seven places
        // The "a" is refused, which leaves 12345678, and the eighth digit no longer fits.
        EXPECT_EQ(editor->dwt->text(), "1234567");
        look_up(editor->flag, QStringLiteral("usa"));
        EXPECT_FALSE(viewer.ok_button()->isEnabled());  // the vessel name is required
        QTest::keyClicks(editor->Text1, "white sea");
        EXPECT_EQ(editor->Text1->text(), "WHITE SEA");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    const std::string file = demo.class_file("shipfile.dbf");
    auto saved = record_with(file, "shipname", "WHITE SEA");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "shipnamer"), bytes("БЕЛОЕ МОРЕ"));
    EXPECT_EQ(text_of(*saved, "type"), "Tanker");  // mixed case kept
    EXPECT_EQ(saved->get("dwt")->number()->to_string(), "1234567");
    EXPECT_EQ(text_of(*saved, "flag"), "US");
    saved.reset();
    expect_verified(file);
}

TEST_F(RegisterEditors2, TheBareboatOwnerIsNotShownAndStaysAsHeld) {
    const std::string file = demo.class_file("shipfile.dbf");
    const auto star = records_with(file, "shipname", "ARCTIC STAR");
    ASSERT_EQ(star.size(), 1u);
    // The code is put into the record behind the editor's back, as its box cannot be used. Saving
    // another field afterwards must carry it through unchanged.
    put_text(file, star.front(), "bowner", "NCHR");
    {
        ViewKls viewer(QStringLiteral("V_NSHIP"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdShip>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.go_record(star.front());
        viewer.select_page(Page::kEdit);
        ASSERT_EQ(viewer.page(), Page::kEdit);
        // isHidden tells whether the box itself was hidden, whereas isVisible would be false for
        // the boxes of a viewer that is not on the screen. The flag's box is checked as the
        // counterpart.
        EXPECT_TRUE(editor->bowner->isHidden());
        EXPECT_FALSE(editor->bowner->isEnabled());
        EXPECT_FALSE(editor->flag->isHidden());
        EXPECT_EQ(editor->Text1->text(), "ARCTIC STAR");
        EXPECT_EQ(editor->dwt->text(), "45800");
        EXPECT_EQ(editor->flag->ref_name->text().trimmed(), "CYPRUS");  // the flag's name
        // Without the selection the digits would be added to the old ones: 45800 followed by 46000
        // stops at seven places as 4580046.
        editor->dwt->selectAll();
        QTest::keyClicks(editor->dwt, "46000");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
    }
    auto saved = record_with(file, "shipname", "ARCTIC STAR");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->get("dwt")->number()->to_string(), "46000");
    EXPECT_EQ(text_of(*saved, "bowner"), "NCHR");
    EXPECT_EQ(text_of(*saved, "flag"), "CY");
    saved.reset();
    expect_verified(file);
}

TEST_F(RegisterEditors2, ACompanyNeedsANameAndAKnownCountry) {
    {
        ViewKls viewer(QStringLiteral("V_NFIRM"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdComp>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.select_page(Page::kAdd);
        ASSERT_EQ(viewer.page(), Page::kAdd);
        EXPECT_TRUE(editor->address->value().isEmpty());
        type_text(editor->Text1, QStringLiteral("black sea shipping"));
        type_text(editor->namer, QStringLiteral("черноморское пароходство"));
        EXPECT_EQ(editor->namer->text(), QStringLiteral("ЧЕРНОМОРСКОЕ ПАРОХОДСТВО"));
        QTest::keyClicks(editor->town, "Odessa");
        EXPECT_FALSE(viewer.ok_button()->isEnabled());  // no country yet
        // The steps go from no country to a known one, an unknown one and a known one again, so
        // SAVE is seen to follow the lookup in both directions and not merely to turn on once.
        look_up(editor->country, QStringLiteral("usa"));
        EXPECT_TRUE(viewer.ok_button()->isEnabled());
        look_up(editor->country, QStringLiteral("atlantis"));  // not found: no code
        // A failed lookup stores blanks to the length of the code, not an empty string, so the
        // value is trimmed before it is compared. Reading it from the viewer's m shows that the
        // old "US" was overwritten and not just cleared from the box.
        EXPECT_EQ(trimmed(viewer.m.find("country")->text()), "");
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        look_up(editor->country, QStringLiteral("usa"));
        QTest::keyClicks(editor->phone1_f, "+380 48 000300");
        editor->address->setValue(QStringLiteral("Lanzheronovskaya 1\nОдесса"));
        editor->exec1_f->setValue(QStringLiteral("Директор: И. Петров"));
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);

        // A second ADD starts with empty long texts again.
        viewer.select_page(Page::kAdd);
        EXPECT_TRUE(editor->address->value().isEmpty());
        EXPECT_TRUE(editor->exec1_f->value().isEmpty());
        viewer.cancel_clicked();
    }
    const std::string file = demo.class_file("firm.dbf");
    auto saved = record_with(file, "name", "BLACK SEA SHIPPING");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "namer"), bytes("ЧЕРНОМОРСКОЕ ПАРОХОДСТВО"));
    EXPECT_EQ(text_of(*saved, "town"), "Odessa");
    EXPECT_EQ(text_of(*saved, "country"), "US");
    EXPECT_EQ(text_of(*saved, "phone1_f"), "+380 48 000300");
    // The box was given a bare line feed, and the file holds CR LF. The long texts are read with
    // get and not text_of, so the comparison covers the stored value exactly as it stands.
    EXPECT_EQ(saved->get("address")->text(), bytes("Lanzheronovskaya 1\r\nОдесса"));
    EXPECT_EQ(saved->get("exec1_f")->text(), bytes("Директор: И. Петров"));
    EXPECT_EQ(saved->get("note_f")->text(), "");
    EXPECT_EQ(text_of(*saved, "fkey").size(), 4u);
    saved.reset();
    expect_verified(file);
}

TEST_F(RegisterEditors2, ACompanysLongTextsAreReadAtEditAndWrittenOnSave) {
    const std::string file = demo.class_file("firm.dbf");
    const auto baltic = records_with(file, "name", "BALTIC OWNERS LTD");
    ASSERT_EQ(baltic.size(), 1u);
    put_text(file, baltic.front(), "address", bytes("Makariou 10, Limassol"));
    put_text(file, baltic.front(), "note_f", bytes("Старый договор"));
    {
        ViewKls viewer(QStringLiteral("V_NFIRM"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdComp>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.go_record(baltic.front());
        viewer.select_page(Page::kEdit);
        ASSERT_EQ(viewer.page(), Page::kEdit);
        EXPECT_EQ(editor->address->value(), "Makariou 10, Limassol");
        EXPECT_EQ(editor->note_f->value(), QStringLiteral("Старый договор"));
        EXPECT_EQ(editor->exec1_f->value(), "");
        EXPECT_EQ(editor->country->ref_name->text().trimmed(), "CYPRUS");

        // CANCEL, the question whether to save answered No, writes nothing of the long texts.
        editor->address->setValue(QStringLiteral("dropped"));
        // The answer is queued before CANCEL, because the question is put and answered inside
        // cancel_clicked.
        demo.ui().answer(util::Answer::kNo);
        viewer.cancel_clicked();
        viewer.go_record(baltic.front());
        viewer.select_page(Page::kEdit);
        // Entering EDIT again reads the address from the table, so a text left over from the
        // cancelled edit would show here.
        EXPECT_EQ(editor->address->value(), "Makariou 10, Limassol");

        editor->note_f->setValue(QStringLiteral("Новый договор"));
        // The text goes behind the town already in the box, so "LIMASSOL" becomes "LIMASSOL CITY".
        // The address is not touched in this round and must come out of the save as it went in.
        QTest::keyClicks(editor->town, " CITY");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    auto saved = record_with(file, "name", "BALTIC OWNERS LTD");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "town"), "LIMASSOL CITY");
    EXPECT_EQ(saved->get("address")->text(), "Makariou 10, Limassol");
    EXPECT_EQ(saved->get("note_f")->text(), bytes("Новый договор"));
    EXPECT_EQ(saved->get("exec1_f")->text(), "");
    saved.reset();
    expect_verified(file);
}

TEST_F(RegisterEditors2, TypingInALongTextMarksTheCompanyChangedAndChecksSave) {
    const std::string file = demo.class_file("firm.dbf");
    const auto baltic = records_with(file, "name", "BALTIC OWNERS LTD");
    ASSERT_EQ(baltic.size(), 1u);
    {
        ViewKls viewer(QStringLiteral("V_NFIRM"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdComp>(viewer);
        ASSERT_NE(editor, nullptr);
        // Each long text alone: a keystroke marks the entry changed, so CANCEL asks.
        for (app::Edt* box : {editor->address, editor->exec1_f, editor->note_f}) {
            viewer.go_record(baltic.front());
            viewer.select_page(Page::kEdit);
            ASSERT_EQ(viewer.page(), Page::kEdit);
            // EDIT must start unmarked in each round. A mark left from the box before would make
            // the check after the keystroke pass without proving anything about this box.
            EXPECT_FALSE(viewer.waschanged) << box->objectName().toStdString();
            QTest::keyClicks(box, "x");
            EXPECT_TRUE(viewer.waschanged) << box->objectName().toStdString();
            demo.ui().answer(util::Answer::kNo);
            viewer.cancel_clicked();
            EXPECT_EQ(viewer.page(), Page::kList);
        }
        // Three boxes, one question each; a box that failed to mark the entry would leave the
        // count short.
        EXPECT_EQ(demo.ui().questions().size(), 3u);

        // Answering Yes saves an entry whose only change is its address.
        viewer.go_record(baltic.front());
        viewer.select_page(Page::kEdit);
        type_text(editor->address, QStringLiteral("Макариу 10"));
        // Yes makes CANCEL save, so the address reaches the file without ok_clicked being called.
        demo.ui().answer(util::Answer::kYes);
        viewer.cancel_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    EXPECT_EQ(demo.ui().questions().back().text, "Do You Want To Save Edition?");
    auto saved = record_with(file, "name", "BALTIC OWNERS LTD");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->get("address")->text(), bytes("Макариу 10"));
    saved.reset();
    expect_verified(file);
}

TEST_F(RegisterEditors2, ALongTextKeepsItsCrLfLineBreaksThroughASave) {
    const std::string file = demo.class_file("firm.dbf");
    const auto baltic = records_with(file, "name", "BALTIC OWNERS LTD");
    ASSERT_EQ(baltic.size(), 1u);
    put_text(file, baltic.front(), "address", "Makariou 10\r\nLimassol\r\nCyprus");
    {
        ViewKls viewer(QStringLiteral("V_NFIRM"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdComp>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.go_record(baltic.front());
        viewer.select_page(Page::kEdit);
        // Two CR LF pairs make three blocks. If CR and LF were each taken as a break there would
        // be five.
        EXPECT_EQ(editor->address->blockCount(), 3);
        // The phone is changed so that there is something to save while the address stays as
        // loaded. It is then written back from the box, where a wrong conversion would double or
        // lose the CR.
        type_text(editor->phone1_f, QStringLiteral("+357 25 000100"));
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    auto saved = record_with(file, "name", "BALTIC OWNERS LTD");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->get("address")->text(), "Makariou 10\r\nLimassol\r\nCyprus");
}

TEST_F(RegisterEditors2, TypingInALongTextChecksSaveAgain) {
    const std::string file = demo.class_file("firm.dbf");
    const auto baltic = records_with(file, "name", "BALTIC OWNERS LTD");
    ASSERT_EQ(baltic.size(), 1u);
    put_text(file, baltic.front(), "country", "  ");  // the rule fails: no country
    ViewKls viewer(QStringLiteral("V_NFIRM"), 50, 50, "", false);
    auto* editor = editor_of<refs::EdComp>(viewer);
    ASSERT_NE(editor, nullptr);
    for (app::Edt* box : {editor->address, editor->exec1_f, editor->note_f}) {
        viewer.go_record(baltic.front());
        viewer.select_page(Page::kEdit);
        ASSERT_EQ(viewer.page(), Page::kEdit);
        ASSERT_TRUE(viewer.ok_button()->isEnabled());  // EDIT starts with SAVE enabled
        QTest::keyClicks(box, "x");
        // The letter typed breaks no rule itself. SAVE turns off because the keystroke runs the
        // check again, and the check finds the country blank.
        EXPECT_FALSE(viewer.ok_button()->isEnabled()) << box->objectName().toStdString();
        demo.ui().answer(util::Answer::kNo);  // SAVE disabled, yet the change is asked about
        viewer.cancel_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    EXPECT_EQ(demo.ui().questions().size(), 3u);
}

}  // namespace

namespace {

// Alt+S saves from a multi-line box as from any other box (it typed an "s" there).
TEST_F(RegisterEditors2, AltSSavesFromAMultiLineBox) {
    ViewKls viewer(QStringLiteral("V_NFIRM"), 50, 50, "", false);
    auto* editor = editor_of<refs::EdComp>(viewer);
    ASSERT_NE(editor, nullptr);
    // The other tests drive a viewer that is never shown. Here the key has to travel from the
    // focused box to the window, which needs a shown and active window.
    viewer.show();
    QApplication::setActiveWindow(&viewer);
    const auto baltic = records_with(demo.class_file("firm.dbf"), "name", "BALTIC OWNERS LTD");
    ASSERT_EQ(baltic.size(), 1u);
    viewer.go_record(baltic.front());
    viewer.select_page(Page::kEdit);
    ASSERT_EQ(viewer.page(), Page::kEdit);
    editor->note_f->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor->note_f);
    // The new words go behind any note the company already has, which is why the check at the end
    // looks at the ending alone.
    editor->note_f->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->note_f, "Paid quarterly");
    // As the window system sends it: with the text "s" beside the Alt modifier.
    QTest::sendKeyEvent(QTest::Click, editor->note_f, Qt::Key_S, QStringLiteral("s"),
                        Qt::AltModifier);
    // The save may come a moment after the key, so the page is polled for up to 50 times 20 ms,
    // one second, and the loop stops as soon as the list is back.
    for (int i = 0; i < 50 && viewer.page() != Page::kList; ++i) QTest::qWait(20);
    EXPECT_EQ(viewer.page(), Page::kList);
    const auto saved = records_with(demo.class_file("firm.dbf"), "name", "BALTIC OWNERS LTD");
    ASSERT_EQ(saved.size(), 1u);
    // The viewer is still alive in this test, so the table is opened without asking for exclusive
    // use, unlike in put_text.
    auto table = xbase::Table::open(demo.class_file("firm.dbf"));
    ASSERT_TRUE(table.ok());
    ASSERT_TRUE((*table)->go_to(saved.front()).ok());
    const std::string note = (*table)->get("note_f")->text();
    // An "s" typed into the box by the shortcut would leave "Paid quarterlys" and fail here.
    EXPECT_TRUE(note.ends_with("Paid quarterly")) << note;
}

}  // namespace
