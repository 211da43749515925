// The screen kit's shared pieces: the list model reading rows on demand and sorting through the
// grid's header, the one print path, the setting reader, the delete question, the question on
// Cancel of every editor and the read-only look.
#include <gtest/gtest.h>
#include <QApplication>
#include <QBrush>
#include <QButtonGroup>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/run_state.h"
#include "app/shared/edit_form.h"
#include "app/shared/fields.h"
#include "app/shared/list_model.h"
#include "app/shared/questions.h"
#include "app/shared/report_output.h"
#include "app_test_support.h"
#include "platform/report/report_settings.h"
#include "storage/context.h"
#include "util/scripted_interaction.h"

namespace {

namespace fs = std::filesystem;

// A list of `count` rows that counts the cells asked for.
class CountingRows final : public app::RowSource {
  public:
    explicit CountingRows(int count) : count_(count) {}
    int count() const override { return count_; }
    QString cell(int row, int column) const override {
        // Counting in a const method is why the counter is mutable. The test compares it with the
        // 100 000 cells a full read would take.
        ++asked;
        // The text carries the row number, so a wrong row shows at once: row 3 gives "SEAMAN 3" in
        // column 0 and "30" in column 1.
        return column == 0 ? QStringLiteral("SEAMAN %1").arg(row) : QString::number(row * 10);
    }
    QFont font(int row, const QFont& base) const override {
        QFont font = base;
        // Odd rows are bold and even rows are set to not bold, whatever the base font was; rows 2
        // and 3 check the two cases.
        font.setBold(row % 2 == 1);
        return font;
    }
    mutable int asked = 0;

