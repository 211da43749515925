/*
 * Checks the code pages in two ways: exhaustively, over all 256 byte values of three pages, and by
 * fixed words with known bytes. The exhaustive loops take their pages from one table and use iconv
 * as an independent judge of each conversion. Other tests fix what happens to text a page cannot
 * hold, how names and aliases find a page, and how letters change case. The last two tests start
 * from mark bytes and from further page names, among them a multi-byte page that must refuse to
 * change case.
 */
#include "util/codepage.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

namespace util {
namespace {

// The page is kept as a function and called only inside a test, so building the table before main
// does not touch the pages themselves. The undefined list holds the byte values to which the page
// gives no character.
struct PageCase {
    const CodePage& (*page)();
    const char* iconv_name;
    std::vector<int> undefined;
};

const PageCase kPages[] = {
    {windows1251, "CP1251", {0x98}},
    {cp866, "CP866", {}},
    {windows1252, "CP1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
};

// The UTF-8 of one byte as glibc's converter (written by others) sees it; empty when it has none.
std::string iconv_to_utf8(const char* from, uint8_t byte) {
    // iconv_open takes the target encoding first and the source second.
    iconv_t cd = iconv_open("UTF-8", from);
    // This text differs from the UTF-8 of any single byte, so a missing converter makes the
    // comparison fail instead of looking like an undefined byte.
    if (cd == reinterpret_cast<iconv_t>(-1)) return "no converter";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = out;
    size_t in_left = 1, out_left = sizeof out;
    const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return {};
    // iconv lowers out_left as it writes. For byte 0xC0 of CP1251 it writes two bytes, out_left
    // drops from 8 to 6, and the result has length 2. Taking the length from there also keeps byte
    // 0, which would otherwise end the string at once.
    return std::string(out, sizeof out - out_left);
}

bool is_undefined(const PageCase& c, int byte) {
    return std::find(c.undefined.begin(), c.undefined.end(), byte) != c.undefined.end();
}

TEST(CodePage, EveryDefinedByteRoundTripsAndAgreesWithIconv) {
    for (const PageCase& c : kPages) {
        const CodePage& page = c.page();
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(std::string(page.name()) + " byte " + std::to_string(b));
            const std::string byte(1, static_cast<char>(b));
            // An undefined byte becomes U+FFFD, which does not lead back to the byte, so the round
            // trip below is skipped for it.
            if (is_undefined(c, b)) {
                EXPECT_FALSE(page.to_unicode(static_cast<uint8_t>(b)).has_value());
                EXPECT_EQ(page.to_utf8(byte), "\xEF\xBF\xBD");  // U+FFFD
                continue;
            }
            const std::string utf8 = page.to_utf8(byte);
            // The round trip alone would also pass with a table that is wrong in the same way in
            // both directions. The comparison with iconv on the next line rules that out.
            EXPECT_EQ(page.from_utf8(utf8), byte);
            EXPECT_EQ(utf8, iconv_to_utf8(c.iconv_name, static_cast<uint8_t>(b)));
        }
    }
}

TEST(CodePage, KnownLettersConvertBothWays) {
    // "Тессаво" in each Cyrillic code page, and a Latin-1 word in windows-1252.
    EXPECT_EQ(windows1251().to_utf8("\xD2\xE5\xF1\xF1\xE0\xE2\xEE"), "Тессаво");
    EXPECT_EQ(cp866().from_utf8("Тессаво"), "\x92\xA5\xE1\xE1\xA0\xA2\xAE");
    EXPECT_EQ(windows1251().from_utf8("Ёж ё"), "\xA8\xE6 \xB8");
    // The literal is split after \xDF because the letter e is a hex digit too and would be read as
    // part of the escape.
    EXPECT_EQ(windows1252().to_utf8("Stra\xDF"
                                    "e \x80"),
              "Straße €");
}

TEST(CodePage, UnmappableAndMalformedInputBecomesQuestionMark) {
    struct Case {
        const char* utf8;
        const char* expected;
    };
    const Case cases[] = {
        {"a€b",
         "a\x88"
         "b"},                    // the euro sign exists in windows-1251
        {"日本", "??"},           // no CJK in a Cyrillic page
        {"Straße", "Stra?e"},     // ß is not in windows-1251
        {"x\xC3", "x?"},          // truncated sequence
        {"\xFF\xFEz", "??z"},     // bytes that never start UTF-8
        {"\xC0\xAF", "??"},       // overlong encoding of '/'
        {"\xED\xA0\x80", "???"},  // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windows1251().from_utf8(c.utf8), c.expected) << c.utf8;
    }
    EXPECT_EQ(windows1252().from_utf8("Жж"), "??");
}

TEST(CodePage, LookupByNameIgnoresCaseAndRejectsUnknownNames) {
    const std::pair<const char*, const CodePage*> names[] = {
        {"windows-1251", &windows1251()},
        {"CP1251", &windows1251()},
        {"Cp866", &cp866()},
        {"IBM866", &cp866()},
        {"Windows-1252", &windows1252()},
        {"cp1252", &windows1252()},
    };
    for (const auto& [name, page] : names) {
        auto found = find_code_page(name);
        ASSERT_TRUE(found.ok()) << name;
        // The addresses are compared, not the contents: each alias has to lead to the same page
        // object.
        EXPECT_EQ(*found, page) << name;
    }
    auto unknown = find_code_page("koi8-r");
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.status().kind(), xbase::ErrorKind::kNotFound);
    EXPECT_NE(unknown.status().message().find("koi8-r"), std::string::npos);
    EXPECT_FALSE(find_code_page("").ok());
}

TEST(CodePage, CaseMappingCoversTheWholeCyrillicAlphabet) {
    const std::string upper = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
    const std::string lower = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";
    for (const CodePage* page : {&windows1251(), &cp866()}) {
        SCOPED_TRACE(std::string(page->name()));
        const std::string up_bytes = page->from_utf8(upper);
        const std::string low_bytes = page->from_utf8(lower);
        // The 33 letters take 66 bytes in UTF-8 and must take one byte each here, since the case
        // mapping below works byte by byte.
        ASSERT_EQ(up_bytes.size(), 33u);
        EXPECT_EQ(page->upper(low_bytes), up_bytes);
        EXPECT_EQ(page->lower(up_bytes), low_bytes);
        EXPECT_EQ(page->upper(up_bytes), up_bytes);
        EXPECT_EQ(page->upper(page->from_utf8("Иванов ivan-2")), page->from_utf8("ИВАНОВ IVAN-2"));
    }
    // Ukrainian and Belarusian letters of windows-1251 have their partners too.
    EXPECT_EQ(windows1251().upper(windows1251().from_utf8("їєіўґ")),
              windows1251().from_utf8("ЇЄІЎҐ"));
    // Latin-1 letters in windows-1252; ß and µ have no single upper partner there.
    EXPECT_EQ(windows1252().upper(windows1252().from_utf8("àéÿœšžßµ")),
              windows1252().from_utf8("ÀÉŸŒŠŽßµ"));
}

TEST(CodePage, CaseMappingLeavesNonLettersAlone) {
    for (const PageCase& c : kPages) {
        const CodePage& page = c.page();
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<uint8_t>(b);
            const uint8_t up = page.upper(byte);
            const uint8_t low = page.lower(byte);
            SCOPED_TRACE(std::string(page.name()) + " byte " + std::to_string(b));
            // Mapping is idempotent and a letter's partner maps back to it.
            EXPECT_EQ(page.upper(up), up);
            EXPECT_EQ(page.lower(low), low);
            // A byte that changes under upper is a small letter, and its capital must lead back to
            // it. In windows-1252 ÿ is 0xFF, its capital Ÿ is 0x9F, and lower(0x9F) must be 0xFF
            // again. A letter without a partner in the page, such as ß, simply stays unchanged and
            // skips this check.
            if (up != byte) {
                EXPECT_EQ(page.lower(up), byte);
            }
            if (low != byte) {
                EXPECT_EQ(page.upper(low), byte);
            }
        }
        EXPECT_EQ(page.upper("0-9 ,.;[]"), "0-9 ,.;[]");
    }
    // No-break space, box drawing and the number sign stay as they are.
    EXPECT_EQ(windows1251().upper("\xA0\xB9"), "\xA0\xB9");
    EXPECT_EQ(cp866().lower("\xB0\xC4\xFC"), "\xB0\xC4\xFC");
}

}  // namespace
}  // namespace util

