// The help of a fresh installation: both compiled files with their pages, read back through the
// CHM reader library; every screen of the menu opened on the demo installation, F1 pressed in it
// and the stand-in viewer's arguments checked; the viewers' argument forms and the message when
// there is none. The menu walk saves the help's screenshots (target help_screenshots).
#include <chm_lib.h>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>

#include "admin/screens/register.h"
#include "analysis/screens/register.h"
#include "app/app_test_support.h"
#include "app/screens/help.h"
#include "app/screens/menu.h"
#include "app/screens/program.h"
#include "app/screens/velmo.h"
#include "app/screens/vessel_toolbar.h"
#include "app/storage_steps.h"
#include "backup/screens/register.h"
#include "crew/screens/register.h"
#include "docs/screens/register.h"
#include "expiry/screens/register.h"
#include "pays/screens/register.h"
#include "refs/register_table.h"
#include "refs/screens/register.h"
#include "refs/screens/vessel_choice.h"
#include "salary/screens/register.h"
#include "support/demo_installation.h"
#include "util/codepage.h"
#include "util/scripted_interaction.h"
#include "wages/screens/register.h"

namespace {
namespace fs = std::filesystem;
using testing_support::run_command;
using testing_support::TempDir;

// The build passes the admin binary's path in, and the program is looked up beside it. Two
// parent_path() calls climb from the binary to the folder that holds both: /b/admin/tool gives /b,
// and so /b/app/tidvarn.
const fs::path kAdmin = TESSAVO_ADMIN_BIN;
const fs::path kProgram = kAdmin.parent_path().parent_path() / "app" / "tidvarn";

// A compiled help file as the CHM reader library sees it: its objects and its title.
class ChmFile {
  public:
    // The list of objects is gathered once here, so has() and pages() never go back to the file.
    // When chm_open gives null the list stays empty and is_open() is false; callers check that
    // before they read().
    explicit ChmFile(const fs::path& file) : handle_(chm_open(file.c_str())) {
        if (!handle_) return;
        chm_enumerate(handle_, CHM_ENUMERATE_ALL, &ChmFile::collect, this);
    }
    ~ChmFile() {
        if (handle_) chm_close(handle_);
    }
    // A copy would hold the same handle, and both destructors would close it.
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    bool is_open() const { return handle_ != nullptr; }
    const std::set<std::string>& objects() const { return objects_; }
    bool has(const std::string& path) const { return objects_.count(path) > 0; }
    // The pages (HTML objects), without the leading "/".
    std::set<std::string> pages() const {
        // The size test makes sure something stands before the suffix, so substr(1) has a leading
        // "/" to drop: "/pays.html" becomes "pays.html", while pictures, style sheets and the
        // "/#..." objects fall out.
        std::set<std::string> out;
        for (const std::string& o : objects_) {
            if (o.size() > 5 && o.ends_with(".html")) out.insert(o.substr(1));
        }
        return out;
    }
    // Resolves the path to its unit first, because the unit's length sizes the buffer. A path the
    // file does not hold gives an empty string, not a failure, so the expectations on the text are
    // what report it.
    std::string read(const std::string& path) const {
        chmUnitInfo ui;
        if (chm_resolve_object(handle_, path.c_str(), &ui) != CHM_RESOLVE_SUCCESS) return {};
        std::string data(static_cast<size_t>(ui.length), '\0');
        const LONGINT64 got =
            chm_retrieve_object(handle_, &ui, reinterpret_cast<unsigned char*>(data.data()), 0,
                                static_cast<LONGINT64>(ui.length));
        // The library returns the number of bytes it delivered. The buffer is cut to that, so a
        // short read leaves no zero bytes at the end and a failed one leaves nothing.
        data.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return data;
    }
    // The title kept in #SYSTEM (entry code 3), as a viewer shows it.
    std::string title() const {
        const std::string system = read("/#SYSTEM");
        // Four bytes of version come first, then entries of a two-byte code, a two-byte length and
        // the data. The condition keeps the whole four-byte entry head inside the string before
        // word() reads it.
        for (size_t at = 4; at + 4 <= system.size();) {
            // Reads a little-endian word: bytes 34 12 give 0x1234. The cast to unsigned char comes
            // first because a plain char above 0x7F may be negative and would spread its sign bits
            // over the result.
            const auto word = [&](size_t i) {
                return static_cast<unsigned>(static_cast<unsigned char>(system[i])) |
                       static_cast<unsigned>(static_cast<unsigned char>(system[i + 1])) << 8;
            };
            const unsigned code = word(at), length = word(at + 2);
            // The title ends at its NUL, so it is built from a C string and not from the length. A
            // std::string ends in a NUL itself, which bounds a title that runs to the very end.
            if (code == 3) return std::string(system.c_str() + at + 4);
            // Steps over head and data: an entry at 4 with 6 bytes of data puts the next one at
            // 14. The position grows by at least 4 each time, so the loop ends even on entries of
            // length zero.
            at += 4 + length;
        }
        return {};
    }

