// The seaman card on the demo company, driven through the real viewer: its rule for SAVE, every
// page's fields as saved on disk, the position lookups, the photo and the pictures of its pages.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "app/app_test_support.h"
#include "app/startup.h"
#include "editor_test_support.h"
#include "platform/xbase/table.h"
#include "refs/screens/editors/ed_seam.h"
#include "refs/screens/view_kls.h"
#include "refs_test_support.h"
#include "support/test_support.h"
#include "util/constants.h"

namespace {
using refs::EdSeam;
using refs::ViewKls;
using refs_testing::bytes;
using Page = ViewKls::Page;
using namespace editor_testing;

// The control the Tab key moves to from `from`.
QWidget* next_tab_stop(QWidget* from) {
    // The focus chain is a ring, so the walk ends at the latest when it is back at `from`, which
    // is then the result. Only the focus policy is looked at, so a hidden or disabled control
    // counts as a stop here, although a real Tab press would pass over it.
    QWidget* next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    return next;
}

// Each test gets its own fixture and so its own demo installation: a seaman added by one test is
// not there for the next. The viewers are locals of the test bodies and are gone before the
// installation they work on is torn down.
class SeamanCard : public ::testing::Test {
  protected:
    // The members are built before this body runs, so the demo installation is already in place
    // when the editors are registered and the public lists are filled.
    SeamanCard() {
        refs::install_register_editors();
        app::fill_public_lists(app::run_state());
    }

    std::string seamans() const { return demo.class_file("seamans.dbf"); }

    // The box of `field` on the card.
    static QLineEdit* box(EdSeam* card, const char* field) {
        // The search goes by object name through all levels below the card, so a box is found
        // whether or not its page is the open one. A name that matches no line edit gives null,
        // and the callers use the result unchecked.
        return card->findChild<QLineEdit*>(QString::fromLatin1(field));
    }

    // Types the five names that SAVE requires.
    static void type_names(EdSeam* card, const QString& family) {
        // QTest::keyClicks passes on Latin-1 characters only, so the Cyrillic names have to go
        // through type_text. The English names are added to whatever the boxes hold, so call this
        // on a blank ADD page.
        QTest::keyClicks(card->Text1, family);
        QTest::keyClicks(card->giv_name, "MARK");
        type_text(card->famr, QStringLiteral("Карпов"));
        type_text(card->givr, QStringLiteral("Марк"));
        type_text(card->fam2r, QStringLiteral("Ильич"));
    }

