// The register viewer on the demo company: start entries and results, the incremental search,
// the pages and their buttons, SAVE and CANCEL, the password rule.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include "app/run_state.h"
#include "app/shared/register_model.h"
#include "platform/xbase/table.h"
#include "refs/screens/ed_kls.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"
#include "storage/storage.h"

namespace {
using refs::ViewKls;
using refs_testing::bytes;
using Page = ViewKls::Page;

QString current_name(const ViewKls& viewer) {
    const QModelIndex current = viewer.list()->currentIndex();
    return viewer.model()->data(viewer.model()->index(current.row(), 1)).toString().trimmed();
}

void type_keys(ViewKls& viewer, const char* keys) {
    QTest::keyClicks(viewer.list(), keys);
}

// The record of `table_file` whose `field` holds `value` (padded), as code + name bytes.
std::string entry(const std::string& file, const char* code_field, const char* name_field,
                  const std::string& name) {
    auto table = xbase::Table::open(file);
    if (!table.ok()) return {};
    for (auto s = (*table)->go_top(); !(*table)->eof(); s = (*table)->skip(1)) {
        const std::string value = (*table)->get(name_field)->text();
        if (value.substr(0, name.size()) == name &&
            value.find_first_not_of(' ', name.size()) == std::string::npos) {
            return (*table)->get(code_field)->text() + value;
        }
    }
    return {};
}

TEST(ViewKls, PickerStartsOnTheNamedEntryAndCancelReturnsIt) {
    refs_testing::DemoInstallation demo;
    ViewKls viewer(QStringLiteral("v_nports"), 50, 50, bytes("LONDON"), true);
    ASSERT_TRUE(viewer.is_open());
    EXPECT_EQ(viewer.windowTitle(), "Ports");
    EXPECT_EQ(current_name(viewer), "LONDON");
    const std::string london =
        entry(demo.class_file("ports.dbf"), "kod_port", "name_port", "LONDON");
    ASSERT_EQ(london.size(), 4u + 30u);
    EXPECT_EQ(viewer.ret_ot, london);
    EXPECT_FALSE(viewer.doselect);  // found: no choice required
    EXPECT_TRUE(viewer.cancel_button()->isEnabled());
    EXPECT_EQ(viewer.ok_button()->text(), "&OK");
    EXPECT_EQ(viewer.cancel_button()->text(), "&CANCEL");
    viewer.cancel_clicked();
    EXPECT_EQ(viewer.ret_ot, london);
}

TEST(ViewKls, PickerOnANameOfNoEntryStartsOnTheFirstAndCancelReturnsEmpty) {
    refs_testing::DemoInstallation demo;
    {
        ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, bytes("LOND"), false);
        EXPECT_EQ(current_name(viewer), "BERGEN");  // a partial name is no entry
        EXPECT_EQ(viewer.ret_ot, "");
        viewer.cancel_clicked();
        EXPECT_EQ(viewer.ret_ot, "");
    }
    // With a choice required, CANCEL stays disabled; OK answers the current entry.
    ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, bytes("NOWHERE"), true);
    EXPECT_TRUE(viewer.doselect);
    EXPECT_FALSE(viewer.cancel_button()->isEnabled());
    QTest::keyClick(viewer.list(), Qt::Key_Down);
    viewer.ok_button()->click();
    EXPECT_EQ(viewer.ret_ot,
              entry(demo.class_file("ports.dbf"), "kod_port", "name_port", "BREMEN"));
}

