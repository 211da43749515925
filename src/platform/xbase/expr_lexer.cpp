/*
 * Turns the text of an expression into a flat token list in one left-to-right pass. tokenize()
 * clears the list and hands it to a Lexer, whose run() loop skips blanks and lets next() choose a
 * scanner by the first character. The scanners share pos_: on success they append one token and
 * move pos_ past it, on failure they set the error text and end the pass. Token texts are views
 * into the source, so the source must outlive the tokens.
 */
#include "expr_lexer.h"

#include <charconv>

#include "names.h"

namespace xbase {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_name_char(char c) {
    return is_letter(c) || is_digit(c);
}

// Folds just `text` to upper case, so `word` has to be given in upper case: "and" matches "AND".
bool equals_upper(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (upper_ascii(text[i]) != word[i]) return false;
    }
    return true;
}

class Lexer {
  public:
    Lexer(std::string_view s, std::vector<Token>& t, std::string& e)
        : src_(s), tokens_(t), error_(e) {}

    // On success the list ends with kEnd, placed one column past the text (column 4 for "a+b"),
    // which gives a reader of the list a token to stop on. On failure there is no kEnd, and the
    // tokens read so far stay in the list.
    bool run() {
        while (true) {
            while (pos_ < src_.size() && is_space(src_[pos_])) ++pos_;
            if (pos_ >= src_.size()) break;
            if (!next()) return false;
        }
        tokens_.push_back({TokenKind::kEnd, {}, src_.size() + 1, 0});
        return true;
    }

  private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // Reading past the end yields '\0', which is neither digit, letter nor point, so the scanning
    // loops stop there without length checks of their own.
    char at(size_t i) const { return i < src_.size() ? src_[i] : '\0'; }

    void emit(TokenKind kind, size_t length) {
        tokens_.push_back({kind, src_.substr(pos_, length), pos_ + 1, 0});
        pos_ += length;
    }

    bool next() {
        const char c = src_[pos_];
        // Has to come before the test for a lone point: ".5" is a number, while ".T." and the
        // point of alias.field go to dotted().
        if (is_digit(c) || (c == '.' && is_digit(at(pos_ + 1)))) return number();
        if (c == '.') return dotted();
        if (is_letter(c)) return name();
        if (c == '\'' || c == '"' || c == '[') return string(c == '[' ? ']' : c);
        return symbol(c);
    }

    bool number() {
        size_t end = pos_;
        while (is_digit(at(end))) ++end;
        // "1." is a number; in "1.AND." the point starts the keyword.
        if (at(end) == '.' && !is_letter(at(end + 1))) {
            ++end;
            while (is_digit(at(end))) ++end;
        }
        Token token{TokenKind::kNumber, src_.substr(pos_, end - pos_), pos_ + 1, 0};
        // The fixed format takes no exponent, in line with the scan above: "1E5" becomes the
        // number 1 followed by the name E5.
        const auto parsed = std::from_chars(src_.data() + pos_, src_.data() + end, token.number,
                                            std::chars_format::fixed);
        if (parsed.ec != std::errc{}) {
            error_ = "number at position " + std::to_string(pos_ + 1) + " is out of range";
            return false;
        }
        tokens_.push_back(token);
        pos_ = end;
        return true;
    }

