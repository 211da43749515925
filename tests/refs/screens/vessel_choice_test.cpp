// Choosing the vessel: the application object's members from the vessel register and the latest
// charter period of the vessel.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/screens/vessel_toolbar.h"
#include "app/shared/register_model.h"
#include "platform/xbase/table.h"
#include "refs/screens/register.h"
#include "refs/screens/vessel_choice.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"

namespace {
using refs_testing::bytes;

// The demo vessel gets a second charter period dated 2090, whose code ZZZZ and currency NOK can
// reach the members only if the choice takes the latest period. The owner is read straight from
// the vessel register beforehand, so the expected value does not come from the code under test.
TEST(VesselChoice, SetsTheMembersFromTheRegistersAndTheLatestCharterPeriod) {
    refs_testing::DemoInstallation demo;
    std::string owner, first_period;
    {
        xbase::OpenOptions exclusive;
        exclusive.exclusive = true;
        auto vessels = xbase::Table::open(demo.class_file("shipfile.dbf"));
        ASSERT_TRUE(vessels.ok());
        for (auto s = (*vessels)->go_top(); !(*vessels)->eof(); s = (*vessels)->skip(1)) {
            // Character fields come back padded to their width, so the name is compared as 20
            // bytes: 14 letters and 6 blanks. The bare name would not match.
            if ((*vessels)->get("shipname")->text() == bytes("NORTHERN LIGHT", 20)) {
                owner = (*vessels)->get("sowner")->text();
            }
        }
        // A second, later charter period of the vessel.
        auto periods = xbase::Table::open(demo.class_file("crewfixt.dbf"), exclusive);
        ASSERT_TRUE(periods.ok());
        ASSERT_TRUE((*periods)->append_blank().ok());
        ASSERT_TRUE((*periods)->put("kod_f", xbase::Value::Text("ZZZZ")).ok());
        ASSERT_TRUE(
            (*periods)->put("vessel", xbase::Value::Text(bytes("NORTHERN LIGHT", 20))).ok());
        ASSERT_TRUE((*periods)
                        ->put("date_f", xbase::Value::OfDate(*xbase::Date::from_ymd(2090, 1, 1)))
                        .ok());
        ASSERT_TRUE((*periods)->put("wagecur", xbase::Value::Text("NOK")).ok());
        // The periods table is closed before the vessel is chosen, since the exclusive hold must
        // be gone when the choice reads the same table.
        ASSERT_TRUE((*periods)->close().ok());
    }
    // An empty owner means the loop did not find the vessel. Stopping here keeps the later owner
    // check from comparing two empty strings.
    ASSERT_EQ(owner.size(), 4u);

    app::Velmo velmo(app::run_state());
    refs::install_vessel_choice(velmo);
    ASSERT_TRUE(velmo.choose_vessel);
    QSignalSpy changed(&velmo, &app::Velmo::vessel_changed);
    app_testing::on_next_modal([](QWidget* modal) {
        auto* viewer = qobject_cast<refs::ViewKls*>(modal);
        ASSERT_NE(viewer, nullptr);
        // The list's incremental search takes the letter in either case and moves to the first
        // name beginning with N, so OK then answers NORTHERN LIGHT.
        QTest::keyClicks(viewer->list(), "n");
        viewer->ok_button()->click();
    });
    // The picker is modal and returns only once closed, so the handler that closes it has to be
    // set before this call.
    velmo.choose_vessel(velmo);
    EXPECT_EQ(velmo.mVessel, "NORTHERN LIGHT");
    EXPECT_EQ(velmo.mvessel_r, "СЕВЕРНОЕ СИЯНИЕ");
    EXPECT_EQ(velmo.mOwn, owner);
    EXPECT_EQ(velmo.mKod_f, "ZZZZ");
    EXPECT_EQ(velmo.mWageCur, "NOK");
    // Five members changed, but listeners hear of the new vessel once.
    EXPECT_EQ(changed.count(), 1);

    // The charter periods register lists the current vessel's periods only.
    {
        refs::ViewKls periods(QStringLiteral("V_NFIXT"), 50, 50, "", false);
        ASSERT_TRUE(periods.is_open());
        EXPECT_EQ(periods.windowTitle(), "Agreement");
        // Two rows are the demo's own period and the one appended above. The count depends on the
        // vessel chosen before, so this block cannot move ahead of the choice.
        EXPECT_EQ(periods.model()->rowCount(), 2);
    }

    // The picker starts on the current vessel: CANCEL keeps it.
    app_testing::on_next_modal(
        [](QWidget* modal) { qobject_cast<refs::ViewKls*>(modal)->cancel_button()->click(); });
    velmo.choose_vessel(velmo);
    EXPECT_EQ(velmo.mVessel, "NORTHERN LIGHT");
    EXPECT_EQ(velmo.mKod_f, "ZZZZ");

    // An empty name and a name of no vessel both give empty members, not an error.
    EXPECT_EQ(refs::vessel_members("").vessel, "");
    EXPECT_EQ(refs::vessel_members(bytes("NO SUCH SHIP")).kod_f, "");
}

}  // namespace

namespace {

TEST(VesselChoice, RegistrationSetsTheToolbarsChoiceOnceTheApplicationObjectExists) {
    refs_testing::DemoInstallation demo;
    // The test needs to start without an application object, because registration has to cope with
    // its absence.
    ASSERT_EQ(app::oVelmo(), nullptr);
    refs::register_refs_screens();
    EXPECT_TRUE(app::Velmo::has_screen(QStringLiteral("REF_LIST")));
    app::Velmo velmo(app::run_state());
    // The screens are known at once, but the choice is set only when the event loop runs, after
    // the object was made. Code that runs before the first events must expect it to be unset.
    EXPECT_FALSE(velmo.choose_vessel);
    QApplication::processEvents();
    EXPECT_TRUE(velmo.choose_vessel);
}

}  // namespace

