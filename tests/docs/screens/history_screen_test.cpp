// The Service History screen, its note editor and the Seaman's Documents window on the demo
// company, driven by keys and clicks: a seaman handed over and one typed in the lookup field, the
// service list and the notes, a note added and one deleted, a document made, and the Seaman's
// Documents window generating, saving (the test plays the word processor) and storing a Form 2.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "app/run_state.h"
#include "app/screens/velmo.h"
#include "app/shared/text.h"
#include "app/startup.h"
#include "audit/trail.h"
#include "docs/screens/ed_hist.h"
#include "docs/screens/history_screen.h"
#include "docs/screens/register.h"
#include "docs/screens/wrd_docs.h"
#include "platform/document/document_settings.h"
#include "platform/document/document_text.h"
#include "platform/document/word_basic.h"
#include "refs_test_support.h"
#include "storage/context.h"
#include "storage/record_fields.h"
#include "storage/table_handle.h"
#include "util/paths.h"
#include "util/text.h"

namespace {

namespace fs = std::filesystem;
using docs::HistoryScreen;

// Drives the Service History screen against a demo installation and a recording document viewer.
// The constructor fills the run state's public lists and points the document settings at the demo
// folders, with a show callback that appends each file's path to shown_ in place of opening it.
// Tests take a seaman's code from seaman(), open the screen with open_screen(), act through keys,
// clicks and signals, then read grids with column() and heads(). Modal windows are handled by a
// callback queued beforehand, because the action that opens one returns only after it closes.
class HistoryScreenTest : public ::testing::Test {
  protected:
    HistoryScreenTest() {
        app::fill_public_lists(app::run_state());
        document::DocumentSettings settings;
        settings.program_folder = storage::context().program_folder();
        settings.temp_folder = demo.dir() / "TMP";
        settings.converter = "";
        settings.show = [this](const fs::path& p) { shown_.push_back(p); };
        document::set_document_settings(settings);
    }
    // The show callback captures this fixture, so the settings are reset before shown_ is
    // destroyed.
    ~HistoryScreenTest() override { document::set_document_settings({}); }

    // Family names are looked up padded to 20 characters, the width of the index key: "IVANOV" is
    // sought with 14 trailing spaces. A table that does not open or a name not found gives an
    // empty code.
    static std::string seaman(const std::string& family) {
        storage::TableHandle t("SEAMANS", "fam_name", storage::TableHandle::kOwnHandle);
        if (!t || !storage::seek_key(*t, util::padded(family, 20))) return {};
        return storage::field_text(*t, "kod_man");
    }

    std::unique_ptr<HistoryScreen> open_screen(const std::string& kod_man) {
        auto screen = std::make_unique<HistoryScreen>(velmo_, app::code(kod_man));
        // The unique_ptr owns the screen; were Qt also to delete it on close, it would be freed
        // twice.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        // Takes the larger of hint and minimum in each direction: a hint of 600 x 700 gives 720 x
        // 700.
        screen->resize(screen->sizeHint().expandedTo(QSize(720, 560)));
        screen->show();
        // Focus and key events need an active window, and the pending events must run before a
        // test reads the screen.
        QApplication::setActiveWindow(screen.get());
        QApplication::processEvents();
        return screen;
    }

    // The captions of the grid's own header.
    static std::vector<std::string> heads(QTableView* view) {
        std::vector<std::string> out;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            out.push_back(view->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        return out;
    }

    // Cells are read from the model in row order, as displayed, so rows scrolled out of view are
    // included.
    static std::vector<std::string> column(QTableView* view, int c) {
        std::vector<std::string> out;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            out.push_back(view->model()->index(r, c).data().toString().toStdString());
        return out;
    }

    // Sends a real mouse press and release to the middle of the button, then runs the queued
    // events so that their effects can be checked on return.
    static void click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QApplication::processEvents();
    }

