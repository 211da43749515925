// The external programs, played by small shell scripts: the converter of binary templates (its
// arguments, its cache keyed by the template's time and size, a converter that hangs) and the
// word processor that AppShow starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "document_fixture.h"
#include "platform/document/document_text.h"
#include "platform/document/process.h"
#include "platform/document/word_basic.h"
#include "template_builder.h"

namespace document_testing {
namespace {

namespace fs = std::filesystem;

std::string ole_bytes(char filler) {
    return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, filler);
}

class ExternalProgramsTest : public DocumentTest {
  protected:
    std::string script(const std::string& name, const std::string& body) {
        std::string path = file(name);
        testing_support::write_file(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
        return path;
    }
    void use_converter(const std::string& path, int timeout_ms = 60000) {
        document::DocumentSettings settings = document::document_settings();
        settings.converter = path;
        settings.conversion_timeout_ms = timeout_ms;
        document::set_document_settings(settings);
    }
    int lines_in(const std::string& path) {
        std::string text = testing_support::read_file(path);
        return int(std::count(text.begin(), text.end(), '\n'));
    }
};

TEST_F(ExternalProgramsTest, BinaryTemplateIsConvertedOnceUntilItChanges) {
    save_package(file("converted.docx"), make_package(salary_body()));
    // Plays soffice --headless ... --convert-to docx --outdir DIR FILE.doc: writes DIR/FILE.docx.
    use_converter(script("soffice", "echo \"$@\" >> '" + file("calls") +
                                        "'\n"
                                        "for a; do last=\"$a\"; done\n"
                                        "while [ \"$1\" != --outdir ]; do shift; done\n"
                                        "stem=$(basename \"$last\" .doc)\n"
                                        "cp '" +
                                        file("converted.docx") + "' \"$2/$stem.docx\"\n"));
    testing_support::write_file(file("salary.dot"), ole_bytes('a'));

    for (int i = 0; i < 2; ++i) {
        auto word = document::begin_document(file("salary.dot"));
        ASSERT_TRUE(word) << (script_.questions().empty() ? "" : script_.questions()[0].text);
        word->EditBookmark("Vessel_e");
        word->Insert("Волна");
        ASSERT_TRUE(word->AppShow().ok());
    }
    EXPECT_EQ(lines_in(file("calls")), 1) << "the second document reuses the conversion";
    std::string call = testing_support::read_file(file("calls"));
    EXPECT_NE(call.find("--headless"), std::string::npos);
    EXPECT_NE(call.find("--convert-to docx"), std::string::npos);
    EXPECT_NE(call.find("-env:UserInstallation=file://"), std::string::npos);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].filename(), "salary.docx") << "named after the template";
    auto text = document::extract_document_text(shown_[1].string());
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text->paragraphs.at(0), "Vessel: Волна (flag)");

    testing_support::write_file(file("salary.dot"), ole_bytes('b') + "longer");
    ASSERT_TRUE(document::begin_document(file("salary.dot")));
    EXPECT_EQ(lines_in(file("calls")), 2) << "a changed template is converted again";
}

// A conversion is reused without a second look, so it is kept where only its user can write:
// one planted under the shared temporary folder's old cache name is never used, and the cache
// folder is the user's own, 0700.
TEST_F(ExternalProgramsTest, ConversionsAreKeptInTheUsersOwnCacheNotTheSharedFolder) {
    save_package(file("converted.docx"), make_package(salary_body()));
    use_converter(script("soffice", "echo \"$@\" >> '" + file("calls") +
                                        "'\n"
                                        "for a; do last=\"$a\"; done\n"
                                        "while [ \"$1\" != --outdir ]; do shift; done\n"
                                        "cp '" +
                                        file("converted.docx") + "' \"$2/salary.docx\"\n"));
    testing_support::write_file(file("salary.dot"), ole_bytes('a'));
    const std::string key =
        "salary-" +
        std::to_string(fs::last_write_time(file("salary.dot")).time_since_epoch().count()) + "-" +
        std::to_string(fs::file_size(file("salary.dot")));
    const fs::path planted = document::document_temp_folder() / "converted" / key / "salary.docx";
    fs::create_directories(planted.parent_path());
    save_package(planted.string(),
                 make_package("<w:p><w:r><w:t>planted by another user</w:t></w:r></w:p>"));

    auto word = document::begin_document(file("salary.dot"));
    ASSERT_TRUE(word);
    ASSERT_TRUE(word->AppShow().ok());
    EXPECT_EQ(lines_in(file("calls")), 1) << "converted, not taken from the shared folder";
    ASSERT_EQ(shown_.size(), 1u);
    auto text = document::extract_document_text(shown_[0].string());
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text->paragraphs.at(0), "Vessel:  (flag)");
    const fs::path cache = dir_.path() / "cache" / "tessavo";
    EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_TRUE(fs::exists(cache / "converted"));

    // A cache folder that is no folder of this user's own (here a link into a shared one) is not
    // used: the conversion is made in the process's private folder instead.
    fs::create_directories(dir_.path() / "system-tmp");
    ::setenv("TMPDIR", (dir_.path() / "system-tmp").c_str(), 1);
    fs::remove_all(cache);
    fs::create_directories(dir_.path() / "shared");
    fs::create_directory_symlink(dir_.path() / "shared", cache);
    testing_support::write_file(file("salary.dot"), ole_bytes('b'));
    ASSERT_TRUE(document::begin_document(file("salary.dot")));
    EXPECT_EQ(lines_in(file("calls")), 2);
    EXPECT_TRUE(fs::is_empty(dir_.path() / "shared"));
}

