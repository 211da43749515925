// Conversion between the bytes of a table's code page and UTF-8, and case mapping inside a code
// page. Field values stay bytes everywhere below the screens; this is the one place where they
// become Unicode text (for screens, reports and documents) and back.
//
// Every code page a table's language-driver byte (header byte 29) can name is known: the DOS and
// Windows pages (437, 737, 850, 852, 857, 860-866, 874, 1250-1257), the Macintosh ones and the
// multi-byte 932, 936, 949 and 950. Windows-1251, cp866 and windows-1252 use the published tables
// built in here; the others come from the system's converter (glibc's iconv). A single-byte page
// keeps its 128 upper characters in a table, so a field converts in one call without a converter
// call per character; a multi-byte page converts a field with one converter call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/status.h"

namespace util {

class CodePage {
  public:
    // The name used in settings and messages, e.g. "windows-1251".
    std::string_view name() const { return name_; }
    // False for the multi-byte pages (932, 936, 949, 950), where a character may take two bytes
    // and a byte of it may look like an ASCII letter.
    bool single_byte() const { return single_byte_; }

    // The Unicode character of a byte; nullopt for the few bytes a code page leaves undefined
    // (0x98 in windows-1251; 0x81, 0x8D, 0x8F, 0x90, 0x9D in windows-1252), and for every byte
    // above 0x7F of a multi-byte page (a byte there is no character by itself).
    std::optional<char32_t> to_unicode(uint8_t byte) const;
    // The byte of a Unicode character; nullopt when the code page has none (or needs two bytes).
    std::optional<uint8_t> from_unicode(char32_t ch) const;

    // Table bytes to UTF-8. An undefined byte (or malformed multi-byte sequence) becomes U+FFFD.
    std::string to_utf8(std::string_view bytes) const;
    // UTF-8 to table bytes. A character the code page lacks, and any malformed UTF-8 sequence,
    // becomes '?'.
    std::string from_utf8(std::string_view utf8) const;

    // Case mapping of ASCII letters and of every letter of the code page that has a partner of the
    // other case in the same code page. Byte by byte, so for single-byte pages only: a multi-byte
    // page maps nothing here (use change_case, which says why).
    uint8_t upper(uint8_t byte) const { return upper_[byte]; }
    uint8_t lower(uint8_t byte) const { return lower_[byte]; }
    std::string upper(std::string_view bytes) const;
    std::string lower(std::string_view bytes) const;
    // upper or lower, or for a multi-byte page an error of kind kInvalidArgument naming it.
    xbase::Result<std::string> change_case(std::string_view bytes, bool to_upper) const;

    // A single-byte page: `high_half` holds the Unicode characters of bytes 0x80-0xFF, 0 where
    // undefined.
    CodePage(std::string_view name, const std::array<char32_t, 128>& high_half);
    // A multi-byte page converted by the system converter of that name.
    CodePage(std::string_view name, std::string converter);
    ~CodePage();
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

  private:
    void build_case_tables();

    std::string name_;
    bool single_byte_ = true;
    std::array<char32_t, 128> high_half_{};
    std::vector<std::pair<char32_t, uint8_t>> reverse_;  // sorted by character
    std::array<uint8_t, 256> upper_{};
    std::array<uint8_t, 256> lower_{};
    // Multi-byte pages: the converter's name and its two open conversions, used one at a time.
    std::string converter_;
    mutable std::mutex mutex_;
    void* to_utf8_ = nullptr;
    void* from_utf8_ = nullptr;
};

const CodePage& windows1251();
const CodePage& cp866();
const CodePage& windows1252();

// The code page of the tables' character fields, one setting for the whole program: windows-1251
// unless the program sets another. The screens' text boundary (app/shared/text.h) converts in it.
const CodePage& tables_code_page();
void set_tables_code_page(const CodePage& code_page);

// Looks a code page up by name, ignoring case: "windows-1250"/"cp1250", "cp866"/"ibm866",
// "cp437", "mac-cyrillic", "cp932"/"shift_jis", ... An unknown name is an error of kind kNotFound
// naming it, and so is a known page the system's converter lacks.
xbase::Result<const CodePage*> find_code_page(std::string_view name);

// The code page a language-driver byte names (see the table in codepage.cpp). Mark 0 names none
// (nullptr); an unknown mark, or a page the system cannot convert, is kNotFound.
xbase::Result<const CodePage*> code_page_of_mark(uint8_t mark);
// The name of the page a language-driver byte names, empty for 0 and unknown marks.
std::string_view code_page_name_of_mark(uint8_t mark);

// The partner of the other case of a letter (Unicode's simple case mapping where the system
// has it, else ASCII, Latin-1 and Cyrillic); any other character itself.
char32_t unicode_to_upper(char32_t ch);
char32_t unicode_to_lower(char32_t ch);

// Appends the UTF-8 form of `ch` to `out`.
void append_utf8(std::string& out, char32_t ch);
// Decodes one character of UTF-8 at `pos` and advances `pos` past it; nullopt for a malformed
// sequence (then `pos` is advanced by one byte).
std::optional<char32_t> decode_utf8(std::string_view text, size_t& pos);

}  // namespace util
