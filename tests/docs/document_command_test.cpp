// tidvarn-admin document: the service history's and the seaman's documents of a demo seaman made
// as the screens make them and written to a file; a document that cannot be made says why.
#include <gtest/gtest.h>

#include <algorithm>

#include "docs_fixture.h"

namespace docs::testing {
namespace {

// An installation of its own: the command reads the folders its settings file names.
class DocumentCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(testing_support::make_demo_installation(dir(), scratch_).ok());
    }
    fs::path dir() const { return scratch_.path() / "demo"; }
    testing_support::CommandResult run(const std::string& args) {
        return testing_support::run_command(std::string("'") + TESSAVO_ADMIN_BIN + "' document '" +
                                            dir().string() + "' " + args + " 2>&1");
    }
    std::string out(const std::string& name) const { return scratch_.file(name); }

    testing_support::TempDir scratch_;
};

TEST_F(DocumentCommandTest, WritesEachDocumentOfASeaman) {
    struct Case {
        std::string args;
        std::string expected;  // a paragraph of the document
    };
    const Case cases[] = {
        {"appform --seaman ivanov", "English: Good"},
        {"spravka --seaman IVANOV", "в должности КАПИТАН"},
        {"penalty --seaman IVANOV", "Rank: MASTER"},
        {"reference --seaman PETROV --lang ru", "Должность: СТАРПОМ"},
        {"form2 --seaman SMIRNOV --lang ru", "Особые приметы: нет"},
        {"form8 --seaman KUZNETSOV --template form8_l.dotx", "Seaman's passport: PS 7100351"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string file = out("made.docx");
        auto result = run(c.args + " --out '" + file + "'");
        ASSERT_EQ(result.exit_code, 0) << result.out;
        auto text = document::extract_document_text(file);
        ASSERT_TRUE(text.ok()) << text.status().message();
        EXPECT_NE(std::find(text->paragraphs.begin(), text->paragraphs.end(), c.expected),
                  text->paragraphs.end())
            << text->plain();
    }
    // The seaman's documents leave no temporary file and store nothing.
    for (const auto& entry : fs::directory_iterator(dir() / "TMP"))
        EXPECT_EQ(entry.path().filename(), "tmp.txt");
}

TEST_F(DocumentCommandTest, SaysWhyADocumentWasNotMade) {
    auto result = run("form2 --seaman NOBODY --out '" + out("x.docx") + "'");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("no seaman NOBODY in the register"), std::string::npos);

    fs::remove(dir() / "spravka.dotx");
    result = run("spravka --seaman IVANOV --out '" + out("x.docx") + "'");
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.out.find("Can't Find " + util::to_stored_path(dir()) + "\\spravka.dot"),
              std::string::npos)
        << result.out;
    EXPECT_FALSE(fs::exists(out("x.docx")));

    result = run("letter --seaman IVANOV --out x");
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_NE(result.out.find("no document letter"), std::string::npos);
}

}  // namespace
}  // namespace docs::testing