  private:
    // Static because the C library takes a plain function pointer; the object travels in context,
    // which the constructor sets to this. Returning CONTINUE keeps the enumeration going to the
    // last object.
    static int collect(chmFile*, chmUnitInfo* ui, void* context) {
        static_cast<ChmFile*>(context)->objects_.insert(ui->path);
        return CHM_ENUMERATOR_CONTINUE;
    }
    chmFile* handle_;
    std::set<std::string> objects_;
};

// The pages and pictures a page, the contents or the index refers to, as paths in the file.
std::vector<std::string> references_in(const std::string& text) {
    std::vector<std::string> out;
    // The closing quote must follow the extension, and neither ":" nor "#" may stand before it, so
    // addresses with a scheme and links with a fragment are not collected. "value" is there for
    // the param elements of the contents, which name their pages that way. It is static so that
    // the expression is compiled once.
    static const std::regex kRef(R"re((?:href|src|value)="([^"#:]+\.(?:html|png|css))")re",
                                 std::regex::icase);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kRef);
         it != std::sregex_iterator(); ++it) {
        // The added "/" turns a reference into the form the CHM objects have, so the result can go
        // straight to ChmFile::has(). This takes references as relative to the root of the file.
        out.push_back("/" + (*it)[1].str());
    }
    return out;
}

// What one compiled file must show. The path of the contents carries its leading "/", as has() and
// read() want it; the pages do not, and the test adds it.
struct Book {
    const char* file;
    const char* title;
    const char* contents;
    std::vector<std::string> pages;  // pages the book must hold
};

// Taken from the program's own table of topics, so a topic added there without a page in the book
// fails the test with no change here. A page named by two topics is just checked twice.
std::vector<std::string> crew_pages() {
    std::vector<std::string> pages;
    for (const app::HelpTopic& topic : app::help_topics())
        pages.push_back(topic.page.toStdString());
    return pages;
}

// Runs the real admin command into a folder of its own and examines the help files it leaves
// there. Both directions are checked: what the book must hold is there, and what is there is
// listed and refers to nothing absent.
TEST(CompiledHelp, AFreshInstallationHoldsBothBooksWithTheirPagesAndNoBrokenLink) {
    TempDir root;
    const fs::path dir = root.path() / "fresh";
    const auto made =
        run_command(kAdmin.string() + " init --program " + kProgram.string() + " " + dir.string());
    // Everything below reads the files this command makes, so the test stops here and prints the
    // command's output as the reason.
    ASSERT_EQ(made.exit_code, 0) << made.out;

    const std::vector<Book> books = {
        {"crew.chm", "Tessavo Help", "/crew.hhc", crew_pages()},
        {"step.chm",
         "Step by Step Help",
         "/step.hhc",
         {"index.html", "first_vessel.html", "sign_on.html", "salary_month.html",
          "payment_balance.html", "send_report.html", "nightly_backup.html"}},
    };
    for (const Book& book : books) {
        SCOPED_TRACE(book.file);
        const ChmFile chm(dir / "HELP" / book.file);
        ASSERT_TRUE(chm.is_open());
        EXPECT_EQ(chm.title(), book.title);
        EXPECT_TRUE(chm.has(book.contents));
        for (const std::string& page : book.pages) EXPECT_TRUE(chm.has("/" + page)) << page;
        // Every page, the contents and the index point only at what the file holds; every page
        // is in the contents.
        const std::string contents = chm.read(book.contents);
        for (const std::string& page : chm.pages()) {
            // The quotes are part of the search: without them "crew.html" would be found inside
            // "screw.html" and a page left out of the contents could pass.
            EXPECT_NE(contents.find("\"" + page + "\""), std::string::npos) << page;
            const std::string text = chm.read("/" + page);
            EXPECT_NE(text.find("<title>"), std::string::npos) << page;
            for (const std::string& ref : references_in(text)) {
                EXPECT_TRUE(chm.has(ref)) << page << " -> " << ref;
            }
        }
        for (const std::string& ref : references_in(contents)) EXPECT_TRUE(chm.has(ref)) << ref;
    }
}