  private:
    int count_;
};

TEST(ListModel, ReadsOnlyTheRowsTheGridShowsWithCaptionsAlignmentAndFonts) {
    app_testing::fresh_run();
    app::ListModel model({{"Name"}, {"Amount", app::kAlignNumber}});
    auto rows = std::make_unique<CountingRows>(50000);
    // The pointer is taken before the move hands the source over, because the test still has to
    // read its counter. It may be used while the model keeps this source.
    CountingRows* source = rows.get();
    model.set_source(std::move(rows));
    QTableView view;
    // The view is declared after the model and so is destroyed before it, which keeps it from
    // holding a model that is gone.
    view.setModel(&model);
    view.resize(400, 300);
    view.show();
    // Layout and painting happen while events are handled, so the counter says something about the
    // grid after this call.
    QApplication::processEvents();

    EXPECT_EQ(model.rowCount(), 50000);
    // This check stands before the reads below, since those ask the source for cells too and would
    // raise the count.
    EXPECT_LT(source->asked, 500);  // the rows on screen, not 100 000 cells
    EXPECT_EQ(model.index(49999, 0).data().toString(), "SEAMAN 49999");
    EXPECT_EQ(model.index(3, 1).data().toString(), "30");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Amount");
    EXPECT_EQ(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              app::kAlignNumber);
    // A column declared without an alignment falls back to left and vertically centred.
    EXPECT_EQ(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_FALSE(model.index(2, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(model.index(3, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    // Captions can be replaced on a model already in use; the header answers with the new text at
    // the next read.
    model.set_captions({"Имя", "Сумма"});
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Имя");
}

TEST(ListModel, VectorRowsFollowTheVectorAfterReloadWithTheirColours) {
    app_testing::fresh_run();
    std::vector<std::pair<std::string, int>> rows = {{"RIGA", 1}};
    app::ListModel model({{"Port"}, {"No", app::kAlignNumber}});
    // The reference reaches the row source the model is using, not a copy, so the colour rule set
    // through it below takes effect. The lambda turns one row and a column number into the cell's
    // text.
    auto& shown =
        model.show_rows<std::pair<std::string, int>>(rows, [](const auto& row, int column) {
            return column == 0 ? QString::fromStdString(row.first) : QString::number(row.second);
        });
    // An empty optional means the row has no colour of its own. Here the row with number 3 is red
    // and the other is left plain.
    shown.background_of = [](const std::pair<std::string, int>& row) -> std::optional<QColor> {
        if (row.second == 3) return QColor(255, 0, 0);
        return std::nullopt;
    };
    EXPECT_EQ(model.rowCount(), 1);
    // The model reads this same vector, so a change of it has to be followed by reload(); the
    // count then goes from 1 to 2.
    rows = {{"HAMBURG", 2}, {"ODESSA", 3}};
    model.reload();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, 0).data().toString(), "ODESSA");
    EXPECT_EQ(model.index(1, 1).data().toString(), "3");
    EXPECT_EQ(model.index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
              QColor(255, 0, 0));
    // The rule names a background and nothing else, yet the coloured row answers with black text
    // as well, in its other column too.
    EXPECT_EQ(model.index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::black));
    // An invalid value leaves the view to paint the cell with its own palette.
    EXPECT_FALSE(model.index(0, 0).data(Qt::BackgroundRole).isValid());
}

TEST(ListModel, AHeaderClickSortsByTheLogicAndAColumnItRefusesKeepsTheIndicator) {
    app_testing::fresh_run();
    app::ListModel model({{"Name"}, {"Amount"}, {"Notes"}});
    model.set_source(std::make_unique<CountingRows>(3));
    QTableView view;
    view.setModel(&model);
    std::vector<std::pair<int, bool>> asked;
    // The callback's result says whether the column can be sorted by. False for column 2 makes the
    // header return to the section and order accepted last.
    app::sort_by_header(&view, [&](int column, bool ascending) {
        asked.emplace_back(column, ascending);
        return column != 2;  // the notes are not sorted by
    });
    // Set after the callback is connected, so the empty list checked below proves that this call
    // does not reach it.
    app::set_sort_indicator(&view, 0, true);
    view.resize(400, 200);
    view.show();
    QApplication::processEvents();
    QHeaderView* header = view.horizontalHeader();
    const auto click = [&](int column) {
        // A header receives its clicks on the viewport. The point lies five pixels inside the
        // section, since a press close to the border would take hold of the resize handle instead.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    EXPECT_TRUE(asked.empty());  // the first indicator is the screen's, not a click

    click(1);
    click(1);
    click(2);
    // A new column sorts ascending first, a second click turns it.
    const std::vector<std::pair<int, bool>> expected = {{1, true}, {1, false}, {2, true}};
    EXPECT_EQ(asked, expected);
    // The third click did reach the callback, so the list has three entries, but it was refused:
    // the indicator stays on column 1, descending, as the second click left it.
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST(ReportOutput, BuildsByTheProgramFoldersLayoutPreviewsAndSaysWhatFailed) {
    app_testing::fresh_run();
    testing_support::TempDir dir;
    fs::create_directories(dir.path() / "prog");
    storage::StorageSettings folders;
    folders.SPR_soft = (dir.path() / "prog").string();
    storage::StorageContext storage(folders);
    // While this object lives, the storage above is the current one, and report_layout_folder()
    // takes the program folder from its settings.
    storage::ScopedContext scoped(storage);
    EXPECT_EQ(app::report_layout_folder(), dir.path() / "prog");
    {
        // A layout file of the program folder under a name none of the built-in ones has.
        QFile built_in(":/reports/EXPIRY.json");
        ASSERT_TRUE(built_in.open(QIODevice::ReadOnly));
        // The file name is in small letters and the job asks for KITTEST, so the lookup has to
        // bring the two together. The inner block ends the stream's life, which flushes and closes
        // the file before show() reads it.
        std::ofstream layout(dir.path() / "prog" / "kittest.json", std::ios::binary);
        layout << built_in.readAll().toStdString();
    }
    util::ScriptedInteraction ui;
    util::ScopedInteraction installed(ui);
    report::PrintJob job;
    job.layout = "KITTEST";
    job.header["what"] = "TEST";

    app::ReportOutput output;
    // A modal preview would hold show() until somebody closed it. Without that the call returns
    // and the test can examine the open window.
    output.set_modal_preview(false);
    QWidget parent;
    ASSERT_TRUE(output.show(job, "VIEW", &parent));
    ASSERT_NE(output.preview(), nullptr);
    EXPECT_EQ(output.preview()->page_count(), 1);
    EXPECT_EQ(output.last_job().layout, "KITTEST");
    output.preview()->close();
    QApplication::processEvents();
    // processEvents() leaves deferred deletions posted at this loop level waiting, so they are
    // sent by hand; otherwise the closed preview would still exist at the next check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(output.preview(), nullptr);  // a preview beside the screen goes when closed

    // Neither the folder nor the built-in layouts know this name, so show() returns false and
    // tells the user why in a single message.
    job.layout = "NOSUCH";
    EXPECT_FALSE(output.show(job, "PRINT", &parent));
    ASSERT_EQ(ui.questions().size(), 1u);
    EXPECT_EQ(ui.questions()[0].icon, util::Icon::kStop);
    EXPECT_EQ(ui.questions()[0].text, "report layout NOSUCH not found (no NOSUCH.json in " +
                                          (dir.path() / "prog").string() + ", none built in)");
    // The test scripted no answer for the message, so it is listed here as well as in questions().
    ASSERT_EQ(ui.unscripted_questions().size(), 1u);
}

TEST(ScreenKit, SettingIsTheTrimmedTextOrTheFallback) {
    app_testing::fresh_run();
    app::MemVars& vars = app::run_state().vars;
    // Stored under capitals and read below as SPR_cur: the case of the name makes no difference.
    // The blanks around the value are cut, which leaves "EUR".
    vars.set_text("SPR_CUR", "  EUR ");
    // Three blanks trim to nothing, which counts as not set, so the fallback "RUB" comes back.
    vars.set_text("SPR_RUB", "   ");
    // A number is not taken as text: the reader gives the fallback "BONU" and not "5".
    vars.set_number("SPR_KODBON", 5);
    EXPECT_EQ(app::setting("SPR_cur", "USD"), "EUR");
    EXPECT_EQ(app::setting("SPR_rub", "RUB"), "RUB");
    EXPECT_EQ(app::setting("SPR_KODBON", "BONU"), "BONU");
    // A name that was not set, read without a fallback, gives empty text.
    EXPECT_EQ(app::setting("SPR_NONE"), "");
}

TEST(ScreenKit, DeleteQuestionNamesTheRecordWithNoAsDefault) {
    app_testing::fresh_run();
    util::ScriptedInteraction ui;
    util::ScopedInteraction installed(ui);
    // Answers are used up in the order given: Yes goes to the first question, No to the second.
    ui.answer(util::Answer::kYes).answer(util::Answer::kNo);
    EXPECT_TRUE(app::ask_delete("IVANOV PETR"));
    EXPECT_FALSE(app::ask_delete("RIGA"));
    const auto questions = ui.questions();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, "Delete IVANOV PETR ?");
    EXPECT_EQ(questions[1].text, "Delete RIGA ?");
    EXPECT_EQ(questions[0].buttons, util::Buttons::kYesNo);
    EXPECT_EQ(questions[0].icon, util::Icon::kQuestion);
    // With No as the default button, pressing Enter without reading deletes nothing.
    EXPECT_EQ(questions[0].default_button, util::Answer::kNo);
}

// An editor with one box that must not be empty; its save writes nothing but counts.
class NoteEditor final : public app::EditForm {
  public:
    NoteEditor() {
        box = new QLineEdit(this);
        // The binding ties the box to the field "note" of m, and the empty text set next is the
        // starting value that typing is measured against. The box is a child of the editor, which
        // deletes it.
        bind_text("note", box);
        m.set("note", xbase::Value::Text(""));
    }
    QLineEdit* box;
    int saves = 0;

  protected:
    // Blanks alone are refused, so typing " " is a change that asks the question and still cannot
    // be saved.
    bool check_save() override { return !box->text().trimmed().isEmpty(); }
    bool save_entry() override {
        ++saves;
        // This is the text run() returns after a save; when the changes are dropped it returns an
        // empty string.
        mP_kod = "NOTE";
        return true;
    }
};

TEST(EditForm, CancelAndEscAskBeforeTypedChangesAreDropped) {
    struct Case {
        const char* what;
        QString typed;
        std::vector<util::Answer> answers;
        // True leaves by the Esc key, false by a click on the Cancel button; both have to lead to
        // the same question.
        bool escape;
        bool stays_open;  // after the answers
        int saves;
        size_t questions;
    };
    // In the last case the blank differs from the empty start, so the question comes. Yes then
    // goes through check_save(), which refuses, so saves stays 0 and the editor remains open.
    const std::vector<Case> cases = {
        {"nothing typed closes at once", "", {}, true, false, 0, 0},
        {"No drops the changes", "ABC", {util::Answer::kNo}, false, false, 0, 1},
        {"Cancel keeps the editor", "ABC", {util::Answer::kCancel}, true, true, 0, 1},
        {"Yes saves as OK does", "ABC", {util::Answer::kYes}, true, false, 1, 1},
        {"Yes on an entry that may not be saved keeps what was typed",
         " ",
         {util::Answer::kYes},
         true,
         true,
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_testing::fresh_run();
        util::ScriptedInteraction ui;
        util::ScopedInteraction installed(ui);
        for (util::Answer a : c.answers) ui.answer(a);
        NoteEditor editor;
        bool open_after = false;
        // run() does not return until the editor closes, so the user's steps are queued beforehand
        // and take place inside its event loop.
        QTimer::singleShot(0, [&] {
            if (!c.typed.isEmpty()) app_testing::type_text(editor.box, c.typed);
            if (c.escape) {
                QTest::keyClick(&editor, Qt::Key_Escape);
            } else {
                editor.yes_no1->cmdCan->click();
            }
            open_after = editor.isVisible();
            // An editor left open would keep run() from returning. done() closes it without asking
            // again, so the number of questions stays as the case expects.
            if (open_after) editor.done(QDialog::Rejected);
        });
        const std::string result = editor.run();
        EXPECT_EQ(open_after, c.stays_open);
        EXPECT_EQ(editor.saves, c.saves);
        EXPECT_EQ(result, c.saves ? "NOTE" : "");
        ASSERT_EQ(ui.questions().size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(ui.questions()[0].text, "Do You Want To Save Edition?");
            EXPECT_EQ(ui.questions()[0].buttons, util::Buttons::kYesNoCancel);
        }
    }
}

TEST(SharedFields, ReadOnlyBoxesShowTheWindowsColour) {
    app_testing::fresh_run();
    const QPalette standard = QApplication::palette();
    // If the two colours were equal, the checks below would pass whether or not a box changed its
    // look.
    ASSERT_NE(standard.color(QPalette::Base), standard.color(QPalette::Window));
    QWidget window;
    app::Txt txt(&window);
    EXPECT_EQ(txt.palette().color(QPalette::Base), standard.color(QPalette::Base));
    txt.setReadOnly(true);
    EXPECT_EQ(txt.palette().color(QPalette::Base), standard.color(QPalette::Window));
    // The look follows the flag both ways: taking read-only off brings the normal colour back.
    txt.setReadOnly(false);
    EXPECT_EQ(txt.palette().color(QPalette::Base), standard.color(QPalette::Base));

    app::Edt memo(&window);
    memo.setReadOnly(true);
    EXPECT_EQ(memo.palette().color(QPalette::Base), standard.color(QPalette::Window));

    QLineEdit total(&window);
    // A plain QLineEdit keeps its colour when made read-only, so the helper sets the flag and the
    // colour together and also takes the box out of the focus order.
    app::make_read_only(&total);
    EXPECT_TRUE(total.isReadOnly());
    EXPECT_EQ(total.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(total.palette().color(QPalette::Base), standard.color(QPalette::Window));
}

}  // namespace

namespace {

TEST(SharedFields, LanguageButtonsAreOneChoiceOfEnAndRu) {
    app_testing::fresh_run();
    QWidget screen;
    const app::LanguageButtons languages = app::language_buttons(&screen);
    EXPECT_EQ(languages.english->text(), "EN");
    EXPECT_EQ(languages.russian->text(), "RU");
    EXPECT_EQ(languages.russian->toolTip(), "Русский");
    // The group's ids are 1 for EN and 2 for RU, and EN is the choice at the start.
    EXPECT_EQ(languages.group->checkedId(), 1);
    languages.russian->click();
    EXPECT_EQ(languages.group->checkedId(), 2);
    EXPECT_FALSE(languages.english->isChecked());
}

TEST(SharedFields, LanguageButtonsGiveAndTakeTheNamesLanguage) {
    app_testing::fresh_run();
    QWidget screen;
    const app::LanguageButtons languages = app::language_buttons(&screen);
    std::vector<records::Language> picked;
    app::on_language_chosen(languages, &screen,
                            [&](records::Language language) { picked.push_back(language); });
    EXPECT_EQ(languages.chosen(), records::Language::kEnglish);
    // English is chosen already, so Russian is clicked first: both clicks then change the choice
    // and are reported in that order.
    languages.russian->click();
    languages.english->click();
    EXPECT_EQ(picked, (std::vector<records::Language>{records::Language::kRussian,
                                                      records::Language::kEnglish}));
    // Shown from the logic's state: the button is checked, nobody is told.
    languages.show(records::Language::kRussian);
    EXPECT_TRUE(languages.russian->isChecked());
    EXPECT_EQ(languages.chosen(), records::Language::kRussian);
    // Still the two clicks from before: show() moved the choice without calling the callback.
    EXPECT_EQ(picked.size(), 2u);
}

}  // namespace
