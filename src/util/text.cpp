/*
 * Cuts, compares, trims and pads texts byte by byte, and reads amounts typed with a comma or a
 * point. The token functions share one scan: find_tokens lists the spans of a text, pick_token
 * chooses one by number, and token and attoken turn it into a copy or a position, while numtoken
 * just counts the spans. No function keeps state between calls. Font widths and the letters of a
 * code page come from the TextWidth and CodePage the caller passes.
 */
#include "util/text.h"

#include <cmath>
#include <vector>

namespace util {
namespace {

struct TokenSpan {
    size_t start;  // from 0
    size_t length;
};

// Separators in a row make no empty tokens: "a, b" with " ," gives the spans {0, 1} and {3, 1}.
// With an empty separator set the whole text is one token.
std::vector<TokenSpan> find_tokens(std::string_view text, std::string_view separators) {
    std::vector<TokenSpan> spans;
    size_t pos = 0;
    while (pos < text.size()) {
        pos = text.find_first_not_of(separators, pos);
        if (pos == std::string_view::npos) break;
        size_t end = text.find_first_of(separators, pos);
        if (end == std::string_view::npos) end = text.size();
        spans.push_back({pos, end - pos});
        pos = end;
    }
    return spans;
}

// The span of the `numt`-th token (0 = the last), or nullptr when there is none.
const TokenSpan* pick_token(const std::vector<TokenSpan>& spans, int numt) {
    // The result points into `spans`, so the caller must keep that vector alive while using it.
    if (spans.empty() || numt < 0) return nullptr;
    if (numt == 0) return &spans.back();
    if (static_cast<size_t>(numt) > spans.size()) return nullptr;
    return &spans[numt - 1];
}

}  // namespace

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper_ascii(c);
    return out;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    // Equal lengths keep b[i] in range in the loop below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
    }
    return true;
}

std::string trim(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    // A non-blank was found above, so the search from the end finds one too.
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string trim_right(std::string_view text) {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

bool blank(std::string_view text) {
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::string token(std::string_view nnote, std::string_view razd, int numt) {
    const std::vector<TokenSpan> spans = find_tokens(nnote, razd);
    const TokenSpan* span = pick_token(spans, numt);
    return span ? std::string(nnote.substr(span->start, span->length)) : std::string();
}

int attoken(std::string_view nnote, std::string_view razd, int numt) {
    const std::vector<TokenSpan> spans = find_tokens(nnote, razd);
    const TokenSpan* span = pick_token(spans, numt);
    // Spans count from 0; adding 1 leaves 0 free to mean that there is no such token.
    return span ? static_cast<int>(span->start) + 1 : 0;
}

int numtoken(std::string_view nnote, std::string_view razd) {
    return static_cast<int>(find_tokens(nnote, razd).size());
}

int posdiff(std::string_view string1, std::string_view string2) {
    if (string1 == string2) return 0;
    // With unequal lengths the place of the first difference plays no part: "abc" and "xb" give 3.
    if (string1.size() != string2.size()) {
        return static_cast<int>(std::min(string1.size(), string2.size())) + 1;
    }
    // The texts are equally long but not equal, so a differing byte stops the loop before the end.
    size_t i = 0;
    while (string1[i] == string2[i]) ++i;
    return static_cast<int>(i) + 1;
}

std::string CENTER(std::string_view strr, int ll, bool isf) {
    if (ll <= 0) return {};
    const auto width = static_cast<size_t>(ll);
    if (strr.size() >= width) return std::string(strr.substr(0, width));
    // For "abc" in 8, 5 blanks are missing: 2 go before and, with `isf`, 3 after. Without `isf`
    // the result is 5 long.
    const size_t missing = width - strr.size();
    std::string out(missing / 2, ' ');
    out += strr;
    if (isf) out.append(missing - missing / 2, ' ');
    return out;
}

std::string charonly(std::string_view shab, std::string_view txt) {
    std::string out;
    for (char c : txt) {
        if (shab.find(c) != std::string_view::npos) out.push_back(c);
    }
    return out;
}

std::string ltoc(bool log) {
    return log ? "T" : "F";
}

std::string litt(std::string_view strn1, const CodePage& page) {
    return page.lower(strn1);
}

std::string PADFNT(std::string_view strn, double npic, const std::string& fnt, double szf,
                   const TextWidth& width) {
    std::string out(strn);
    const double text_width = width(strn, fnt, szf);
    const double blank_width = width(" ", fnt, szf);
    // Written as a negation so that a NaN blank width is turned away as well.
    if (text_width >= npic || !(blank_width > 0)) return out;
    // Half away from zero; the quotient is positive here.
    const double blanks = std::floor((npic - text_width) / blank_width + 0.5);
    // Widths of 10 wanted, 3 for the text and 2 for a blank give 3.5, so 4 blanks. A count of a
    // million or more adds none, which bounds the size of the result.
    if (blanks > 0 && blanks < 1e6) out.append(static_cast<size_t>(blanks), ' ');
    return out;
}

std::string padded(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string right_aligned(std::string_view text, size_t width) {
    if (text.size() >= width) return std::string(text);
    return std::string(width - text.size(), ' ') + std::string(text);
}

std::optional<xbase::Decimal> typed_amount(std::string_view text) {
    std::string t = trim(text);
    for (char& c : t)
        if (c == ',') c = '.';
    if (t.empty()) return std::nullopt;
    std::optional<xbase::Decimal> d = xbase::Decimal::parse(t);
    // A parsed number must also report itself valid before it is handed out.
    if (!d || !d->valid()) return std::nullopt;
    return d;
}

}  // namespace util
