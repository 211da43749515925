// Key and filter expressions of the xBase family, compiled once against a table's fields and then
// evaluated over raw record bytes.
//
// Grammar (case-insensitive keywords and names):
//   expr     := or
//   or       := and { ".OR." and }
//   and      := not { ".AND." not }
//   not      := { ".NOT." | "!" } compare
//   compare  := sum [ ( "=" | "==" | "!=" | "#" | "<>" | "<" | "<=" | ">" | ">=" | "$" ) sum ]
//   sum      := product { ( "+" | "-" ) product }
//   product  := unary { ( "*" | "/" ) unary }
//   unary    := [ "-" | "+" ] primary
//   primary  := number | string | ".T." | ".F." | field | [alias "."|"->"] field
//             | function "(" [ expr { "," expr } ] ")" | "(" expr ")"
// Strings are quoted with ' or " (or [ ]). Functions: STR, DTOS, CTOD, EMPTY, UPPER, TRIM, RTRIM,
// LTRIM, ALLTRIM, SUBSTR, LEFT, RIGHT, VAL, IIF, DELETED, DTOC, YEAR,
// MONTH, DAY, LEN, PADR, PADL, SPACE, REPLICATE.
// C + C concatenates, C - C concatenates moving the trailing blanks of the left side to the end,
// D - D is N (days), D +/- N is D, N op N is arithmetic; "$" is "is contained in".
// Character comparison with "=" is the xBase one with SET EXACT OFF: the right side is a prefix.
//
// Errors (unknown field or function, wrong argument count or type, bad syntax) are a Status of
// kind kExpression whose message names the expression and the fault. Evaluation never crashes on
// any record bytes; a runtime fault (such as a bad STR width) gives an error Result.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "date.h"
#include "field.h"
#include "status.h"

namespace xbase {

enum class ValueType : char { kChar = 'C', kNumeric = 'N', kDate = 'D', kLogical = 'L' };

struct ExprValue {
    ValueType type = ValueType::kLogical;
    std::string text;     // kChar: bytes in the table's code page
    double number = 0;    // kNumeric
    Date date;            // kDate
    bool logical = false; // kLogical

    static ExprValue Char(std::string s) { return {ValueType::kChar, std::move(s), 0, {}, false}; }
    static ExprValue Number(double n) { return {ValueType::kNumeric, {}, n, {}, false}; }
    static ExprValue OfDate(Date d) { return {ValueType::kDate, {}, 0, d, false}; }
    static ExprValue Logical(bool b) { return {ValueType::kLogical, {}, 0, {}, b}; }
};

// The field an expression's name means: its stored name ignoring case, the long name a database
// container gives it, or (for a name longer than 10 characters) the one field stored under its
// first 10 characters. nullptr when none.
const FieldDef* find_field_named(const FieldList& fields, std::string_view name);

class Expression {
public:
    // Compiles `source` over `fields` (field names matched case-insensitively; memo fields are
    // not usable in expressions). The fields' offsets are those of the records passed to evaluate.
    static Result<Expression> compile(std::string_view source, const FieldList& fields);

    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    ~Expression();

    const std::string& source() const;
    ValueType type() const;
    // For a character expression whose length does not depend on the data (fields, STR with a
    // width, DTOS, SUBSTR/LEFT/RIGHT/PADR with constant lengths, concatenations of these), that
    // length; nullopt otherwise (TRIM of a field, say).
    std::optional<int> fixed_width() const;

    // `record` holds the deleted flag at byte 0 and the fields at their offsets. A record shorter
    // than a field's end reads that field as blank.
    Result<ExprValue> evaluate(std::string_view record) const;

    struct Node;

private:
    Expression();
    std::string source_;
    std::unique_ptr<Node> root_;
};

}  // namespace xbase