    // A small picture file in the test's folder.
    std::string picture_file(const char* name, Qt::GlobalColor colour) const {
        // The format is given outright instead of being taken from the file's extension. A failed
        // write marks the test as failed, but the path is still returned.
        const std::string path = (pictures.path() / name).string();
        QImage image(16, 20, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }

    refs_testing::DemoInstallation demo;
    testing_support::TempDir pictures;
};

TEST_F(SeamanCard, SaveNeedsTheEnglishAndTheThreeRussianNames) {
    ViewKls viewer(QStringLiteral("V_NSEAM"), 50, 50, "", false);
    auto* card = editor_of<EdSeam>(viewer);
    ASSERT_NE(card, nullptr);
    viewer.select_page(Page::kAdd);
    ASSERT_EQ(viewer.page(), Page::kAdd);
    EXPECT_EQ(card->pages->tabText(card->pages->currentIndex()), "PERSONE");
    const std::vector<QString> titles = {"PERSONE", "GENERAL", "DOCUMENTS", "CERTIFICATES",
                                         "SERVICE"};
    for (int i = 0; i < card->pages->count(); ++i) EXPECT_EQ(card->pages->tabText(i), titles[i]);

    // The Tab key follows the captions from top to bottom.
    QWidget* reading_order[] = {card->Text1, box(card, "national"), box(card, "nationalr"),
                                card->position->ref_name};
    // The checks cover the places where the order leaves one group of names for another: given
    // name to `national`, from there to the Russian family name, and after the third Russian name
    // to `nationalr` and the position. The steps inside a group are not checked.
    EXPECT_EQ(next_tab_stop(card->giv_name), reading_order[1]);
    EXPECT_EQ(next_tab_stop(reading_order[1]), card->famr);
    EXPECT_EQ(next_tab_stop(card->fam2r), reading_order[2]);
    EXPECT_EQ(next_tab_stop(reading_order[2]), reading_order[3]);

    QLineEdit* required[] = {card->Text1, card->giv_name, card->famr, card->givr, card->fam2r};
    type_names(card, "KARPOV");
    ASSERT_TRUE(viewer.ok_button()->isEnabled());
    // Emptying any one of the five names disables SAVE again.
    for (QLineEdit* name : required) {
        // The text is kept and typed back, so every round starts from a complete card and a
        // disabled SAVE can only come from the one name just emptied.
        const QString held = name->text();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        EXPECT_FALSE(viewer.ok_button()->isEnabled()) << name->objectName().toStdString();
        type_text(name, held);
        EXPECT_TRUE(viewer.ok_button()->isEnabled());
    }
    // Without its names the card cannot be saved; CANCEL still asks before dropping it.
    card->Text1->clear();
    // A single space stands in for the family name, which shows that a blank name counts as a
    // missing one.
    QTest::keyClicks(card->Text1, " ");
    EXPECT_FALSE(viewer.ok_button()->isEnabled());
    // The answer is queued first because the question is asked and answered inside cancel_clicked.
    // With No the edit is dropped and the viewer goes back to the list.
    demo.ui().answer(util::Answer::kNo);
    viewer.cancel_clicked();
    EXPECT_EQ(viewer.page(), Page::kList);
    ASSERT_EQ(demo.ui().questions().size(), 1u);
    EXPECT_EQ(demo.ui().questions()[0].text, "Do You Want To Save Edition?");
    // The search goes by the Russian family name because the English one was blanked above: a
    // record saved by mistake would not turn up under KARPOV.
    EXPECT_TRUE(records_with(seamans(), "famr", bytes("Карпов")).empty());
}

TEST_F(SeamanCard, EveryPageIsSavedWithTheNewSeaman) {
    {
        // The viewer lives only in this block. It is destroyed before the table is read back, so
        // the checks below see what was stored and not what the card still holds.
        ViewKls viewer(QStringLiteral("V_NSEAM"), 50, 50, "", false);
        auto* card = editor_of<EdSeam>(viewer);
        ASSERT_NE(card, nullptr);
        viewer.select_page(Page::kAdd);
        type_names(card, "KARPOV");
        QTest::keyClicks(box(card, "national"), "UKRAINIAN");
        type_text(box(card, "nationalr"), QStringLiteral("Украинец"));
        // setText only puts the name in the box; leaving the box is what makes the card look it
        // up. The code that comes with the name is checked after the save through `position`.
        card->position->ref_name->setText("CHIEF OFFICER");
        leave(card->position->ref_name);

        card->pages->setCurrentIndex(1);
        type_text(box(card, "birthplacr"), QStringLiteral("Херсон"));
        QTest::keyClicks(box(card, "birthday"), "07.03.1981");
        QTest::keyClicks(card->child, "2x3");  // the mask takes two digits
        // Four digits are typed, but the box takes three: 183 is what must reach the table.
        QTest::keyClicks(card->height, "1834");
        // Each Down moves the choice one entry on, and after the two presses the number 2 is
        // expected in `family`.
        QTest::keyClick(card->family, Qt::Key_Down);
        QTest::keyClick(card->family, Qt::Key_Down);
        type_text(box(card, "school"), QStringLiteral("ОГМА, Одесса, 2003, штурман"));

        card->pages->setCurrentIndex(2);
        QTest::keyClicks(box(card, "passport"), "KA 0113355");
        QTest::keyClicks(box(card, "passport_d"), "31.12.2030");
        QTest::keyClicks(box(card, "medic"), "01.02.2026");
        QTest::keyClicks(box(card, "cert_c2"), "CHIEF MATE");
        QTest::keyClicks(box(card, "endor_d"), "15.08.2028");

        card->pages->setCurrentIndex(3);
        QTest::keyClicks(box(card, "plots"), "PB-77");
        QTest::keyClicks(box(card, "plots_d"), "09.09.2024");

        // Only the third service line is filled.
        card->pages->setCurrentIndex(4);
        // The lookups are counted from zero and the fields from one, so index 2 belongs with
        // `pos3`, `ves3`, `dwt3` and `per3`.
        card->service_positions[2]->ref_name->setText("MASTER");
        leave(card->service_positions[2]->ref_name);
        QTest::keyClicks(box(card, "ves3"), "NORDIC STAR, ARKTIK SHIPPING");
        QTest::keyClicks(box(card, "dwt3"), "45000");
        QTest::keyClicks(box(card, "per3"), "2015-2017");
        QTest::keyClicks(box(card, "tts"), "12 YEARS");

        // ok_clicked is called directly, without going through the button, so the test has to make
        // sure for itself that SAVE is enabled.
        ASSERT_TRUE(viewer.ok_button()->isEnabled());
        viewer.ok_clicked();
        EXPECT_EQ(viewer.page(), Page::kList);
        // After the save the card is locked and turned back to its first page, although the last
        // typing was done on page 4.
        EXPECT_FALSE(card->pages->isEnabled());
        EXPECT_EQ(card->pages->currentIndex(), 0);
    }
    auto saved = record_with(seamans(), "fam_name", "KARPOV");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "famr"), bytes("Карпов"));
    EXPECT_EQ(text_of(*saved, "fam2r"), bytes("Ильич"));
    EXPECT_EQ(text_of(*saved, "nationalr"), bytes("Украинец"));
    EXPECT_EQ(text_of(*saved, "pos_name"), "CHIEF OFFICER");
    // Only the length of the code is checked, so the test does not depend on which code the demo
    // company gives to this position.
    EXPECT_EQ(trimmed(text_of(*saved, "position")).size(), 4u);
    EXPECT_EQ(text_of(*saved, "birthplacr"), bytes("Херсон"));
    EXPECT_EQ(saved->get("birthday")->date().to_dmy(), "07.03.1981");
    EXPECT_EQ(number_of(*saved, "child"), "23");
    EXPECT_EQ(number_of(*saved, "height"), "183");
    EXPECT_EQ(number_of(*saved, "family"), "2");
    EXPECT_EQ(text_of(*saved, "school"), bytes("ОГМА, Одесса, 2003, штурман"));
    EXPECT_EQ(text_of(*saved, "passport"), "KA 0113355");
    EXPECT_EQ(saved->get("passport_d")->date().to_dmy(), "31.12.2030");
    EXPECT_EQ(saved->get("medic")->date().to_dmy(), "01.02.2026");
    EXPECT_EQ(text_of(*saved, "cert_c2"), "CHIEF MATE");
    EXPECT_EQ(saved->get("endor_d")->date().to_dmy(), "15.08.2028");
    EXPECT_EQ(text_of(*saved, "plots"), "PB-77");
    EXPECT_EQ(saved->get("plots_d")->date().to_dmy(), "09.09.2024");
    EXPECT_EQ(trimmed(text_of(*saved, "pos3")).size(), 4u);
    EXPECT_EQ(text_of(*saved, "ves3"), "NORDIC STAR, ARKTIK SHIPPING");
    EXPECT_EQ(number_of(*saved, "dwt3"), "45000");
    EXPECT_EQ(text_of(*saved, "per3"), "2015-2017");
    EXPECT_EQ(text_of(*saved, "tts"), "12 YEARS");
    // A level of English never chosen and the untouched service lines stay empty.
    EXPECT_TRUE(number_of(*saved, "english") == "null" || number_of(*saved, "english") == "0");
    EXPECT_EQ(text_of(*saved, "pos1"), "");
    EXPECT_EQ(text_of(*saved, "ves7"), "");
    // The new seaman's code comes from the seamen's family.
    EXPECT_EQ(text_of(*saved, "kod_man").size(), 4u);
    // The record is let go first, so that the table is not verified while the test still holds a
    // record of it.
    saved.reset();
    expect_verified(seamans());
}

