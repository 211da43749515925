// The command set as the document makers drive it: a salary list filled at bookmarks and through
// a table, the two messages of a failed start, and stored documents.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <pugixml.hpp>

#include <filesystem>

#include "document_fixture.h"
#include "platform/document/document_text.h"
#include "platform/document/ooxml_package.h"
#include "platform/document/process.h"
#include "platform/document/template_source.h"
#include "platform/document/word_basic.h"
#include "template_builder.h"

namespace document_testing {
namespace {

namespace fs = std::filesystem;
using document::begin_document;
using document::extract_document_text;
using document::GetComInstance;

struct Row {
    std::string number, name, rank;
};

std::vector<Row> crew_rows(int count) {
    const char* ranks[] = {"Капитан", "Старпом", "Матрос 1 кл.", "Кок"};
    std::vector<Row> rows;
    for (int i = 1; i <= count; ++i) {
        std::string n = std::to_string(i);
        rows.push_back(
            {std::string(3 - n.size(), ' ') + n, "Иванов Пётр Сергеевич-" + n, ranks[i % 4]});
    }
    return rows;
}

// Fills the template the way a document maker does: fields by bookmark, then the table from
// the bookmark in its first cell, NextCell before every row but the first and between cells.
void fill_salary_list(document::WordBasic& word, const std::vector<Row>& rows) {
    word.EditBookmark("Vessel_e", 0, 0, 0, 1);
    word.Insert("Академик Иоффе");
    word.EditBookmark("port_to", 0, 0, 0, 1);
    word.Insert("Новороссийск");
    word.EditBookmark("date_ls", 0, 0, 0, 1);
    word.Insert("22.12.2026");
    word.EditBookmark("t_list", 0, 0, 0, 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) word.NextCell();
        word.Insert(rows[i].number);
        word.NextCell();
        word.Insert(rows[i].name);
        word.NextCell();
        word.Insert(rows[i].rank);
    }
    word.EditBookmark("d_day", 0, 0, 0, 1);
    word.Insert("22");
}

std::vector<std::string> expected_paragraphs(const std::vector<Row>& rows) {
    std::vector<std::string> p = {
        "Vessel: Академик Иоффе (flag)", "Port: Новороссийск", "22.12.2026", "No", "Name", "Rank"};
    for (const Row& r : rows) {
        p.push_back(r.number);
        p.push_back(r.name);
        p.push_back(r.rank);
    }
    p.push_back("Day 22");
    return p;
}

std::unique_ptr<pugi::xml_document> saved_part(const std::string& docx, const std::string& part) {
    auto package = document::read_package(docx);
    EXPECT_TRUE(package.ok()) << package.status().message();
    auto xml = std::make_unique<pugi::xml_document>();
    EXPECT_TRUE(xml->load_string(package->find(part)->bytes.c_str(),
                                 pugi::parse_default | pugi::parse_ws_pcdata));
    return xml;
}

// The w:r whose text is `text`.
pugi::xml_node run_with_text(const pugi::xml_document& xml, const std::string& text) {
    return xml.find_node([&](pugi::xml_node n) {
        return std::string(n.name()) == "w:r" && text == n.child("w:t").text().get();
    });
}

class WordBasicTest : public DocumentTest {};

TEST_F(WordBasicTest, SalaryListFromDotxSiblingKeepsTextOrderAndFormatting) {
    save_package(file("salary.dotx"), make_package(salary_body()));
    auto rows = crew_rows(20);

    // The maker asks for salary.dot; the OOXML template beside it is used.
    auto word = begin_document(file("salary.dot"));
    ASSERT_TRUE(word) << (script_.questions().empty() ? "" : script_.questions()[0].text);
    EXPECT_TRUE(script_.questions().empty());
    fill_salary_list(*word, rows);
    ASSERT_TRUE(word->FileSaveAs(file("out.docx")).ok());

    auto text = extract_document_text(file("out.docx"));
    ASSERT_TRUE(text.ok()) << text.status().message();
    EXPECT_EQ(text->paragraphs, expected_paragraphs(rows));
    ASSERT_EQ(text->tables.size(), 1u);
    ASSERT_EQ(text->tables[0].size(), 21u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(text->tables[0][i + 1],
                  (std::vector<std::string>{rows[i].number, rows[i].name, rows[i].rank}));
    }

    auto xml = saved_part(file("out.docx"), "word/document.xml");
    // Point bookmark: the formatting of the run before it (bold label).
    EXPECT_TRUE(run_with_text(*xml, "Академик Иоффе").child("w:rPr").child("w:b"));
    // A bookmark that encloses a placeholder: replaced, with the placeholder's formatting.
    pugi::xml_node port = run_with_text(*xml, "Новороссийск");
    EXPECT_TRUE(port.child("w:rPr").child("w:i"));
    EXPECT_STREQ(port.child("w:rPr").child("w:color").attribute("w:val").value(), "FF0000");
    EXPECT_FALSE(run_with_text(*xml, "PORT"));
    // An empty paragraph: the paragraph mark's formatting.
    EXPECT_STREQ(
        run_with_text(*xml, "22.12.2026").child("w:rPr").child("w:sz").attribute("w:val").value(),
        "28");
    // Added rows are shaped like the template's: cell widths, alignment, run formatting; no
    // bookmark is duplicated.
    pugi::xml_node last = run_with_text(*xml, rows.back().name);
    EXPECT_STREQ(last.child("w:rPr").child("w:sz").attribute("w:val").value(), "18");
    EXPECT_STREQ(last.parent().child("w:pPr").child("w:jc").attribute("w:val").value(), "center");
    EXPECT_STREQ(last.parent().parent().child("w:tcPr").child("w:tcW").attribute("w:w").value(),
                 "4000");
    EXPECT_TRUE(last.parent().parent().parent().child("w:trPr"));
    EXPECT_EQ(xml->select_nodes("//w:bookmarkStart[@w:name='t_list']").size(), 1u);

    // A document made from a template has the document content type; other parts are untouched.
    auto package = document::read_package(file("out.docx"));
    std::string types = package->find("[Content_Types].xml")->bytes;
    EXPECT_NE(types.find("wordprocessingml.document.main+xml"), std::string::npos);
    EXPECT_EQ(types.find("template.main+xml"), std::string::npos);
    EXPECT_EQ(package->find("word/styles.xml")->bytes,
              make_package("").find("word/styles.xml")->bytes);
}

TEST_F(WordBasicTest, PythonDocxReadsTheFilledDocumentAsInserted) {
    if (!testing_support::python_has_module("docx"))
        GTEST_SKIP() << "python3-docx is not installed";
    save_package(file("salary.dotx"), make_package(salary_body()));
    auto rows = crew_rows(20);
    auto word = begin_document(file("salary.dotx"));
    ASSERT_TRUE(word);
    fill_salary_list(*word, rows);
    ASSERT_TRUE(word->FileSaveAs(file("out.docx")).ok());

    auto read = testing_support::run_command("/usr/bin/python3 '" TESSAVO_SOURCE_DIR
                                             "/tests/platform/document/read_docx.py' '" +
                                             file("out.docx") + "' 2>&1");
    ASSERT_EQ(read.exit_code, 0) << read.out;
    std::string expected =
        "P\tVessel: Академик Иоффе (flag)\nP\tPort: Новороссийск\nP\t22.12.2026\n"
        "R\tNo\tName\tRank\n";
    for (const Row& r : rows) expected += "R\t" + r.number + "\t" + r.name + "\t" + r.rank + "\n";
    expected += "P\tDay 22\n";
    EXPECT_EQ(read.out, expected);

    // The reader refuses a template's content type: the check above proves the conversion.
    save_package(file("plain.dotx"), make_package(salary_body()));
    auto refused = testing_support::run_command("/usr/bin/python3 '" TESSAVO_SOURCE_DIR
                                                "/tests/platform/document/read_docx.py' '" +
                                                file("plain.dotx") + "' 2>&1");
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_NE(refused.out.find("template.main+xml"), std::string::npos) << refused.out;
}

TEST_F(WordBasicTest, LibreOfficeReadsTheFilledDocumentAsInserted) {
    auto soffice = document::find_program("soffice");
    if (!soffice) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    save_package(file("salary.dotx"), make_package(salary_body()));
    auto rows = crew_rows(20);
    auto word = begin_document(file("salary.dotx"));
    ASSERT_TRUE(word);
    fill_salary_list(*word, rows);
    ASSERT_TRUE(word->FileSaveAs(file("out.docx")).ok());

    fs::path profile = dir_.path() / "lo-profile";
    auto run = testing_support::run_command(
        "HOME='" + dir_.path().string() + "' '" + soffice->string() +
        "' --headless --norestore -env:UserInstallation=file://" + profile.string() +
        " --convert-to txt:Text --outdir '" + dir_.path().string() + "' '" + file("out.docx") +
        "' >/dev/null 2>&1");
    ASSERT_EQ(run.exit_code, 0);
    std::string txt = testing_support::read_file(file("out.txt"));
    if (txt.starts_with("\xEF\xBB\xBF")) txt.erase(0, 3);
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < txt.size()) {
        size_t end = txt.find('\n', begin);
        if (end == std::string::npos) end = txt.size();
        std::string line = txt.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        begin = end + 1;
    }
    EXPECT_EQ(lines, expected_paragraphs(rows));
}