TEST(ViewKls, IncrementalSearchUpperCasesAndBackspacesToTheFirstEntry) {
    refs_testing::DemoInstallation demo;
    ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, "", false);
    type_keys(viewer, "li");
    EXPECT_EQ(viewer.find_box()->text(), "LI");
    EXPECT_EQ(current_name(viewer), "LIMASSOL");
    type_keys(viewer, "x");  // no match: stays put, the Find box keeps its text
    EXPECT_EQ(viewer.find_box()->text(), "LI");
    EXPECT_EQ(current_name(viewer), "LIMASSOL");
    QTest::keyClick(viewer.list(), Qt::Key_Backspace);
    type_keys(viewer, "o");
    EXPECT_EQ(current_name(viewer), "LONDON");
    EXPECT_EQ(viewer.find_box()->text(), "LO");
    QTest::keyClick(viewer.list(), Qt::Key_Backspace);
    EXPECT_EQ(viewer.find_box()->text(), "L");
    EXPECT_EQ(current_name(viewer), "LIMASSOL");
    QTest::keyClick(viewer.list(), Qt::Key_Backspace);
    EXPECT_EQ(viewer.find_box()->text(), "");
    EXPECT_EQ(current_name(viewer), "BERGEN");
    // The moves clear the Find box; End goes to the last entry, Home to the first.
    type_keys(viewer, "s");
    EXPECT_EQ(current_name(viewer), "SOUTHAMPTON");
    QTest::keyClick(viewer.list(), Qt::Key_End);
    EXPECT_EQ(viewer.find_box()->text(), "");
    EXPECT_EQ(current_name(viewer), "ST.PETERSBURG");
    QTest::keyClick(viewer.list(), Qt::Key_Home);
    EXPECT_EQ(current_name(viewer), "BERGEN");
    // A double-click chooses too.
    {
        ViewKls picker(QStringLiteral("V_NPORTS"), 50, 50, "", false);
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        const QModelIndex cell = picker.model()->index(2, 1);
        const QRect place = picker.list()->visualRect(cell);
        ASSERT_FALSE(place.isEmpty());
        QTest::mouseClick(picker.list()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(picker.list()->viewport(), Qt::LeftButton, {}, place.center());
        EXPECT_EQ(picker.ret_ot,
                  entry(demo.class_file("ports.dbf"), "kod_port", "name_port", "HAMBURG"));
    }
    // Other keys do nothing; Enter chooses.
    QTest::keyClick(viewer.list(), Qt::Key_Minus);
    EXPECT_EQ(viewer.find_box()->text(), "");
    QTest::keyClick(viewer.list(), Qt::Key_Return);
    EXPECT_EQ(viewer.ret_ot,
              entry(demo.class_file("ports.dbf"), "kod_port", "name_port", "BERGEN"));
}

TEST(ViewKls, SearchRunsOverTheKeyOfTheListOrder) {
    refs_testing::DemoInstallation demo;
    {
        // Salary Items: the key begins with the table number in three places; the names are in
        // mixed case, so neither a short number nor a letter matches.
        ViewKls viewer(QStringLiteral("V_NSL"), 50, 50, "", false);
        const QString first = current_name(viewer);
        QTest::keyClick(viewer.list(), Qt::Key_Down);
        const QString second = current_name(viewer);
        for (const char* keys : {"1", "b", "o"}) {
            type_keys(viewer, keys);
            EXPECT_EQ(viewer.find_box()->text(), "") << keys;
            EXPECT_EQ(current_name(viewer), second) << keys;
        }
        EXPECT_NE(first, second);
    }
    // Seamen: family name, then into the given name; the first in family/given order.
    ViewKls seamen(QStringLiteral("V_NSEAM"), 50, 50, bytes("PAVLOV"), false);
    EXPECT_EQ(current_name(seamen), "PAVLOV");
    type_keys(seamen, "p");
    EXPECT_EQ(current_name(seamen), "PAVLOV");
    type_keys(seamen, "e");
    EXPECT_EQ(current_name(seamen), "PETROV");
}

TEST(ViewKls, AnUnknownIdShowsTheWaitWindowAndAnIdThatIsNoTextOpensNothing) {
    refs_testing::DemoInstallation demo;
    EXPECT_FALSE(refs::view_kls(QStringLiteral("v_nwhat"), 0, 0, "", false).has_value());
    ASSERT_EQ(demo.ui().events().size(), 1u);
    EXPECT_EQ(demo.ui().events()[0].kind, util::ScriptedInteraction::EventKind::kWaitWindow);
    EXPECT_EQ(demo.ui().events()[0].text,
              "<formclas.init> ERROR!! reference id not founded! V_NWHAT");
    EXPECT_FALSE(refs::view_kls(QVariant(12), 0, 0, "", false).has_value());
}