TEST_F(SeamanCard, APositionTypedInAnotherCaseIsFoundAndShownAsKept) {
    ViewKls viewer(QStringLiteral("V_NSEAM"), 50, 50, "", false);
    auto* card = editor_of<EdSeam>(viewer);
    ASSERT_NE(card, nullptr);
    // No record is chosen beforehand: the edit opens on the seaman the viewer stands on after
    // opening.
    viewer.select_page(Page::kEdit);
    ASSERT_EQ(viewer.page(), Page::kEdit);
    // Each lookup shows the name of the code the seaman holds.
    EXPECT_FALSE(card->position->ref_name->text().trimmed().isEmpty());
    EXPECT_FALSE(card->service_positions[0]->ref_name->text().trimmed().isEmpty());

    // The seaman's own position and a service line must follow the same rule. The box is emptied
    // first because keyClicks adds to the text already there.
    for (app::RefCall* lookup : {card->position, card->service_positions[0]}) {
        lookup->ref_name->setText("");
        QTest::keyClicks(lookup->ref_name, "master");
        leave(lookup->ref_name);
        EXPECT_EQ(lookup->ref_name->text(), "MASTER");
        EXPECT_EQ(trimmed(lookup->var_code.get()).size(), 4u);
    }
    // The record under edit has both the name and its code as soon as the box is left, before any
    // save.
    EXPECT_EQ(trimmed(viewer.m.find("pos_name")->text()), "MASTER");
    EXPECT_EQ(trimmed(viewer.m.find("position")->text()).size(), 4u);
    // A name of no position is cleared, and the box says why.
    card->service_positions[0]->ref_name->setText("");
    // The first service line holds MASTER and its code from the loop above. After "Stowaway" both
    // must be empty, so the old code cannot be saved beside a name that was refused.
    QTest::keyClicks(card->service_positions[0]->ref_name, "Stowaway");
    leave(card->service_positions[0]->ref_name);
    EXPECT_TRUE(card->service_positions[0]->ref_name->text().isEmpty());
    EXPECT_EQ(card->service_positions[0]->ref_name->toolTip(), "\"Stowaway\" is not in Positions");
    EXPECT_EQ(trimmed(card->service_positions[0]->var_code.get()), "");

    // The demo seaman has all his names: the edit is saved as it stands.
    const std::string family = trimmed(viewer.m.find("fam_name")->text());
    // The family name is read while the edit is still open, because it is the key for finding the
    // record after the save.
    ASSERT_TRUE(viewer.ok_button()->isEnabled());
    viewer.ok_clicked();
    EXPECT_EQ(viewer.page(), Page::kList);
    auto saved = record_with(seamans(), "fam_name", family);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(text_of(*saved, "pos_name"), "MASTER");
    EXPECT_EQ(text_of(*saved, "pos1"), "");  // the name of no position was cleared
    saved.reset();
    expect_verified(seamans());
}

