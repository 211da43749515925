/*
 * Converts text between byte code pages and UTF-8 and changes its letter case. A page name or a
 * table's mark is looked up in constant lists and leads to a CodePage: three pages are built from
 * tables held here, the others on first request through iconv and then kept by Registry. A
 * single-byte page works from arrays filled in its constructor. A multi-byte page calls iconv for
 * each conversion under a lock, because its descriptors carry state. One page, windows-1251 until
 * another is set, is the page for tables.
 */
#include "util/codepage.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace util {
namespace {

// Bytes 0x80-0xFF of each code page as Unicode, row by row of eight; 0 marks an undefined byte.
constexpr std::array<char32_t, 128> kWindows1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// The small Cyrillic letters lie in two runs, A0-AF and E0-EF, so no fixed distance joins them to
// their capitals: byte 0xA0 (U+0430) pairs with 0x80, but 0xE0 (U+0440) pairs with 0x90. This is
// why the case tables are worked out through Unicode.
constexpr std::array<char32_t, 128> kCp866 = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // E8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8
};

// From A0 up each byte equals its Unicode value. The zeros are the bytes 81, 8D, 8F, 90 and 9D,
// for which to_unicode gives no character.
constexpr std::array<char32_t, 128> kWindows1252 = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,  // 88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// Written by to_utf8 for a byte without a character and by append_utf8 for a value that cannot be
// encoded. The multi-byte path hands convert the same character as the ready bytes EF BF BD.
constexpr char32_t kReplacement = 0xFFFD;

// Works byte for byte, so the length never changes. The cast to uint8_t is needed for the index:
// where char is signed, byte 0xE0 would otherwise be -32.
std::string map_bytes(std::string_view bytes, const std::array<uint8_t, 256>& table) {
    std::string out(bytes.size(), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        out[i] = static_cast<char>(table[static_cast<uint8_t>(bytes[i])]);
    }
    return out;
}

// Changes A-Z only and ignores the locale, so page names compare the same under any locale
// setting.
std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    }
    return out;
}

// The code pages of the language-driver byte, as the published table of the xBase family lists
// them: the mark, the page's name here, and the system converter's name for it.
struct MarkedPage {
    uint8_t mark;
    const char* page;
};

// Each mark stands here once, while several marks may share a page: 0x01 and 0x09 both give cp437.
// The page must be spelled as in kPages, because code_page_of_mark looks it up there by this name.
constexpr MarkedPage kMarks[] = {
    {0x01, "cp437"},
    {0x02, "cp850"},
    {0x03, "windows-1252"},
    {0x04, "mac-roman"},
    {0x08, "cp865"},
    {0x09, "cp437"},
    {0x0A, "cp850"},
    {0x0B, "cp437"},
    {0x0D, "cp437"},
    {0x0E, "cp850"},
    {0x0F, "cp437"},
    {0x10, "cp850"},
    {0x11, "cp437"},
    {0x12, "cp850"},
    {0x13, "cp932"},
    {0x14, "cp850"},
    {0x15, "cp437"},
    {0x16, "cp850"},
    {0x17, "cp865"},
    {0x18, "cp437"},
    {0x19, "cp437"},
    {0x1A, "cp850"},
    {0x1B, "cp437"},
    {0x1C, "cp863"},
    {0x1D, "cp850"},
    {0x1F, "cp852"},
    {0x22, "cp852"},
    {0x23, "cp852"},
    {0x24, "cp860"},
    {0x25, "cp850"},
    {0x26, "cp866"},
    {0x37, "cp850"},
    {0x40, "cp852"},
    {0x4D, "cp936"},
    {0x4E, "cp949"},
    {0x4F, "cp950"},
    {0x50, "cp874"},
    {0x57, "windows-1252"},
    {0x58, "windows-1252"},
    {0x59, "windows-1252"},
    {0x64, "cp852"},
    {0x65, "cp866"},
    {0x66, "cp865"},
    {0x67, "cp861"},
    {0x68, "cp895"},
    {0x69, "cp620"},
    {0x6A, "cp737"},
    {0x6B, "cp857"},
    {0x6C, "cp863"},
    {0x78, "cp950"},
    {0x79, "cp949"},
    {0x7A, "cp936"},
    {0x7B, "cp932"},
    {0x7C, "cp874"},
    {0x7D, "windows-1255"},
    {0x7E, "windows-1256"},
    {0x86, "cp737"},
    {0x87, "cp852"},
    {0x88, "cp857"},
    {0x96, "mac-cyrillic"},
    {0x97, "mac-centraleurope"},
    {0x98, "mac-greek"},
    {0xC8, "windows-1250"},
    {0xC9, "windows-1251"},
    {0xCA, "windows-1254"},
    {0xCB, "windows-1253"},
    {0xCC, "windows-1257"},
};

