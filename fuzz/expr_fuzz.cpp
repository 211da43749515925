// Fuzzes the expression compiler and evaluator: the input is an expression text, a NUL byte and
// the bytes of a record over a fixed set of C, N, D and L fields. Compiling and evaluating must
// never crash, and a character expression with a fixed width must yield exactly that many bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/xbase/expr.h"

namespace {

const xbase::FieldList& fields() {
    using xbase::FieldType;
    static const xbase::FieldList list = {
        {"KOD_MAN", {}, FieldType::kChar, 4, 0, 1, 0},
        {"NAME", {}, FieldType::kChar, 10, 0, 5, 0},
        {"NUMB", {}, FieldType::kNumeric, 3, 0, 15, 0},
        {"SUMMA", {}, FieldType::kNumeric, 10, 2, 18, 0},
        {"DAT", {}, FieldType::kDate, 8, 0, 28, 0},
        {"FLAG", {}, FieldType::kLogical, 1, 0, 36, 0},
    };
    return list;
}

void check(const xbase::Expression& e, std::string_view record) {
    const xbase::Result<xbase::ExprValue> value = e.evaluate(record);
    if (!value.ok()) {
        if (value.status().kind() != xbase::ErrorKind::kExpression) __builtin_trap();
        return;
    }
    if (value->type != e.type()) __builtin_trap();
    const std::optional<int> width = e.fixed_width();
    if (width && value->text.size() != static_cast<size_t>(*width)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string_view source = input.substr(0, split);
    const std::string_view record =
        split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    if (source.size() > 4096) return 0;

    xbase::Result<xbase::Expression> e = xbase::Expression::compile(source, fields());
    if (!e.ok()) {
        if (e.status().kind() != xbase::ErrorKind::kExpression) __builtin_trap();
        return 0;
    }
    check(*e, record);
    check(*e, record.substr(0, record.size() / 2));  // a record cut short reads fields as blank
    return 0;
}
