#include "util/text_lines.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace util {
namespace {

using testing_support::TempDir;
using testing_support::write_file;

class TextLinesTest : public ::testing::Test {
  protected:
    std::string file(const std::string& content) {
        const std::string name = dir_.file("notes" + std::to_string(++count_) + ".txt");
        write_file(name, content);
        return name;
    }
    TempDir dir_;
    int count_ = 0;
};

TEST_F(TextLinesTest, BytesFromStartOrEnd) {
    const std::string name = file("first line\r\nsecond\r\nlast");
    EXPECT_EQ(get_not(name, 0, 5, true), "first");
    EXPECT_EQ(get_not(name, 0, 6, false), "\r\nlast");
    EXPECT_EQ(get_not(name, 0, 1000, true), "first line\r\nsecond\r\nlast");
    EXPECT_EQ(get_not(name, 0, 0, true), "");
    EXPECT_EQ(get_not(dir_.file("missing.txt"), 0, 5, true), "");
    EXPECT_EQ(get_not(dir_.file("missing.txt"), 2, 5, true), "");
}

TEST_F(TextLinesTest, LinesNotClosedByALineEndAreLeftOut) {
    const std::string name = file("one\r\ntwo\r\nthree\r\nunfinished");
    EXPECT_EQ(get_not(name, 2, 80, false), "two\r\nthree\r\n");  // the last two, in file order
    EXPECT_EQ(get_not(name, 10, 80, false), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(get_not(name, 10, 80, true), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(get_not(name, 2, 80, true), "one\r\ntwo\r\n");
    EXPECT_EQ(get_not(file("no line end at all"), 1, 80, true), "");
}

TEST_F(TextLinesTest, LinesAreCutAndCrAloneEndsALine) {
    const std::string name = file("abcdef\rgh\r\n\r\nijklmnop\n still line 4\r");
    // CR alone ends a line for get_not; an LF alone does not.
    EXPECT_EQ(get_not(name, 5, 3, true), "abc\r\ngh\r\n\r\nijk\r\n");
    EXPECT_EQ(get_not(name, 2, 4, false), "\r\nijkl\r\n");
    // get_notfirst knows only CR LF.
    EXPECT_EQ(get_notfirst(name, 5, 4), "abcd\r\n\r\n");
    EXPECT_EQ(get_notfirst(name, 1, 20), "abcdef\rgh\r\n");
    EXPECT_EQ(get_notfirst(name, 0, 20), "");
    EXPECT_EQ(get_not(name, 1, 0, true), "\r\n");  // width 0: empty line, still ended
}

TEST_F(TextLinesTest, OnlyTheFirstOrLast4000BytesAreRead) {
    std::string content;
    for (int i = 1; i <= 500; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "line %03d\r\n", i);  // 10 bytes each
        content += line;
    }
    const std::string name = file(content);
    // 4000 bytes hold exactly lines 1-400 from the start, 101-500 from the end.
    EXPECT_EQ(get_not(name, 1000, 8, true).size(), 400u * 10);
    EXPECT_EQ(get_not(name, 1000, 8, false).substr(0, 10), "line 101\r\n");
    EXPECT_EQ(get_not(name, 2, 8, false), "line 499\r\nline 500\r\n");
    EXPECT_EQ(get_notfirst(name, 1000, 8).size(), 400u * 10);

    // A closed line of 9 bytes at the end makes the window start at the LF of line 101, so the
    // tail must begin with line 102, not with that LF.
    const std::string between = file(content + "1234567\r\n");
    EXPECT_EQ(get_not(between, 1000, 8, false).substr(0, 10), "line 102\r\n");
    // A window that starts inside a line returns that line's tail as its first line: here the
    // last byte of "line 101".
    const std::string inside = file(content + "12345\r\n");
    EXPECT_EQ(get_not(inside, 1000, 8, false).substr(0, 13), "1\r\nline 102\r\n");
}

}  // namespace
}  // namespace util
