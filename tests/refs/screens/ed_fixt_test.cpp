// The agreement editor on the demo company, driven through the real viewer of the charter
// periods: the proposal of a new period, the coupling of the three marks, the charterer rule and
// the agreement items written to TABTYP.
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTest>

#include <map>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "editor_test_support.h"
#include "platform/xbase/table.h"
#include "refs/screens/editors/ed_fixt.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"
#include "storage/record_codes.h"
#include "support/test_support.h"

namespace {
using editor_testing::expect_verified;
using editor_testing::trimmed;
using refs::EdFixt;
using refs::ViewKls;
using refs_testing::bytes;
using Page = ViewKls::Page;

struct Marks {
    bool usd, own, inc;
    bool operator==(const Marks&) const = default;
};

// The agreement items of the period `kod_f`, by item type code: their line code and marks.
struct Item {
    std::string kod_line;
    Marks marks;
};
std::map<std::string, Item> agreement_items(const std::string& file, const std::string& kod_f) {
    std::map<std::string, Item> found;
    // Opens the file anew on each call, so the result is what has been stored and not what an
    // editor shows.
    auto table = xbase::Table::open(file);
    EXPECT_TRUE(table.ok());
    if (!table.ok()) return found;
    auto& t = **table;
    for (auto s = t.go_top(); !t.eof(); s = t.skip(1)) {
        if (t.get("kod_f")->text() != kod_f) continue;
        // Keyed by item type: a second line of the same type would replace the first, so the size
        // counts types and not lines. A logical with no value counts as false.
        found[t.get("kod_typ")->text()] = {
            t.get("kod_line")->text(),
            {t.get("isusd")->logical().value_or(false), t.get("isown")->logical().value_or(false),
             t.get("isinc")->logical().value_or(false)}};
    }
    return found;
}

Marks row_marks(const EdFixt& editor, int row) {
    const QTreeWidgetItem* item = editor.items->topLevelItem(row);
    // A mark is set when its cell has some text; the text itself does not matter.
    return {!item->text(refs::kItemBase).isEmpty(), !item->text(refs::kItemOwn).isEmpty(),
            !item->text(refs::kItemInc).isEmpty()};
}

Marks box_marks(const EdFixt& editor) {
    return {editor.base_box->isChecked(), editor.own_box->isChecked(), editor.inc_box->isChecked()};
}

// The demo's salary item types in table-number order; the personal bonus has no agreement item
// in the demo's charter periods, like an item type created after they were saved.
const QStringList kItemNames = {"Basic Wage",   "Pers. Bonus", "Overtime",
                                "Voyage Bonus", "Subsistence", "Daily Allowance"};

// Each test gets its own demo installation and a vessel chosen in velmo_, which narrows the
// V_NFIXT register to that vessel's periods.
class AgreementEditor : public ::testing::Test {
  protected:
    AgreementEditor() {
        refs::install_register_editors();
        // The two currencies the editor works with: SPR_cur becomes the base currency and the
        // heading of the first mark, SPR_rub the national one proposed as wagecur.
        app::run_state().vars.set_text("SPR_cur", "USD");
        app::run_state().vars.set_text("SPR_rub", "RUB");
        velmo_.mVessel = QStringLiteral("NORTHERN LIGHT");
        auto ships = xbase::Table::open(demo.class_file("shipfile.dbf"));
        // EXPECT and not ASSERT, since ASSERT returns from its function and cannot stand in a
        // constructor.
        EXPECT_TRUE(ships.ok());
        for (auto s = (*ships)->go_top(); !(*ships)->eof(); s = (*ships)->skip(1)) {
            if (trimmed((*ships)->get("shipname")->text()) == "NORTHERN LIGHT") {
                // Taken from the table, so the tests do not depend on the code the demo gave this
                // owner.
                owner_ = (*ships)->get("sowner")->text();
            }
        }
        // Also fails when the vessel was not found, as owner_ is then still empty.
        EXPECT_EQ(owner_.size(), 4u);
        velmo_.mOwn = owner_;
    }

