/*
 * Tries the file helpers on real files in a temporary folder made anew for each test: reading and
 * writing whole files, making and removing folders, deleting by pattern, and the pattern matcher
 * by itself. Failures are expected as an empty string, 0 or false, not as exceptions. Several
 * calls pass names with backslashes or in another case than on disk, because the helpers must find
 * the real file behind them. The deletion tests install a scripted interaction, so that both the
 * question and the effect of each answer can be checked.
 */
#include "util/files.h"

#include <gtest/gtest.h>
#include <filesystem>

#include "support/test_support.h"
#include "util/scripted_interaction.h"

namespace util {
namespace {

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

TEST(Memo, ReadAndWriteWholeFiles) {
    TempDir dir;
    const std::string name = dir.file("tmp.txt");
    // The return value is the number of bytes written; this text has 38.
    EXPECT_EQ(memowrit(name, "DIRECTORY FOR VELMORAN TEMPORARY FILES"), 38);
    EXPECT_EQ(memoread(name), "DIRECTORY FOR VELMORAN TEMPORARY FILES");
    // The length 5 is given because the text holds a NUL, at which a plain literal would end. The
    // text is also shorter than the one before, so leftovers of the old content would show.
    EXPECT_EQ(memowrit(name, std::string("a\0b\r\n", 5)), 5);  // replaces, keeps every byte
    EXPECT_EQ(memoread(name), std::string("a\0b\r\n", 5));
    // Empty text: an empty file exists afterwards, and 0 bytes were written.
    EXPECT_EQ(memowrit(name, ""), 0);
    // memoread returns an empty string for a missing file as well, so only the file system can
    // show that an empty file was really made.
    EXPECT_TRUE(fs::exists(name));
    EXPECT_EQ(fs::file_size(name), 0u);
    EXPECT_EQ(memoread(name), "");
}

TEST(Memo, FailuresGiveEmptyAndZero) {
    TempDir dir;
    write_file(dir.file("plain"), "x");
    EXPECT_EQ(memoread(dir.file("missing.txt")), "");
    EXPECT_EQ(memoread(dir.path().string()), "");                     // a folder
    // A failed write returns 0, the same as writing empty text. A caller can tell them apart only
    // when the text was not empty.
    EXPECT_EQ(memowrit(dir.file("plain") + "/under.txt", "abc"), 0);  // under a regular file
    EXPECT_EQ(memowrit(dir.path().string(), "abc"), 0);
    EXPECT_EQ(memowrit("/proc/tessavo-test.txt", "abc"), 0);
    // A disk that is full: the write fails only when the file is closed.
    if (std::filesystem::exists("/dev/full")) EXPECT_EQ(memowrit("/dev/full", "abc"), 0);
}

TEST(Memo, NamesAreStoredPathsMatchedIgnoringCase) {
    TempDir dir;
    fs::create_directory(dir.path() / "HOME");
    write_file((dir.path() / "HOME" / "HOMEDIR.TXT").string(), "C:\\VLMO\\{USER}");
    // Only the end of the path is in the stored form, with backslashes and small letters; on disk
    // both names are in capitals.
    const std::string stored = dir.path().string() + "\\home\\homedir.txt";
    EXPECT_EQ(memoread(stored), "C:\\VLMO\\{USER}");
    EXPECT_EQ(memowrit(stored, "D:\\HOME"), 7);
    EXPECT_EQ(read_file((dir.path() / "HOME" / "HOMEDIR.TXT").string()), "D:\\HOME");
    // Writing must have gone into the existing HOME. On a file system that tells case apart, a
    // second folder "home" beside it would mean that the name was not matched.
    EXPECT_FALSE(fs::exists(dir.path() / "home"));
}

TEST(Dirmake, MakesOrProvesAWritableFolder) {
    TempDir dir;
    const std::string fresh = dir.file("NEW_YEAR");
    EXPECT_TRUE(dirmake(fresh));
    EXPECT_TRUE(fs::is_directory(fresh));
    // The file test.txt is what dirmake may use to prove that the folder can be written to, and it
    // must be gone afterwards.
    EXPECT_FALSE(fs::exists(fs::path(fresh) / "test.txt"));
    // An existing, writable folder: true, and no test file left behind.
    write_file((fs::path(fresh) / "keep.dbf").string(), "x");
    EXPECT_TRUE(dirmake(fresh));
    EXPECT_FALSE(fs::exists(fs::path(fresh) / "test.txt"));
    EXPECT_TRUE(fs::exists(fs::path(fresh) / "keep.dbf"));
    // One level only: the parent must exist.
    EXPECT_FALSE(dirmake(dir.file("a") + "/b"));
    // The failed call must not leave the missing parent behind as a half-made path.
    EXPECT_FALSE(fs::exists(dir.file("a")));
}

TEST(Dirmake, FailsWhereNothingCanBeWritten) {
    TempDir dir;
    write_file(dir.file("plain"), "x");
    // Tests may run as root, for whom permissions do not stop writes: use places no one can
    // write to.
    EXPECT_FALSE(dirmake(dir.file("plain") + "/sub"));
    // The name exists but belongs to a regular file, so existence alone must not count as success.
    EXPECT_FALSE(dirmake(dir.file("plain")));
    EXPECT_FALSE(dirmake("/proc/tessavo-test"));
    // The folder /proc exists, yet no file can be made in it. This separates a folder that is
    // there from one that can be written to.
    EXPECT_FALSE(dirmake("/proc"));
}

TEST(Dirremove, RemovesOnlyEmptyFolders) {
    TempDir dir;
    fs::create_directory(dir.path() / "EMPTY");
    fs::create_directory(dir.path() / "FULL");
    write_file((dir.path() / "FULL" / "x.dbf").string(), "x");
    write_file(dir.file("file.txt"), "x");
    EXPECT_TRUE(dirremove(dir.path().string() + "\\empty"));
    EXPECT_FALSE(fs::exists(dir.path() / "EMPTY"));
    EXPECT_FALSE(dirremove(dir.file("FULL")));
    // Refusing is not enough: the content of the folder must still be there after the failed call.
    EXPECT_TRUE(fs::exists(dir.path() / "FULL" / "x.dbf"));
    EXPECT_FALSE(dirremove(dir.file("file.txt")));  // a file is left alone
    EXPECT_TRUE(fs::exists(dir.file("file.txt")));
    // A missing folder gives false, whereas filedelete gives true when there is nothing to delete.
    EXPECT_FALSE(dirremove(dir.file("missing")));
}

// Sets up six files with names in mixed case and one folder, so the tests can count matches
// exactly: three files for a1234567.* and two for *.dbf.
class FiledeleteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"A1234567.DBF", "a1234567.cdx", "A1234567.FPT", "B7654321.DBF",
                                 "tmp.txt", "README"}) {
            write_file(dir_.file(name), "x");
        }
        // The folder's name matches *.dbf, yet it must be neither counted nor deleted. That is why
        // the question in NoDeletesNothing speaks of 2 files and not 3.
        fs::create_directory(dir_.path() / "A_FOLDER.DBF");
    }
    bool exists(const char* name) const { return fs::exists(dir_.path() / name); }
    std::string pattern(const std::string& last) const {
        return dir_.path().string() + "\\" + last;
    }

    TempDir dir_;
    ScriptedInteraction script_;
    // Members are built in the order of declaration and destroyed in reverse, so script_ must stay
    // above installed_, which refers to it.
    ScopedInteraction installed_{script_};
};