// A stand-in viewer named `name` in `folder`: it writes its arguments, one a line, and a line
// "--" after them, to `log`.
void write_viewer(const fs::path& folder, const std::string& name, const fs::path& log) {
    fs::create_directories(folder);
    const fs::path viewer = folder / name;
    // The log is opened with >> so that calls pile up over a test, and "$@" in quotes keeps an
    // argument with blanks on one line. The log's path stands in single quotes in the script, so
    // it must not contain one itself.
    testing_support::write_file(viewer.string(), "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\" >> '" +
                                                     log.string() + "'; done\necho -- >> '" +
                                                     log.string() + "'\n");
    // The script must be executable, or it could not be started as a program found on the PATH.
    fs::permissions(viewer, fs::perms::owner_all);
}

// The calls the stand-in viewer recorded, each its arguments.
std::vector<std::vector<std::string>> viewer_calls(const fs::path& log) {
    // Begins with one open, empty call. Each "--" closes the current call by opening the next, so
    // the last element is the one still open.
    std::vector<std::vector<std::string>> calls(1);
    std::istringstream in(fs::exists(log) ? testing_support::read_file(log.string()) : "");
    for (std::string line; std::getline(in, line);) {
        if (line == "--") {
            calls.emplace_back();
        } else {
            calls.back().push_back(line);
        }
    }
    // Drops that open call. Lines "a", "--" give {a}, {} and leave {a}; a missing log leaves
    // nothing. A call whose "--" is not written yet is dropped too, so a test that waits on the
    // size never sees half its arguments.
    calls.pop_back();
    return calls;
}

// Replaces the PATH for as long as the object lives, which decides which viewers the program can
// find. The old value is copied into a string because setenv may invalidate the pointer getenv
// gave; the getenv result is tested since a string cannot be built from null.
class PathScope {
  public:
    explicit PathScope(const std::string& path)
        : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    // Being a destructor, this also runs when an ASSERT leaves the test early, so the next test
    // does not inherit the changed PATH.
    ~PathScope() { ::setenv("PATH", saved_.c_str(), 1); }

  private:
    std::string saved_;
};

// The program on the demo installation with every screen registered, as tidvarn starts it.
class DemoProgram : public ::testing::Test {
  protected:
    // The order matters: the installation is made before the start parameters name its
    // tidvarn.ini, and the screens are registered and the scripted interaction installed before
    // the main object is built and started. A failed ASSERT here skips the test body, though
    // TearDown still runs.
    void SetUp() override {
        app_testing::fresh_run();
        dir_ = root_.path() / "demo";
        const xbase::Status made =
            testing_support::make_demo_installation(dir_, root_, {}, kProgram);
        ASSERT_TRUE(made.ok()) << made.message();
        app::RunState& state = app::run_state();
        app::apply_start_parameters(state, {}, (dir_ / "tidvarn.ini").string());
        app::install_storage_steps(state);
        admin_screens::register_screens();
        refs::register_refs_screens();
        salary_screens::register_salary_screens();
        pays::register_pays_screens();
        wages_screens::register_wages_screens();
        crew_screens::register_crew_screens();
        backup_screens::register_backup_screens();
        analysis::register_analysis_screens();
        docs::register_docs_screens();
        expiry::register_expiry_screens();
        installed_ = std::make_unique<util::ScopedInteraction>(ui_);
        velmo_ = std::make_unique<app::Velmo>(state);
        ASSERT_TRUE(velmo_->start());
        QApplication::processEvents();  // the vessel choice is installed at the first turn
        velmo_->state().vars.set_text("USR_HELPVIEW", "");
        velmo_->main_window()->resize(1000, 700);
    }
    // The null check covers a SetUp that stopped before velmo_ was made, and released() a program
    // that has already exited. The object is destroyed here, while the interaction and the
    // installation still exist.
    void TearDown() override {
        if (velmo_ && !velmo_->released()) app::VLMO_EXIT();
        velmo_.reset();
    }

