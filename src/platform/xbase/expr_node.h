// The compiled form of an expression: a tree of typed nodes, checked when it is built and then
// evaluated over raw record bytes without allocating in the common paths.
//
// Character nodes append their value to a caller's buffer; nested values that must be held apart
// (both sides of a comparison, the argument of LEN) borrow buffers from a per-thread pool whose
// capacity survives between evaluations. A failed evaluation returns false after recording the
// fault in the context.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr.h"

namespace xbase {

// Limits that keep evaluation bounded on any input.
inline constexpr size_t kMaxTextLength = 64 * 1024;  // SPACE, REPLICATE, PADR/PADL results
inline constexpr int kMaxStrWidth = 255;
inline constexpr long long kMaxFixedWidth = 1 << 30;  // wider concatenations have no fixed width
inline constexpr int kMaxTreeDepth = 400;
inline constexpr int32_t kMaxDayNumber = 3652059;  // 31.12.9999

struct EvalContext {
    std::string_view record;
    std::string fault;  // set when an evaluation returns false

    bool fail(std::string message) {
        fault = std::move(message);
        return false;
    }
};

struct Expression::Node {
    explicit Node(ValueType t) : type(t) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // kChar nodes: appends the value to `out`.
    virtual bool append_char(EvalContext& ctx, std::string& out) const;
    // kChar nodes: the value as a view, either into the record or a literal, or built in
    // `scratch`. The view lives as long as the record and `scratch`.
    virtual bool view_char(EvalContext& ctx, std::string& scratch, std::string_view& out) const;
    virtual bool number(EvalContext& ctx, double& out) const;
    virtual bool date(EvalContext& ctx, Date& out) const;
    virtual bool logical(EvalContext& ctx, bool& out) const;

    // A literal node answers its value without a record.
    virtual bool is_literal() const { return false; }

    ValueType type;
    std::optional<int> width;  // kChar: the length when it does not depend on the data
    bool constant = true;      // no field and no DELETED() in this subtree
    int depth = 1;
};

using NodePtr = std::unique_ptr<Expression::Node>;

// A buffer borrowed from the per-thread pool for the duration of a scope.
class ScratchText {
  public:
    ScratchText();
    ~ScratchText();
    ScratchText(const ScratchText&) = delete;
    ScratchText& operator=(const ScratchText&) = delete;
    std::string& text() { return *text_; }

  private:
    std::string* text_;
};

// Sets depth and constant of a node from its children; false when the tree is too deep.
bool adopt_children(Expression::Node& node, const std::vector<const Expression::Node*>& children);

// Literals and fields.
NodePtr make_char_literal(std::string text);
NodePtr make_number_literal(double value);
NodePtr make_date_literal(Date value);
NodePtr make_logical_literal(bool value);
// The field as the expression reads it; an error text when its type cannot be used.
NodePtr make_field(const FieldDef& field, std::string& error);

// Replaces a constant subtree by the literal of its value (when it evaluates without a fault).
NodePtr fold_constant(NodePtr node);
// The value of an evaluated node as an ExprValue.
bool evaluate_value(const Expression::Node& node, EvalContext& ctx, ExprValue& value);

// Operators. Each returns nullptr with `error` set when the operand types do not fit.
enum class BinaryOp {
    kAdd,
    kSub,
    kMul,
    kDiv,
    kEq,
    kExactEq,
    kNe,
    kLt,
    kLe,
    kGt,
    kGe,
    kContains,
    kAnd,
    kOr
};
NodePtr make_binary(BinaryOp op, NodePtr lhs, NodePtr rhs, std::string& error);
NodePtr make_not(NodePtr operand, std::string& error);
NodePtr make_negate(NodePtr operand, std::string& error);
const char* binary_op_text(BinaryOp op);
const char* type_noun(ValueType type);

// The functions of the text family (expr_text_functions.cpp), over arguments already checked.
enum class TextFunction {
    kUpper,
    kLower,
    kTrim,
    kLtrim,
    kAlltrim,
    kSubstr,
    kLeft,
    kRight,
    kPadr,
    kPadl,
    kSpace,
    kReplicate
};
NodePtr make_text_function(TextFunction function, std::vector<NodePtr>& args);

// Functions: `name` as written (any case, abbreviated to 4 letters or more).
bool is_known_function(std::string_view name);
NodePtr make_function(std::string_view name, std::vector<NodePtr> args, std::string& error);

}  // namespace xbase
