// A lookup field inside a real register editor, driven by keys and focus the way a user drives it:
// names typed and the box left with Tab or Enter, the "R" button's picker, then SAVE.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "app/app_test_support.h"
#include "editor_test_support.h"
#include "platform/xbase/table.h"
#include "refs/screens/editors/ed_ship.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"

namespace {
using refs::ViewKls;
using refs_testing::bytes;
using Page = ViewKls::Page;
using namespace editor_testing;

// The code held in the memory record's `field`, trailing blanks cut.
std::string held(ViewKls& viewer, const char* field) {
    return trimmed(viewer.m.find(field)->text());
}

// Puts the focus into `field`'s box, types `text` key by key and leaves the box with `key`.
void type_into(app::RefCall* field, const QString& text, Qt::Key key) {
    field->ref_name->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    field->ref_name->selectAll();
    QTest::keyClick(field->ref_name, Qt::Key_Delete);
    type_text(field->ref_name, text);
    QTest::keyClick(field->ref_name, key);
    // The field queues its focus moves.
    QApplication::processEvents();
    QApplication::processEvents();
}

// Appends a country whose name is stored in mixed case, as a file of another origin may hold it.
void add_mixed_case_country(const std::string& file) {
    xbase::OpenOptions exclusive;
    exclusive.exclusive = true;
    auto table = xbase::Table::open(file, exclusive);
    ASSERT_TRUE(table.ok());
    ASSERT_TRUE((*table)->append_blank().ok());
    ASSERT_TRUE((*table)->put("kod_count", xbase::Value::Text("MT")).ok());
    ASSERT_TRUE((*table)->put("name_count", xbase::Value::Text("Malta")).ok());
    ASSERT_TRUE((*table)->close().ok());
}

class EditorLookup : public ::testing::Test {
  protected:
    EditorLookup() { refs::install_register_editors(); }
    refs_testing::DemoInstallation demo;
};

TEST_F(EditorLookup, AVesselsFlagPortAndOwnerAreTypedOrPickedAndSaved) {
    add_mixed_case_country(demo.class_file("klasval.dbf"));
    const auto bergen = record_with(demo.class_file("ports.dbf"), "name_port", "BERGEN");
    ASSERT_NE(bergen, nullptr);
    const std::string bergen_code = bergen->get("kod_port")->text();
    const auto nordic = record_with(demo.class_file("firm.dbf"), "name", "NORDIC CHARTERING AS");
    ASSERT_NE(nordic, nullptr);
    const std::string nordic_code = nordic->get("fkey")->text();
    {
        ViewKls viewer(QStringLiteral("V_NSHIP"), 50, 50, "", false);
        ASSERT_TRUE(viewer.is_open());
        auto* editor = editor_of<refs::EdShip>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.show();
        QApplication::setActiveWindow(&viewer);
        viewer.select_page(Page::kAdd);
        ASSERT_EQ(viewer.page(), Page::kAdd);
        type_text(editor->Text1, QStringLiteral("pacific dawn"));
        ASSERT_TRUE(viewer.ok_button()->isEnabled());

        // Typed in small letters, left with Tab: the name is upper-cased and found; the focus
        // goes to the button.
        type_into(editor->flag, QStringLiteral("cyprus"), Qt::Key_Tab);
        EXPECT_EQ(held(viewer, "flag"), "CY");
        EXPECT_EQ(editor->flag->ref_name->text().trimmed(), "CYPRUS");
        EXPECT_EQ(QApplication::focusWidget(), editor->flag->ref_comm);
        EXPECT_TRUE(viewer.ok_button()->isEnabled());

        // A name stored in another case than the capitals looked up is found all the same.
        type_into(editor->flag, QStringLiteral("malta"), Qt::Key_Tab);
        EXPECT_EQ(held(viewer, "flag"), "MT");
        EXPECT_EQ(editor->flag->ref_name->text(), "Malta");
        EXPECT_EQ(QApplication::focusWidget(), editor->flag->ref_comm);
        // A name of no country: box and code emptied, and the box says why.
        type_into(editor->flag, QStringLiteral("atlantis"), Qt::Key_Tab);
        EXPECT_EQ(held(viewer, "flag"), "");
        EXPECT_EQ(viewer.m.find("flag")->text().size(), 2u);
        EXPECT_EQ(editor->flag->ref_name->text(), "");
        EXPECT_EQ(editor->flag->ref_name->toolTip(), "\"atlantis\" is not in Countries");
        EXPECT_EQ(QApplication::focusWidget(), editor->flag->ref_comm);

        // Enter: the name is looked up and the focus goes past the button to the home port.
        type_into(editor->flag, QStringLiteral("germany"), Qt::Key_Return);
        EXPECT_EQ(held(viewer, "flag"), "DE");
        EXPECT_EQ(editor->flag->ref_name->text().trimmed(), "GERMANY");
        EXPECT_EQ(QApplication::focusWidget(), editor->homeport->ref_name);

        // The "R" button opens the ports' picker; the entry chosen there lands in the editor and
        // the focus moves on to the owner.
        editor->homeport->ref_comm->setFocus(Qt::TabFocusReason);
        QString picker_title;
        app_testing::on_next_modal([&picker_title](QWidget* modal) {
            auto* picker = qobject_cast<ViewKls*>(modal);
            ASSERT_NE(picker, nullptr);
            picker_title = picker->windowTitle();
            QTest::keyClicks(picker->list(), "be");
            picker->ok_button()->click();
        });
        QTest::keyClick(editor->homeport->ref_comm, Qt::Key_Space);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_FALSE(picker_title.isEmpty());
        EXPECT_EQ(viewer.m.find("homeport")->text(), bergen_code);
        EXPECT_EQ(editor->homeport->ref_name->text().trimmed(), "BERGEN");
        EXPECT_FALSE(viewer.IsCallRef);
        // The offscreen platform does not give the viewer back its activation when the picker
        // closes: the viewer's own focus child is where the focus returns.
        EXPECT_EQ(viewer.focusWidget(), editor->sowner->ref_name);
        QApplication::setActiveWindow(&viewer);

        type_into(editor->sowner, QStringLiteral("nordic chartering as"), Qt::Key_Tab);
        EXPECT_EQ(viewer.m.find("sowner")->text(), nordic_code);
        EXPECT_TRUE(viewer.waschanged);
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        QTest::mouseClick(viewer.ok_button(), Qt::LeftButton);
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    const std::string file = demo.class_file("shipfile.dbf");
    auto saved = record_with(file, "shipname", "PACIFIC DAWN");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "flag"), "DE");
    EXPECT_EQ(saved->get("homeport")->text(), bergen_code);
    EXPECT_EQ(saved->get("sowner")->text(), nordic_code);
    EXPECT_EQ(text_of(*saved, "bowner"), "");
    saved.reset();
    expect_verified(file);
}

// Alt+S clicks SAVE without taking the focus: the name still in the box is looked up first.
TEST_F(EditorLookup, ANameStillInTheBoxIsLookedUpWhenSavedByAltS) {
    {
        ViewKls viewer(QStringLiteral("V_NSHIP"), 50, 50, "", false);
        auto* editor = editor_of<refs::EdShip>(viewer);
        ASSERT_NE(editor, nullptr);
        viewer.show();
        QApplication::setActiveWindow(&viewer);
        viewer.select_page(Page::kAdd);
        type_text(editor->Text1, QStringLiteral("north star"));
        editor->flag->ref_name->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        type_text(editor->flag->ref_name, QStringLiteral("cyprus"));
        QTest::keyClick(editor->flag->ref_name, Qt::Key_S, Qt::AltModifier);
        for (int i = 0; i < 50 && viewer.page() != Page::kList; ++i) QTest::qWait(20);
        EXPECT_EQ(viewer.page(), Page::kList);
    }
    auto saved = record_with(demo.class_file("shipfile.dbf"), "shipname", "NORTH STAR");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "flag"), "CY");
}

}  // namespace