    fs::path help_file() const { return dir_ / "HELP" / "crew.chm"; }

    // Members are destroyed in reverse order, so the order of declaration is a rule: the program
    // goes first, then the installed interaction, then the ui_ it refers to, and the temporary
    // folder last.
    TempDir root_;
    fs::path dir_;
    util::ScriptedInteraction ui_;
    std::unique_ptr<util::ScopedInteraction> installed_;
    std::unique_ptr<app::Velmo> velmo_;
};

// Closes a modal screen as its Cancel button or Esc would.
void close_modal(QWidget* screen) {
    // The names are tried in this order and only the first button found is clicked. A screen with
    // none of them is rejected if it is a dialog and otherwise simply closed.
    for (const char* name : {"cancel", "close_button", "close", "cmdCan"}) {
        if (auto* button = screen->findChild<QAbstractButton*>(QString::fromLatin1(name))) {
            button->click();
            return;
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(screen)) {
        dialog->reject();
    } else {
        screen->close();
    }
}

// Runs `action` on the next modal window that comes up while `open` runs; false when none did.
bool with_modal(const std::function<void()>& open, const std::function<void(QWidget*)>& action) {
    // A modal window may run its own event loop inside open(), so code after open() would come too
    // late to act on it. The timer fires within that loop and does the work there. The action has
    // to close the window, or open() does not return.
    bool ran = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || ran) return;
        // Set before the action, which may process events itself: a timeout arriving then must not
        // run it a second time on the same window.
        ran = true;
        timer.stop();
        action(modal);
    });
    timer.start();
    open();
    // Needed when no modal window came up, so that the timer does not fire later for some
    // unrelated one.
    timer.stop();
    return ran;
}

// Walks the program's own menu table, opens each entry through its real menu action and presses F1
// where the user would be typing. The recorded call must name the expected page, and the page must
// exist in the compiled book.
TEST_F(DemoProgram, EveryScreenOfTheMenuHasItsPageAndF1OnItStartsTheViewerThere) {
    const fs::path viewers = root_.path() / "viewers";
    const fs::path log = root_.path() / "calls.txt";
    write_viewer(viewers, "xchm", log);
    PathScope path(viewers.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""));
    // The name is converted to code page 1251 and filled with blanks: 11 letters and 9 blanks make
    // 20 characters.
    const refs::VesselMembers v =
        refs::vessel_members(util::windows1251().from_utf8("KANDALAKSHA").append(9, ' '));
    velmo_->set_vessel(v.vessel, v.vessel_r, v.owner, v.kod_f, v.wage_cur);
    const ChmFile chm(help_file());
    ASSERT_TRUE(chm.is_open());

    // Each screen of the menu and the page F1 opens on it (and the picture the help shows).
    const std::map<QString, QString> expected = {
        {"Select Vessel", "reg_vessels.html"},
        {"Vessel's Crew", "screw.html"},
        {"Salary Lists", "crew.html"},
        {"Wages Of Crew", "tabs.html"},
        {"Payments", "pays.html"},
        {"Analysis", "analys.html"},
        {"Service History", "history.html"},
        {"Documents Expiry", "expiry.html"},
        {"Options", "admin.html"},
        {"Referencies List", "ref_list.html"},
        {"Backup & Restore & Reindex", "b_r.html"},
    };
    std::map<QString, QAction*> actions;
    for (QAction* top : velmo_->main_window()->menuBar()->actions()) {
        for (QAction* entry : top->menu()->actions()) {
            QString text = entry->text().trimmed();
            // In Qt's menu texts "&&" is a real ampersand and a single "&" marks the shortcut
            // letter. The pair is parked as \x01 while the single ones are removed: "&Backup &&
            // Restore" ends as "Backup & Restore", matching the trimmed name from the menu table.
            text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            text.remove(u'&').replace(u'\x01', u'&');
            actions[text] = entry;
        }
    }
    size_t calls = 0;
    for (const app::MenuEntry& entry : app::main_menu()) {
        const QString name = entry.text.trimmed();
        // The Help menu, the separators, whose text is "\-", and Exit open no screen to press F1
        // in.
        if (entry.menu == "Help" || name == "\\-" || name == "Exit") continue;
        SCOPED_TRACE(name.toStdString());
        // A new menu entry stops the test here until its page is entered in the table above.
        ASSERT_TRUE(expected.count(name)) << "a screen of the menu without its help page";
        ASSERT_TRUE(actions.count(name));
        const QString page = expected.at(name);
        const QString shot = QFileInfo(page).baseName();
        const bool modal = with_modal([&] { actions[name]->trigger(); },
                                      [&](QWidget* screen) {
                                          QApplication::processEvents();
                                          // focusWidget() is null when nothing in the window has
                                          // had the focus; the key then goes to the window itself.
                                          QWidget* focus = screen->focusWidget();
                                          QTest::keyClick(focus ? focus : screen, Qt::Key_F1);
                                          app_testing::save_screenshot(*screen, "help_" + shot);
                                          close_modal(screen);
                                      });
        // Screens that are not modal open as subwindows of the main window, and with_modal has
        // returned false for them. F1 is then pressed here, after the action has finished.
        if (!modal) {
            QMdiSubWindow* sub = velmo_->main_window()->mdi_area()->activeSubWindow();
            ASSERT_NE(sub, nullptr);
            sub->resize(velmo_->main_window()->mdi_area()->size());
            QApplication::processEvents();
            QWidget* focus = sub->widget()->focusWidget();
            QTest::keyClick(focus ? focus : sub->widget(), Qt::Key_F1);
            app_testing::save_screenshot(*sub, "help_" + shot);
            // Closed before the next entry, so that the active subwindow found there is that
            // entry's own screen.
            sub->close();
            QApplication::processEvents();
        }
        // The viewer is a process of its own and writes its log in its own time, so the test
        // polls. In the first round calls is 0: it waits for one finished call, reads index 0 and
        // moves on to 1.
        ASSERT_TRUE(app_testing::process_until([&] { return viewer_calls(log).size() > calls; }));
        const std::vector<std::string> args = viewer_calls(log)[calls++];
        // One argument and no more: file, "#xchm:/" and page are joined, so a call that split them
        // would fail.
        EXPECT_EQ(args, std::vector<std::string>{"file:" + help_file().string() + "#xchm:/" +
                                                 page.toStdString()});
        EXPECT_TRUE(chm.has("/" + page.toStdString()));
    }
    // Catches the opposite slip: a page still in the table for a screen that the menu no longer
    // has.
    EXPECT_EQ(calls, expected.size());
    app_testing::save_screenshot(*velmo_->main_window(), "help_main_window");
}

