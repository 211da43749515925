// Conversion between the bytes of a table's code page and UTF-8, and case mapping inside a code
// page. Field values stay bytes everywhere below the screens; this is the one place where they
// become Unicode text (for screens, reports and documents) and back.
//
// Three single-byte code pages are known: windows-1251 (the default of every table), cp866 and
// windows-1252. Bytes 0x00-0x7F are ASCII in all three; the upper halves are the published tables.
#pragma once

#include <array>
#include <cstdint>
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

    // The Unicode character of a byte; nullopt for the few bytes a code page leaves undefined
    // (0x98 in windows-1251; 0x81, 0x8D, 0x8F, 0x90, 0x9D in windows-1252).
    std::optional<char32_t> to_unicode(uint8_t byte) const;
    // The byte of a Unicode character; nullopt when the code page has none.
    std::optional<uint8_t> from_unicode(char32_t ch) const;

    // Table bytes to UTF-8. An undefined byte becomes U+FFFD.
    std::string to_utf8(std::string_view bytes) const;
    // UTF-8 to table bytes. A character the code page lacks, and any malformed UTF-8 sequence,
    // becomes '?'.
    std::string from_utf8(std::string_view utf8) const;

    // Case mapping of ASCII letters and of every letter of the code page that has a partner of the
    // other case in the same code page (the whole Cyrillic alphabet with Ё/ё, Latin-1 letters).
    uint8_t upper(uint8_t byte) const { return upper_[byte]; }
    uint8_t lower(uint8_t byte) const { return lower_[byte]; }
    std::string upper(std::string_view bytes) const;
    std::string lower(std::string_view bytes) const;

    // `high_half` holds the Unicode characters of bytes 0x80-0xFF, 0 where undefined.
    CodePage(std::string_view name, const std::array<char16_t, 128>& high_half);
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;

  private:
    std::string_view name_;
    const std::array<char16_t, 128>& high_half_;
    std::vector<std::pair<char32_t, uint8_t>> reverse_;  // sorted by character
    std::array<uint8_t, 256> upper_{};
    std::array<uint8_t, 256> lower_{};
};

const CodePage& windows1251();
const CodePage& cp866();
const CodePage& windows1252();

// The code page of the tables' character fields, one setting for the whole program: windows-1251
// unless the program sets another. The screens' text boundary (app/shared/text.h) converts in it.
const CodePage& tables_code_page();
void set_tables_code_page(const CodePage& code_page);

// Looks a code page up by name, ignoring case: "windows-1251"/"cp1251", "cp866"/"ibm866",
// "windows-1252"/"cp1252". An unknown name is an error of kind kNotFound naming it.
xbase::Result<const CodePage*> find_code_page(std::string_view name);

// The partner of the other case of a letter that these code pages hold (ASCII, Latin-1 and the
// few Latin letters of windows-1252, Cyrillic U+0400-U+045F, Ґ/ґ); any other character itself.
char32_t unicode_to_upper(char32_t ch);
char32_t unicode_to_lower(char32_t ch);

// Appends the UTF-8 form of `ch` to `out`.
void append_utf8(std::string& out, char32_t ch);
// Decodes one character of UTF-8 at `pos` and advances `pos` past it; nullopt for a malformed
// sequence (then `pos` is advanced by one byte).
std::optional<char32_t> decode_utf8(std::string_view text, size_t& pos);

}  // namespace util
