// The Word salary list made from the demo installation's own template "salary.dotx" (found as
// "salary.dot"), read back by an independent reader (python3-docx): one eight-cell row per line,
// " 9 ds" for nine days not served, the date in words; and the two messages of a failed start.
#include "salary/salary_document_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/document/document_settings.h"
#include "platform/xbase/table.h"
#include "storage/context.h"
#include "support/demo_installation.h"
#include "support/test_support.h"
#include "util/dates.h"
#include "util/paths.h"
#include "util/scripted_interaction.h"

namespace salary::testing {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The body of a .docx as read_docx.py prints it: paragraphs and the cells of each table row.
struct DocxText {
    // Texts of the "P" lines in the order printed. The position counts, because a test looks up a
    // paragraph by its index.
    Strings paragraphs;
    // One entry per "R" line without the tag, so index 0 is the first cell.
    std::vector<Strings> rows;
};

// Runs the reader script and parses its output, one tab-separated record per line with a tag in
// front. Error output is merged in, so if the script fails, the failed expectation shows its
// message.
DocxText read_docx(const fs::path& docx) {
    auto read = testing_support::run_command("/usr/bin/python3 '" TESSAVO_SOURCE_DIR
                                             "/tests/platform/document/read_docx.py' '" +
                                             docx.string() + "' 2>&1");
    EXPECT_EQ(read.exit_code, 0) << read.out;
    DocxText out;
    size_t begin = 0;
    while (begin < read.out.size()) {
        size_t end = read.out.find('\n', begin);
        // The last line may lack a line break; it then runs to the end of the output.
        if (end == std::string::npos) end = read.out.size();
        const std::string line = read.out.substr(begin, end - begin);
        begin = end + 1;
        Strings fields;
        // Splits at tabs and keeps empty fields, so a row with blank cells still counts eight:
        // "R", tab, "a", two tabs, "b" gives R, a, an empty text and b. At least one field is
        // always added, which makes fields[0] valid even for a blank line.
        for (size_t b = 0;;) {
            size_t e = line.find('\t', b);
            fields.push_back(line.substr(b, e == std::string::npos ? std::string::npos : e - b));
            if (e == std::string::npos) break;
            b = e + 1;
        }
        if (fields[0] == "P" && fields.size() == 2) out.paragraphs.push_back(fields[1]);
        if (fields[0] == "R") out.rows.emplace_back(fields.begin() + 1, fields.end());
    }
    return out;
}

xbase::Date today() {
    return util::today();
}

std::string trimmed(std::string s) {
    // For a text of spaces alone the search returns npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The demo installation and the chosen list are static and shared, while context, output folder,
// recorded paths and scripted answers are new for each test. A test that changes the installation
// must therefore put it back.
class SalaryDocumentTest : public ::testing::Test {
  protected:
    // One demo installation for the suite; its latest month's first list with lines is dated
    // 15 March and its first line gets 9 days not served, the others none.
    static void SetUpTestSuite() {
        // Has to come first, because dir() goes through this pointer.
        scratch_ = new testing_support::TempDir;
        const xbase::Status made = testing_support::make_demo_installation(dir(), *scratch_);
        ASSERT_TRUE(made.ok()) << made.message();
        const xbase::Date first_of_month =
            *xbase::Date::from_ymd(today().year(), today().month(), 1);
        // One day before the first of this month is the last day of the previous one. A run in
        // January lands on 31 December, and year_ then names the previous year's folder.
        const xbase::Date last_month = first_of_month.plus_days(-1);
        year_ = std::to_string(last_month.year());

        std::vector<std::string> with_lines;
        // Both tables are opened for exclusive use because they are written to below.
        auto lines =
            xbase::Table::open((dir() / year_ / "crewlist.dbf").string(), {.exclusive = true});
        ASSERT_TRUE(lines.ok()) << lines.status().message();
        auto lists =
            xbase::Table::open((dir() / year_ / "crewls.dbf").string(), {.exclusive = true});
        ASSERT_TRUE(lists.ok());
        for (auto st = (*lists)->go_top(); st.ok() && !(*lists)->eof(); st = (*lists)->skip()) {
            const std::string code = (*lists)->get("kod_crls")->text();
            if ((*lists)->get("dat_from")->date().month() != last_month.month()) continue;
            bool has_lines = false;
            // Goes through all lines for each candidate list, since a list without lines would
            // leave the document nothing but its heading row.
            for (auto s = (*lines)->go_top(); s.ok() && !(*lines)->eof(); s = (*lines)->skip())
                has_lines |= (*lines)->get("kod_crls")->text() == code;
            if (!has_lines) continue;
            kod_crls_ = code;
            vessel_ = trimmed((*lists)->get("vessel")->text());
            // A fixed date keeps the expected texts, such as "15 March 2026", the same on whatever
            // day the tests run.
            ASSERT_TRUE(
                (*lists)
                    ->put("date_ls", xbase::Value::OfDate(*xbase::Date::from_ymd(2026, 3, 15)))
                    .ok());
            break;
        }
        ASSERT_FALSE(kod_crls_.empty()) << "the demo has a list of last month with lines";
        bool first = true;
        for (auto s = (*lines)->go_top(); s.ok() && !(*lines)->eof(); s = (*lines)->skip()) {
            if ((*lines)->get("kod_crls")->text() != kod_crls_) continue;
            // The number counted here later tells how many rows the document must have.
            ++line_count_;
            ASSERT_TRUE(
                (*lines)
                    ->put("ds_dis", xbase::Value::Number(xbase::Decimal::parse(first ? "9" : "0")))
                    .ok());
            first = false;
        }
        // The exclusive use must end before the tests open the same files through the storage
        // context.
        ASSERT_TRUE((*lists)->close().ok());
        ASSERT_TRUE((*lines)->close().ok());
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static fs::path dir() { return scratch_->path() / "demo"; }

    SalaryDocumentTest() {
        storage::StorageSettings s;
        s.SPR_soft = util::to_stored_path(dir());
        s.SPR_klas = util::to_stored_path(dir() / "CLASS");
        // The working year is that of last month, so the context looks in the folder the prepared
        // list lies in.
        s.cur_year = year_;
        ctx_.set_settings(s);
        document::DocumentSettings settings;
        settings.temp_folder = out_.path();
        settings.converter.clear();
        // Records the path where a word processor would otherwise be started, which lets the tests
        // find the finished file.
        settings.show = [this](const fs::path& p) { shown_.push_back(p); };
        document::set_document_settings(settings);
    }
    ~SalaryDocumentTest() override {
        (void)ctx_.workspace().close_all();
        // The settings outlive the fixture, and their show function holds a pointer to it, so they
        // are reset before the object is gone.
        document::set_document_settings({});
    }

    static testing_support::TempDir* scratch_;
    static std::string year_, kod_crls_, vessel_;
    static int line_count_;
    storage::StorageContext ctx_;
    // Declared after ctx_ on purpose: members are destroyed in reverse order, so the scope ends
    // while its context still exists. The same holds for script_ and its scope.
    storage::ScopedContext scoped_{ctx_};
    testing_support::TempDir out_;
    std::vector<fs::path> shown_;
    util::ScriptedInteraction script_;
    util::ScopedInteraction scoped_script_{script_};
};
testing_support::TempDir* SalaryDocumentTest::scratch_ = nullptr;
std::string SalaryDocumentTest::year_, SalaryDocumentTest::kod_crls_, SalaryDocumentTest::vessel_;
int SalaryDocumentTest::line_count_ = 0;

TEST_F(SalaryDocumentTest, TheDemoListFillsTheInstallationsTemplate) {
    // Without the reader module the document cannot be checked, so the test is skipped and not
    // reported as failed.
    if (!testing_support::python_has_module("docx"))
        GTEST_SKIP() << "python3-docx is not installed";
    // The expected cells come from the same data function that fills the document, so this test
    // covers the way through the template and the file.
    const SalaryDocument expected =
        salary_document(kod_crls_, year_, records::Language::kEnglish, util::windows1251());
    ASSERT_TRUE(
        make_salary_document(kod_crls_, year_, records::Language::kEnglish, util::windows1251()));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].filename(), "salary.docx") << "made from salary.dotx";
    // A successful run must not put up a message.
    EXPECT_TRUE(script_.questions().empty());

    const DocxText text = read_docx(shown_[0]);
    // The heading row, then one row of eight cells per line, in the list's order.
    ASSERT_EQ(text.rows.size(), size_t(line_count_) + 1);
    int nine_days = 0;
    for (int i = 0; i < line_count_; ++i) {
        // Row 0 is the template's heading row, hence the shift by one against the expected rows.
        const Strings& row = text.rows[size_t(i) + 1];
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row, Strings(expected.rows[size_t(i)].begin(), expected.rows[size_t(i)].end()));
        // The row number is right-aligned to three characters: two spaces up to row 9, one from
        // row 10.
        EXPECT_EQ(row[0], std::string(i < 9 ? "  " : " ") + std::to_string(i + 1));
        if (row[5] == " 9 ds") {
            ++nine_days;
        } else {
            EXPECT_EQ(row[5], "") << "no days not served: the cell stays empty";
        }
    }
    EXPECT_EQ(nine_days, 1);
    // Finding the text at position 0 means that the paragraph starts with it. What follows the
    // last slash is left open.
    EXPECT_EQ(text.paragraphs[3].rfind("Vessel / Судно: " + vessel_ + " / ", 0), 0u)
        << text.paragraphs[3];
    EXPECT_NE(std::find(text.paragraphs.begin(), text.paragraphs.end(),
                        "List date / Дата ведомости: 15.03.2026"),
              text.paragraphs.end());
    EXPECT_NE(
        std::find(text.paragraphs.begin(), text.paragraphs.end(), "Date / Дата: 15 March 2026"),
        text.paragraphs.end());