TEST_F(WordBasicTest, MissingTemplateGivesCantFindWithItsFullPath) {
    std::string path = file("salary.dot");
    script_.answer(util::Answer::kOk);
    EXPECT_FALSE(begin_document(path));
    ASSERT_EQ(script_.questions().size(), 1u);
    const util::Question q = script_.questions()[0];
    EXPECT_EQ(q.text, "Can't Find " + path);
    EXPECT_EQ(q.buttons, util::Buttons::kOk);
    EXPECT_EQ(q.icon, util::Icon::kStop);
    EXPECT_EQ(q.resolved_title(), "Tessavo");
}

TEST_F(WordBasicTest, TemplatesOfTheProgramFolderAndShownCopiesInItsTemporaryFolder) {
    fs::create_directories(dir_.path() / "prog" / "TMP");
    document::DocumentSettings settings = document::document_settings();
    settings.program_folder = (dir_.path() / "prog").string();
    settings.temp_folder = dir_.path() / "prog" / "TMP";
    document::set_document_settings(settings);

    std::string path = document::template_path("salary.dot");
    EXPECT_EQ(path, (dir_.path() / "prog").string() + "\\salary.dot");
    script_.answer(util::Answer::kOk);
    EXPECT_FALSE(begin_document(path));
    ASSERT_EQ(script_.questions().size(), 1u);
    EXPECT_EQ(script_.questions()[0].text, "Can't Find " + path);

    save_package((dir_.path() / "prog" / "SALARY.DOTX").string(), make_package(salary_body()));
    auto word = begin_document(path);
    ASSERT_TRUE(word);
    ASSERT_TRUE(word->AppShow().ok());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], dir_.path() / "prog" / "TMP" / "SALARY.docx");
}