namespace {

TEST(VesselChoice, TheToolbarsFieldLooksUpATypedVesselOrPicksOne) {
    refs_testing::DemoInstallation demo;
    app::Velmo velmo(app::run_state());
    refs::install_vessel_choice(velmo);
    app::VesselToolBar toolbar(velmo);
    toolbar.show();
    // Qt gives a widget keyboard focus only in the active window. Without this the box would not
    // gain and lose focus as it does for a user.
    QApplication::setActiveWindow(&toolbar);
    app::VesselLookup* field = toolbar.men_ves1->ref_calltyp;
    EXPECT_EQ(field->ref_comm->text(), "R");
    EXPECT_EQ(field->ref_comm->toolTip(), "Call Reference ");

    // A name typed and the box left: that vessel becomes the current one.
    QSignalSpy changed(&velmo, &app::Velmo::vessel_changed);
    field->name->setFocus();
    field->name->selectAll();
    QTest::keyClicks(field->name, "arctic star");
    // Tab takes the focus out of the box, and leaving it is what starts the lookup of the typed
    // name. The lower-case entry matches the register's ARCTIC STAR.
    QTest::keyClick(field->name, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(velmo.mVessel, "ARCTIC STAR");
    EXPECT_EQ(changed.count(), 1);

    // The button opens the vessel register as a picker.
    app_testing::on_next_modal([](QWidget* modal) {
        auto* viewer = qobject_cast<refs::ViewKls*>(modal);
        ASSERT_NE(viewer, nullptr);
        QTest::keyClicks(viewer->list(), "n");
        viewer->ok_button()->click();
    });
    field->ref_comm->click();
    QApplication::processEvents();
    EXPECT_EQ(velmo.mVessel, "NORTHERN LIGHT");
    EXPECT_EQ(field->name->text().trimmed(), "NORTHERN LIGHT");
    // One signal for the typed name and one for the picked one: passing the focus between box and
    // button must not add a third.
    EXPECT_EQ(changed.count(), 2);
}

TEST(VesselChoice, TheToolbarShowsAWholeVesselName) {
    refs_testing::DemoInstallation demo;
    app::Velmo velmo(app::run_state());
    refs::install_vessel_choice(velmo);
    app::VesselToolBar toolbar(velmo);
    toolbar.show();
    QLineEdit* box = toolbar.men_ves1->ref_calltyp->name;
    QToolButton* button = toolbar.men_ves1->ref_calltyp->ref_comm;
    const QString longest = QStringLiteral("AKADEMIK KOROLEV SEA");  // 20 characters
    // The members are set directly, so the name need not be in the register. Its 20 characters
    // fill the whole width of the ship name field.
    velmo.set_vessel(longest, "", "", "", "");
    QApplication::processEvents();
    EXPECT_EQ(box->text(), longest);
    // The box's text area holds the whole name.
    QStyleOptionFrame option;
    option.initFrom(box);
    // The style's contents rectangle leaves out the frame, so it is narrower than the box. The
    // name is measured against it in the box's own font.
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    EXPECT_GE(contents.width(), box->fontMetrics().horizontalAdvance(longest))
        << "box " << box->width();
    // The button stands beside the box, whole.
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_GE(button->geometry().left(), box->geometry().right());
}

}  // namespace

namespace {

// The box holds no blanks (a click put the cursor after them, and the typed name was then not
// found), neither at start nor after a name was cleared.
TEST(VesselChoice, TheToolbarsBoxHoldsNoBlanksSoAClickedAndTypedNameIsFound) {
    refs_testing::DemoInstallation demo;
    app::Velmo velmo(app::run_state());
    refs::install_vessel_choice(velmo);
    app::VesselToolBar toolbar(velmo);
    toolbar.show();
    QApplication::setActiveWindow(&toolbar);
    QLineEdit* box = toolbar.men_ves1->ref_calltyp->name;
    EXPECT_EQ(box->text(), "");
    velmo.set_vessel({}, {}, {}, {}, {});  // no vessel chosen: the box shows nothing
    EXPECT_EQ(box->text(), "");
    // The padded key is 11 letters and 9 blanks, and the box must drop the blanks.
    velmo.set_vessel(QStringLiteral("ARCTIC STAR         "), {}, {}, {}, {});  // as the key is kept
    EXPECT_EQ(box->text(), "ARCTIC STAR");
    for (const char* typed : {"nowhere", "volga trader"}) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
        // The cursor goes after the text with nothing selected, so typing adds to what the box
        // holds. The second pass finds "volga trader" only if the unknown name of the first pass
        // has not stayed in the box.
        box->end(false);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
        // Tab moved the focus away, so it is put back before the next round.
        box->setFocus();
    }
    EXPECT_EQ(velmo.mVessel, "VOLGA TRADER");
    EXPECT_EQ(box->text(), "VOLGA TRADER");
    // Cleared and left: no vessel, and no blanks left behind in the box.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(box->text(), "");
    // The member is compared trimmed, as it may hold a blank key, whereas the box above must be
    // exactly empty.
    EXPECT_EQ(velmo.mVessel.trimmed(), "");
    box->setFocus();
    // Nothing is selected first, so a blank left in the box would become part of the typed name
    // and the lookup would miss.
    QTest::keyClicks(box, "arctic star");
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(velmo.mVessel, "ARCTIC STAR");
}

}  // namespace