// The tab bars of `screen` that have an ADD page, in the order they were made (upper first).
std::vector<QTabBar*> add_bars(QWidget* screen) {
    // The "&" of a shortcut is taken out before the comparison, so "&ADD" counts as well. The
    // position in this list is what the editors' table refers to, so it depends on the order in
    // which a screen makes its bars.
    std::vector<QTabBar*> bars;
    for (QTabBar* bar : screen->findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i).remove(u'&').trimmed() == "ADD") bars.push_back(bar);
        }
    }
    return bars;
}

// Opens each vessel screen directly, clicks its ADD page to bring up the editor and presses F1 in
// that. The page must be the editor's, not the one of the screen behind it.
TEST_F(DemoProgram, TheEditorsOfTheVesselScreensOpenTheirOwnPages) {
    const fs::path viewers = root_.path() / "viewers";
    const fs::path log = root_.path() / "calls.txt";
    write_viewer(viewers, "xchm", log);
    PathScope path(viewers.string());
    const refs::VesselMembers v =
        refs::vessel_members(util::windows1251().from_utf8("KANDALAKSHA").append(9, ' '));
    velmo_->set_vessel(v.vessel, v.vessel_r, v.owner, v.kod_f, v.wage_cur);
    struct Editor {
        const char* screen;
        size_t bar;  // which of the screen's ADD pages
        const char* page;
    };
    // The screen "crew" appears twice because it has two ADD pages, each with its own editor: the
    // first bar leads to ed_crewl, the second to ed_crews.
    const Editor editors[] = {
        {"screw", 0, "ed_screw"}, {"crew", 0, "ed_crewl"}, {"crew", 1, "ed_crews"},
        {"tabs", 0, "ed_tabl"},   {"pays", 0, "ed_pays"},
    };
    size_t calls = 0;
    for (const Editor& e : editors) {
        SCOPED_TRACE(e.page);
        QWidget* screen = velmo_->DoSinglForm(QString::fromLatin1(e.screen));
        ASSERT_NE(screen, nullptr);
        QApplication::processEvents();
        const std::vector<QTabBar*> bars = add_bars(screen);
        ASSERT_GT(bars.size(), e.bar);
        QTabBar* bar = bars[e.bar];
        // The search needs no upper bound, because add_bars returns only bars that have such a
        // page.
        int add = 0;
        while (bar->tabText(add).remove(u'&').trimmed() != "ADD") ++add;
        // A real click at the centre of the tab, so the editor opens by the same way as for the
        // user. The click may not return until the editor closes, hence with_modal.
        const bool opened = with_modal(
            [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(add).center()); },
            [&](QWidget* editor) {
                QApplication::processEvents();
                QWidget* focus = editor->focusWidget();
                QTest::keyClick(focus ? focus : editor, Qt::Key_F1);
                app_testing::save_screenshot(*editor, QStringLiteral("help_") + e.page);
                close_modal(editor);
            });
        ASSERT_TRUE(opened);
        ASSERT_TRUE(app_testing::process_until([&] { return viewer_calls(log).size() > calls; }));
        EXPECT_EQ(viewer_calls(log)[calls++],
                  std::vector<std::string>{"file:" + help_file().string() + "#xchm:/" + e.page +
                                           ".html"});
    }
}

