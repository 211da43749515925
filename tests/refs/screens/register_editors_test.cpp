// The register editors on the demo company, driven through the real viewer: the input rules of
// their boxes, their rules for SAVE and what a saved entry holds on disk.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include "editor_test_support.h"
#include "platform/xbase/table.h"
#include "refs/screens/editors/ed_curv.h"
#include "refs/screens/editors/ed_name.h"
#include "refs/screens/editors/ed_port.h"
#include "refs/screens/editors/ed_posit.h"
#include "refs/screens/editors/ed_sltyp.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"
#include "support/test_support.h"

namespace {
using refs::ViewKls;
using refs_testing::bytes;
using Page = ViewKls::Page;
using namespace editor_testing;

// GoogleTest builds a fresh fixture for each test, so each one works on its own DemoInstallation
// and the records one test adds or changes are not carried through the fixture into the next.
class RegisterEditors : public ::testing::Test {
  protected:
    // The demo member is constructed before this body runs, so the installation already exists
    // when the editors are registered. Registration has to come before a test builds a ViewKls,
    // because the tests fetch their editor from the viewer at once. When several tests share a
    // process this call is repeated.
    RegisterEditors() { refs::install_register_editors(); }
    refs_testing::DemoInstallation demo;
};

// Fills the three boxes in stages and checks SAVE after each one, so each missing value is seen to
// block it on its own. The inner block destroys the viewer before the table is opened again, so
// the second half reads what reached the file and not the viewer's state.
TEST_F(RegisterEditors, ANewCurrencyRateNeedsCurrencyDateAndRate) {
    {
        ViewKls viewer(QStringLiteral("V_NCURV"), 50, 50, "", false);
        ASSERT_TRUE(viewer.is_open());
        auto* editor = editor_of<refs::EdCurv>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.select_page(Page::kAdd);
        ASSERT_EQ(viewer.page(), Page::kAdd);
        EXPECT_EQ(editor->currency->ref_name->text(), "");  // a new rate starts empty
        EXPECT_EQ(editor->currency->len_code, 3);
        EXPECT_FALSE(editor->currency->isinedform);

        // A complete date alone is not enough; the currency and the rate are still missing.
        QTest::keyClicks(editor->val_date, "01.03.2026");
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        // Seven integer and eleven decimal digits: the eighth integer digit is refused.
        QTest::keyClicks(editor->val_cur, "12345678.5x");
        // Traced by key: 1 to 7 fill the integer part, 8 is refused, the point and the 5 are
        // taken, and x is refused.
        EXPECT_EQ(editor->val_cur->text(), "1234567.5");
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        // The change flag follows the typing, not the validity of the entry: it is set while SAVE
        // is still disabled.
        EXPECT_TRUE(viewer.waschanged);

        // A name that is no currency leaves the code blank: still no SAVE.
        editor->currency->ref_name->setText(QStringLiteral("XYZ"));
        // setText only places the name in the box; this call makes the box look it up, so it has
        // to follow each setText before SAVE is checked.
        editor->currency->storclas(QStringLiteral("CHECK"));
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        editor->currency->ref_name->setText(QStringLiteral("eur"));
        // The lookup ignores case: "eur" is accepted here and the saved record holds "EUR".
        editor->currency->storclas(QStringLiteral("CHECK"));
        EXPECT_TRUE(viewer.ok_button()->isEnabled());

        // Each of the three is required.
        QTest::keyClick(editor->val_date, Qt::Key_Backspace);
        // The box now holds "01.03.202", whose three-digit year makes it no date. Typing the 6
        // again restores the full date, and SAVE with it.
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        QTest::keyClicks(editor->val_date, "6");
        EXPECT_TRUE(viewer.ok_button()->isEnabled());
        editor->val_cur->selectAll();
        QTest::keyClick(editor->val_cur, Qt::Key_Delete);
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        // This value uses all eleven decimal places, so a rounding or cut anywhere on the way to
        // disk would show. It also serves as the key by which the record is found below.
        QTest::keyClicks(editor->val_cur, "0.91234567891");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    const std::string file = demo.class_file("curval.dbf");
    bool found = false;
    {
        auto table = xbase::Table::open(file);
        ASSERT_TRUE(table.ok());
        for (auto s = (*table)->go_top(); !(*table)->eof(); s = (*table)->skip(1)) {
            if (number_of(**table, "val_cur") != "0.91234567891") continue;
            found = true;
            EXPECT_EQ(text_of(**table, "val_name"), "EUR");
            EXPECT_EQ((*table)->get("val_date")->date().to_dmy(), "01.03.2026");
        }
    }
    // The checks inside the loop run only for a matching record, so without this flag a rate that
    // was never saved would pass unnoticed.
    EXPECT_TRUE(found);
    expect_verified(file);
}

// Clerks type a decimal comma; a rate of 0 is no rate.
TEST_F(RegisterEditors, ARateTakesADecimalCommaAndZeroIsNoRate) {
    {
        ViewKls viewer(QStringLiteral("V_NCURV"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdCurv>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.select_page(Page::kAdd);
        // Date and currency are filled in first, so that in the loop below only the rate can keep
        // SAVE disabled.
        QTest::keyClicks(editor->val_date, "01.04.2026");
        editor->currency->ref_name->setText(QStringLiteral("eur"));
        editor->currency->storclas(QStringLiteral("CHECK"));
        for (const char* zero : {"0", "0.0", "0,00"}) {
            // Typing adds to what the box holds, so it is emptied before each spelling of zero;
            // otherwise the second round would test "00.0".
            editor->val_cur->selectAll();
            QTest::keyClick(editor->val_cur, Qt::Key_Delete);
            QTest::keyClicks(editor->val_cur, zero);
            EXPECT_FALSE(viewer.ok_button()->isEnabled()) << zero;
        }
        editor->val_cur->selectAll();
        QTest::keyClick(editor->val_cur, Qt::Key_Delete);
        QTest::keyClicks(editor->val_cur, "2,25");
        EXPECT_EQ(editor->val_cur->text(), "2.25");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        // A real click goes through the button itself, where other tests call ok_clicked()
        // directly. A disabled button would ignore it, hence the assertion before it.
        QTest::mouseClick(viewer.ok_button(), Qt::LeftButton);
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    bool found = false;
    auto table = xbase::Table::open(demo.class_file("curval.dbf"));
    ASSERT_TRUE(table.ok());
    for (auto s = (*table)->go_top(); !(*table)->eof(); s = (*table)->skip(1)) {
        // The record is found by its date, so the rate can be checked separately. Each rate of
        // that day must be 2.25, which relies on the demo data having no other rate for
        // 01.04.2026.
        if ((*table)->get("val_date")->date().to_dmy() != "01.04.2026") continue;
        found = true;
        EXPECT_EQ(number_of(**table, "val_cur"), "2.25");
    }
    EXPECT_TRUE(found);
}

TEST_F(RegisterEditors, AnEditedRateShowsItsCurrencyCode) {
    ViewKls viewer(QStringLiteral("V_NCURV"), 50, 50, "", false);
    auto* editor = editor_of<refs::EdCurv>(viewer);
    ASSERT_NE(editor, nullptr);
    viewer.select_page(Page::kEdit);
    ASSERT_EQ(viewer.page(), Page::kEdit);
    const QString code = editor->currency->ref_name->text();
    EXPECT_EQ(code.size(), 3);
    // Only the field's text is trimmed, so the box must show the bare code without padding and
    // agree with the record held in viewer.m.
    EXPECT_EQ(QString::fromStdString(viewer.m.find("val_name")->text()).trimmed(), code);
    EXPECT_FALSE(editor->val_date->text().isEmpty());
    EXPECT_FALSE(editor->val_cur->text().isEmpty());
}

// A box that holds no date keeps SAVE disabled, so the record never keeps a date other than
// the one the screen shows (a half-typed year had already been read as a two-digit one).
TEST_F(RegisterEditors, ADateBoxThatHoldsNoDateKeepsSaveDisabled) {
    uint32_t edited = 0;
    {
        ViewKls viewer(QStringLiteral("V_NCURV"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdCurv>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.select_page(Page::kEdit);
        // The untouched record opens with SAVE enabled, so the disabling seen below can only come
        // from the date box.
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        // The record number is kept because the viewer is gone by the time the file is read.
        edited = viewer.table()->recno();
        const QColor normal = editor->val_date->palette().color(QPalette::Text);
        // The four entries fail in different ways: a day February lacks, a three-digit year, no
        // year at all, and bare digits that stop one short of a full year.
        for (const char* typed : {"31.02.2026", "1.4.202", "12.03.", "3102202"}) {
            // The first key replaces the selected text, so each entry starts from an empty box.
            editor->val_date->selectAll();
            QTest::keyClicks(editor->val_date, typed);
            EXPECT_FALSE(viewer.ok_button()->isEnabled()) << typed;
            EXPECT_EQ(editor->val_date->toolTip(), "Not a date (day.month.year)") << typed;
            EXPECT_NE(editor->val_date->palette().color(QPalette::Text), normal) << typed;
        }
        // A letter is not taken; digits alone get their dots.
        editor->val_date->selectAll();
        // The x is dropped and the eight digits 28022026 become 28.02.2026. The tooltip and text
        // colour must return to normal as well, or a good date would still look wrong.
        QTest::keyClicks(editor->val_date, "28x022026");
        EXPECT_EQ(editor->val_date->text(), "28.02.2026");
        EXPECT_TRUE(viewer.ok_button()->isEnabled());
        EXPECT_EQ(editor->val_date->toolTip(), "");
        EXPECT_EQ(editor->val_date->palette().color(QPalette::Text), normal);
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    auto table = xbase::Table::open(demo.class_file("curval.dbf"));
    ASSERT_TRUE(table.ok());
    ASSERT_TRUE((*table)->go_to(edited).ok());
    EXPECT_EQ((*table)->get("val_date")->date().to_dmy(), "28.02.2026");
}

TEST_F(RegisterEditors, BunkerTypeNamesAreCapitalsAndNeedAName) {
    {
        ViewKls viewer(QStringLiteral("V_NOILTYPE"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdName>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.select_page(Page::kAdd);
        QTest::keyClicks(editor->note, QStringLiteral("low sulphur"));
        EXPECT_FALSE(viewer.ok_button()->isEnabled());   // the note alone is not enough
        EXPECT_EQ(editor->note->text(), "low sulphur");  // the note keeps its case
        // QTest::keyClicks sends characters as Latin-1, so Cyrillic text has to go through
        // type_text instead.
        type_text(editor->Text1, QStringLiteral("мазут ifo"));
        EXPECT_EQ(editor->Text1->text(), QStringLiteral("МАЗУТ IFO"));
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
    }
    // The field names do not match the boxes' roles: the bunker type's name is stored in "kod" and
    // the note in "name".
    auto saved = record_with(demo.class_file("oiltype.dbf"), "kod", bytes("МАЗУТ IFO"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "name"), "low sulphur");
    // The record's handle is dropped before the whole file is checked.
    saved.reset();
    expect_verified(demo.class_file("oiltype.dbf"));
}

TEST_F(RegisterEditors, APortIsSavedInCapitalsWithItsCountry) {
    {
        // The fourth argument opens the viewer on the matching record, which is why EDIT shows
        // LONDON without any search.
        ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, bytes("LONDON"), false);
        auto* editor = editor_of<refs::EdPort>(viewer);
        ASSERT_NE(editor, nullptr);
        // EDIT shows the country's name of the code the port holds.
        viewer.select_page(Page::kEdit);
        EXPECT_EQ(editor->Text1->text(), "LONDON");
        EXPECT_FALSE(editor->country->ref_name->text().trimmed().isEmpty());
        viewer.cancel_clicked();

        viewer.select_page(Page::kAdd);
        // The same editor showed London's country a moment ago; a new port must not inherit it.
        EXPECT_EQ(editor->country->ref_name->text().trimmed(), "");
        type_text(editor->namer_port, QStringLiteral("одесса"));
        EXPECT_EQ(editor->namer_port->text(), QStringLiteral("ОДЕССА"));
        EXPECT_FALSE(viewer.ok_button()->isEnabled());  // the port name is required
        editor->country->ref_name->setText(QStringLiteral("usa"));
        // The name "usa" is resolved to the country code, and it is the code "US" that is saved in
        // kod_cntry.
        editor->country->storclas(QStringLiteral("CHECK"));
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        QTest::keyClicks(editor->Text1, QStringLiteral("odessa"));
        EXPECT_EQ(editor->Text1->text(), "ODESSA");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
    }
    auto saved = record_with(demo.class_file("ports.dbf"), "name_port", "ODESSA");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "namer_port"), bytes("ОДЕССА"));
    EXPECT_EQ(text_of(*saved, "kod_cntry"), "US");
    // The test enters no port code, so the four characters show that the program supplied one
    // itself.
    EXPECT_EQ(text_of(*saved, "kod_port").size(), 4u);
    saved.reset();
    expect_verified(demo.class_file("ports.dbf"));
}

// Checks the padding function alone, so it needs neither the fixture nor a viewer. Short numbers
// are filled with zeros on the left, a padded one is left as it is, and text without a digit
// counts as zero.
TEST(PositionLevel, IsWrittenInThreeDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"7", "007"}, {"12", "012"}, {"123", "123"}, {"", "000"}, {"007", "007"}, {"x", "000"}};
    for (const auto& [typed, shown] : cases) {
        EXPECT_EQ(refs::level_text(QString::fromLatin1(typed)), shown) << typed;
    }
}

TEST_F(RegisterEditors, ThePositionLevelIsPaddedWhenLeftAfterAChange) {
    {
        ViewKls viewer(QStringLiteral("V_NPOSIT"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdPosit>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.select_page(Page::kAdd);
        leave(editor->numb);  // untouched: an empty level stays empty
        EXPECT_EQ(editor->numb->text(), "");
        QTest::keyClicks(editor->numb, "1a234");  // digits only, three places
        // The letter is refused and so is the 4, which would be a fourth digit.
        EXPECT_EQ(editor->numb->text(), "123");
        editor->numb->clear();
        QTest::keyClicks(editor->numb, "12");
        leave(editor->numb);
        EXPECT_EQ(editor->numb->text(), "012");
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        QTest::keyClicks(editor->Text1, QStringLiteral("Cadet"));  // mixed case is kept
        type_text(editor->namer, QStringLiteral("кадет"));
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();

        // A changed, emptied level becomes "000".
        viewer.select_page(Page::kAdd);
        QTest::keyClicks(editor->Text1, QStringLiteral("Trainee"));
        QTest::keyClicks(editor->numb, "5");
        // The box is as empty as at the start, but it has been typed in, and that change decides
        // whether leaving it pads the level. The untouched box above stayed empty.
        QTest::keyClick(editor->numb, Qt::Key_Backspace);
        leave(editor->numb);
        EXPECT_EQ(editor->numb->text(), "000");
        viewer.ok_clicked();
    }
    const std::string file = demo.class_file("position.dbf");
    auto cadet = record_with(file, "name", "Cadet");
    ASSERT_NE(cadet, nullptr);
    EXPECT_EQ(text_of(*cadet, "numb"), "012");
    EXPECT_EQ(text_of(*cadet, "namer"), bytes("кадет"));
    cadet.reset();
    auto trainee = record_with(file, "name", "Trainee");
    ASSERT_NE(trainee, nullptr);
    EXPECT_EQ(text_of(*trainee, "numb"), "000");
    trainee.reset();
    expect_verified(file);
}

TEST_F(RegisterEditors, ChoosingASalaryItemTypeDoesNotEnableSave) {
    {
        ViewKls viewer(QStringLiteral("V_NSL"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdSltyp>(viewer);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->typ_typ->count(), 5);
        EXPECT_EQ(editor->typ_typ->itemText(1), "Per Month * Factor");
        EXPECT_EQ(editor->typ_typ->itemText(4), "Per Day (M)");
        viewer.select_page(Page::kAdd);
        EXPECT_EQ(editor->typ_typ->currentIndex(), -1);  // a new item has no type
        QTest::keyClicks(editor->Text1, QStringLiteral("Night Work"));
        EXPECT_FALSE(viewer.ok_button()->isEnabled());  // no type yet
        editor->typ_typ->setCurrentIndex(1);
        // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so the signal
        // is sent by hand to imitate one.
        emit editor->typ_typ->activated(1);
        EXPECT_FALSE(viewer.ok_button()->isEnabled());  // the choice evaluates nothing
        QTest::keyClicks(editor->mult, "1.25");
        EXPECT_TRUE(viewer.ok_button()->isEnabled());  // the next keystroke does
        QTest::keyClicks(editor->numb, "17");
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    const std::string file = demo.class_file("saltyp.dbf");
    auto saved = record_with(file, "name_typ", "Night Work");
    ASSERT_NE(saved, nullptr);
    // The stored type counts from one: list index 1 is saved as 2, and index 0 as 1 in the bonus
    // test below.
    EXPECT_EQ(number_of(*saved, "typ_typ"), "2");
    EXPECT_EQ(number_of(*saved, "mult"), "1.25");
    EXPECT_EQ(number_of(*saved, "numb"), "17");
    EXPECT_EQ(text_of(*saved, "kod_typ").size(), 4u);
    saved.reset();
    expect_verified(file);
}

TEST_F(RegisterEditors, ThePersonalBonusItemChangesOnlyItsTableNumber) {
    ViewKls viewer(QStringLiteral("V_NSL"), 50, 50, "", false);
    auto* editor = editor_of<refs::EdSltyp>(viewer);
    ASSERT_NE(editor, nullptr);
    auto saltyp = record_with(demo.class_file("saltyp.dbf"), "kod_typ", "BONU");
    ASSERT_NE(saltyp, nullptr);
    // The item is looked up by its code, but the viewer is moved by record number, so the number
    // is taken before the handle is released.
    const uint32_t bonus = saltyp->recno();
    saltyp.reset();
    // Reads the five boxes anew at each call, in the order name, second name, type, factor, table
    // number, so one helper serves both before and after the save.
    const auto enabled = [&] {
        return std::vector<bool>{editor->Text1->isEnabled(), editor->namer_typ->isEnabled(),
                                 editor->typ_typ->isEnabled(), editor->mult->isEnabled(),
                                 editor->numb->isEnabled()};
    };
    viewer.go_record(bonus);
    viewer.select_page(Page::kEdit);
    ASSERT_EQ(viewer.page(), Page::kEdit);
    EXPECT_EQ(editor->Text1->text(), "Pers. Bonus");
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(editor->typ_typ->currentIndex(), 0);  // "Per Month"
    EXPECT_EQ(editor->numb->text(), "2");
    // The key is added after the 2 already in the box, giving the 25 expected on disk.
    QTest::keyClicks(editor->numb, "5");
    ASSERT_TRUE(viewer.ok_button()->isEnabled());
    viewer.ok_clicked();
    {
        // The viewer is still open here, so the save must already be visible to a second reader of
        // the file.
        auto saved = record_with(demo.class_file("saltyp.dbf"), "kod_typ", "BONU");
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(number_of(*saved, "numb"), "25");
        EXPECT_EQ(text_of(*saved, "name_typ"), "Pers. Bonus");
        EXPECT_EQ(number_of(*saved, "typ_typ"), "1");
    }
    // Another item opens with everything enabled again.
    viewer.select_page(Page::kAdd);
    // The locking belongs to the bonus record, not to the editor, which is reused for the next
    // item.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true}));
}

TEST_F(RegisterEditors, SavingByAltSFromTheLevelBoxStoresThreeDigits) {
    ViewKls viewer(QStringLiteral("V_NPOSIT"), 50, 50, "", false);
    auto* editor = editor_of<refs::EdPosit>(viewer);
    viewer.show();
    // Qt gives keyboard focus only inside the active window, so the viewer is shown and activated
    // before the box is focused.
    QApplication::setActiveWindow(&viewer);
    viewer.select_page(Page::kAdd);
    QTest::keyClicks(editor->Text1, QStringLiteral("Second Bosun"));
    editor->numb->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), editor->numb);
    QTest::keyClicks(editor->numb, "12");
    // The shortcut is sent while the box still has focus and holds "12". No leave() comes first as
    // in the padding test, so the "012" on disk shows that saving this way pads the level too.
    QTest::keyClick(editor->numb, Qt::Key_S, Qt::AltModifier);
    // The return to the list may need the event loop, so this polls up to 50 times for 20 ms,
    // about one second, and stops as soon as the page changes.
    for (int i = 0; i < 50 && viewer.page() != Page::kList; ++i) QTest::qWait(20);
    EXPECT_EQ(viewer.page(), Page::kList);
    auto saved = record_with(demo.class_file("position.dbf"), "name", "Second Bosun");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "numb"), "012");
}

}  // namespace