TEST_F(SeamanCard, ThePhotoIsLoadedOnlyForASavedSeamanAndStaysWhenTheEditIsCancelled) {
    ViewKls viewer(QStringLiteral("V_NSEAM"), 50, 50, "", false);
    auto* card = editor_of<EdSeam>(viewer);
    ASSERT_NE(card, nullptr);
    viewer.select_page(Page::kAdd);
    // A new seaman has no record in the table yet for a photo to be written to, so the button is
    // off and the picture is hidden until the card has been saved once.
    EXPECT_FALSE(card->add_foto->isEnabled());
    EXPECT_TRUE(card->photo->isHidden());
    type_names(card, "KARPOV");
    viewer.ok_clicked();

    const auto added = records_with(seamans(), "fam_name", "KARPOV");
    // Exactly one match makes sure that go_record below moves to the seaman just added and not to
    // a namesake from the demo data.
    ASSERT_EQ(added.size(), 1u);
    viewer.go_record(added.front());
    viewer.select_page(Page::kEdit);
    ASSERT_EQ(viewer.page(), Page::kEdit);
    ASSERT_TRUE(card->add_foto->isEnabled());
    EXPECT_FALSE(card->photo->isHidden());
    EXPECT_FALSE(card->photo->has_picture());

    // Nothing chosen: nothing happens.
    demo.ui().choose("");
    QTest::mouseClick(card->add_foto, Qt::LeftButton);
    const auto& events = demo.ui().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, util::ScriptedInteraction::EventKind::kChooseFile);
    EXPECT_EQ(events.back().file_request.title, "Add Photo ...");
    EXPECT_EQ(events.back().file_request.button_caption, "Select");
    EXPECT_EQ(events.back().file_request.filters.front().description, "BMP");
    EXPECT_FALSE(card->photo->has_picture());

    const std::string picture = picture_file("karpov.bmp", Qt::darkBlue);
    demo.ui().choose(picture);
    QTest::mouseClick(card->add_foto, Qt::LeftButton);
    EXPECT_TRUE(card->photo->has_picture());
    // Written at once: another reader sees it before the card is saved.
    EXPECT_EQ(record_with(seamans(), "fam_name", "KARPOV")->get("photo")->text(),
              testing_support::read_file(picture));
    // No answer is queued for this cancel, unlike the one in the first test: the photo is already
    // in the table and leaves nothing unsaved to ask about.
    viewer.cancel_clicked();
    EXPECT_EQ(viewer.page(), Page::kList);
    EXPECT_EQ(record_with(seamans(), "fam_name", "KARPOV")->get("photo")->text(),
              testing_support::read_file(picture));

    // An unreadable file is reported with its own error and leaves the photo as it was.
    viewer.go_record(added.front());
    viewer.select_page(Page::kEdit);
    EXPECT_TRUE(card->photo->has_picture());
    // This file is never created, so the path is valid but opening it fails. The kOk queued below
    // closes the error message.
    const std::string missing = (pictures.path() / "gone.bmp").string();
    demo.ui().choose(missing);
    demo.ui().answer(util::Answer::kOk);
    QTest::mouseClick(card->add_foto, Qt::LeftButton);
    const auto questions = demo.ui().questions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "No such file or directory");
    EXPECT_EQ(questions[0].icon, util::Icon::kStop);
    EXPECT_EQ(questions[0].resolved_title(), util::prg_name);
    EXPECT_EQ(viewer.page(), Page::kEdit);
    EXPECT_TRUE(card->photo->has_picture());
    // Saving the card after the failed load must not touch the photo either: the field still
    // equals the first picture byte for byte.
    viewer.ok_clicked();
    EXPECT_EQ(record_with(seamans(), "fam_name", "KARPOV")->get("photo")->text(),
              testing_support::read_file(picture));
    expect_verified(seamans());
}