// The History of changes window, opened by Ctrl+H on the crew screen's list, has its own page;
// its caption names the seaman of the row instead of the assignment's code.
TEST_F(DemoProgram, F1InTheHistoryOfChangesOpensItsPage) {
    const fs::path viewers = root_.path() / "viewers";
    const fs::path log = root_.path() / "calls.txt";
    write_viewer(viewers, "xchm", log);
    PathScope path(viewers.string());
    const refs::VesselMembers v =
        refs::vessel_members(util::windows1251().from_utf8("KANDALAKSHA").append(9, ' '));
    velmo_->set_vessel(v.vessel, v.vessel_r, v.owner, v.kod_f, v.wage_cur);
    QWidget* screen = velmo_->DoSinglForm(QStringLiteral("screw"));
    ASSERT_NE(screen, nullptr);
    QApplication::processEvents();
    auto* grid = screen->findChild<QTableView*>("grid1");
    ASSERT_NE(grid, nullptr);
    ASSERT_GT(grid->model()->rowCount(), 0);
    // Makes the first row current before the shortcut is pressed; the name read from this cell is
    // what the caption is compared with.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // simplified() drops blanks at both ends and squeezes those between words, so padding in the
    // cell does not spoil the comparison with the caption.
    const QString seaman = grid->model()->index(0, 1).data().toString().simplified();
    grid->setFocus();
    // Copied out while the window is up, because the window may be gone once with_modal returns.
    QString caption;
    const bool opened = with_modal([&] { QTest::keyClick(grid, Qt::Key_H, Qt::ControlModifier); },
                                   [&](QWidget* window) {
                                       QApplication::processEvents();
                                       EXPECT_EQ(window->objectName(), "history_of_changes");
                                       caption = window->findChild<QLabel*>("caption")->text();
                                       QWidget* focus = window->focusWidget();
                                       QTest::keyClick(focus ? focus : window, Qt::Key_F1);
                                       app_testing::save_screenshot(*window, "help_changes");
                                       close_modal(window);
                                   });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(caption.startsWith(seaman + ": ")) << caption.toStdString();
    ASSERT_TRUE(app_testing::process_until([&] { return viewer_calls(log).size() == 1; }));
    EXPECT_EQ(viewer_calls(log)[0],
              std::vector<std::string>{"file:" + help_file().string() + "#xchm:/changes.html"});
}