TEST(ViewKls, PagesSetTheButtonsAndTabs) {
    refs_testing::DemoInstallation demo;
    ViewKls viewer(QStringLiteral("V_NVAL<SHOW>"), 50, 50, "", false);
    EXPECT_TRUE(viewer.only_show);
    EXPECT_EQ(viewer.windowTitle(), "Currencies");
    EXPECT_FALSE(viewer.ok_button()->isEnabled());  // show-only: nothing to choose
    EXPECT_EQ(viewer.model()->rowCount(), 5);       // the rows with a currency name
    EXPECT_TRUE(viewer.tabs()->isTabEnabled(1));
    EXPECT_FALSE(viewer.tabs()->isTabEnabled(2));  // no ADD of currencies
    EXPECT_FALSE(viewer.tabs()->isTabEnabled(3));  // no register deletes
    EXPECT_EQ(viewer.tabs()->tabText(0), "&LIST");
    QTest::keyClick(viewer.list(), Qt::Key_Return);  // Enter chooses nothing
    EXPECT_EQ(viewer.ret_ot, "");

    viewer.select_page(Page::kEdit);
    EXPECT_EQ(viewer.page(), Page::kEdit);
    EXPECT_EQ(viewer.ok_button()->text(), "&SAVE");
    EXPECT_TRUE(viewer.ok_button()->isEnabled());
    EXPECT_FALSE(viewer.tabs()->isTabEnabled(0));
    EXPECT_FALSE(viewer.list()->isVisibleTo(&viewer));
    EXPECT_TRUE(viewer.editor()->isVisibleTo(&viewer));
    EXPECT_FALSE(viewer.cur_nrec.empty());
    const std::string under_edit = viewer.cur_nrec;
    viewer.select_page(Page::kAdd);  // no second entry while an edit is under way
    EXPECT_EQ(viewer.page(), Page::kEdit);
    EXPECT_EQ(viewer.cur_nrec, under_edit);
    viewer.cancel_clicked();  // unchanged: no question
    EXPECT_EQ(viewer.page(), Page::kList);
    EXPECT_TRUE(viewer.cur_nrec.empty());
    EXPECT_TRUE(demo.ui().events().empty());
}

TEST(ViewKls, AnAddInACodeFamilyReturnsTheNewCodeAloneOnCancel) {
    refs_testing::DemoInstallation demo;
    ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, bytes("LONDON"), false);
    viewer.select_page(Page::kAdd);
    ASSERT_EQ(viewer.page(), Page::kAdd);
    EXPECT_FALSE(viewer.ok_button()->isEnabled());  // nothing typed yet
    auto* name = viewer.editor()->findChild<QLineEdit*>("name_port");
    ASSERT_NE(name, nullptr);
    QTest::keyClicks(name, "ODESSA");
    EXPECT_TRUE(viewer.ok_button()->isEnabled());
    viewer.ok_clicked();
    EXPECT_EQ(viewer.page(), Page::kList);
    EXPECT_EQ(current_name(viewer), "ODESSA");
    ASSERT_EQ(viewer.ret_ot.size(), 4u);
    const std::string added =
        entry(demo.class_file("ports.dbf"), "kod_port", "name_port", "ODESSA");
    EXPECT_EQ(added.substr(0, 4), viewer.ret_ot);
    viewer.cancel_clicked();
    EXPECT_EQ(viewer.ret_ot, added.substr(0, 4));
}

TEST(ViewKls, CancelOfAChangedEntryAsksWhetherToSave) {
    refs_testing::DemoInstallation demo;
    {
        ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, bytes("BREMEN"), false);
        viewer.select_page(Page::kEdit);
        auto* name = viewer.editor()->findChild<QLineEdit*>("name_port");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "BREMEN");
        QTest::keyClicks(name, "HAVEN");
        demo.ui().answer(util::Answer::kNo);
        viewer.cancel_clicked();
        ASSERT_EQ(demo.ui().events().size(), 1u);
        EXPECT_EQ(demo.ui().events()[0].text, "Do You Want To Save Edition?");
        EXPECT_EQ(viewer.page(), Page::kList);
        EXPECT_EQ(current_name(viewer), "BREMEN");

        viewer.select_page(Page::kEdit);
        QTest::keyClicks(name, "HAVEN");
        demo.ui().answer(util::Answer::kYes);
        viewer.cancel_clicked();
        EXPECT_EQ(current_name(viewer), "BREMENHAVEN");
    }
    EXPECT_FALSE(
        entry(demo.class_file("ports.dbf"), "kod_port", "name_port", "BREMENHAVEN").empty());
}