TEST_F(ExternalProgramsTest, ConverterThatHangsOrFailsGivesAMessage) {
    testing_support::write_file(file("salary.dot"), ole_bytes('a'));
    use_converter(script("hang", "exec sleep 60\n"), /*timeout_ms=*/300);
    script_.answer(util::Answer::kOk).answer(util::Answer::kOk);
    EXPECT_FALSE(document::begin_document(file("salary.dot")));
    use_converter(script("fail", "exit 3\n"));
    EXPECT_FALSE(document::begin_document(file("salary.dot")));
    auto questions = script_.questions();
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].text, "Can't Open " + file("salary.dot") + "\r\n" + file("salary.dot") +
                                     ": LibreOffice did not finish converting");
    EXPECT_EQ(questions[1].text, "Can't Open " + file("salary.dot") + "\r\n" + file("salary.dot") +
                                     ": LibreOffice could not convert it (exit 3)");
}

// A conversion takes LibreOffice's start-up time: the wait shows a wait window and calls the
// Interaction's event hook again and again, so the desktop program's windows go on repainting.
TEST_F(ExternalProgramsTest, ConvertingShowsAWaitWindowAndKeepsTheWindowsAlive) {
    save_package(file("converted.docx"), make_package(salary_body()));
    use_converter(script("soffice",
                         "sleep 0.4\n"
                         "while [ \"$1\" != --outdir ]; do shift; done\n"
                         "cp '" +
                             file("converted.docx") + "' \"$2/salary.docx\"\n"));
    testing_support::write_file(file("salary.dot"), ole_bytes('a'));

    ASSERT_TRUE(document::begin_document(file("salary.dot")));
    // 0.4 s at one call about every 20 ms.
    EXPECT_GE(script_.pauses(), 5);
    ASSERT_EQ(script_.shown_texts(), (std::vector<std::string>{"Converting salary.dot ..."}));
    EXPECT_EQ(script_.events().back().kind, util::ScriptedInteraction::EventKind::kClearWaitWindow);
    EXPECT_FALSE(script_.wait_window_shown());

    // The same hook serves any program waited for.
    int calls = 0;
    auto run = document::run_process({"sleep", "0.2"}, {}, 5000, [&calls] { ++calls; });
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_GE(calls, 3);
}

// A user's own binary template of the name a maker asks for takes precedence over the
// installation's OOXML one beside it; without LibreOffice the OOXML one serves.
TEST_F(ExternalProgramsTest, UsersOwnBinaryTemplateTakesPrecedenceOverTheInstallations) {
    save_package(file("users.docx"),
                 make_package("<w:p><w:r><w:t>the user's own</w:t></w:r></w:p>"));
    save_package(file("salary.dotx"), make_package(salary_body()));
    testing_support::write_file(file("SALARY.DOT"), ole_bytes('u'));
    use_converter(script("soffice",
                         "while [ \"$1\" != --outdir ]; do shift; done\n"
                         "cp '" +
                             file("users.docx") + "' \"$2/SALARY.docx\"\n"));
    auto paragraph_of = [&](const std::string& asked) {
        auto word = document::begin_document(file(asked));
        EXPECT_TRUE(word);
        if (!word || !word->FileSaveAs(file("out.docx")).ok()) return std::string();
        auto text = document::extract_document_text(file("out.docx"));
        return text.ok() ? text->paragraphs.at(0) : std::string();
    };
    EXPECT_EQ(document::find_template(file("salary.dot")).file, fs::path(file("SALARY.DOT")));
    EXPECT_EQ(paragraph_of("salary.dot"), "the user's own");
    use_converter("");
    EXPECT_EQ(document::find_template(file("salary.dot")).file, fs::path(file("salary.dotx")));
    EXPECT_EQ(paragraph_of("salary.dot"), "Vessel:  (flag)");
    EXPECT_TRUE(script_.questions().empty());
}

TEST_F(ExternalProgramsTest, AppShowStartsTheWordProcessorOfTheSettings) {
    save_package(file("letter.dotx"), make_package(salary_body()));
    std::string opener = script("writer", "cp \"$1\" '" + file("opened.docx") + "'\n");
    document::DocumentSettings settings = document::document_settings();
    settings.show = nullptr;
    settings.opener = opener;
    document::set_document_settings(settings);

    auto word = document::begin_document(file("letter.dotx"));
    ASSERT_TRUE(word);
    ASSERT_TRUE(word->AppShow().ok());
    // The word processor runs detached; wait for its copy of the document.
    for (int i = 0; i < 500 && !fs::exists(file("opened.docx")); ++i) ::usleep(20000);
    ASSERT_TRUE(fs::exists(file("opened.docx")));
    EXPECT_TRUE(shown_.empty());

    settings.opener = file("no-such-program");
    document::set_document_settings(settings);
    EXPECT_FALSE(word->AppShow().ok());
    // With no word processor to show it, no document is begun.
    script_.answer(util::Answer::kOk);
    EXPECT_FALSE(document::begin_document(file("letter.dotx")));
    ASSERT_EQ(script_.questions().size(), 1u);
    EXPECT_EQ(script_.questions()[0].text, "Microsoft Word Required ...");
}

}  // namespace
}  // namespace document_testing