// Covers two ways to reach a page, from a register opened over a screen and from the main window's
// menu bar, with the other viewer's form of arguments. Both calls are awaited together at the end,
// so a viewer that never opened also shows up there as a missing call.
TEST_F(DemoProgram, F1InAnEditorOpensItsPageAndKchmviewerGetsThePageByName) {
    const fs::path viewers = root_.path() / "viewers";
    const fs::path log = root_.path() / "calls.txt";
    write_viewer(viewers, "kchmviewer", log);
    PathScope path(viewers.string());  // kchmviewer alone
    // A register's viewer opened from a lookup field: the register's page.
    velmo_->DoSinglForm(QStringLiteral("screw"));
    with_modal([&] { velmo_->oToolBar->men_ves1->ref_calltyp->ref_comm->click(); },
               [&](QWidget* viewer) {
                   QTest::keyClick(viewer->focusWidget() ? viewer->focusWidget() : viewer,
                                   Qt::Key_F1);
                   close_modal(viewer);
               });
    // F1 in the main window with the crew screen in front: that screen's page.
    QTest::keyClick(velmo_->main_window()->menuBar(), Qt::Key_F1);
    ASSERT_TRUE(app_testing::process_until([&] { return viewer_calls(log).size() == 2; }));
    const auto calls = viewer_calls(log);
    const std::string file = help_file().string();
    // Here the page is an argument of its own after -showPage and the file comes last, unlike the
    // single joined argument xchm gets.
    EXPECT_EQ(calls[0], (std::vector<std::string>{"-showPage", "reg_vessels.html", file}));
    EXPECT_EQ(calls[1], (std::vector<std::string>{"-showPage", "screw.html", file}));
}

// Two cases in a fixed order: the help file is present while the missing viewer is reported, and
// is removed only afterwards. An empty folder as the whole PATH hides a viewer that the machine
// may have.
TEST_F(DemoProgram, WithoutAViewerTheMessageNamesThePackageAndAMissingFileDoesNothing) {
    const fs::path nothing = root_.path() / "empty";
    fs::create_directories(nothing);
    PathScope path(nothing.string());
    EXPECT_FALSE(app::helpcall(2));
    ASSERT_EQ(ui_.questions().size(), 1u);
    EXPECT_EQ(ui_.questions()[0].text,
              "No help viewer is installed. Install the package xchm (or kchmviewer) to read the "
              "help.");
    fs::remove(dir_ / "HELP" / "crew.chm");
    QTest::keyClick(velmo_->main_window()->menuBar(), Qt::Key_F1);
    EXPECT_FALSE(app::helpcall(1));
    // Still the one question from before: with the file gone, neither F1 nor the direct call adds
    // a message.
    EXPECT_EQ(ui_.questions().size(), 1u);
}

// Builds just enough of a viewer for the lookup: a widget named after the register with a child in
// it. Asking for the child's page shows that the name is found on the way up through the parents.
// Only the "reg_" prefix is checked, not which register's page it is.
TEST(HelpTopics, EveryRegisterTheProgramOpensHasItsPage) {
    app_testing::fresh_run();
    // Each register id a lookup field or the references list opens names the viewer.
    for (const char* id :
         {"V_NSEAM", "V_NPOSIT", "V_NSL", "V_NTYP", "V_NTYPP", "V_NTYPD", "V_NSHIP", "V_NFIRM",
          "V_NPORTS", "V_NSTRAN", "V_NVAL", "V_NOILTYPE", "V_NCURV", "V_NFIXT"}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(refs::case_nkl(id, "", "USD").has_value());
        QWidget viewer;
        viewer.setObjectName(QString::fromLatin1(id));
        // Declared after its parent, so it is destroyed first and takes itself off the parent's
        // list; the other way round the parent would delete an object on the stack.
        QWidget box(&viewer);
        EXPECT_TRUE(app::help_page_for(&box).startsWith(QStringLiteral("reg_")));
    }
}

// Checks the arguments alone, with no viewer started. Both viewers get the same file and page, so
// the differences come from the viewer's path.
TEST(HelpViewer, ArgumentsOfEachViewer) {
    const QString file = QStringLiteral("/inst/HELP/crew.chm");
    EXPECT_EQ(app::help_viewer_arguments("/usr/bin/xchm", file, "pays.html"),
              QStringList{"file:/inst/HELP/crew.chm#xchm:/pays.html"});
    EXPECT_EQ(app::help_viewer_arguments("/usr/bin/kchmviewer", file, "pays.html"),
              (QStringList{"-showPage", "pays.html", file}));
    EXPECT_EQ(app::help_viewer_arguments("/usr/bin/xchm", file, ""), QStringList{file});
    EXPECT_EQ(app::help_viewer_arguments("/usr/bin/kchmviewer", file, ""), QStringList{file});
}

}  // namespace