// A saved entry may leave the list (a currency whose name was cleared is not in the currency
// tag), leaving no current entry: EDIT is then refused, since its SAVE would write over
// whichever record the table stands on.
TEST(ViewKls, EditNeedsACurrentEntry) {
    refs_testing::DemoInstallation demo;
    ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, "", false);
    viewer.list()->setCurrentIndex({});
    viewer.select_page(Page::kEdit);
    EXPECT_EQ(viewer.page(), Page::kList);
    EXPECT_TRUE(viewer.cur_nrec.empty());
    // ADD needs none.
    viewer.select_page(Page::kAdd);
    EXPECT_EQ(viewer.page(), Page::kAdd);
}

TEST(ViewKls, TheRegisterLevelGuardsEditAndAddAtEveryEntry) {
    refs_testing::DemoInstallation demo;
    {
        // Level 2 (the admin password) for the ports register.
        auto reflist = xbase::Table::open(demo.class_file("reflist.dbf"));
        ASSERT_TRUE(reflist.ok());
        ASSERT_TRUE((*reflist)->append_blank().ok());
        ASSERT_TRUE((*reflist)->put("kod", xbase::Value::Text("V_NPORTS")).ok());
        ASSERT_TRUE((*reflist)->put("pass", xbase::Value::Number(xbase::Decimal(2))).ok());
        ASSERT_TRUE((*reflist)->close().ok());
    }
    app::run_state().vars.set_text("SPR_PASSW", "secret");
    ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, "", false);
    EXPECT_EQ(viewer.config.passw, 2);
    viewer.show();
    int asked = 0;
    for (Page page : {Page::kEdit, Page::kAdd}) {
        app_testing::on_next_modal([&](QWidget* modal) {
            ++asked;
            EXPECT_EQ(modal->parentWidget(), &viewer);  // over the viewer, never behind it
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        viewer.select_page(page);
        EXPECT_EQ(viewer.page(), Page::kList);
        EXPECT_TRUE(viewer.cur_nrec.empty());
    }
    EXPECT_EQ(asked, 2);
}

}  // namespace

namespace {

TEST(ViewKls, OpensBesideAScreenThatHasTheRegistersTableOpen) {
    refs_testing::DemoInstallation demo;
    const std::string alias = storage::opn_basa("PORTS");
    ASSERT_EQ(alias, "PORTS");
    xbase::Table* screens = storage::context().workspace().table(alias);
    ASSERT_TRUE(screens->set_filter("kod_cntry='DE'").ok());
    ASSERT_TRUE(screens->go_top().ok());
    const uint32_t position = screens->recno();
    {
        ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, bytes("LONDON"), false);
        ASSERT_TRUE(viewer.is_open());
        EXPECT_NE(viewer.alias(), "PORTS");
        EXPECT_EQ(viewer.model()->rowCount(), 10);  // its own handle, without the filter
        EXPECT_EQ(current_name(viewer), "LONDON");
    }
    ASSERT_EQ(storage::context().workspace().table(alias), screens);  // still open
    EXPECT_EQ(screens->recno(), position);
    EXPECT_EQ(screens->order(), "PORTS");
}

