// The crew overview's Word lists made from the demo installation's own templates ("wagelis2.dot"
// found as "wagelis2.dotx" ...), read back by an independent reader (python3-docx): the template
// by the charterer, the charterer's bookmarks, one row per seaman in the overview's order with
// five cells (wage list) or seven (crew list), the date in words.
#include "crew/crew_documents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "admin/demo_crew.h"
#include "platform/document/document_settings.h"
#include "platform/xbase/table.h"
#include "storage/context.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"

namespace crew::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Makes Word lists from a demo installation and reads the saved documents back to compare them
// with the overview's own data. A test opens a CrewList for a vessel, puts an Overview on it and
// calls make_word_list; the show callback collects each finished path in shown_, and read_docx
// turns that document into paragraphs and table rows. The demo is built once and shared by the
// tests, while the storage context, output folder and scripted answers are new for each test. The
// document settings are global, so the fixture installs them on construction and puts defaults
// back on destruction.
struct DocxText {
    Strings paragraphs;
    std::vector<Strings> rows;  // the table's rows after its heading row
};

// The body as read_docx.py prints it. Heading cells hold line breaks, so the heading row spans
// several printed lines; the data rows begin after the table's first "R" line.
DocxText read_docx(const fs::path& docx) {
    // The script's error output is merged into its normal output, so a Python failure appears in
    // the message of the exit code check below. Merged lines that start with neither "P" nor "R"
    // are passed over by the parser.
    auto read = testing_support::run_command("/usr/bin/python3 '" TESSAVO_SOURCE_DIR
                                             "/tests/platform/document/read_docx.py' '" +
                                             docx.string() + "' 2>&1");
    EXPECT_EQ(read.exit_code, 0) << read.out;
    DocxText out;
    std::istringstream lines(read.out);
    bool heading_seen = false;
    for (std::string line; std::getline(lines, line);) {
        Strings fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
        // getline yields no field after a trailing tab, so an empty last cell has to be added by
        // hand: "R", "a" and a final tab gives two fields, and this makes it three. Without it the
        // cell counts of five and seven would come out short.
        if (!line.empty() && line.back() == '\t') fields.emplace_back();
        // A blank line has no fields, and fields[0] below needs at least one.
        if (fields.empty()) continue;
        if (fields[0] == "P") out.paragraphs.push_back(fields.size() > 1 ? fields[1] : "");
        if (fields[0] != "R") continue;
        // The leading "R" mark is dropped. The flag is never reset, so this expects a single table
        // per document.
        if (heading_seen) out.rows.emplace_back(fields.begin() + 1, fields.end());
        heading_seen = true;
    }
    return out;
}

bool has(const Strings& paragraphs, const std::string& text) {
    return std::find(paragraphs.begin(), paragraphs.end(), text) != paragraphs.end();
}
bool any_starts_with(const Strings& paragraphs, const std::string& prefix) {
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    return std::any_of(paragraphs.begin(), paragraphs.end(),
                       [&](const std::string& p) { return p.rfind(prefix, 0) == 0; });
}

class CrewDocumentsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // dir() reads scratch_, so the folder must exist before the demo is built in it.
        scratch_ = new testing_support::TempDir;
        ASSERT_TRUE(testing_support::make_demo_installation(dir(), *scratch_, "2031").ok());
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static fs::path dir() { return scratch_->path() / "demo"; }

    CrewDocumentsTest() {
        storage::StorageSettings s;
        s.SPR_soft = util::to_stored_path(dir());
        s.SPR_klas = util::to_stored_path(dir() / "CLASS");
        s.cur_year = "2031";
        ctx_.set_settings(s);
        document::DocumentSettings settings;
        settings.temp_folder = out_.path();
        settings.converter.clear();
        // Records the path, so a test can count the documents and open them. It captures this, so
        // it must not outlive the fixture.
        settings.show = [this](const fs::path& p) { shown_.push_back(p); };
        document::set_document_settings(settings);
    }
    ~CrewDocumentsTest() override {
        (void)ctx_.workspace().close_all();
        // Drops the show callback, which points at this fixture, before the members go.
        document::set_document_settings({});
    }

    // The vessel's latest charter period, as the application object finds it.
    static CrewContext vessel(const std::string& name) {
        CrewContext c;
        c.mVessel = name;
        auto t = xbase::Table::open((dir() / "CLASS" / "crewfixt.dbf").string());
        for (auto st = (*t)->go_top(); st.ok() && !(*t)->eof(); st = (*t)->skip()) {
            std::string v = (*t)->get("vessel")->text();
            // Cuts the padding blanks. For an all-blank field find_last_not_of gives npos, and
            // npos + 1 wraps to 0, so the whole text is erased.
            v.erase(v.find_last_not_of(' ') + 1);
            // There is no break after a match, so the last matching record in table order wins. A
            // vessel that is not found keeps an empty period and currency.
            if (v == name) {
                c.mKod_f = (*t)->get("kod_f")->text();
                c.mWageCur = (*t)->get("wagecur")->text();
            }
        }
        return c;
    }

    std::unique_ptr<CrewList> list_of(const std::string& name) {
        auto made = CrewList::create(vessel(name));
        EXPECT_TRUE(made.ok()) << made.status().message();
        // The failure is already recorded above; callers check for null before using the list.
        if (!made.ok()) return nullptr;
        EXPECT_TRUE((*made)->refresh_exp().ok());
        return std::move(*made);
    }

    // The grid's first column (the names) in the overview's order, as UTF-8.
    static Strings grid_names(Overview& o) {
        Strings out;
        for (const OverviewRow& r : o.rows())
            out.push_back(util::windows1251().to_utf8(r.cells[0]));
        return out;
    }
    static Strings column(const std::vector<Strings>& rows, size_t i) {
        Strings out;
        // A missing cell becomes "?", so a short row shows up as a mismatch instead of an access
        // past its end.
        for (const Strings& r : rows) out.push_back(i < r.size() ? r[i] : "?");
        return out;
    }

    static testing_support::TempDir* scratch_;
    storage::StorageContext ctx_;
    // Must follow ctx_, which it refers to; members are destroyed in reverse, so the scope ends
    // before the context does.
    storage::ScopedContext scoped_{ctx_};
    testing_support::TempDir out_;
    std::vector<fs::path> shown_;
    util::ScriptedInteraction script_;
    util::ScopedInteraction scoped_script_{script_};
};
testing_support::TempDir* CrewDocumentsTest::scratch_ = nullptr;