// A page without a converter is still listed, so that asking for it reports that it cannot be
// converted here instead of that its name is unknown.
struct PageName {
    const char* page;
    const char* converter;  // glibc's name; nullptr for the pages it does not have
    // Chooses the CodePage constructor in Registry::get: true keeps iconv for each conversion,
    // false reads the upper half once into an array.
    bool multi_byte;
};

constexpr PageName kPages[] = {
    {"cp437", "IBM437", false},
    {"cp620", nullptr, false},  // Mazovia (Polish)
    {"cp737", "CP737", false},
    {"cp850", "IBM850", false},
    {"cp852", "IBM852", false},
    {"cp857", "IBM857", false},
    {"cp860", "IBM860", false},
    {"cp861", "IBM861", false},
    {"cp863", "IBM863", false},
    {"cp865", "IBM865", false},
    {"cp866", "IBM866", false},
    {"cp874", "CP874", false},
    {"cp895", nullptr, false},  // Kamenicky (Czech)
    {"cp932", "CP932", true},
    {"cp936", "CP936", true},
    {"cp949", "CP949", true},
    {"cp950", "CP950", true},
    {"windows-1250", "CP1250", false},
    {"windows-1251", "CP1251", false},
    {"windows-1252", "CP1252", false},
    {"windows-1253", "CP1253", false},
    {"windows-1254", "CP1254", false},
    {"windows-1255", "CP1255", false},
    {"windows-1256", "CP1256", false},
    {"windows-1257", "CP1257", false},
    {"mac-roman", "MACINTOSH", false},
    {"mac-cyrillic", "MAC-CYRILLIC", false},
    {"mac-centraleurope", "MAC-CENTRALEUROPE", false},
    {"mac-greek", nullptr, false},
};

// Other names people use for these pages.
constexpr std::pair<const char*, const char*> kAliases[] = {
    {"ibm437", "cp437"},
    {"ibm850", "cp850"},
    {"ibm852", "cp852"},
    {"ibm857", "cp857"},
    {"ibm860", "cp860"},
    {"ibm861", "cp861"},
    {"ibm863", "cp863"},
    {"ibm865", "cp865"},
    {"ibm866", "cp866"},
    {"windows-874", "cp874"},
    {"windows-932", "cp932"},
    {"shift_jis", "cp932"},
    {"windows-936", "cp936"},
    {"gbk", "cp936"},
    {"windows-949", "cp949"},
    {"windows-950", "cp950"},
    {"big5", "cp950"},
    {"cp1250", "windows-1250"},
    {"cp1251", "windows-1251"},
    {"cp1252", "windows-1252"},
    {"cp1253", "windows-1253"},
    {"cp1254", "windows-1254"},
    {"cp1255", "windows-1255"},
    {"cp1256", "windows-1256"},
    {"cp1257", "windows-1257"},
    {"macintosh", "mac-roman"},
    {"mac_roman", "mac-roman"},
    {"x-mac-cyrillic", "mac-cyrillic"},
    {"mac_cyrillic", "mac-cyrillic"},
    {"mac-latin2", "mac-centraleurope"},
    {"mac_latin2", "mac-centraleurope"},
    {"x-mac-ce", "mac-centraleurope"},
    {"mac_greek", "mac-greek"},
};

// Accepts any ASCII letter case and the alias names: "IBM866" becomes "ibm866", then "cp866",
// which is found in kPages. The pointer returned is into that constant array and stays valid;
// nullptr means an unknown name.
const PageName* page_named(std::string_view wanted) {
    const std::string name = lower_ascii(wanted);
    std::string_view canonical = name;
    for (const auto& [alias, page] : kAliases) {
        if (name == alias) canonical = page;
    }
    for (const PageName& p : kPages) {
        if (canonical == p.page) return &p;
    }
    return nullptr;
}