    // ".AND." ".OR." ".NOT." ".T." ".F." (also .Y. .N.), else the "." of alias.field.
    bool dotted() {
        size_t end = pos_ + 1;
        while (is_letter(at(end))) ++end;
        // The closing point belongs to the keyword: for ".OR." at pos_ 0, end is 3, the word is
        // "OR" and the token covers 4 characters. An unknown word such as ".x." falls through, and
        // just its first point is consumed.
        if (at(end) == '.' && end > pos_ + 1) {
            const std::string_view word = src_.substr(pos_ + 1, end - pos_ - 1);
            struct Keyword {
                std::string_view word;
                TokenKind kind;
            };
            static constexpr Keyword kKeywords[] = {
                {"AND", TokenKind::kAnd}, {"OR", TokenKind::kOr},   {"NOT", TokenKind::kNot},
                {"T", TokenKind::kTrue},  {"F", TokenKind::kFalse}, {"Y", TokenKind::kTrue},
                {"N", TokenKind::kFalse},
            };
            for (const Keyword& k : kKeywords) {
                if (equals_upper(word, k.word)) {
                    emit(k.kind, end + 1 - pos_);
                    return true;
                }
            }
        }
        emit(TokenKind::kDot, 1);
        return true;
    }

    bool name() {
        size_t end = pos_;
        while (is_name_char(at(end))) ++end;
        emit(TokenKind::kName, end - pos_);
        return true;
    }

    bool string(char close) {
        // There is no escape character: the first closing delimiter ends the string, so a quote
        // has to be enclosed by another kind, as in "it's". Two delimiters in a row give an empty
        // text.
        const size_t end = src_.find(close, pos_ + 1);
        if (end == std::string_view::npos) {
            error_ = "string starting at position " + std::to_string(pos_ + 1) +
                     " has no closing " + close;
            return false;
        }
        // Does not use emit(), because the text leaves out the delimiters while pos_ has to pass
        // both.
        tokens_.push_back({TokenKind::kString, src_.substr(pos_ + 1, end - pos_ - 1), pos_ + 1, 0});
        pos_ = end + 1;
        return true;
    }

    bool symbol(char c) {
        const char d = at(pos_ + 1);
        switch (c) {
            case '(':
                emit(TokenKind::kLParen, 1);
                return true;
            case ')':
                emit(TokenKind::kRParen, 1);
                return true;
            case ',':
                emit(TokenKind::kComma, 1);
                return true;
            case '+':
                emit(TokenKind::kPlus, 1);
                return true;
            case '-':
                if (d == '>')
                    emit(TokenKind::kArrow, 2);
                else
                    emit(TokenKind::kMinus, 1);
                return true;
            case '*':
                emit(TokenKind::kStar, 1);
                return true;
            case '/':
                emit(TokenKind::kSlash, 1);
                return true;
            case '$':
                emit(TokenKind::kDollar, 1);
                return true;
            case '#':
                emit(TokenKind::kNe, 1);
                return true;
            case '=':
                if (d == '=')
                    emit(TokenKind::kEqEq, 2);
                else
                    emit(TokenKind::kEq, 1);
                return true;
            case '!':
                if (d == '=')
                    emit(TokenKind::kNe, 2);
                else
                    emit(TokenKind::kBang, 1);
                return true;
            case '<':
                if (d == '=')
                    emit(TokenKind::kLe, 2);
                else if (d == '>')
                    emit(TokenKind::kNe, 2);
                else
                    emit(TokenKind::kLt, 1);
                return true;
            case '>':
                if (d == '=')
                    emit(TokenKind::kGe, 2);
                else
                    emit(TokenKind::kGt, 1);
                return true;
            default:
                break;
        }
        error_ = "unexpected character ";
        // The cast keeps the table index in range where char is signed: byte 0xE9 picks kHex[14]
        // and kHex[9] and is reported as 0xE9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            error_ += std::string("'") + c + "'";
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            error_ += std::string("0x") + kHex[byte >> 4] + kHex[byte & 15];
        }
        error_ += " at position " + std::to_string(pos_ + 1);
        return false;
    }

    std::string_view src_;
    std::vector<Token>& tokens_;
    std::string& error_;
    size_t pos_ = 0;
};

}  // namespace

bool tokenize(std::string_view source, std::vector<Token>& tokens, std::string& error) {
    // The error text is not touched on success, so the return value decides, not an empty `error`.
    tokens.clear();
    return Lexer(source, tokens, error).run();
}

}  // namespace xbase