const xbase::Date kMarch15 = *xbase::Date::from_ymd(2031, 3, 15);

TEST_F(CrewDocumentsTest, WageListWithoutACharterer) {
    if (!testing_support::python_has_module("docx"))
        GTEST_SKIP() << "python3-docx is not installed";
    auto list = list_of(admin::kDemoCrewVessel);
    ASSERT_TRUE(list);
    Overview o(*list);
    ASSERT_FALSE(o.heading().has_charterer());
    ASSERT_TRUE(o.choose_header(3));  // by rank: not the name order the list opened in
    const Strings names = grid_names(o);
    ASSERT_GE(names.size(), 3u);
    // Guards the row order check below: if rank and name order agreed, that check would pass even
    // for rows that ignored the chosen sort.
    ASSERT_NE(names, [&] {
        Strings sorted = names;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }()) << "the rank order differs from the name order";

    ASSERT_TRUE(make_word_list(o, kMarch15));
    EXPECT_TRUE(script_.questions().empty());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].filename(), "wagelis2.docx") << "made from wagelis2.dotx";
    const DocxText text = read_docx(shown_[0]);
    ASSERT_EQ(text.rows.size(), names.size());
    for (const Strings& row : text.rows) EXPECT_EQ(row.size(), 5u);
    EXPECT_EQ(column(text.rows, 1), names) << "the rows follow the overview's order";
    for (size_t i = 0; i < text.rows.size(); ++i) EXPECT_EQ(text.rows[i][0], std::to_string(i + 1));
    const WordList data = o.word_list(kMarch15);
    for (size_t i = 0; i < data.rows.size(); ++i) EXPECT_EQ(text.rows[i], data.rows[i]);
    EXPECT_TRUE(any_starts_with(text.paragraphs, "Vessel / Судно: KANDALAKSHA / "));
    EXPECT_FALSE(any_starts_with(text.paragraphs, "Charterer"));
    EXPECT_TRUE(has(text.paragraphs, "Date / Дата: 15 March 2031"));
}

TEST_F(CrewDocumentsTest, ListsOfAVesselWithACharterer) {
    if (!testing_support::python_has_module("docx"))
        GTEST_SKIP() << "python3-docx is not installed";
    auto list = list_of("ARCTIC STAR");
    ASSERT_TRUE(list);
    Overview o(*list);
    ASSERT_TRUE(o.heading().has_charterer());
    const util::CodePage& cp = util::windows1251();
    // The heading's fields are in windows-1251 and the document text is read as UTF-8, so both
    // names are converted first.
    const std::string charterer = "Charterer / Фрахтователь: " + cp.to_utf8(o.heading().bown_e) +
                                  " / " + cp.to_utf8(o.heading().bown_r);

    ASSERT_TRUE(make_word_list(o, kMarch15));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].filename(), "wagelist.docx");
    DocxText text = read_docx(shown_[0]);
    EXPECT_TRUE(has(text.paragraphs, charterer)) << charterer;
    EXPECT_EQ(column(text.rows, 1), grid_names(o));

    // The crew list in Russian: seven cells, the capitalised genitive month.
    ASSERT_TRUE(o.set_language(records::Language::kRussian).ok());
    ASSERT_TRUE(o.switch_view(OverviewView::kCrew).ok());
    ASSERT_TRUE(make_word_list(o, kMarch15));
    // shown_ grows over the whole test, so the crew list is its second entry.
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1].filename(), "crewlist.docx");
    text = read_docx(shown_[1]);
    EXPECT_TRUE(has(text.paragraphs, charterer));
    // An empty table would let the loop below pass without comparing a cell.
    ASSERT_FALSE(text.rows.empty());
    const WordList data = o.word_list(kMarch15);
    ASSERT_EQ(text.rows.size(), data.rows.size());
    for (size_t i = 0; i < data.rows.size(); ++i) {
        EXPECT_EQ(text.rows[i].size(), 7u);
        EXPECT_EQ(text.rows[i], data.rows[i]);
    }
    EXPECT_TRUE(has(text.paragraphs, "Date / Дата: 15 Марта 2031"));
    EXPECT_TRUE(script_.questions().empty());
}

}  // namespace
}  // namespace crew::testing