TEST_F(FiledeleteTest, AsksWithTheCountRightAlignedAndDeletesOnYes) {
    script_.answer(Answer::kYes);
    EXPECT_TRUE(filedelete(pattern("a1234567.*")));
    const std::vector<Question> questions = script_.questions();
    ASSERT_EQ(questions.size(), 1u);
    const Question& asked = questions[0];
    // The count is right-aligned in four places, so 3 is preceded by three spaces.
    EXPECT_EQ(asked.text, "   3 Files Will Be Deleted ... Are You Sure?");
    EXPECT_EQ(asked.buttons, Buttons::kYesNo);
    EXPECT_EQ(asked.icon, Icon::kExclamation);
    EXPECT_EQ(asked.default_button, Answer::kNo);
    EXPECT_EQ(asked.title, "Tessavo");
    EXPECT_FALSE(exists("A1234567.DBF"));
    EXPECT_FALSE(exists("a1234567.cdx"));
    EXPECT_FALSE(exists("A1234567.FPT"));
    EXPECT_TRUE(exists("B7654321.DBF"));
    EXPECT_TRUE(script_.unscripted_questions().empty());
}

TEST_F(FiledeleteTest, NoDeletesNothing) {
    script_.answer(Answer::kNo);
    EXPECT_FALSE(filedelete(pattern("*.dbf")));
    EXPECT_EQ(script_.shown_texts(),
              std::vector<std::string>{"   2 Files Will Be Deleted ... Are You Sure?"});
    EXPECT_TRUE(exists("A1234567.DBF"));
    EXPECT_TRUE(exists("B7654321.DBF"));
}

TEST_F(FiledeleteTest, WithoutAskingOrWithoutMatchesNoQuestion) {
    // The second argument false skips the question. The pattern is B and seven question marks,
    // which fits the eight characters of B7654321.
    EXPECT_TRUE(filedelete(pattern("B???????.DBF"), false));
    EXPECT_FALSE(exists("B7654321.DBF"));
    EXPECT_TRUE(filedelete(pattern("*.xyz")));  // nothing matches: true, and no question
    EXPECT_TRUE(filedelete(dir_.file("nowhere") + "/*.*"));
    // This covers all three calls above, including the two that were free to ask but found no
    // match.
    EXPECT_TRUE(script_.events().empty());
    // "*.*" takes every file, names without a dot too, but no folder.
    EXPECT_TRUE(filedelete(pattern("*.*"), false));
    EXPECT_FALSE(exists("README"));
    EXPECT_FALSE(exists("tmp.txt"));
    EXPECT_TRUE(fs::is_directory(dir_.path() / "A_FOLDER.DBF"));
}

TEST(NamePatterns, WildcardsIgnoringCase) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // A pattern must cover the whole name: *a*b* takes xxAyyBzz, but *a*b does not, as zz is left
    // over. An ending .* also accepts a name without an extension, so tmp.* takes tmp but not
    // tmpx. The question mark stands for one character and not one byte: it takes я, which has two
    // bytes in UTF-8.
    const Case cases[] = {
        {"*.dbf", "SHIPFILE.DBF", true},
        {"*.dbf", "shipfile.dbf.bak", false},
        {"s?ip*", "SHIPFILE.DBF", true},
        {"????????.DBF", "A1234567.DBF", true},
        {"???.DBF", "A1234567.DBF", false},
        {"*", "anything", true},
        {"*.*", "README", true},
        {"tmp.*", "tmp", true},
        {"tmp.*", "tmpx", false},
        {"*a*b*", "xxAyyBzz", true},
        {"*a*b", "xxAyyBzz", false},
        {"ПРИКАЗ*.doc", "приказ_1.DOC", true},
        {"?.doc", "я.doc", true},
        {"", "", true},
        {"", "a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_matches_pattern(c.pattern, c.name), c.matches)
            << c.pattern << " / " << c.name;
    }
}

}  // namespace
}  // namespace util
