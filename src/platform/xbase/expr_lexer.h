// The tokens of an expression's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xbase {

enum class TokenKind {
    kEnd,
    kNumber,
    kString,
    kName,
    kTrue,
    kFalse,
    kAnd,
    kOr,
    kNot,
    kLParen,
    kRParen,
    kComma,
    kDot,
    kArrow,
    kPlus,
    kMinus,
    kStar,
    kSlash,
    kEq,
    kEqEq,
    kNe,
    kLt,
    kLe,
    kGt,
    kGe,
    kDollar,
    kBang,
};

struct Token {
    TokenKind kind = TokenKind::kEnd;
    std::string_view text;  // as written (a string's contents without its quotes)
    size_t position = 0;    // 1-based column in the source
    double number = 0;      // kNumber
};

// Splits `source` into tokens ending with kEnd; false with `error` set on a character that
// starts no token or a string without its closing quote.
bool tokenize(std::string_view source, std::vector<Token>& tokens, std::string& error);

}  // namespace xbase