// The characters of bytes 0x80-0xFF through the system converter; false when it has no such
// converter.
bool high_half_from_converter(const char* converter, std::array<char32_t, 128>& out) {
    // The byte order is named in the encoding, so iconv writes no byte order mark and each
    // character takes exactly four bytes, low byte first. The shifts below rebuild the value the
    // same way on any machine.
    iconv_t cd = iconv_open("UTF-32LE", converter);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    for (int b = 0x80; b < 0x100; ++b) {
        char in[1] = {static_cast<char>(b)};
        // Room for two characters, so that a byte giving more than one is seen by its length and
        // not mistaken for an output buffer that is too small.
        unsigned char ch[8] = {};
        char* in_ptr = in;
        char* out_ptr = reinterpret_cast<char*>(ch);
        size_t in_left = 1, out_left = sizeof ch;
        // Returns the descriptor to its initial state, so that nothing left from the byte before
        // can affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
        // Exactly one character, or the byte is undefined.
        out[b - 0x80] = rc == static_cast<size_t>(-1) || sizeof ch - out_left != 4
                            ? 0
                            : char32_t{ch[0]} | char32_t{ch[1]} << 8 | char32_t{ch[2]} << 16 |
                                  char32_t{ch[3]} << 24;
    }
    iconv_close(cd);
    return true;
}

// The pages made so far; a page lives as long as the program.
class Registry {
  public:
    // The language guarantees that a local static is made once, even when several threads arrive
    // here together.
    static Registry& instance() {
        static Registry registry;
        return registry;
    }
    // The lock is held from the search to the insertion, so two threads asking for the same new
    // page cannot both make it. A failure is not stored: the next request tries the converter
    // again.
    xbase::Result<const CodePage*> get(const PageName& p) {
        std::lock_guard<std::mutex> hold(mutex_);
        auto it = pages_.find(p.page);
        if (it != pages_.end()) return it->second.get();
        std::unique_ptr<CodePage> page;
        if (p.converter != nullptr && p.multi_byte) {
            // Checked before the page is made, because a constructor can only keep a failed
            // descriptor, while here the failure can be returned as a status.
            iconv_t probe = iconv_open("UTF-8", p.converter);
            if (probe != reinterpret_cast<iconv_t>(-1)) {
                iconv_close(probe);
                page = std::make_unique<CodePage>(p.page, p.converter);
            }
        } else if (p.converter != nullptr) {
            std::array<char32_t, 128> high{};
            if (high_half_from_converter(p.converter, high))
                page = std::make_unique<CodePage>(p.page, high);
        }
        if (!page) {
            return xbase::Status(
                xbase::ErrorKind::kNotFound,
                "the code page " + std::string(p.page) + " cannot be converted on this system");
        }
        // Taken before the move, which leaves the local pointer empty.
        const CodePage* made = page.get();
        pages_.emplace(p.page, std::move(page));
        return made;
    }

  private:
    std::mutex mutex_;
    // The map owns the pages through pointers and nothing is erased from it, so the address given
    // to a caller stays good as further pages are added.
    std::map<std::string, std::unique_ptr<CodePage>, std::less<>> pages_;
};

// Unicode's simple case mapping as the system's C.UTF-8 locale knows it; nullptr without one.
locale_t unicode_locale() {
    // Made at the first call and never freed. A failure is remembered too, and then the builtin
    // tables serve for the rest of the run.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

// Covers the Latin-1 letters, a few of windows-1252 and the Cyrillic ones, and returns any other
// character unchanged. Example: U+0451 less 0x50 is U+0401, while U+0430 less 0x20 is U+0410.
char32_t builtin_upper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;  // Latin-1 à..þ except ÷
    if (c == 0xFF) return 0x178;                               // ÿ -> Ÿ
    if (c == 0x153 || c == 0x161 || c == 0x17E) return c - 1;  // œ š ž
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;             // а..я
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;             // ѐ..џ, ё among them
    if (c == 0x491) return 0x490;                              // ґ
    return c;
}

// Reverses builtin_upper range by range, so the two must be changed together. Without the
// exceptions for 0xD7 and 0xF7 the multiplication and division signs would turn into each other.
char32_t builtin_lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 À..Þ except ×
    if (c == 0x178) return 0xFF;
    if (c == 0x152 || c == 0x160 || c == 0x17D) return c + 1;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c == 0x490) return 0x491;
    return c;
}