    // Declared first, so it is built before the other members and destroyed after them; the
    // constructor body already needs its folder.
    refs_testing::DemoInstallation demo;
    app::Velmo velmo_{app::run_state()};
    std::vector<fs::path> shown_;
};

TEST_F(HistoryScreenTest, ShowsTheSeamanHandedOverAndOneTypedInTheLookupField) {
    // The screen is known to the application object by name once this has run, so it comes before
    // the has_screen check.
    docs::register_docs_screens();
    EXPECT_TRUE(app::Velmo::has_screen(QStringLiteral("history")));
    auto s = open_screen(seaman("IVANOV"));
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Service History"));
    EXPECT_EQ(s->seaman->ref_name->text(), QStringLiteral("IVANOV"));
    EXPECT_EQ(s->given->text(), QStringLiteral("SERGEY"));
    EXPECT_EQ(column(s->service, 0), (std::vector<std::string>{"ARCTIC STAR"}));
    EXPECT_EQ(heads(s->service),
              (std::vector<std::string>{"Vessel", "Rank", "From", "Till", "Days"}));
    EXPECT_EQ(s->service->currentIndex().row(), 0);
    EXPECT_EQ(column(s->notes, 0),
              (std::vector<std::string>{"25.10.2026", "14.11.2026", "04.12.2026"}));
    EXPECT_EQ(heads(s->notes), (std::vector<std::string>{"Date", "Note"}));
    ASSERT_EQ(s->pages->count(), 3);
    // In a Qt tab caption a doubled ampersand is drawn as a single one; tabText returns the raw
    // form.
    EXPECT_EQ(s->pages->tabText(0), QStringLiteral("PENALTY && OTHER"));
    ASSERT_EQ(s->document->count(), 4);
    EXPECT_EQ(s->document->itemText(1), QStringLiteral("Справка о Плавании"));
    EXPECT_EQ(s->document->currentIndex(), 0);
    EXPECT_TRUE(s->word->isEnabled());
    EXPECT_EQ(s->word->toolTip(), QStringLiteral("Generate Document"));
    EXPECT_FALSE(app_testing::save_screenshot(*s, "history_ivanov").empty());

    // The Vessel's Crew screen tells the application object its selected seaman.
    emit velmo_.crew_seaman_chosen(app::code(seaman("PETROV")));
    EXPECT_EQ(s->seaman->ref_name->text(), QStringLiteral("PETROV"));
    EXPECT_EQ(s->notes->model()->rowCount(), 2);
    // An empty code means no seaman: both lists empty and the document button goes grey, which
    // also gives the typed lookup below a blank start.
    emit velmo_.crew_seaman_chosen(QByteArray());
    EXPECT_EQ(s->notes->model()->rowCount(), 0);
    EXPECT_EQ(s->service->model()->rowCount(), 0);
    EXPECT_FALSE(s->word->isEnabled());

    // Typed into the lookup field.
    s->seaman->ref_name->setFocus();
    app_testing::type_text(s->seaman->ref_name, QStringLiteral("SMIRNOV"));
    // Return commits the typed name; the given name changing to OLEG is the sign that the seaman
    // has been loaded.
    QTest::keyClick(s->seaman->ref_name, Qt::Key_Return);
    app_testing::process_until([&] { return s->given->text() == QStringLiteral("OLEG"); });
    EXPECT_EQ(s->given->text(), QStringLiteral("OLEG"));
    EXPECT_EQ(column(s->service, 0), (std::vector<std::string>{"VOLGA TRADER"}));
    EXPECT_TRUE(s->word->isEnabled());
}

TEST_F(HistoryScreenTest, NotesAreAddedThroughTheEditorAndDeletedByTheDeleteKey) {
    auto s = open_screen(seaman("PETROV"));
    ASSERT_EQ(s->notes->model()->rowCount(), 2);
    std::string caption;
    // Starts as the opposite of what is expected, so the check below fails if the editor never
    // opens.
    bool ok_without_date = true;
    // Queued before the click on the tab, which does not return until the editor is closed. A
    // failed ASSERT in here leaves only the callback, not the test.
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* editor = qobject_cast<docs::EdHist*>(modal);
        ASSERT_NE(editor, nullptr);
        caption = editor->windowTitle().toStdString();
        EXPECT_EQ(editor->dat->text(), QStringLiteral("24.12.2026"));
        editor->dat->setFocus();
        // The editor opens with a date already filled in; it is cleared to see that OK is disabled
        // without one.
        editor->dat->selectAll();
        QTest::keyClick(editor->dat, Qt::Key_Backspace);
        QApplication::processEvents();
        ok_without_date = editor->yes_no1->cmdOK->isEnabled();
        // Only the digits are typed; the field supplies the dots, so 01122026 is saved as
        // 01.12.2026.
        app_testing::type_text(editor->dat, QStringLiteral("01122026"));
        editor->rem->setFocus();
        app_testing::type_text(editor->rem, QStringLiteral("Выговор за опоздание"));
        QTest::mouseClick(editor->yes_no1->cmdOK, Qt::LeftButton);
    });
    // The third tab opens the editor instead of a page, so the bar is expected back on its first
    // tab afterwards.
    QTest::mouseClick(s->pages, Qt::LeftButton, {}, s->pages->tabRect(2).center());
    QApplication::processEvents();
    EXPECT_EQ(caption, " << ADD >>");
    EXPECT_FALSE(ok_without_date);
    EXPECT_EQ(s->pages->currentIndex(), 0) << "ADD acts as a button";
    ASSERT_EQ(s->notes->model()->rowCount(), 3);
    EXPECT_EQ(column(s->notes, 1)[s->notes->currentIndex().row()], "Выговор за опоздание")
        << "the list is on the note saved";
    EXPECT_EQ(column(s->notes, 0)[s->notes->currentIndex().row()], "01.12.2026");
    EXPECT_FALSE(app_testing::save_screenshot(*s, "history_notes").empty());

    // The kit's delete question: No keeps the note, Yes deletes it.
    demo.ui().answer(util::Answer::kNo).answer(util::Answer::kYes);
    s->notes->setFocus();
    QTest::keyClick(s->notes, Qt::Key_Delete);
    ASSERT_FALSE(demo.ui().questions().empty());
    const util::Question asked = demo.ui().questions().back();
    EXPECT_EQ(asked.text, "Delete 01.12.2026 ?");
    EXPECT_EQ(asked.resolved_title(), "Tessavo ** Delete **");
    EXPECT_EQ(asked.buttons, util::Buttons::kYesNo);
    EXPECT_EQ(asked.icon, util::Icon::kQuestion);
    EXPECT_EQ(asked.default_button, util::Answer::kNo);
    EXPECT_EQ(s->notes->model()->rowCount(), 3);
    // The second press takes the second scripted answer, Yes, and the count drops from 3 to 2.
    QTest::keyClick(s->notes, Qt::Key_Delete);
    EXPECT_EQ(demo.ui().questions().back().text, "Delete 01.12.2026 ?");
    EXPECT_EQ(s->notes->model()->rowCount(), 2);
}