std::string ole_bytes() {
    return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
}

// A shown copy in the shared temporary folder is its user's alone from the moment it is made: no
// file there ever has its mode changed (made wider first and narrowed after), and the copy ends
// as 0600 even under a umask that lets everyone read.
TEST_F(WordBasicTest, ShownCopyIsPrivateFromItsFirstByte) {
    save_package(file("letter.dotx"), make_package(salary_body()));
    const fs::path tmp = document::document_temp_folder();
    const mode_t umask_before = ::umask(0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, tmp.c_str(), IN_ATTRIB | IN_CREATE | IN_MOVED_TO), 0);
    auto word = begin_document(file("letter.dotx"));
    ASSERT_TRUE(word);
    word->EditBookmark("Vessel_e");
    word->Insert("Волна");
    ASSERT_TRUE(word->AppShow().ok());
    ::umask(umask_before);
    std::vector<std::string> changed;
    int made = 0;
    alignas(inotify_event) char events[8192];
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->mask & IN_ATTRIB) changed.push_back(event->len ? event->name : "");
            made += (event->mask & (IN_CREATE | IN_MOVED_TO)) != 0;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_GT(made, 0);
    EXPECT_TRUE(changed.empty()) << "mode changed after it was made: " << changed.front();
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(fs::status(shown_[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(tmp)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "nothing but the copy is left";
}

// Eight workstations show a document of one template at the same moment in the folder they share:
// each gets a copy of its own under a free name, and none finds its copy replaced by another's.
TEST_F(WordBasicTest, CopiesShownAtOnceByEightProcessesAreEachTheirOwn) {
    save_package(file("letter.dotx"), make_package(salary_body()));
    const fs::path tmp = document::document_temp_folder();
    for (int round = 0; round < 3; ++round) {
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < 8; ++i) {
            children.push_back(testing_support::spawn([&, i] {
                ::close(start[1]);
                char c;
                (void)::read(start[0], &c, 1);  // all go when the parent closes the pipe
                auto word = begin_document(file("letter.dotx"));
                if (!word) return 2;
                const std::string mine =
                    "vessel " + std::to_string(round) + "-" + std::to_string(i);
                word->EditBookmark("Vessel_e");
                word->Insert(mine);
                if (!word->AppShow().ok() || shown_.size() != 1) return 3;
                ::usleep(100000);  // the others finish theirs meanwhile
                auto text = extract_document_text(shown_[0].string());
                return text.ok() && text->paragraphs.at(0) == "Vessel: " + mine + " (flag)" ? 0 : 4;
            }));
        }
        ::close(start[0]);
        ::close(start[1]);
        for (pid_t child : children) EXPECT_EQ(testing_support::wait_for(child), 0) << round;
    }
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(tmp)) copies += entry.is_regular_file();
    EXPECT_EQ(copies, 24);

    // A name held by a link that leads nowhere counts as taken: the next free name is used.
    fs::create_symlink(dir_.path() / "elsewhere.docx", tmp / "letter-25.docx");
    auto word = begin_document(file("letter.dotx"));
    ASSERT_TRUE(word);
    ASSERT_TRUE(word->AppShow().ok());
    EXPECT_EQ(shown_.back(), tmp / "letter-26.docx");
    EXPECT_FALSE(fs::exists(dir_.path() / "elsewhere.docx"));
}