// Runs one conversion over the whole input; `bad` is what each byte of an unconvertible sequence
// becomes.
std::string convert(iconv_t cd, std::string_view in, std::string_view bad) {
    std::string out;
    // A first guess, not a limit, since a full buffer is doubled below. The added 8 keeps the size
    // above zero, so that doubling always gains room, and enough of it for `bad`.
    out.resize(in.size() * 4 + 8);
    char* in_ptr = const_cast<char*>(in.data());
    size_t in_left = in.size();
    size_t used = 0;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (in_left > 0) {
        // Worked out afresh on each pass from the count of bytes used, because a resize may move
        // the buffer.
        char* out_ptr = out.data() + used;
        size_t out_left = out.size() - used;
        const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
        used = out.size() - out_left;
        if (rc != static_cast<size_t>(-1)) break;
        // What was converted so far is kept and the input pointer already stands behind it, so the
        // next pass goes on from there.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // An invalid or incomplete sequence: one byte of it becomes `bad`.
        if (out.size() - used < bad.size()) out.resize(out.size() * 2);
        std::memcpy(out.data() + used, bad.data(), bad.size());
        used += bad.size();
        ++in_ptr;
        --in_left;
        // The sequence was cut by hand, so the converter must start clean at the next byte.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
}

}  // namespace

// ASCII never needs the locale. Other characters take the locale's mapping when there is one, so
// the result for characters outside the builtin ranges depends on the system.
char32_t unicode_to_upper(char32_t c) {
    if (c < 0x80) return builtin_upper(c);
    if (locale_t locale = unicode_locale())
        return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
    return builtin_upper(c);
}

char32_t unicode_to_lower(char32_t c) {
    if (c < 0x80) return builtin_lower(c);
    if (locale_t locale = unicode_locale())
        return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
    return builtin_lower(c);
}

// The order of the steps matters: the reverse list is filled, sorted and freed of duplicates
// before the case tables are built, because from_unicode searches it by halving.
CodePage::CodePage(std::string_view name, const std::array<char32_t, 128>& high_half)
    : name_(name), high_half_(high_half) {
    for (int b = 0; b < 256; ++b) {
        // Undefined bytes get no entry, so no character can ever be converted into one of them.
        if (auto ch = to_unicode(static_cast<uint8_t>(b))) {
            reverse_.emplace_back(*ch, static_cast<uint8_t>(b));
        }
    }
    // Pairs sort by character and then by byte, so of two bytes with the same character the lower
    // one comes first and is kept.
    std::sort(reverse_.begin(), reverse_.end());
    // A character two bytes share keeps the first.
    reverse_.erase(std::unique(reverse_.begin(), reverse_.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; }),
                   reverse_.end());
    build_case_tables();
}

CodePage::CodePage(std::string_view name, std::string converter)
    : name_(name), single_byte_(false), converter_(std::move(converter)) {
    for (int b = 0; b < 0x80; ++b) reverse_.emplace_back(b, static_cast<uint8_t>(b));
    // The page keeps one descriptor for each direction for its whole life. iconv_open reports
    // failure as -1 and not as null, which is why the destructor tests for both.
    to_utf8_ = iconv_open("UTF-8", converter_.c_str());
    from_utf8_ = iconv_open(converter_.c_str(), "UTF-8");
    // Case tables stay identity: a byte of a two-byte character may look like an ASCII letter.
    for (int b = 0; b < 256; ++b) upper_[b] = lower_[b] = static_cast<uint8_t>(b);
}

CodePage::~CodePage() {
    if (to_utf8_ && to_utf8_ != reinterpret_cast<void*>(-1)) iconv_close(to_utf8_);
    if (from_utf8_ && from_utf8_ != reinterpret_cast<void*>(-1)) iconv_close(from_utf8_);
}

// Each byte starts as its own counterpart and changes only when the other case exists in the same
// page. In windows-1252 byte 0xFF (U+00FF) gets 0x9F, where U+0178 lies; in windows-1251 the
// capital of 0xB5 (U+00B5) has no byte, so 0xB5 stays.
void CodePage::build_case_tables() {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<uint8_t>(b);
        upper_[b] = lower_[b] = byte;
        if (auto ch = to_unicode(byte)) {
            if (auto up = from_unicode(unicode_to_upper(*ch))) upper_[b] = *up;
            if (auto low = from_unicode(unicode_to_lower(*ch))) lower_[b] = *low;
        }
    }
}

