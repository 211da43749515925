// The reference lookup field on the demo company: lookups by name and by code, the store step
// with its code variable, the picker through the "R" button, the keys of the box.
#include <gtest/gtest.h>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include "app/shared/ref_call.h"
#include "platform/xbase/table.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"
#include "storage/storage.h"

namespace {
using app::RefCall;
using refs_testing::bytes;

// The code of the entry of `file` whose `name_field` is `name`.
std::string code_of(const std::string& file, const char* code_field, const char* name_field,
                    const std::string& name) {
    auto table = xbase::Table::open(file);
    if (!table.ok()) return {};
    for (auto s = (*table)->go_top(); s.ok() && !(*table)->eof(); s = (*table)->skip(1)) {
        std::string value = (*table)->get(name_field)->text();
        while (!value.empty() && value.back() == ' ') value.pop_back();
        if (value == name) return (*table)->get(code_field)->text();
    }
    return {};
}

// A host whose reactions the test sets.
struct TestHost final : app::EditorHost {
    xbase::MemoryRecord record;
    std::function<void()> mark;
    std::function<void()> check;
    std::function<void(bool)> call_ref;
    xbase::MemoryRecord& memory() override { return record; }
    void mark_changed() override {
        if (mark) mark();
    }
    bool is_changed() const override { return false; }
    void refresh_save() override {
        if (check) check();
    }
    void set_call_ref(bool open) override {
        if (call_ref) call_ref(open);
    }
};

// A screen with a lookup field between two boxes, the code held in `code`.
struct Screen {
    explicit Screen(const QString& id) {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        field = new app::RefCall(id, &window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(field);
        layout->addWidget(after);
        field->var_code = app::bind_variable(code);
        host.mark = [this] { waschanged = true; };
        field->host = &host;
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Types `text` into the box and leaves it with `key`.
    void type_and_leave(const QString& text, Qt::Key key = Qt::Key_Tab) {
        field->ref_name->setFocus();
        field->ref_name->clear();
        QTest::keyClicks(field->ref_name, text);
        QTest::keyClick(field->ref_name, key);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    TestHost host;
    QWidget window;
    QLineEdit* before;
    app::RefCall* field;
    QLineEdit* after;
    std::string code;
    bool waschanged = false;
};

TEST(RefCall, LooksUpWholeNamesOnlyAndWithinTheFieldsSection) {
    refs_testing::DemoInstallation demo;
    const auto seamen = *refs::ref_case_nkl("V_NSEAM");
    const std::string pavlov =
        code_of(demo.class_file("seamans.dbf"), "kod_man", "fam_name", "PAVLOV");
    ASSERT_EQ(pavlov.size(), 4u);
    EXPECT_EQ(refs::check_ref(seamen, "PAVLOV", "cd"), pavlov);
    EXPECT_EQ(refs::check_ref(seamen, "PAVL", "cd"), "    ");  // a partial name is no name
    EXPECT_EQ(refs::check_ref(seamen, "", "cd"), "    ");
    EXPECT_EQ(refs::check_ref(seamen, pavlov, "par_nm"), bytes("PAVLOV", 20));

    const std::string deposit = "OWNER'S DEPOSIT LIST";
    const std::string payment = "OWNER'S REMITTANCE";
    const auto payments = *refs::ref_case_nkl("V_NTYPP");
    const auto deposits = *refs::ref_case_nkl("V_NTYPD");
    EXPECT_EQ(refs::ref_case_nkl("V_NTYP")->filter, "'P'$razdel");
    EXPECT_NE(refs::check_ref(payments, payment, "cd"), "    ");
    EXPECT_EQ(refs::check_ref(payments, deposit, "cd"), "    ");
    EXPECT_NE(refs::check_ref(deposits, deposit, "cd"), "    ");
    EXPECT_EQ(refs::check_ref(deposits, payment, "cd"), "    ");

    // Of two seamen of one family name, the first in family/given order.
    {
        xbase::OpenOptions exclusive;
        exclusive.exclusive = true;
        auto table = xbase::Table::open(demo.class_file("seamans.dbf"), exclusive);
        ASSERT_TRUE(table.ok());
        ASSERT_TRUE((*table)->append_blank().ok());
        ASSERT_TRUE((*table)->put("kod_man", xbase::Value::Text("\x10\x10\x10\x10")).ok());
        ASSERT_TRUE((*table)->put("fam_name", xbase::Value::Text("PAVLOV")).ok());
        ASSERT_TRUE((*table)->put("giv_name", xbase::Value::Text("AARON")).ok());
        ASSERT_TRUE((*table)->close().ok());
    }
    EXPECT_EQ(refs::check_ref(seamen, "PAVLOV", "cd"), "\x10\x10\x10\x10");

    // Vessels and currencies: the code is the name.
    const auto vessels = *refs::ref_case_nkl("V_NSHIP");
    EXPECT_EQ(vessels.len_code, 20);
    EXPECT_EQ(refs::check_ref(vessels, "VOLGA TRADER", "cd"), bytes("VOLGA TRADER", 20));
    EXPECT_EQ(refs::ref_case_nkl("V_NSTRAN")->len_code, 2);
    EXPECT_EQ(refs::ref_case_nkl("V_NVAL")->len_code, 3);
    EXPECT_FALSE(refs::ref_case_nkl("V_NNONE").has_value());
}

TEST(RefCall, LeavesAnOpenRegisterTableWhereItWas) {
    refs_testing::DemoInstallation demo;
    const std::string alias = storage::opn_basa("PORTS");
    ASSERT_FALSE(alias.empty());
    xbase::Table* ports = storage::context().workspace().table(alias);
    ASSERT_TRUE(ports->set_order("ports").ok());
    ASSERT_TRUE(ports->set_filter("kod_cntry='GB'").ok());
    ASSERT_TRUE(ports->go_top().ok());
    const uint32_t position = ports->recno();
    const auto lookup = *refs::ref_case_nkl("V_NPORTS");
    EXPECT_NE(refs::check_ref(lookup, "HAMBURG", "cd"), "    ");  // outside the open filter
    EXPECT_EQ(ports->recno(), position);
    EXPECT_EQ(ports->order(), "PORTS");
    ASSERT_TRUE(ports->go_top().ok());
    EXPECT_EQ(ports->recno(), position);  // the filter is still in force
}

TEST(RefCall, TypedNamesAreUpperCasedFoundOrClearTheField) {
    refs_testing::DemoInstallation demo;
    Screen screen(QStringLiteral("V_NSEAM"));
    EXPECT_EQ(screen.field->ref_comm->text(), "R");
    EXPECT_EQ(screen.field->ref_comm->toolTip(), "Call Reference ");
    screen.type_and_leave("petrov");
    EXPECT_EQ(screen.code,
              code_of(demo.class_file("seamans.dbf"), "kod_man", "fam_name", "PETROV"));
    EXPECT_EQ(screen.field->ref_name->text(), "PETROV");
    EXPECT_TRUE(screen.waschanged);
    EXPECT_EQ(QApplication::focusWidget(), screen.field->ref_comm);  // Tab: to the button

    screen.type_and_leave("petr");  // partial: not found, both emptied
    EXPECT_EQ(screen.code, "    ");
    EXPECT_EQ(screen.field->ref_name->text(), "");

    screen.type_and_leave("ivanov", Qt::Key_Return);  // Enter: past the button
    EXPECT_EQ(screen.code,
              code_of(demo.class_file("seamans.dbf"), "kod_man", "fam_name", "IVANOV"));
    EXPECT_EQ(QApplication::focusWidget(), screen.after);
    screen.type_and_leave("popov", Qt::Key_Down);  // Down: past the button too
    EXPECT_EQ(QApplication::focusWidget(), screen.after);

    screen.type_and_leave("");  // emptying the box clears the code to len_code blanks
    EXPECT_EQ(screen.code, "    ");

    // initname shows the name of the code held.
    screen.code = code_of(demo.class_file("seamans.dbf"), "kod_man", "fam_name", "ORLOV");
    screen.field->initname();
    EXPECT_EQ(screen.field->ref_name->text().trimmed(), "ORLOV");
    screen.code = "    ";
    screen.field->initname();
    EXPECT_EQ(screen.field->ref_name->text(), "");  // no padding in the box
}

TEST(RefCall, OnlyLeavingTheBoxLooksTheNameUp) {
    refs_testing::DemoInstallation demo;
    Screen screen(QStringLiteral("V_NSEAM"));
    screen.field->ref_name->setFocus();
    QTest::keyClicks(screen.field->ref_name, "petr");
    // Another window coming up, or a context menu, takes the focus without leaving the box.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent away(QEvent::FocusOut, reason);
        QApplication::sendEvent(screen.field->ref_name, &away);
        EXPECT_EQ(screen.field->ref_name->text(), "petr") << reason;
        EXPECT_EQ(screen.code, "") << reason;  // nothing stored
    }
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(screen.field->ref_name, &left);
    EXPECT_EQ(screen.field->ref_name->text(), "");
    EXPECT_EQ(screen.code, "    ");
}

// An empty field's box holds no blanks for a click to put the cursor behind; blanks typed
// around a name are no part of it.
TEST(RefCall, AnEmptyBoxHoldsNoBlanksAndBlanksAroundANameDoNotCount) {
    refs_testing::DemoInstallation demo;
    Screen screen(QStringLiteral("V_NSEAM"));
    screen.code = "    ";
    screen.field->initname();
    EXPECT_EQ(screen.field->ref_name->text(), "");
    screen.field->ref_name->setFocus();
    QTest::keyClicks(screen.field->ref_name, "  ivanov ");
    QTest::keyClick(screen.field->ref_name, Qt::Key_Tab);
    EXPECT_EQ(screen.code,
              code_of(demo.class_file("seamans.dbf"), "kod_man", "fam_name", "IVANOV"));
}

TEST(RefCall, ThePickerAnswersTheVesselNameTwiceAndCancelKeepsOrClears) {
    refs_testing::DemoInstallation demo;
    Screen screen(QStringLiteral("V_NSHIP"));
    screen.field->isinedform = true;
    int checks = 0;
    bool in_call = false;
    bool seen_in_call = false;
    screen.host.check = [&] { ++checks; };
    screen.host.call_ref = [&](bool on) {
        in_call = on;
        if (on) seen_in_call = true;
    };
    app_testing::on_next_modal([](QWidget* modal) {
        auto* viewer = qobject_cast<refs::ViewKls*>(modal);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->windowTitle(), "Vessels");
        QTest::keyClicks(viewer->list(), "v");
        viewer->ok_button()->click();
    });
    screen.field->ref_comm->click();
    EXPECT_EQ(screen.code, bytes("VOLGA TRADER", 20));
    EXPECT_EQ(screen.field->ref_name->text().trimmed(), "VOLGA TRADER");
    EXPECT_TRUE(seen_in_call);
    EXPECT_FALSE(in_call);
    EXPECT_GE(checks, 1);

    // CANCEL on a field naming an entry keeps it.
    app_testing::on_next_modal(
        [](QWidget* modal) { qobject_cast<refs::ViewKls*>(modal)->cancel_button()->click(); });
    screen.field->ref_comm->click();
    EXPECT_EQ(screen.code, bytes("VOLGA TRADER", 20));

    // A name of no entry: the picker starts on the first one and CANCEL empties the field.
    screen.field->ref_name->setText("NOSUCH");
    app_testing::on_next_modal([](QWidget* modal) {
        auto* viewer = qobject_cast<refs::ViewKls*>(modal);
        EXPECT_EQ(viewer->list()->currentIndex().row(), 0);
        viewer->cancel_button()->click();
    });
    screen.field->ref_comm->click();
    EXPECT_EQ(screen.code, "");
    EXPECT_EQ(screen.field->ref_name->text(), "");
}

TEST(RefCall, AnUnknownIdShowsItsWaitWindowAndFindsNothing) {
    refs_testing::DemoInstallation demo;
    Screen screen(QStringLiteral("v_nzzz"));
    ASSERT_EQ(demo.ui().events().size(), 1u);
    EXPECT_EQ(demo.ui().events()[0].text,
              "<ref_call.init> ERROR!! reference id not founded! V_NZZZ");
    screen.type_and_leave("ANY");
    EXPECT_EQ(screen.field->ref_name->text(), "");
}

// A derived field's store override runs after the field's own store.
class CountingField : public app::RefCall {
  public:
    using app::RefCall::RefCall;
    bool storclas(const QString& what_do) override {
        const bool result = app::RefCall::storclas(what_do);
        seen_code = var_code.get();
        return result;
    }
    std::string seen_code;
};

TEST(RefCall, ADerivedStoreSeesTheNewCode) {
    refs_testing::DemoInstallation demo;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new CountingField(QStringLiteral("V_NPORTS"), &window);
    layout->addWidget(field);
    layout->addWidget(new QLineEdit(&window));
    std::string code;
    field->var_code = app::bind_variable(code);
    window.show();
    field->ref_name->setText("BERGEN");
    EXPECT_TRUE(field->storclas(QStringLiteral("CHECK")));
    EXPECT_EQ(field->seen_code,
              code_of(demo.class_file("ports.dbf"), "kod_port", "name_port", "BERGEN"));
}

}  // namespace