// Without storage settings the documents go to a folder of the process alone, made new (never a
// fixed name in the system's temporary folder that another user could have made first).
TEST_F(WordBasicTest, WithoutAProgramFolderShownCopiesGoToAPrivateFolder) {
    fs::create_directories(dir_.path() / "system-tmp");
    ::setenv("TMPDIR", (dir_.path() / "system-tmp").c_str(), 1);
    document::DocumentSettings settings = document::document_settings();
    settings.temp_folder.clear();
    document::set_document_settings(settings);

    const fs::path folder = document::document_temp_folder();
    EXPECT_EQ(folder.parent_path(), dir_.path() / "system-tmp");
    EXPECT_EQ(folder.filename().string().rfind("tessavo-", 0), 0u) << folder;
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(document::document_temp_folder(), folder) << "one folder for the run";

    save_package(file("letter.dotx"), make_package(salary_body()));
    auto word = begin_document(file("letter.dotx"));
    ASSERT_TRUE(word);
    ASSERT_TRUE(word->AppShow().ok());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], folder / "letter.docx");
}

TEST_F(WordBasicTest, BinaryTemplateWithoutLibreOfficeNeedsWord) {
    testing_support::write_file(file("salary.dot"), ole_bytes());
    script_.answer(util::Answer::kOk);
    EXPECT_FALSE(begin_document(file("salary.dot")));
    ASSERT_EQ(script_.questions().size(), 1u);
    EXPECT_EQ(script_.questions()[0].text, "Microsoft Word Required ...");
    EXPECT_EQ(script_.questions()[0].icon, util::Icon::kStop);
    EXPECT_EQ(script_.questions()[0].buttons, util::Buttons::kOk);

    // With the OOXML template beside it, the binary one is not needed.
    save_package(file("salary.dotx"), make_package(salary_body()));
    EXPECT_TRUE(begin_document(file("SALARY.DOT")));
    EXPECT_EQ(script_.questions().size(), 1u);
}