std::optional<char32_t> CodePage::to_unicode(uint8_t byte) const {
    if (byte < 0x80) return byte;
    // In a multi-byte page a high byte may be half of a character, so alone it has no answer.
    if (!single_byte_) return std::nullopt;
    char32_t ch = high_half_[byte - 0x80];
    if (ch == 0) return std::nullopt;
    return ch;
}

// In windows-1251, U+0416 is found with byte 0xC6. A character the page lacks gives nullopt, and
// the caller chooses the substitute.
std::optional<uint8_t> CodePage::from_unicode(char32_t ch) const {
    if (ch < 0x80) return static_cast<uint8_t>(ch);
    // Byte 0 is the smallest second value, so the search stops at the entry of `ch` itself if
    // there is one, and otherwise at the next larger character.
    auto it =
        std::lower_bound(reverse_.begin(), reverse_.end(), std::pair<char32_t, uint8_t>{ch, 0});
    if (it == reverse_.end() || it->first != ch) return std::nullopt;
    return it->second;
}

std::string CodePage::to_utf8(std::string_view bytes) const {
    if (!single_byte_) {
        // The conversion state lives in the descriptor, so two threads must not use it at once.
        // The single-byte path below only reads arrays and takes no lock.
        std::lock_guard<std::mutex> hold(mutex_);
        return convert(static_cast<iconv_t>(to_utf8_), bytes, "\xEF\xBF\xBD");
    }
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<uint8_t>(c);
        if (b < 0x80) {
            out.push_back(c);
            continue;
        }
        const char32_t ch = high_half_[b - 0x80];
        // Byte 0x98 of windows-1251 has no character, for example, and comes out as U+FFFD.
        append_utf8(out, ch == 0 ? kReplacement : ch);
    }
    return out;
}