// The trail keys a note by its seaman: Ctrl+H on the notes shows the changes of every note of
// the seaman shown, named in the caption.
TEST_F(HistoryScreenTest, CtrlHOnTheNotesShowsTheHistoryOfTheSeamansNotes) {
    // Installed before the deletion, so that the deletion is in the trail when its history is
    // asked for.
    audit::ScopedTrail installed("CLERK");
    auto s = open_screen(seaman("PETROV"));
    ASSERT_EQ(s->notes->model()->rowCount(), 2);
    s->notes->setCurrentIndex(s->notes->model()->index(0, 0));
    // Read before the deletion, as the row is gone afterwards; it is compared with the old value
    // in the trail.
    const std::string deleted = column(s->notes, 0)[0];
    demo.ui().answer(util::Answer::kYes);
    s->notes->setFocus();
    QTest::keyClick(s->notes, Qt::Key_Delete);
    ASSERT_EQ(s->notes->model()->rowCount(), 1);

    QString caption;
    std::vector<QStringList> rows;
    // The texts are copied out here because the window is closed by the time the checks run.
    app_testing::on_next_modal([&](QWidget* window) {
        caption = window->findChild<QLabel*>("caption")->text();
        auto* table = window->findChild<QTableWidget*>("rows");
        // Table columns 3 to 6 become row[0] to row[3]: field name, old value, new value and
        // operation.
        for (int r = 0; r < table->rowCount(); ++r)
            rows.push_back({table->item(r, 3)->text(), table->item(r, 4)->text(),
                            table->item(r, 5)->text(), table->item(r, 6)->text()});
        app_testing::save_screenshot(*window, "history_notes_changes");
        // Escape closes the window; without it the Ctrl+H key press below would not return.
        QTest::keyClick(window, Qt::Key_Escape);
    });
    s->notes->setFocus();
    QTest::keyClick(s->notes, Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(caption, "Notes of PETROV " + s->given->text() + ": " + QString::number(rows.size()) +
                           " changes");
    // Without any rows the loop below would check nothing and pass.
    ASSERT_FALSE(rows.empty());
    bool date_shown = false;
    // A deletion leaves no new value, so that column is empty in each row, and one row must hold
    // the deleted note's date.
    for (const QStringList& row : rows) {
        EXPECT_EQ(row[3], "delete");
        EXPECT_TRUE(row[2].isEmpty());
        date_shown = date_shown || (row[0] == "dat" && row[1].toStdString() == deleted);
    }
    EXPECT_TRUE(date_shown);
}

TEST_F(HistoryScreenTest, GenerateDocumentMakesTheChosenDocument) {
    auto s = open_screen(seaman("IVANOV"));
    click(s->word);
    ASSERT_EQ(shown_.size(), 1u);
    auto text = document::extract_document_text(shown_[0].string());
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text->plain().find("Семейное положение: Женат"), std::string::npos);

    s->document->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it.
    emit s->document->activated(1);
    click(s->word);
    ASSERT_EQ(shown_.size(), 2u);
    text = document::extract_document_text(shown_[1].string());
    ASSERT_TRUE(text.ok());
    EXPECT_NE(text->plain().find("в должности КАПИТАН"), std::string::npos);
}