TEST_F(WordBasicTest, StoredDocumentSavesUnderItsOwnNameAndShowsUnderAReadableName) {
    save_package(file("letter.dotx"), make_package(salary_body()));
    auto word = begin_document(file("letter.dotx"));
    ASSERT_TRUE(word);
    word->EditBookmark("d_day");
    word->Insert("01");
    // A .doc name keeps its name (a caller watches that very file); the bytes are OOXML.
    ASSERT_TRUE(word->FileSaveAs(file("stored.doc")).ok());
    EXPECT_EQ(word->saved_path(), fs::path(file("stored.doc")));
    EXPECT_FALSE(fs::exists(file("stored.docx")));
    EXPECT_EQ(document::sniff_format(file("stored.doc")), document::FileFormat::kOoxml);

    auto again = GetComInstance("Word.Basic", file("stored.doc"));
    ASSERT_TRUE(again);
    again->EditBookmark("d_day");
    again->Insert("-02");
    ASSERT_TRUE(again->AppShow().ok());
    ASSERT_TRUE(again->AppShow().ok());
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0], dir_.path() / "tmp" / "stored.docx");  // a copy, under the stem
    EXPECT_EQ(fs::status(shown_[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(shown_[1], dir_.path() / "tmp" / "stored-2.docx");
    auto text = extract_document_text(shown_[0].string());
    ASSERT_TRUE(text.ok());
    // The bookmark stayed where it was: the new text goes in before the earlier one.
    EXPECT_EQ(text->paragraphs.back(), "Day -0201");

    // Unchanged since it was saved or opened, a document is shown as its own file, so that what
    // the user saves in the word processor is stored there.
    ASSERT_TRUE(again->FileSaveAs(file("stored.doc")).ok());
    ASSERT_TRUE(again->AppShow().ok());
    auto opened = GetComInstance("Word.Basic", file("stored.doc"));
    ASSERT_TRUE(opened);
    ASSERT_TRUE(opened->AppShow().ok());
    ASSERT_EQ(shown_.size(), 4u);
    EXPECT_EQ(shown_[2], fs::path(file("stored.doc")));
    EXPECT_EQ(shown_[3], fs::path(file("stored.doc")));

    EXPECT_FALSE(GetComInstance("Excel.Application", ""));
    // A document that does not exist gives an unbound object; one that cannot be read, none.
    EXPECT_NE(GetComInstance("word.basic", file("missing.docx")), nullptr);
    testing_support::write_file(file("broken.docx"), "not a document");
    EXPECT_EQ(GetComInstance("word.basic", file("broken.docx")), nullptr);
    EXPECT_TRUE(script_.questions().empty());
}

// A maker that calls AppShow before filling (hold_show) has the document shown only when it has
// finished, filled; without a held AppShow, maker_finished shows nothing.
TEST_F(WordBasicTest, HeldShowShowsTheFilledDocumentWhenTheMakerHasFinished) {
    save_package(file("letter.dotx"), make_package(salary_body()));
    auto word = begin_document(file("letter.dotx"));
    ASSERT_TRUE(word);
    word->hold_show();
    ASSERT_TRUE(word->AppShow().ok());
    EXPECT_TRUE(shown_.empty());
    word->EditBookmark("d_day");
    word->Insert("24");
    ASSERT_TRUE(word->maker_finished().ok());
    ASSERT_EQ(shown_.size(), 1u);
    auto text = extract_document_text(shown_[0].string());
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text->paragraphs.back(), "Day 24");
    ASSERT_TRUE(word->maker_finished().ok());
    EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(WordBasicTest, BinaryTemplateIsConvertedOnceWithLibreOffice) {
    auto soffice = document::find_program("soffice");
    if (!soffice) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    document::DocumentSettings settings = document::document_settings();
    settings.converter = soffice->string();
    document::set_document_settings(settings);
    // A binary template made by LibreOffice from our own.
    save_package(file("salary.docx"), make_package(salary_body(), document::kDocumentMainType));
    fs::path profile = dir_.path() / "lo-profile";
    auto run = testing_support::run_command(
        "HOME='" + dir_.path().string() + "' '" + soffice->string() +
        "' --headless --norestore -env:UserInstallation=file://" + profile.string() +
        " --convert-to doc --outdir '" + dir_.path().string() + "' '" + file("salary.docx") +
        "' >/dev/null 2>&1");
    ASSERT_EQ(run.exit_code, 0);
    fs::remove(file("salary.docx"));
    fs::rename(file("salary.doc"), file("salary.dot"));

    auto word = begin_document(file("salary.dot"));
    ASSERT_TRUE(word) << (script_.questions().empty() ? "" : script_.questions()[0].text);
    auto rows = crew_rows(3);
    fill_salary_list(*word, rows);
    ASSERT_TRUE(word->FileSaveAs(file("out.docx")).ok());
    auto text = extract_document_text(file("out.docx"));
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text->tables.at(0).size(), 4u);
    EXPECT_EQ(text->tables[0][3][1], rows[2].name);
}

}  // namespace
}  // namespace document_testing