std::string CodePage::from_utf8(std::string_view utf8) const {
    if (!single_byte_) {
        // Malformed UTF-8 and characters the page lacks become '?', one per character.
        std::string clean;
        clean.reserve(utf8.size());
        size_t pos = 0;
        while (pos < utf8.size()) {
            const size_t at = pos;
            if (decode_utf8(utf8, pos)) {
                clean.append(utf8.substr(at, pos - at));
            } else {
                clean.push_back('?');
            }
        }
        std::string out;
        std::lock_guard<std::mutex> hold(mutex_);
        iconv_t cd = static_cast<iconv_t>(from_utf8_);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Converts run by run; a character the page lacks is replaced and passed over.
        std::string buffer(clean.size() * 2 + 8, '\0');
        char* in_ptr = clean.data();
        size_t in_left = clean.size();
        while (in_left > 0) {
            char* out_ptr = buffer.data();
            size_t out_left = buffer.size();
            const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
            // Saved before the result is examined, because iconv may have converted a good part of
            // the input before it stopped.
            out.append(buffer.data(), buffer.size() - out_left);
            if (rc != static_cast<size_t>(-1)) break;
            // The buffer was emptied into `out` just above, so the next pass can use all of it
            // again and it need not grow.
            if (errno == E2BIG) continue;
            out.push_back('?');
            size_t skip = 0;
            std::string_view rest(in_ptr, in_left);
            // The input was made valid UTF-8 above, so this finds the length of the whole refused
            // character. Stepping over one byte only would leave its remaining bytes to be refused
            // in turn.
            decode_utf8(rest, skip);
            in_ptr += skip;
            in_left -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        std::optional<uint8_t> byte;
        // decode_utf8 moves pos even when it fails, so the loop always ends. Malformed input and
        // characters the page lacks both leave `byte` empty and become '?'.
        if (auto ch = decode_utf8(utf8, pos)) byte = from_unicode(*ch);
        out.push_back(static_cast<char>(byte.value_or('?')));
    }
    return out;
}

// For a multi-byte page the table maps each byte to itself, so the text comes back unchanged and
// without an error; change_case is the call that reports this.
std::string CodePage::upper(std::string_view bytes) const {
    return map_bytes(bytes, upper_);
}
std::string CodePage::lower(std::string_view bytes) const {
    return map_bytes(bytes, lower_);
}

xbase::Result<std::string> CodePage::change_case(std::string_view bytes, bool to_upper) const {
    if (!single_byte_) {
        return xbase::Status(xbase::ErrorKind::kInvalidArgument,
                             "the letters of " + name_ +
                                 " text cannot be changed byte by byte (it is a multi-byte code "
                                 "page)");
    }
    return to_upper ? upper(bytes) : lower(bytes);
}

// Built at the first call and kept until the program ends, so its address may be stored, as
// set_tables_code_page does.
const CodePage& windows1251() {
    static const CodePage page("windows-1251", kWindows1251);
    return page;
}

const CodePage& cp866() {
    static const CodePage page("cp866", kCp866);
    return page;
}

const CodePage& windows1252() {
    static const CodePage page("windows-1252", kWindows1252);
    return page;
}

// The pages with tables here are answered before Registry is asked, so they work without a system
// converter. An unknown name gives an error that lists the known pages.
xbase::Result<const CodePage*> find_code_page(std::string_view name) {
    const PageName* page = page_named(name);
    if (page == nullptr) {
        std::string known;
        for (const PageName& p : kPages) known += (known.empty() ? "" : ", ") + std::string(p.page);
        return xbase::Status(
            xbase::ErrorKind::kNotFound,
            "unknown code page \"" + std::string(name) + "\" (known: " + known + ")");
    }
    const std::string_view canonical = page->page;
    if (canonical == "windows-1251") return &windows1251();
    if (canonical == "cp866") return &cp866();
    if (canonical == "windows-1252") return &windows1252();
    return Registry::instance().get(*page);
}

std::string_view code_page_name_of_mark(uint8_t mark) {
    for (const MarkedPage& m : kMarks) {
        if (m.mark == mark) return m.page;
    }
    return {};
}

xbase::Result<const CodePage*> code_page_of_mark(uint8_t mark) {
    // Zero is a success with a null pointer, meaning that the table names no page. Callers must
    // test the pointer as well as the status.
    if (mark == 0) return static_cast<const CodePage*>(nullptr);
    const std::string_view name = code_page_name_of_mark(mark);
    if (name.empty()) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", mark);
        return xbase::Status(xbase::ErrorKind::kNotFound,
                             std::string("the code-page mark ") + hex + " names no code page");
    }
    // This can still fail for a listed mark: 0x68 names cp895, which has no converter.
    return find_code_page(name);
}

// Writes one to four bytes by the size of the value. Example: U+0416 is below 0x800, so it gives
// 0xC0 | 0x10 = D0 and 0x80 | 0x16 = 96.
void append_utf8(std::string& out, char32_t ch) {
    // Surrogate halves and values above U+10FFFF have no valid UTF-8 form, so the output stays
    // well formed whatever is passed in.
    if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = kReplacement;
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

// Reads the character at pos, which must lie inside the text, and moves pos behind it. On any
// error pos moves by a single byte, so the caller resumes at the next one and cannot loop forever.
// Example: E2 82 AC starts as 2, becomes 0x82 and then 0x20AC.
std::optional<char32_t> decode_utf8(std::string_view text, size_t& pos) {
    const auto lead = static_cast<uint8_t>(text[pos]);
    int extra = 0;
    char32_t ch = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, ch = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, ch = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, ch = lead & 0x07, min = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // pos + extra is the index of the last byte needed; with two bytes left and extra = 2 it
    // equals the size, so the sequence is refused before any byte past the end is read.
    if (pos + extra >= text.size()) {  // truncated sequence
        ++pos;
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<uint8_t>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        ch = (ch << 6) | (next & 0x3F);
    }
    // `min` refuses overlong forms: C0 80 would decode to 0, which is below 0x80 and must be
    // written as one byte.
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += extra + 1;
    return ch;
}

namespace {
// Null until a page is set; tables_code_page then answers with windows-1251.
const CodePage* tables_page = nullptr;
}  // namespace

const CodePage& tables_code_page() {
    return tables_page ? *tables_page : windows1251();
}

// Keeps only the address, so the page must live as long as it may be used for tables. Pages from
// find_code_page do, a local CodePage does not.
void set_tables_code_page(const CodePage& code_page) {
    tables_page = &code_page;
}

}  // namespace util