// A register of thousands: End and a far search answer at once, and the rows the idle walk then
// puts in front keep the current row in sight.
TEST(ViewKls, EndAndAFarSearchOnALargeRegisterKeepTheirRowInSightAsTheListFills) {
    refs_testing::DemoInstallation demo;
    {
        auto ports = xbase::Table::open(demo.class_file("ports.dbf"), {.exclusive = true});
        ASSERT_TRUE(ports.ok());
        for (int i = 0; i < 5000; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "PORT%05d", i);
            ASSERT_TRUE((*ports)->append_blank().ok());
            ASSERT_TRUE((*ports)->put("name_port", xbase::Value::Text(name)).ok());
        }
        ASSERT_TRUE((*ports)->close().ok());
    }
    ViewKls viewer(QStringLiteral("v_nports"), 50, 50, "", false);
    ASSERT_TRUE(viewer.is_open());
    viewer.show();
    const auto in_sight = [&] {
        const QRect cell = viewer.list()->visualRect(viewer.list()->currentIndex());
        return viewer.list()->viewport()->rect().contains(cell);
    };

    type_keys(viewer, "PORT043");
    EXPECT_EQ(current_name(viewer), "PORT04300");
    EXPECT_FALSE(viewer.model()->complete());

    QTest::keyClick(viewer.list(), Qt::Key_End);
    const QString last = current_name(viewer);
    EXPECT_EQ(viewer.list()->currentIndex().row(), viewer.model()->rowCount() - 1);
    EXPECT_FALSE(viewer.model()->complete());
    ASSERT_TRUE(app_testing::process_until([&] { return viewer.model()->complete(); }));
    EXPECT_GT(viewer.model()->rowCount(), 5000);
    EXPECT_EQ(current_name(viewer), last);
    EXPECT_EQ(viewer.list()->currentIndex().row(), viewer.model()->rowCount() - 1);
    EXPECT_TRUE(in_sight());

    QTest::keyClick(viewer.list(), Qt::Key_Home);
    EXPECT_EQ(viewer.list()->currentIndex().row(), 0);
    EXPECT_TRUE(in_sight());

    // A deleted record far down the list gives its place to the next one (the step of every
    // register that deletes; the ports register itself does not).
    viewer.config.dodel = true;
    type_keys(viewer, "PORT043");
    ASSERT_EQ(current_name(viewer), "PORT04300");
    viewer.select_page(Page::kDelete);
    viewer.ok_clicked();
    EXPECT_EQ(current_name(viewer), "PORT04301");
    EXPECT_TRUE(in_sight());
}

}  // namespace

namespace {

// Clicks the page tab `page` of the viewer with the mouse.
void click_page(ViewKls& viewer, Page page) {
    QTabBar* bar = viewer.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->tabRect(static_cast<int>(page)).center());
}

TEST(ViewKls, EditThenCancelOrEscComesBackOnTheEntryItLeft) {
    refs_testing::DemoInstallation demo;
    const std::string cyprus =
        entry(demo.class_file("klasval.dbf"), "kod_count", "name_count", "CYPRUS");
    ASSERT_FALSE(cyprus.empty());
    for (const bool by_esc : {false, true}) {
        ViewKls viewer(QStringLiteral("V_NSTRAN"), 50, 50, bytes("CYPRUS"), true);
        viewer.show();
        viewer.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
        ASSERT_EQ(current_name(viewer), "CYPRUS");
        click_page(viewer, Page::kEdit);
        ASSERT_EQ(viewer.page(), Page::kEdit);
        if (by_esc) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(viewer.cancel_button(), Qt::LeftButton);
        }
        EXPECT_EQ(viewer.page(), Page::kList);
        EXPECT_EQ(current_name(viewer), "CYPRUS") << (by_esc ? "Esc" : "CANCEL");
        QTest::mouseClick(viewer.ok_button(), Qt::LeftButton);
        EXPECT_EQ(viewer.ret_ot.substr(0, cyprus.size()), cyprus) << (by_esc ? "Esc" : "CANCEL");
    }
}

TEST(ViewKls, EscWithARequiredFieldEmptiedAsksBeforeDroppingTheChanges) {
    refs_testing::DemoInstallation demo;
    ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, bytes("BREMEN"), false);
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    click_page(viewer, Page::kEdit);
    auto* name = viewer.editor()->findChild<QLineEdit*>("name_port");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_FALSE(viewer.ok_button()->isEnabled());
    // Yes cannot save an entry without its name: the page stays, with what was typed.
    demo.ui().answer(util::Answer::kYes);
    QTest::keyClick(name, Qt::Key_Escape);
    ASSERT_EQ(demo.ui().questions().size(), 1u);
    EXPECT_EQ(demo.ui().questions()[0].text, "Do You Want To Save Edition?");
    EXPECT_EQ(viewer.page(), Page::kEdit);
    EXPECT_EQ(name->text(), "");
    // No drops them.
    demo.ui().answer(util::Answer::kNo);
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(demo.ui().questions().size(), 2u);
    EXPECT_EQ(viewer.page(), Page::kList);
    EXPECT_EQ(current_name(viewer), "BREMEN");
}

}  // namespace