TEST_F(HistoryScreenTest, SeamansDocumentsWindowGeneratesAndStoresASavedForm) {
    auto s = open_screen(seaman("SMIRNOV"));
    // Both start as the opposite of the expected values, so a window that never opens fails the
    // test.
    bool view_before = true, view_after = false;
    std::string templates;
    app_testing::on_next_modal([&](QWidget* modal) {
        auto* w = qobject_cast<docs::WrdDocsDialog*>(modal);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Seaman's Documents"));
        EXPECT_TRUE(w->english->isChecked());
        EXPECT_EQ(w->russian->toolTip(), QStringLiteral("Русский"));
        w->document->setCurrentIndex(1);
        emit w->document->activated(1);
        // Switching the language changes the template offered: form2_r.dotx is expected once
        // Russian is chosen.
        click(w->russian);
        templates = w->combotemp->currentText().toStdString();
        // Viewing is disabled until the form has been generated, hence one reading before the
        // click and one after.
        view_before = w->view_edit->isEnabled();
        click(w->generate);
        view_after = w->view_edit->isEnabled();
        app_testing::save_screenshot(*w, "wrd_docs");
        // The user saves the shown document in the word processor.
        const fs::path file = w->docs().tmp_filnam(docs::SeamanDocument::kForm2);
        auto word = document::GetComInstance("word.basic", file.string());
        ASSERT_TRUE(word && word->has_document());
        word->EditBookmark("eyes");
        word->Insert("ЗЕЛЁНЫЕ");
        // A save within the file clock's resolution could leave the write time unchanged; it is
        // then moved on by one second, so the file surely counts as changed.
        const auto before = fs::last_write_time(file);
        ASSERT_TRUE(word->FileSaveAs(file.string()).ok());
        if (fs::last_write_time(file) == before)
            fs::last_write_time(file, before + std::chrono::seconds(1));
        // Leaving the window stores the saved form and erases the temporary file; it also ends the
        // modal loop.
        click(w->exit);
    });
    s->document->setCurrentIndex(3);
    // The last entry of the list opens the Seaman's Documents window, so this call returns after
    // the whole callback above has run.
    emit s->document->activated(3);
    QApplication::processEvents();
    EXPECT_EQ(templates, "form2_r.dotx  Форма 2");
    EXPECT_FALSE(view_before);
    EXPECT_TRUE(view_after);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_FALSE(fs::exists(shown_[0])) << "stored and erased on leaving";
    storage::TableHandle docs("ACC_DOCS", "kod_man", storage::TableHandle::kOwnHandle);
    // The key is the seaman's code followed directly by "2", under which the Form 2 is stored.
    ASSERT_TRUE(docs && storage::seek_key(*docs, seaman("SMIRNOV") + "2"));
    const fs::path copy = demo.dir() / "stored.docx";
    // The field holds the whole document; it is written to a file because the text reader takes a
    // path.
    testing_support::write_file(copy.string(), storage::field_text(*docs, "rep_acc"));
    auto text = document::extract_document_text(copy.string());
    ASSERT_TRUE(text.ok());
    // The eye colour typed in the word processor shows that the edited file was stored, not the
    // one first generated.
    EXPECT_NE(text->plain().find("Цвет глаз: ЗЕЛЁНЫЕ"), std::string::npos) << text->plain();
}

}  // namespace
