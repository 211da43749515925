// Literals, fields and the scaffolding shared by all nodes of a compiled expression.
//
// How a field's bytes are read (the record holds the deleted flag at byte 0):
//
// | type    | width | bytes                                  | value                           |
// |---------|-------|----------------------------------------|---------------------------------|
// | C       | n     | code-page bytes, blank-padded          | the bytes as they are           |
// | N, F    | n     | right-aligned ASCII, '.' point         | the number; all blanks = 0      |
// | I       | 4     | int32 little-endian                    | the number                      |
// | Y       | 8     | int64 little-endian, 4 implied places  | the number / 10000              |
// | B       | 8     | IEEE double little-endian              | the number                      |
// | D       | 8     | "YYYYMMDD"                             | the date; blanks/invalid = empty|
// | L       | 1     | T t Y y true; F f N n ? blank false    | the logical                     |
//
// A record shorter than a field's end reads that field as blank (zero, empty date, false).
#include <bit>
#include <cstdint>
#include <deque>

#include "coding.h"
#include "expr_node.h"
#include "expr_text.h"

namespace xbase {

using Node = Expression::Node;

// ---- defaults: a node answers only for its own type (compile time guarantees the calls) ----

bool Node::append_char(EvalContext& ctx, std::string&) const {
    return ctx.fail("internal error: not a character value");
}
bool Node::view_char(EvalContext& ctx, std::string& scratch, std::string_view& out) const {
    // The fallback for nodes that can only append: it builds the value in `scratch` and returns a
    // view of it. Whatever `scratch` held is lost, so two values needed at once need two buffers.
    scratch.clear();
    if (!append_char(ctx, scratch)) return false;
    out = scratch;
    return true;
}
bool Node::number(EvalContext& ctx, double&) const {
    return ctx.fail("internal error: not a number");
}
bool Node::date(EvalContext& ctx, Date&) const {
    return ctx.fail("internal error: not a date");
}
bool Node::logical(EvalContext& ctx, bool&) const {
    return ctx.fail("internal error: not a logical value");
}

// ---- scratch buffers ----

namespace {

// Works as a stack: buffers[0] up to buffers[used - 1] are lent out, and the ones after them wait
// to be reused.
struct ScratchPool {
    std::deque<std::string> buffers;  // a deque keeps references valid as it grows
    size_t used = 0;
};
thread_local ScratchPool scratch_pool;

}  // namespace

ScratchText::ScratchText() {
    ScratchPool& pool = scratch_pool;
    // Grows just when every buffer is lent out, so the pool ends up as large as the deepest
    // nesting seen on this thread.
    if (pool.used == pool.buffers.size()) pool.buffers.emplace_back();
    text_ = &pool.buffers[pool.used++];
    text_->clear();
}

ScratchText::~ScratchText() {
    // Gives back the top of the stack, whichever buffer this object holds. Objects must therefore
    // die in reverse order of their creation and on the thread that made them, which local
    // variables in a scope do.
    --scratch_pool.used;
}

// Run this after the node has its operands and before fold_constant(), which relies on `constant`.
// The flag is cleared here but not set, so a node that starts as not constant stays so. Children
// of depth 3 and 5 give depth 6; depth 400 is still accepted and 401 is refused. The limit matters
// because evaluating and destroying a tree both recurse through its levels.
bool adopt_children(Node& node, const std::vector<const Node*>& children) {
    int depth = 0;
    for (const Node* child : children) {
        if (child->depth > depth) depth = child->depth;
        if (!child->constant) node.constant = false;
    }
    node.depth = depth + 1;
    return node.depth <= kMaxTreeDepth;
}

const char* type_noun(ValueType type) {
    switch (type) {
        case ValueType::kChar:
            return "a character value";
        case ValueType::kNumeric:
            return "a number";
        case ValueType::kDate:
            return "a date";
        case ValueType::kLogical:
            return "a logical value";
    }
    return "a value";
}

// ---- literals ----

namespace {

struct CharLiteral final : Node {
    explicit CharLiteral(std::string t) : Node(ValueType::kChar), text(std::move(t)) {
        width = static_cast<int>(text.size());
    }
    bool append_char(EvalContext&, std::string& out) const override {
        out += text;
        return true;
    }
    bool view_char(EvalContext&, std::string&, std::string_view& out) const override {
        // Points into this node, so nothing is copied, but the view ends with the node.
        out = text;
        return true;
    }
    bool is_literal() const override { return true; }
    std::string text;
};

struct NumberLiteral final : Node {
    explicit NumberLiteral(double v) : Node(ValueType::kNumeric), value(v) {}
    bool number(EvalContext&, double& out) const override {
        out = value;
        return true;
    }
    bool is_literal() const override { return true; }
    double value;
};

struct DateLiteral final : Node {
    explicit DateLiteral(Date v) : Node(ValueType::kDate), value(v) {}
    bool date(EvalContext&, Date& out) const override {
        out = value;
        return true;
    }
    bool is_literal() const override { return true; }
    Date value;
};

struct LogicalLiteral final : Node {
    explicit LogicalLiteral(bool v) : Node(ValueType::kLogical), value(v) {}
    bool logical(EvalContext&, bool& out) const override {
        out = value;
        return true;
    }
    bool is_literal() const override { return true; }
    bool value;
};

}  // namespace

NodePtr make_char_literal(std::string text) {
    return std::make_unique<CharLiteral>(std::move(text));
}
NodePtr make_number_literal(double value) {
    return std::make_unique<NumberLiteral>(value);
}
NodePtr make_date_literal(Date value) {
    return std::make_unique<DateLiteral>(value);
}
NodePtr make_logical_literal(bool value) {
    return std::make_unique<LogicalLiteral>(value);
}

// ---- fields ----

namespace {

// The field's bytes, or an empty view when the record ends before the field does.
struct FieldSlice {
    size_t offset;
    size_t width;
    std::string_view in(std::string_view record) const {
        // The first test keeps the subtraction from wrapping around, as sizes are unsigned. With
        // offset 10 and width 5, a record of 14 bytes leaves 4 and gives the empty view, while 15
        // bytes are enough. A field cut in half is thus treated as absent, not read in part.
        if (record.size() < offset || record.size() - offset < width) return {};
        return record.substr(offset, width);
    }
};

struct CharField final : Node {
    explicit CharField(FieldSlice s) : Node(ValueType::kChar), slice(s) {
        // The width is fixed by the field definition, which is why both readers below supply
        // exactly that many characters even when the record is too short.
        width = static_cast<int>(s.width);
        constant = false;
    }
    bool append_char(EvalContext& ctx, std::string& out) const override {
        std::string_view bytes = slice.in(ctx.record);
        if (bytes.size() == slice.width) {
            out += bytes;
        } else {
            out.append(slice.width, ' ');
        }
        return true;
    }
    bool view_char(EvalContext& ctx, std::string& scratch, std::string_view& out) const override {
        out = slice.in(ctx.record);
        // The usual case hands out the record's own bytes. Comparing sizes also covers a field of
        // width 0, whose empty view is its complete value.
        if (out.size() == slice.width) return true;
        scratch.assign(slice.width, ' ');
        out = scratch;
        return true;
    }
    FieldSlice slice;
};

enum class NumberLayout { kText, kInt32, kInt64Currency, kDouble };

struct NumericField final : Node {
    NumericField(FieldSlice s, NumberLayout l) : Node(ValueType::kNumeric), slice(s), layout(l) {
        constant = false;
    }
    bool number(EvalContext& ctx, double& out) const override {
        std::string_view bytes = slice.in(ctx.record);
        out = 0;
        // Leaves `out` at 0 for a record that is too short, and keeps the binary loads below from
        // reading through an empty view.
        if (bytes.empty()) return true;
        switch (layout) {
            case NumberLayout::kText:
                out = parse_field_number(bytes);
                break;
            case NumberLayout::kInt32:
                // The cast brings back the sign: the bytes FF FF FF FF load as 4294967295 and
                // become -1.
                out = static_cast<int32_t>(load_le32(bytes.data()));
                break;
            case NumberLayout::kInt64Currency:
                // A stored 12345 reads as 1.2345. The integer is converted to double before the
                // division, so amounts beyond 2^53 stored units can lose their last digits.
                out = static_cast<double>(static_cast<int64_t>(load_le64(bytes.data()))) / 10000.0;
                break;
            case NumberLayout::kDouble:
                out = std::bit_cast<double>(load_le64(bytes.data()));
                break;
        }
        return true;
    }
    static uint64_t load_le64(const char* p) {
        // Each half is widened before the shift, because shifting a 32-bit value by 32 is
        // undefined. A low word of 1 and a high word of 1 give 4294967297.
        return uint64_t{load_le32(p)} | (uint64_t{load_le32(p + 4)} << 32);
    }
    FieldSlice slice;
    NumberLayout layout;
};

struct DateField final : Node {
    explicit DateField(FieldSlice s) : Node(ValueType::kDate), slice(s) { constant = false; }
    bool date(EvalContext& ctx, Date& out) const override {
        std::string_view bytes = slice.in(ctx.record);
        // The size test catches both a short record, whose slice is empty, and a field not defined
        // as 8 bytes wide. Neither is a fault: the result is the empty date, the same as for text
        // that does not parse.
        out = bytes.size() == 8 ? Date::parse_dtos(bytes).value_or(Date{}) : Date{};
        return true;
    }
    FieldSlice slice;
};

struct LogicalField final : Node {
    explicit LogicalField(FieldSlice s) : Node(ValueType::kLogical), slice(s) { constant = false; }
    bool logical(EvalContext& ctx, bool& out) const override {
        std::string_view bytes = slice.in(ctx.record);
        // A short record is read as a blank, which the next line turns into false. For a wider
        // field just the first byte counts.
        const char c = bytes.empty() ? ' ' : bytes[0];
        out = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        return true;
    }
    FieldSlice slice;
};

// Width that a binary field type must have to be read.
bool has_width(const FieldDef& field, int needed, std::string& error) {
    // NumericField loads 4 or 8 bytes without looking at the width, and FieldSlice vouches for
    // field.width bytes only. This check at build time is what keeps those loads inside the
    // record.
    if (field.width == needed) return true;
    error = "field " + field.name + " of type " + static_cast<char>(field.type) + " must be " +
            std::to_string(needed) + " bytes wide, not " + std::to_string(field.width);
    return false;
}

}  // namespace

NodePtr make_field(const FieldDef& field, std::string& error) {
    if (field.is_memo()) {
        error = "memo field " + field.name + " cannot be used in an expression";
        return nullptr;
    }
    // Has to precede the casts below, where a negative offset or width would turn into a huge
    // unsigned number.
    if (field.offset < 0 || field.width < 0 || field.width > 0xFFFF) {
        error = "field " + field.name + " has an impossible offset or width";
        return nullptr;
    }
    const FieldSlice slice{static_cast<size_t>(field.offset), static_cast<size_t>(field.width)};
    switch (field.type) {
        case FieldType::kChar:
            return std::make_unique<CharField>(slice);
        case FieldType::kNumeric:
        case FieldType::kFloat:
            return std::make_unique<NumericField>(slice, NumberLayout::kText);
        case FieldType::kInteger:
            if (!has_width(field, 4, error)) return nullptr;
            return std::make_unique<NumericField>(slice, NumberLayout::kInt32);
        case FieldType::kCurrency:
            if (!has_width(field, 8, error)) return nullptr;
            return std::make_unique<NumericField>(slice, NumberLayout::kInt64Currency);
        case FieldType::kDouble:
            if (!has_width(field, 8, error)) return nullptr;
            return std::make_unique<NumericField>(slice, NumberLayout::kDouble);
        case FieldType::kDate:
            return std::make_unique<DateField>(slice);
        case FieldType::kLogical:
            return std::make_unique<LogicalField>(slice);
        default:
            break;
    }
    // Reached by the field types that the switch does not list, so a new type is refused until it
    // gets a case and a node to read it.
    error = "field " + field.name + " of type " + static_cast<char>(field.type) +
            " cannot be used in an expression";
    return nullptr;
}

// ---- values and constant folding ----

bool evaluate_value(const Node& node, EvalContext& ctx, ExprValue& value) {
    // Set before the evaluation, so the type is known even when the evaluation fails.
    value.type = node.type;
    switch (node.type) {
        case ValueType::kChar:
            return node.append_char(ctx, value.text);
        case ValueType::kNumeric:
            return node.number(ctx, value.number);
        case ValueType::kDate:
            return node.date(ctx, value.date);
        case ValueType::kLogical:
            return node.logical(ctx, value.logical);
    }
    return false;
}

NodePtr fold_constant(NodePtr node) {
    // Literals are returned as they are, since folding them would only build a copy. For 2+3 the
    // sum node is constant but no literal, so it is evaluated once here and replaced by the
    // literal 5.
    if (!node->constant || node->is_literal()) return node;
    // The context has an empty record. That is enough because a constant subtree reads no field.
    EvalContext ctx;
    ExprValue value;
    if (!evaluate_value(*node, ctx, value)) return node;  // the fault shows when it is evaluated
    // The new literal starts again at depth 1, so a long chain of constants does not use up the
    // depth limit. A folded character value also gets a fixed width, even if the node it replaces
    // had none.
    switch (value.type) {
        case ValueType::kChar:
            return make_char_literal(std::move(value.text));
        case ValueType::kNumeric:
            return make_number_literal(value.number);
        case ValueType::kDate:
            return make_date_literal(value.date);
        case ValueType::kLogical:
            return make_logical_literal(value.logical);
    }
    return node;
}

}  // namespace xbase