namespace {

// A capital typed with Shift is searched like any letter (it used to fall through to the list's
// own search), and names kept in mixed case are found whatever case they are typed in.
TEST(ViewKls, SearchTakesShiftedCapitalsAndFindsNamesKeptInMixedCase) {
    refs_testing::DemoInstallation demo;
    {
        // A seaman and a position typed in by a clerk in mixed case.
        auto seamen = xbase::Table::open(demo.class_file("seamans.dbf"));
        ASSERT_TRUE(seamen.ok());
        ASSERT_TRUE((*seamen)->append_blank().ok());
        ASSERT_TRUE((*seamen)->put("kod_man", xbase::Value::Text("ZZ01")).ok());
        ASSERT_TRUE((*seamen)->put("fam_name", xbase::Value::Text("Smirnova")).ok());
        ASSERT_TRUE((*seamen)->put("giv_name", xbase::Value::Text("Anna")).ok());
        ASSERT_TRUE((*seamen)->close().ok());
        auto ranks = xbase::Table::open(demo.class_file("position.dbf"));
        ASSERT_TRUE(ranks.ok());
        ASSERT_TRUE((*ranks)->append_blank().ok());
        ASSERT_TRUE((*ranks)->put("KOD", xbase::Value::Text("ZZ02")).ok());
        ASSERT_TRUE((*ranks)->put("NAME", xbase::Value::Text("Fitter")).ok());
        ASSERT_TRUE((*ranks)->close().ok());
    }
    ViewKls seamen(QStringLiteral("V_NSEAM"), 50, 50, "", false);
    QTest::keyClick(seamen.list(), 'N', Qt::ShiftModifier);  // typed with Shift
    QTest::keyClicks(seamen.list(), "ik");
    EXPECT_EQ(seamen.find_box()->text(), "NIK");
    EXPECT_TRUE(current_name(seamen).startsWith("NIKITIN")) << current_name(seamen).toStdString();
    QTest::keyClick(seamen.list(), Qt::Key_Home);
    QTest::keyClicks(seamen.list(), "smirnova");
    EXPECT_EQ(seamen.find_box()->text(), "Smirnova");
    EXPECT_TRUE(current_name(seamen).startsWith("Smirnova")) << current_name(seamen).toStdString();

    ViewKls ranks(QStringLiteral("V_NPOSIT"), 50, 50, "", false);
    QTest::keyClicks(ranks.list(), "fitter");
    EXPECT_EQ(current_name(ranks), "Fitter");
}

}  // namespace

namespace {

// After the password form was refused, the list has the keys again at once.
TEST(ViewKls, ARefusedPasswordGivesTheKeysBackToTheList) {
    refs_testing::DemoInstallation demo;
    {
        auto reflist = xbase::Table::open(demo.class_file("reflist.dbf"));
        ASSERT_TRUE(reflist.ok());
        ASSERT_TRUE((*reflist)->append_blank().ok());
        ASSERT_TRUE((*reflist)->put("kod", xbase::Value::Text("V_NPORTS")).ok());
        ASSERT_TRUE((*reflist)->put("pass", xbase::Value::Number(xbase::Decimal(2))).ok());
        ASSERT_TRUE((*reflist)->close().ok());
    }
    app::run_state().vars.set_text("SPR_PASSW", "secret");
    ViewKls viewer(QStringLiteral("V_NPORTS"), 50, 50, "", false);
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    app_testing::on_next_modal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    click_page(viewer, Page::kEdit);
    for (int i = 0; i < 20 && !viewer.isActiveWindow(); ++i) QTest::qWait(10);
    QApplication::processEvents();
    EXPECT_EQ(viewer.page(), Page::kList);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused, viewer.list());
    QTest::keyClicks(focused, "lo");
    EXPECT_EQ(current_name(viewer), "LONDON");
}

}  // namespace