namespace util {
namespace {

// Each mark from 1 to 255 falls into one of three groups: no name, which must give kNotFound; a
// name without a converter, which must give its own message; or a name with a usable page.
TEST(CodePageMarks, EveryMarkNamesAPageTheSystemConverts) {
    // The pages glibc has no converter for: Kamenicky, Mazovia, Greek Macintosh.
    const std::set<int> unconvertible = {0x68, 0x69, 0x98};
    int known = 0;
    for (int mark = 1; mark < 256; ++mark) {
        const std::string_view name = code_page_name_of_mark(static_cast<uint8_t>(mark));
        auto page = code_page_of_mark(static_cast<uint8_t>(mark));
        if (name.empty()) {
            EXPECT_EQ(page.status().kind(), xbase::ErrorKind::kNotFound) << mark;
            continue;
        }
        ++known;
        SCOPED_TRACE(std::string(name));
        if (unconvertible.count(mark)) {
            ASSERT_FALSE(page.ok());
            EXPECT_EQ(page.status().message(),
                      "the code page " + std::string(name) + " cannot be converted on this system");
            continue;
        }
        ASSERT_TRUE(page.ok()) << page.status().message();
        EXPECT_EQ((*page)->name(), name);
        // Looking a page up by mark and by name must give the same object, so that pages can be
        // compared by pointer.
        EXPECT_EQ(find_code_page(name).value(), *page);
    }
    // Without this lower bound the test would pass even if every name were empty, because the loop
    // would then skip each mark after the kNotFound check.
    EXPECT_GE(known, 64);
    // Mark 0 is a success that carries a null pointer, unlike an unknown mark, which is an error.
    // A caller must therefore test the pointer as well as the status.
    EXPECT_EQ(code_page_of_mark(0).value(), nullptr);
    EXPECT_EQ(code_page_of_mark(0xC9).value(), &windows1251());
}

TEST(CodePageMarks, SingleBytePagesMapCaseAndMultiBytePagesRefuse) {
    const std::pair<const char*, const char*> words[] = {
        {"windows-1250", "łódź żółć"}, {"cp852", "příliš žluťoučký"}, {"cp737", "ναυτικός"},
        {"windows-1254", "ığdır şçö"}, {"mac-cyrillic", "экипаж ёж"}, {"cp437", "ärger über öl"},
    };
    // Entries are paired with words by index, so both lists must keep the same order and length.
    // The Turkish word needs dotless ı to become I, and the Greek one needs the final ς to become
    // Σ.
    const std::pair<const char*, const char*> upper[] = {
        {"windows-1250", "ŁÓDŹ ŻÓŁĆ"}, {"cp852", "PŘÍLIŠ ŽLUŤOUČKÝ"}, {"cp737", "ΝΑΥΤΙΚΌΣ"},
        {"windows-1254", "IĞDIR ŞÇÖ"}, {"mac-cyrillic", "ЭКИПАЖ ЁЖ"}, {"cp437", "ÄRGER ÜBER ÖL"},
    };
    for (size_t i = 0; i < std::size(words); ++i) {
        SCOPED_TRACE(words[i].first);
        auto page = find_code_page(words[i].first);
        ASSERT_TRUE(page.ok()) << page.status().message();
        const std::string bytes = (*page)->from_utf8(words[i].second);
        EXPECT_EQ((*page)->to_utf8(bytes), words[i].second);
        EXPECT_EQ((*page)->to_utf8((*page)->upper(bytes)), upper[i].second);
    }
    auto japanese = find_code_page("shift_jis");
    ASSERT_TRUE(japanese.ok());
    EXPECT_FALSE((*japanese)->single_byte());
    const std::string bytes = (*japanese)->from_utf8("船員 ｶﾅ abc");
    // The two kanji take two bytes each, while the half-width katakana and the Latin letters take
    // one, so 船員 ｶﾅ abc comes to 11 bytes.
    EXPECT_EQ(bytes, "\x91\x44\x88\xF5 \xB6\xC5 abc");
    EXPECT_EQ((*japanese)->to_utf8(bytes), "船員 ｶﾅ abc");
    EXPECT_EQ((*japanese)->to_utf8("\x91"), "\xEF\xBF\xBD");  // a lead byte alone
    EXPECT_EQ((*japanese)->from_utf8("Ж\xFFx"), "\x84\x47?x");
    // The second byte of 船 is 0x44, which alone is the letter D. Changing case byte by byte could
    // turn it into 0x64 and so into another character, which is why this page has to refuse with
    // an error.
    auto upper_case = (*japanese)->change_case(bytes, true);
    ASSERT_FALSE(upper_case.ok());
    EXPECT_EQ(upper_case.status().message(),
              "the letters of cp932 text cannot be changed byte by byte (it is a multi-byte code "
              "page)");
}

}  // namespace
}  // namespace util