    ASSERT_TRUE(
        make_salary_document(kod_crls_, year_, records::Language::kRussian, util::windows1251()));
    // shown_ still holds the English document, so the Russian one is its last entry.
    const DocxText russian = read_docx(shown_.back());
    EXPECT_EQ(
        std::count_if(russian.rows.begin(), russian.rows.end(),
                      [](const Strings& row) { return row.size() == 8 && row[5] == " 9 дн."; }),
        1);
    EXPECT_NE(std::find(russian.paragraphs.begin(), russian.paragraphs.end(),
                        "Date / Дата: 15 Марта 2026"),
              russian.paragraphs.end());
}

TEST_F(SalaryDocumentTest, NoTemplateOrNoWordProcessorMakesNoDocument) {
    const fs::path dotx = dir() / "salary.dotx";
    // With the template moved away, the first attempt must fail with the message that it can't be
    // found.
    fs::rename(dotx, dir() / "salary.kept");
    // Two answers are queued, one for each message expected below.
    script_.answer(util::Answer::kOk).answer(util::Answer::kOk);
    EXPECT_FALSE(
        make_salary_document(kod_crls_, year_, records::Language::kEnglish, util::windows1251()));
    // Put back before the second attempt, which must fail for another reason, and because the
    // installation is shared. The check above is not fatal, so this line is reached even when it
    // fails.
    fs::rename(dir() / "salary.kept", dotx);

    document::DocumentSettings settings = document::document_settings();
    // With no show function, the maker has to turn to the opener, which points to a program that
    // does not exist.
    settings.show = nullptr;
    settings.opener = (out_.path() / "no-word-processor").string();
    document::set_document_settings(settings);
    EXPECT_FALSE(
        make_salary_document(kod_crls_, year_, records::Language::kEnglish, util::windows1251()));

    const std::vector<util::Question> questions = script_.questions();
    // One message per failed attempt, in the order of the attempts.
    ASSERT_EQ(questions.size(), 2u);
    // The message names salary.dot, although the file moved away is salary.dotx, and gives the
    // folder in its stored form followed by a backslash.
    EXPECT_EQ(questions[0].text, "Can't Find " + util::to_stored_path(dir()) + "\\salary.dot");
    EXPECT_EQ(questions[1].text, "Microsoft Word Required ...");
    for (const util::Question& q : questions) {
        EXPECT_EQ(q.buttons, util::Buttons::kOk);
        EXPECT_EQ(q.icon, util::Icon::kStop);
        EXPECT_EQ(q.resolved_title(), "Tessavo");
    }
    EXPECT_TRUE(shown_.empty());
    // Neither attempt may leave a half-made document behind in the output folder.
    EXPECT_TRUE(fs::is_empty(out_.path()));
}

}  // namespace
}  // namespace salary::testing