    // The single charter period of the demo's NORTHERN LIGHT.
    std::string period_code() {
        // The result is the code of the first match, or an empty text when there is none, which a
        // length check catches.
        auto periods = xbase::Table::open(demo.class_file("crewfixt.dbf"));
        EXPECT_TRUE(periods.ok());
        for (auto s = (*periods)->go_top(); !(*periods)->eof(); s = (*periods)->skip(1)) {
            if (trimmed((*periods)->get("vessel")->text()) == "NORTHERN LIGHT") {
                return (*periods)->get("kod_f")->text();
            }
        }
        return {};
    }

    // Declared before velmo_ because members are built in this order: the installation has to set
    // up the run state before velmo_ is given it, and it is destroyed after velmo_.
    refs_testing::DemoInstallation demo;
    app::Velmo velmo_{app::run_state()};
    std::string owner_;
};

EdFixt* editor_of(ViewKls& viewer) {
    // Gives null with a recorded failure for another kind of editor; each test then stops at its
    // own ASSERT, which cannot be used here because the function returns a value.
    auto* editor = dynamic_cast<EdFixt*>(viewer.editor());
    EXPECT_NE(editor, nullptr);
    return editor;
}

TEST_F(AgreementEditor, ANewPeriodProposesTheFirstTwoItemsInTheNationalCurrency) {
    std::string kod_f;
    // The item lines' codes come from their own family: they lie between two codes drawn from it
    // before and after the save.
    const std::string line_code_before = storage::new_name("TBTP");
    {
        // The block destroys the viewer before the tables are read and verified.
        ViewKls viewer(QStringLiteral("V_NFIXT"), 50, 50, "", false);
        ASSERT_TRUE(viewer.is_open());
        EdFixt* editor = editor_of(viewer);
        ASSERT_NE(editor, nullptr);
        const QSet<QString> captions = editor_testing::shown_texts(editor);
        for (const char* caption : {"M/V", "Date", "Ship's OWNER", "Charterer", "Nationality CUR",
                                    "Base CUR", "Note", "Salary Items", "OwnExp", "Include"}) {
            EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
        }
        EXPECT_EQ(editor->items->headerItem()->text(refs::kItemBase), "USD");
        EXPECT_EQ(editor->items->headerItem()->text(refs::kItemOwn), "OwnExp");
        EXPECT_EQ(editor->items->headerItem()->text(refs::kItemInc), "Include");
        // Hidden from the user but still filled: the tests read the line code from its column.
        EXPECT_TRUE(editor->items->isColumnHidden(refs::kItemCode));
        EXPECT_TRUE(editor->items->isColumnHidden(refs::kItemLine));

        // Turning to the page for a new record makes the proposal, before a field is touched.
        viewer.select_page(Page::kAdd);
        ASSERT_EQ(viewer.page(), Page::kAdd);
        ASSERT_EQ(editor->items->topLevelItemCount(), kItemNames.size());
        for (int i = 0; i < kItemNames.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(editor->items->topLevelItem(i)->text(refs::kItemName), kItemNames[i]);
            EXPECT_EQ(editor->items->topLevelItem(i)->text(refs::kItemLine), "");
            // Basic Wage and Pers. Bonus are in the national currency, base mark false; the four
            // others have it.
            EXPECT_EQ(row_marks(*editor, i), (Marks{i >= 2, true, true}));
        }
        // The first row is current from the start, and the boxes show its marks.
        EXPECT_EQ(editor->items->currentItem(), editor->items->topLevelItem(0));
        EXPECT_EQ(box_marks(*editor), (Marks{false, true, true}));
        EXPECT_FALSE(editor->own_box->isEnabled());  // no charterer yet
        // The vessel and its owner come from the vessel chosen in the fixture, so both fields are
        // filled but locked.
        EXPECT_FALSE(editor->vessel->isEnabled());
        EXPECT_FALSE(editor->sowner->isEnabled());
        EXPECT_EQ(editor->wagecur->text(), "RUB");
        EXPECT_EQ(editor->base_cur->text(), "USD");
        EXPECT_EQ(editor->vessel->ref_name->text().trimmed(), "NORTHERN LIGHT");
        EXPECT_EQ(viewer.m.find("sowner")->text(), owner_);

        // SAVE needs the date.
        EXPECT_FALSE(viewer.ok_button()->isEnabled());
        editor->note->setValue(QStringLiteral("Чартер с 1 марта"));
        // Typed key by key as a user would, so the editor's own handling of the input enables
        // SAVE.
        QTest::keyClicks(editor->date_f, "01.03.2026");
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
        // The viewer hands back the code of the saved record, by which the test finds its lines.
        kod_f = viewer.ret_ot;
    }
    ASSERT_EQ(kod_f.size(), 4u);
    const auto saved = agreement_items(demo.class_file("tabtyp.dbf"), kod_f);
    ASSERT_EQ(saved.size(), 6u);
    std::map<std::string, int> lines;
    for (const auto& [type, item] : saved) {
        EXPECT_EQ(item.marks.own, true);
        EXPECT_EQ(item.marks.inc, true);
        EXPECT_NE(trimmed(item.kod_line), "");
        // Counts the uses of each line code; six keys for six items mean that none is shared.
        ++lines[item.kod_line];
    }
    EXPECT_EQ(lines.size(), 6u);  // every item its own line code
    const std::string line_code_after = storage::new_name("TBTP");
    for (const auto& [line, count] : lines) {
        EXPECT_LT(line_code_before, line);
        EXPECT_LT(line, line_code_after);
    }
    const int in_national = static_cast<int>(std::count_if(
        saved.begin(), saved.end(), [](const auto& e) { return !e.second.marks.usd; }));
    EXPECT_EQ(in_national, 2);
    // saved is ordered by type code, not by table number, so the second item is looked up by its
    // code.
    EXPECT_FALSE(saved.at("BONU").marks.usd);  // the second item in table-number order

    auto periods = xbase::Table::open(demo.class_file("crewfixt.dbf"));
    ASSERT_TRUE(periods.ok());
    bool found = false;
    for (auto s = (*periods)->go_top(); !(*periods)->eof(); s = (*periods)->skip(1)) {
        if ((*periods)->get("kod_f")->text() != kod_f) continue;
        found = true;
        EXPECT_EQ(trimmed((*periods)->get("vessel")->text()), "NORTHERN LIGHT");
        EXPECT_EQ((*periods)->get("date_f")->date().to_dmy(), "01.03.2026");
        EXPECT_EQ(trimmed((*periods)->get("wagecur")->text()), "RUB");
        EXPECT_EQ((*periods)->get("sowner")->text(), owner_);
        EXPECT_EQ(trimmed((*periods)->get("bowner")->text()), "");
        // Memo text is stored in Windows-1251, so the expected text is converted before it is
        // compared.
        EXPECT_EQ((*periods)->get("rem")->text(), bytes("Чартер с 1 марта"));
    }
    EXPECT_TRUE(found);
    // Releases the table before the file is verified.
    periods->reset();
    expect_verified(demo.class_file("crewfixt.dbf"));
    expect_verified(demo.class_file("tabtyp.dbf"));
}

TEST_F(AgreementEditor, AnItemTypeWithoutAgreementItemShowsUnmarkedAndIsSavedWithFalseMarks) {
    const std::string kod_f = period_code();
    ASSERT_EQ(kod_f.size(), 4u);
    const auto before = agreement_items(demo.class_file("tabtyp.dbf"), kod_f);
    ASSERT_EQ(before.size(), 5u);
    // The test rests on this gap in the demo: five of the six types have a line, and BONU has
    // none.
    ASSERT_EQ(before.count("BONU"), 0u);
    {
        ViewKls viewer(QStringLiteral("V_NFIXT"), 50, 50, "", false);
        EdFixt* editor = editor_of(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.select_page(Page::kEdit);
        ASSERT_EQ(viewer.page(), Page::kEdit);
        EXPECT_TRUE(editor->own_box->isEnabled());  // the demo's periods have a charterer
        EXPECT_EQ(editor->wagecur->text(), "RUB");
        EXPECT_EQ(editor->items->topLevelItem(1)->text(refs::kItemLine), "");
        // Editing shows what is stored and makes no proposal, so a type without a line is
        // unmarked, whereas the second row of a new period gets own and inc.
        EXPECT_EQ(row_marks(*editor, 1), (Marks{false, false, false}));
        // Overtime and Voyage Bonus as the demo agreed them.
        EXPECT_EQ(row_marks(*editor, 2), (Marks{true, true, true}));
        EXPECT_EQ(row_marks(*editor, 3), (Marks{true, false, true}));
        // Nothing was changed; the date is already there, so the record can be saved as it is.
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
    }
    const auto after = agreement_items(demo.class_file("tabtyp.dbf"), kod_f);
    ASSERT_EQ(after.size(), 6u);
    // The new line keeps own false beside usd false: the coupling acts when a mark is changed, not
    // on loading or saving.
    EXPECT_EQ(after.at("BONU").marks, (Marks{false, false, false}));
    for (const auto& [type, item] : before) {
        SCOPED_TRACE(type);
        EXPECT_EQ(after.at(type).kod_line, item.kod_line);  // updated in place, not added again
        EXPECT_EQ(after.at(type).marks, item.marks);
    }
    expect_verified(demo.class_file("tabtyp.dbf"));
}

TEST_F(AgreementEditor, TheMarksAreCoupledAndAClearedChartererMakesEveryItemTheOwners) {
    const std::string kod_f = period_code();
    {
        ViewKls viewer(QStringLiteral("V_NFIXT"), 50, 50, "", false);
        EdFixt* editor = editor_of(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.select_page(Page::kEdit);
        ASSERT_EQ(viewer.page(), Page::kEdit);
        editor->items->setCurrentItem(editor->items->topLevelItem(2));  // Overtime
        EXPECT_EQ(box_marks(*editor), (Marks{true, true, true}));

        // In the base currency the own-expense mark follows its box.
        editor->own_box->click();
        EXPECT_EQ(row_marks(*editor, 2), (Marks{true, false, true}));
        // Clearing the base currency sets the own-expense mark ...
        editor->base_box->click();
        EXPECT_EQ(row_marks(*editor, 2), (Marks{false, true, true}));
        EXPECT_EQ(box_marks(*editor), (Marks{false, true, true}));
        // ... which then cannot be cleared.
        editor->own_box->click();
        // The click unticks the box, and the refused change has to tick it again to match the row.
        EXPECT_TRUE(editor->own_box->isChecked());
        EXPECT_EQ(row_marks(*editor, 2), (Marks{false, true, true}));
        // Back in the base currency the own-expense mark stays until cleared.
        editor->base_box->click();
        EXPECT_EQ(row_marks(*editor, 2), (Marks{true, true, true}));
        editor->base_box->click();
        // Leaves Overtime at false, true, false, which the counts after the save rely on.
        editor->inc_box->click();
        EXPECT_EQ(row_marks(*editor, 2), (Marks{false, true, false}));
        // Each box acts on the selected row only.
        EXPECT_EQ(row_marks(*editor, 3), (Marks{true, false, true}));
        // With no current row the boxes show no mark, whatever was shown last.
        editor->items->setCurrentItem(nullptr);
        EXPECT_EQ(box_marks(*editor), (Marks{false, false, false}));

        // Without a charterer every item is the owner's and OwnExp cannot be used.
        editor->items->setCurrentItem(editor->items->topLevelItem(3));
        // Row 3 was agreed with own false, so the change shows both in the row and in its box. The
        // CHECK call then takes the emptied name over into the record as an empty code.
        editor->bowner->ref_name->clear();
        editor->bowner->storclas(QStringLiteral("CHECK"));
        EXPECT_EQ(trimmed(viewer.m.find("bowner")->text()), "");
        EXPECT_FALSE(editor->own_box->isEnabled());
        EXPECT_TRUE(editor->own_box->isChecked());
        for (int i = 0; i < editor->items->topLevelItemCount(); ++i) {
            EXPECT_TRUE(row_marks(*editor, i).own) << i;
        }
        // A charterer chosen again makes OwnExp usable and leaves the marks as they are.
        editor->bowner->ref_name->setText(QStringLiteral("NORDIC CHARTERING AS"));
        editor->bowner->storclas(QStringLiteral("CHECK"));
        EXPECT_NE(trimmed(viewer.m.find("bowner")->text()), "");
        EXPECT_TRUE(editor->own_box->isEnabled());
        for (int i = 0; i < editor->items->topLevelItemCount(); ++i) {
            // Row 3 keeps own true too: the earlier false is not brought back.
            EXPECT_TRUE(row_marks(*editor, i).own) << i;
        }
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
    }
    const auto saved = agreement_items(demo.class_file("tabtyp.dbf"), kod_f);
    ASSERT_EQ(saved.size(), 6u);
    for (const auto& [type, item] : saved) EXPECT_TRUE(item.marks.own);
    int national = 0, excluded = 0;
    for (const auto& [type, item] : saved) {
        national += !item.marks.usd;
        excluded += !item.marks.inc;
    }
    // The personal bonus (no marks before) and Overtime in the national currency; the daily
    // allowance (not agreed in the demo), the bonus and Overtime excluded.
    EXPECT_EQ(national, 2);
    EXPECT_EQ(excluded, 3);
    expect_verified(demo.class_file("tabtyp.dbf"));
}

TEST_F(AgreementEditor, NewItemsCarryTheCodeOfThePeriodThatWasEdited) {
    const std::string first = period_code();
    uint32_t later = 0;
    {
        // A second, later charter period of the vessel, without agreement items.
        xbase::OpenOptions exclusive;
        // Lets the record be appended and filled without locking it; the close below ends this use
        // before the viewer opens the table.
        exclusive.exclusive = true;
        auto periods = xbase::Table::open(demo.class_file("crewfixt.dbf"), exclusive);
        ASSERT_TRUE(periods.ok());
        ASSERT_TRUE((*periods)->append_blank().ok());
        ASSERT_TRUE((*periods)->put("kod_f", xbase::Value::Text("ZZZZ")).ok());
        ASSERT_TRUE(
            (*periods)->put("vessel", xbase::Value::Text(bytes("NORTHERN LIGHT", 20))).ok());
        ASSERT_TRUE((*periods)
                        ->put("date_f", xbase::Value::OfDate(*xbase::Date::from_ymd(2090, 1, 1)))
                        .ok());
        ASSERT_TRUE((*periods)->put("rem", xbase::Value::Text(bytes("Тайм-чартер"))).ok());
        // The record number leads the viewer to this period after the table is closed.
        later = (*periods)->recno();
        ASSERT_TRUE((*periods)->close().ok());
    }
    {
        ViewKls viewer(QStringLiteral("V_NFIXT"), 50, 50, "", false);
        EdFixt* editor = editor_of(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.go_record(later);
        viewer.select_page(Page::kEdit);
        ASSERT_EQ(viewer.page(), Page::kEdit);
        ASSERT_EQ(viewer.m.find("kod_f")->text(), "ZZZZ");
        EXPECT_EQ(editor->note->value(), QStringLiteral("Тайм-чартер"));
        for (int i = 0; i < editor->items->topLevelItemCount(); ++i) {
            // No lines exist yet, and neither the proposal nor the charterer rule is applied on
            // loading: own stays false although there is no charterer.
            EXPECT_EQ(row_marks(*editor, i), (Marks{false, false, false})) << i;
        }
        EXPECT_FALSE(editor->own_box->isEnabled());  // no charterer
        // Changes the current row only, which gives the single included item counted below.
        editor->inc_box->click();
        viewer.ok_clicked();
    }
    const auto saved = agreement_items(demo.class_file("tabtyp.dbf"), "ZZZZ");
    // Every type gets a line, also the five without a mark.
    ASSERT_EQ(saved.size(), 6u);
    int included = 0;
    for (const auto& [type, item] : saved) included += item.marks.inc;
    EXPECT_EQ(included, 1);
    // The earlier period still has its five lines, so none of the six went to it by mistake.
    EXPECT_EQ(agreement_items(demo.class_file("tabtyp.dbf"), first).size(), 5u);
    expect_verified(demo.class_file("tabtyp.dbf"));
}

}  // namespace
