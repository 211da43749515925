// Hostile and broken templates: each gives one clear message through the Interaction, reads
// nothing outside the archive, and ends quickly.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "document_fixture.h"
#include "platform/document/document_text.h"
#include "platform/document/word_basic.h"
#include "platform/document/zip_package.h"
#include "template_builder.h"

namespace document_testing {
namespace {

namespace fs = std::filesystem;

// Inherits the default empty converter, so a refusal has to come from the program's own reading of
// the file, not from LibreOffice.
class HostileTemplateTest : public DocumentTest {
  protected:
    // Starts a document from the template and returns the one message shown.
    std::string message_for(const std::string& path) {
        // Queued before the call, because begin_document asks its question while it runs.
        script_.answer(util::Answer::kOk);
        EXPECT_FALSE(document::begin_document(path));
        // Questions add up over the life of script_, so this count holds only for the first call
        // on a fresh script.
        EXPECT_EQ(script_.questions().size(), 1u);
        return script_.questions().empty() ? "" : script_.questions()[0].text;
    }
};

// One bad file: write creates it at the path given, and fault is matched as a substring, so the
// wording around it may change.
struct HostileCase {
    const char* name;
    std::function<void(const std::string& path)> write;
    const char* fault;  // the words the message must hold after "Can't Open <path>\r\n"
};

// Each level repeats the one before ten times: lol is 3 characters, lol2 30, lol3 300 and lol9
// 3000. The case expects the document type declaration itself to be refused, whatever size the
// text would grow to.
const std::string kBillionLaughs =
    "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
    "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
    "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">"
    "<!ENTITY lol9 \"&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;\">]>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body><w:p><w:r><w:t>&lol9;</w:t></w:r></w:p></w:body></w:document>";

// Resolving the entity would pull a local file into the document text. The expected fault is the
// same as for the expansion case: the declaration is refused.
const std::string kExternalEntity =
    "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body><w:p><w:r><w:t>&xxe;</w:t></w:r></w:p></w:body></w:document>";

// The first two cases write raw bytes: one begins with the zip signature and the other does not,
// which gives them different messages. The rest start from the sound package of make_package and
// spoil one thing, so the fault expected can have only one cause.
std::vector<HostileCase> hostile_cases() {
    return {
        {"not a zip",
         [](const std::string& p) { testing_support::write_file(p, "PK\x03\x04 garbage, no zip"); },
         "not a zip package"},
        {"plain text", [](const std::string& p) { testing_support::write_file(p, "hello"); },
         "not a word-processing document or template"},
        {"zip without word/document.xml",
         [](const std::string& p) {
             auto package = make_package("");
             package.remove("word/document.xml");
             save_package(p, package);
         },
         "not a word-processing document (no word/document.xml)"},
        {"zip bomb",
         [](const std::string& p) {
             // 80u << 20 is 83,886,080 zero bytes, above the 64 MB (67,108,864) limit in one part.
             auto package = make_package("");
             package.put("word/media/bomb.bin", std::string(80u << 20, '\0'));
             save_package(p, package);
         },
         "unpacks to more than 64 MB"},
        {"too many entries",
         [](const std::string& p) {
             // With the five parts of make_package this comes to 5005 entries. The added ones are
             // empty, so the number of entries is what must be refused, not the size.
             auto package = make_package("");
             for (int i = 0; i < 5000; ++i) package.put("x/" + std::to_string(i), "");
             save_package(p, package);
         },
         "more than the 4096 a document may have"},
        {"entity expansion",
         [](const std::string& p) {
             auto package = make_package("");
             package.put("word/document.xml", kBillionLaughs);
             save_package(p, package);
         },
         "document type declaration"},
        {"external entity",
         [](const std::string& p) {
             auto package = make_package("");
             package.put("word/document.xml", kExternalEntity);
             save_package(p, package);
         },
         "document type declaration"},
        {"broken XML",
         [](const std::string& p) {
             // Two elements are opened and none closed.
             auto package = make_package("");
             package.put("word/document.xml", "<w:document><w:body>");
             save_package(p, package);
         },
         "not well-formed XML"},
        {"wrong root",
         [](const std::string& p) {
             // Well-formed, so it passes the parser; it is the root element, with its prefix bound
             // to a foreign namespace, that must be refused.
             auto package = make_package("");
             package.put("word/document.xml", "<w:styles xmlns:w=\"urn:x\"/>");
             save_package(p, package);
         },
         "is not a word-processing document"},
    };
}

TEST_F(HostileTemplateTest, EachGivesOneClearMessage) {
    auto cases = hostile_cases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const HostileCase& c = cases[i];
        SCOPED_TRACE(c.name);
        std::string path = file("t" + std::to_string(i) + ".dotx");
        c.write(path);
        // Assigned in place, since scoped_ was built on this very object; the fresh value drops
        // the questions and answers of the case before.
        script_ = util::ScriptedInteraction();
        std::string message = message_for(path);
        EXPECT_EQ(message.rfind("Can't Open " + path + "\r\n", 0), 0u) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        // The first and last positions differ only if the path occurs at least twice: once after
        // "Can't Open" and once more in the fault. A message without the path fails too, as both
        // searches then give npos.
        EXPECT_NE(message.find(path), message.rfind(path)) << "the fault names the file";
    }
}

// Stores parts whose names climb out of a folder or are absolute, then runs a document through
// opening, saving and showing to prove that no file appears under those names.
TEST_F(HostileTemplateTest, PartNamesNeverBecomeFilePaths) {
    auto package = make_package(salary_body());
    package.put("../../escaped.txt", "outside");
    package.put("/tmp/absolute-escape.txt", "outside");
    save_package(file("evil.dotx"), package);
    fs::create_directories(dir_.path() / "work");
    // From dir_/work, "../../escaped.txt" would land in the parent of dir_. Written from one
    // folder deeper it would land in dir_ itself, so both places are checked below.
    fs::current_path(dir_.path() / "work");

    auto word = document::begin_document(file("evil.dotx"));
    ASSERT_TRUE(word);
    word->EditBookmark("Vessel_e");
    word->Insert("X");
    ASSERT_TRUE(word->FileSaveAs(file("work/out.docx")).ok());
    ASSERT_TRUE(word->AppShow().ok());
    EXPECT_FALSE(fs::exists(dir_.path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists("/tmp/absolute-escape.txt"));
    // The odd parts travel inside the package, untouched.
    auto saved = document::read_package(file("work/out.docx"));
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ(saved->find("../../escaped.txt")->bytes, "outside");
    fs::current_path(dir_.path());
}

// Sets the cap on one part and the cap on the whole package low in turn, so each is shown to stop
// the reading by itself.
TEST_F(HostileTemplateTest, LyingSizesAndSmallCapsStopReading) {
    auto package = make_package("");
    package.put("word/media/big.bin", std::string(1u << 20, 'a'));
    save_package(file("big.docx"), package);
    document::ZipLimits limits;
    // The 1,048,576-byte part is far over this, and the message has to name it.
    limits.max_part_bytes = 1000;
    auto read = document::read_package(file("big.docx"), limits);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.status().message().find("word/media/big.bin"), std::string::npos);

    // Back to the defaults first; otherwise the 1000-byte part cap would still refuse the file and
    // the total would go untested.
    limits = {};
    limits.max_total_bytes = (1u << 20) + 100;  // the other parts push it over
    EXPECT_FALSE(document::read_package(file("big.docx"), limits).ok());
}

// Unlike the other broken inputs, this one must open, save and read back.
TEST_F(HostileTemplateTest, DeepNestingAndUndeclaredEntitiesAreHarmless) {
    std::string deep;
    // 200,000 levels make about 2.2 MB of XML, well below the size limit. Code that recursed once
    // per level could run out of stack here.
    for (int i = 0; i < 200000; ++i) deep += "<w:r>";
    for (int i = 0; i < 200000; ++i) deep += "</w:r>";
    auto package = make_package("<w:p><w:r><w:t>&undeclared; A&amp;B</w:t></w:r></w:p><w:p>" +
                                deep + "</w:p>");
    save_package(file("deep.dotx"), package);
    auto word = document::begin_document(file("deep.dotx"));
    ASSERT_TRUE(word) << (script_.questions().empty() ? "" : script_.questions()[0].text);
    // The template has no such bookmark; the text inserted after it must not turn up in the first
    // paragraph, and saving must still succeed.
    word->EditBookmark("none");
    word->Insert("lost");
    ASSERT_TRUE(word->FileSaveAs(file("deep.docx")).ok());
    auto text = document::extract_document_text(file("deep.docx"));
    ASSERT_TRUE(text.ok());
    // The unknown entity survives the round trip as literal text, while &amp; is read as a plain
    // ampersand.
    EXPECT_EQ(text->paragraphs.at(0), "&undeclared; A&B");
}

}  // namespace
}  // namespace document_testing