TEST_F(SeamanCard, PicturesOfTheFivePages) {
    ViewKls viewer(QStringLiteral("V_NSEAM"), 50, 50, "", false);
    auto* card = editor_of<EdSeam>(viewer);
    ASSERT_NE(card, nullptr);
    // The viewer is shown because the widths measured below are only meaningful once the layouts
    // have been applied.
    viewer.show();
    viewer.select_page(Page::kEdit);
    ASSERT_EQ(viewer.page(), Page::kEdit);
    demo.ui().choose(picture_file("face.bmp", Qt::darkCyan));
    card->add_photo();
    for (int i = 0; i < card->pages->count(); ++i) {
        card->pages->setCurrentIndex(i);
        // A page gets its layout when it is first shown, so pending events are handled before its
        // boxes are measured and the picture is taken.
        QApplication::processEvents();
        // Every box shows at least a few characters of its field.
        for (QLineEdit* edit : card->pages->widget(i)->findChildren<QLineEdit*>()) {
            EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance("0000"))
                << edit->objectName().toStdString();
        }
        app_testing::save_screenshot(viewer, "seaman_card_" + card->pages->tabText(i).toLower());
    }
}

TEST_F(SeamanCard, DatesGetTheirDotsAndABadDateMarksItsPage) {
    ViewKls viewer(QStringLiteral("V_NSEAM"), 50, 50, "", false);
    auto* card = editor_of<EdSeam>(viewer);
    ASSERT_NE(card, nullptr);
    viewer.show();
    QApplication::setActiveWindow(&viewer);
    // The Alt shortcut and the keyboard focus need an active window, so the test stops here if the
    // window does not become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    QTest::keyClick(&viewer, Qt::Key_E, Qt::AltModifier);  // the EDIT page
    ASSERT_EQ(viewer.page(), Page::kEdit);
    QTabBar* tabs = card->pages->tabBar();
    // Pages are changed by a click in the middle of the tab, as a user would do it. The ASSERT
    // leaves only this lambda: a failed switch is recorded, but the test goes on.
    auto open_page = [&](int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        ASSERT_EQ(card->pages->currentIndex(), index);
    };
    const int general = 1, documents = 2;
    open_page(general);
    QLineEdit* birthday = box(card, "birthday");
    struct Typed {
        const char* keys;
        const char* shown;
    };
    // "15051990" gets a dot after the day and another after the month. Commas turn into dots,
    // while "1.5.1990" keeps its single digits and is not padded with zeros.
    const Typed cases[] = {
        {"15051990", "15.05.1990"},    // the dots put in
        {"15.05.1990", "15.05.1990"},  // typed with the dots: one dot each
        {"1.5.1990", "1.5.1990"},     {"15,05,1990", "15.05.1990"},
        {"150519901", "15.05.1990"},  // a fifth digit of the year is refused
        {"15a05", "15.05"},           // so is a letter
    };
    for (const Typed& typed : cases) {
        birthday->clear();
        QTest::keyClicks(birthday, QString::fromLatin1(typed.keys));
        EXPECT_EQ(birthday->text(), typed.shown) << typed.keys;
    }
    birthday->clear();
    QTest::keyClicks(birthday, "07031981");
    EXPECT_EQ(viewer.m.find("birthday")->date().to_dmy(), "07.03.1981");
    EXPECT_TRUE(viewer.ok_button()->isEnabled());
    EXPECT_TRUE(tabs->tabIcon(general).isNull());

    // A date that is no date: the box, its page and SAVE tell it, on every page of the card.
    open_page(documents);
    QLineEdit* valid = box(card, "passport_d");
    valid->setFocus();
    valid->selectAll();
    // The mask accepts 31.02.2030 because its form is right; the date is refused because February
    // has no 31st day.
    QTest::keyClicks(valid, "31022030");
    EXPECT_EQ(valid->text(), "31.02.2030");
    EXPECT_FALSE(viewer.ok_button()->isEnabled());
    EXPECT_FALSE(tabs->tabIcon(documents).isNull());
    EXPECT_EQ(tabs->tabToolTip(documents), "Not a date (day.month.year)");
    // The tab's caption is compared with the colour of the box's own text, so both must carry the
    // same mark whatever the colour is.
    EXPECT_EQ(tabs->tabTextColor(documents), valid->palette().color(QPalette::Text));
    EXPECT_TRUE(tabs->tabIcon(general).isNull());
    open_page(0);
    open_page(general);  // entering a page shows the record afresh, but keeps what was typed
    EXPECT_EQ(valid->text(), "31.02.2030");
    EXPECT_FALSE(tabs->tabIcon(documents).isNull());
    EXPECT_FALSE(viewer.ok_button()->isEnabled());
    app_testing::save_screenshot(viewer, "seaman_card_marked_page");

    open_page(documents);
    valid->setFocus();
    QTest::keyClick(valid, Qt::Key_End);
    // "31.02.2030" has ten characters, so seven backspaces leave "31.". The digits 012030 then
    // become "01.2030", with the second dot put in by the box.
    for (int i = 0; i < 7; ++i) QTest::keyClick(valid, Qt::Key_Backspace);
    QTest::keyClicks(valid, "012030");  // after "31.": the month and the year
    EXPECT_EQ(valid->text(), "31.01.2030");
    EXPECT_TRUE(tabs->tabIcon(documents).isNull());
    EXPECT_TRUE(tabs->tabToolTip(documents).isEmpty());
    EXPECT_TRUE(viewer.ok_button()->isEnabled());
}

}  // namespace
