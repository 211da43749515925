// The operators of expressions: arithmetic, concatenation, date arithmetic, comparisons and the
// logical connectives, each type-checked when it is built.
#include <cmath>

#include "expr_node.h"
#include "expr_text.h"

namespace xbase {

using Node = Expression::Node;

namespace {

// Owns both operands. Depth and `constant` are still at their defaults after construction;
// make_binary() sets them through adopt_children().
struct BinaryNode : Node {
    BinaryNode(ValueType t, NodePtr l, NodePtr r) : Node(t), lhs(std::move(l)), rhs(std::move(r)) {}
    NodePtr lhs, rhs;
};

struct Concat final : BinaryNode {
    Concat(NodePtr l, NodePtr r, bool move_blanks)
        : BinaryNode(ValueType::kChar, std::move(l), std::move(r)), move_blanks(move_blanks) {
        // Moving blanks does not change the total length, so the sum holds for "+" and "-" alike.
        // If either side has no fixed width, neither has the result.
        if (lhs->width && rhs->width) {
            // Multiplying by 1LL makes the addition 64 bits wide; two widths of 2^30 would
            // overflow an int.
            const long long sum = 1LL * *lhs->width + *rhs->width;
            if (sum <= kMaxFixedWidth) width = static_cast<int>(sum);
        }
    }
    bool append_char(EvalContext& ctx, std::string& out) const override {
        // `out` may already hold text from an enclosing concatenation. Remembering the start keeps
        // the blank count below from eating into it.
        const size_t start = out.size();
        if (!lhs->append_char(ctx, out)) return false;
        size_t blanks = 0;
        // For "AB  " - "CD" the left side is cut to "AB" with blanks = 2, the right side is
        // appended, and the two blanks follow: "ABCD  ". A left side of nothing but blanks is
        // removed whole and comes back at the end.
        if (move_blanks) {
            while (out.size() - blanks > start && out[out.size() - blanks - 1] == ' ') ++blanks;
            out.resize(out.size() - blanks);
        }
        // On a fault `out` keeps what was appended so far, so the caller has to discard it.
        if (!rhs->append_char(ctx, out)) return false;
        out.append(blanks, ' ');
        return true;
    }
    bool move_blanks;  // "-": the left side's trailing blanks go to the end
};

struct Arithmetic final : BinaryNode {
    Arithmetic(BinaryOp o, NodePtr l, NodePtr r)
        : BinaryNode(ValueType::kNumeric, std::move(l), std::move(r)), op(o) {}
    bool number(EvalContext& ctx, double& out) const override {
        double a = 0, b = 0;
        // The left side is evaluated first, and its fault keeps the right side from running, so
        // the context holds the leftmost fault.
        if (!lhs->number(ctx, a) || !rhs->number(ctx, b)) return false;
        switch (op) {
            case BinaryOp::kAdd:
                out = a + b;
                break;
            case BinaryOp::kSub:
                out = a - b;
                break;
            case BinaryOp::kMul:
                out = a * b;
                break;
            default:
                // The default case is the division, the one operator left of the four that are
                // built into this node. The test also catches negative zero, which compares equal
                // to 0.
                if (b == 0) return ctx.fail("division by zero");
                out = a / b;
                break;
        }
        return true;
    }
    BinaryOp op;
};

// The date `days` after `base`; an empty base stays empty, a day outside 1..9999 is empty.
Date shift_date(Date base, double days) {
    // NaN has to be caught here: both range comparisons below would be false for it, and it would
    // reach the integer cast.
    if (base.empty() || std::isnan(days)) return Date{};
    // Whole days count, cut towards zero: day 100 plus 2.9 is day 102, and plus -2.9 is day 98.
    const double target = static_cast<double>(base.day_number()) + std::trunc(days);
    // The range is tested while the value is still a double, because casting one that does not fit
    // into int32_t is undefined. Infinite shifts end here too.
    if (target < 1 || target > kMaxDayNumber) return Date{};
    return Date::from_day_number(static_cast<int32_t>(target));
}

struct DateShift final : BinaryNode {
    // D + N, N + D, or D - N when `sign` is -1.
    DateShift(NodePtr l, NodePtr r, int s)
        : BinaryNode(ValueType::kDate, std::move(l), std::move(r)), sign(s) {}
    bool date(EvalContext& ctx, Date& out) const override {
        Date base;
        double days = 0;
        // The operand types tell which side is the date, so N + D needs no node of its own.
        // Subtraction is built with the date on the left only, so `sign` applies to the number in
        // each case.
        const bool date_left = lhs->type == ValueType::kDate;
        if (!(date_left ? lhs : rhs)->date(ctx, base)) return false;
        if (!(date_left ? rhs : lhs)->number(ctx, days)) return false;
        out = shift_date(base, sign * days);
        return true;
    }
    int sign;
};

struct DateDifference final : BinaryNode {
    DateDifference(NodePtr l, NodePtr r)
        : BinaryNode(ValueType::kNumeric, std::move(l), std::move(r)) {}
    bool number(EvalContext& ctx, double& out) const override {
        Date a, b;
        if (!lhs->date(ctx, a) || !rhs->date(ctx, b)) return false;
        out = a - b;
        return true;
    }
};

template <class T>
bool ordered(BinaryOp op, const T& a, const T& b) {
    // Shared by numbers, dates, logicals and the ordering of text. kGe is the default case, so an
    // operator added to BinaryOp and routed here would silently act as ">=".
    switch (op) {
        case BinaryOp::kEq:
        case BinaryOp::kExactEq:
            return a == b;
        case BinaryOp::kNe:
            return !(a == b);
        case BinaryOp::kLt:
            return a < b;
        case BinaryOp::kLe:
            return a <= b;
        case BinaryOp::kGt:
            return a > b;
        default:
            return a >= b;
    }
}

// Characters: "=" with SET EXACT OFF (the right side is a prefix of the left), "==" exact, the
// order by unsigned bytes.
bool compare_text(BinaryOp op, std::string_view a, std::string_view b) {
    switch (op) {
        // "ABC" = "AB" is true but "AB" = "ABC" is false, so swapping the operands changes the
        // answer. With an empty right side the result is true for whatever stands on the left.
        case BinaryOp::kEq:
            return a.substr(0, b.size()) == b;
        case BinaryOp::kNe:
            return a.substr(0, b.size()) != b;
        case BinaryOp::kContains:
            // `a` is the text searched for and `b` the text searched in: "BC" $ "ABCD" is true.
            // The empty text is ruled out first, because find() would report it at position 0.
            return !a.empty() && b.find(a) != std::string_view::npos;
        default:
            // Ordering compares the whole texts, unlike "=": for "ABC" and "AB" both "=" and ">"
            // are true. "==" also ends here and counts trailing blanks, so "A " == "A" is false.
            return ordered(op, a, b);
    }
}

struct Comparison final : BinaryNode {
    Comparison(BinaryOp o, NodePtr l, NodePtr r)
        : BinaryNode(ValueType::kLogical, std::move(l), std::move(r)), op(o) {}
    bool logical(EvalContext& ctx, bool& out) const override {
        switch (lhs->type) {
            case ValueType::kChar: {
                // Two buffers are needed because both views must stay valid until the comparison.
                // They go back to the pool in reverse order when the scope ends.
                ScratchText left, right;
                std::string_view a, b;
                if (!lhs->view_char(ctx, left.text(), a) || !rhs->view_char(ctx, right.text(), b))
                    return false;
                out = compare_text(op, a, b);
                return true;
            }
            case ValueType::kNumeric:
                return compare_as<double>(ctx, out);
            case ValueType::kDate:
                return compare_as<Date>(ctx, out);
            case ValueType::kLogical:
                return compare_as<bool>(ctx, out);
        }
        return false;
    }
    template <class T>
    bool compare_as(EvalContext& ctx, bool& out) const {
        // The overloads of read() below pick the evaluation method by the type of T, so one body
        // serves the three value types. Both operands have the same type, which type_fault()
        // checked before the node was built.
        T a{}, b{};
        if (!read(*lhs, ctx, a) || !read(*rhs, ctx, b)) return false;
        out = ordered(op, a, b);
        return true;
    }
    static bool read(const Node& n, EvalContext& ctx, double& v) { return n.number(ctx, v); }
    static bool read(const Node& n, EvalContext& ctx, Date& v) { return n.date(ctx, v); }
    static bool read(const Node& n, EvalContext& ctx, bool& v) { return n.logical(ctx, v); }
    BinaryOp op;
};

struct Connective final : BinaryNode {
    Connective(bool is_and, NodePtr l, NodePtr r)
        : BinaryNode(ValueType::kLogical, std::move(l), std::move(r)), is_and(is_and) {}
    bool logical(EvalContext& ctx, bool& out) const override {
        if (!lhs->logical(ctx, out)) return false;
        // For .AND. a false left side decides, for .OR. a true one. The right side is then not
        // evaluated, so a fault in it, such as a division by zero, does not surface. Otherwise the
        // right side's value is the result.
        if (out != is_and) return true;  // decided by the left side
        return rhs->logical(ctx, out);
    }
    bool is_and;
};

struct Not final : Node {
    explicit Not(NodePtr o) : Node(ValueType::kLogical), operand(std::move(o)) {}
    bool logical(EvalContext& ctx, bool& out) const override {
        if (!operand->logical(ctx, out)) return false;
        out = !out;
        return true;
    }
    NodePtr operand;
};

struct Negate final : Node {
    explicit Negate(NodePtr o) : Node(ValueType::kNumeric), operand(std::move(o)) {}
    bool number(EvalContext& ctx, double& out) const override {
        if (!operand->number(ctx, out)) return false;
        out = -out;
        return true;
    }
    NodePtr operand;
};

NodePtr build_sum(BinaryOp op, NodePtr l, NodePtr r) {
    const ValueType a = l->type, b = r->type;
    const bool add = op == BinaryOp::kAdd;
    // The last argument is true for "-", which turns on the moving of blanks.
    if (a == ValueType::kChar && b == ValueType::kChar)
        return std::make_unique<Concat>(std::move(l), std::move(r), !add);
    if (a == ValueType::kNumeric && b == ValueType::kNumeric)
        return std::make_unique<Arithmetic>(op, std::move(l), std::move(r));
    if (a == ValueType::kDate && b == ValueType::kNumeric)
        return std::make_unique<DateShift>(std::move(l), std::move(r), add ? 1 : -1);
    if (add && a == ValueType::kNumeric && b == ValueType::kDate)
        return std::make_unique<DateShift>(std::move(l), std::move(r), 1);
    if (!add && a == ValueType::kDate && b == ValueType::kDate)
        return std::make_unique<DateDifference>(std::move(l), std::move(r));
    // The pairs handled above have to match those type_fault() accepts. make_binary() reports a
    // null node as nesting that is too deep, so a pair accepted there but absent here would give a
    // misleading message.
    return nullptr;
}

std::string mismatch(BinaryOp op, const Node& l, const Node& r) {
    const bool sum = op == BinaryOp::kAdd || op == BinaryOp::kSub;
    // Gives texts such as "+ cannot combine a number and a character value" or "< cannot compare a
    // date with a number".
    return std::string(binary_op_text(op)) + (sum ? " cannot combine " : " cannot compare ") +
           type_noun(l.type) + (sum ? " and " : " with ") + type_noun(r.type);
}

// Builds the node of operands whose types type_fault() accepted.
NodePtr build_binary(BinaryOp op, NodePtr& l, NodePtr& r) {
    // Moves the operands out of the caller's pointers, which are empty afterwards.
    switch (op) {
        case BinaryOp::kAdd:
        case BinaryOp::kSub:
            return build_sum(op, std::move(l), std::move(r));
        case BinaryOp::kMul:
        case BinaryOp::kDiv:
            return std::make_unique<Arithmetic>(op, std::move(l), std::move(r));
        case BinaryOp::kAnd:
        case BinaryOp::kOr:
            return std::make_unique<Connective>(op == BinaryOp::kAnd, std::move(l), std::move(r));
        default:
            return std::make_unique<Comparison>(op, std::move(l), std::move(r));
    }
}

// The fault of combining these operand types with `op`, or "" when they fit.
std::string type_fault(BinaryOp op, const Node& l, const Node& r) {
    const ValueType a = l.type, b = r.type;
    switch (op) {
        case BinaryOp::kAdd:
        case BinaryOp::kSub: {
            // Equal types fit unless they are logical, and two dates fit for "-" only. Of the
            // mixed pairs, a date with a number on its right fits both operators, and a number
            // with a date on its right fits "+" only.
            const bool fits =
                (a == b && a != ValueType::kLogical &&
                 (a != ValueType::kDate || op == BinaryOp::kSub)) ||
                (a == ValueType::kDate && b == ValueType::kNumeric) ||
                (op == BinaryOp::kAdd && a == ValueType::kNumeric && b == ValueType::kDate);
            return fits ? "" : mismatch(op, l, r);
        }
        case BinaryOp::kMul:
        case BinaryOp::kDiv:
            if (a == ValueType::kNumeric && b == ValueType::kNumeric) return "";
            // Names the left operand if it is the wrong one, otherwise the right: a date times a
            // character value complains about the date.
            return std::string(binary_op_text(op)) + " needs numbers, not " +
                   type_noun(a == ValueType::kNumeric ? b : a);
        case BinaryOp::kAnd:
        case BinaryOp::kOr:
            if (a == ValueType::kLogical && b == ValueType::kLogical) return "";
            return std::string(binary_op_text(op)) + " needs logical values, not " +
                   type_noun(a == ValueType::kLogical ? b : a);
        case BinaryOp::kContains:
            if (a == ValueType::kChar && b == ValueType::kChar) return "";
            return "$ needs character values, not " +
                   std::string(type_noun(a == ValueType::kChar ? b : a));
        default:
            // Comparisons accept any type as long as both sides share it, logical values included.
            return a == b ? "" : mismatch(op, l, r);
    }
}

}  // namespace

const char* binary_op_text(BinaryOp op) {
    switch (op) {
        case BinaryOp::kAdd:
            return "+";
        case BinaryOp::kSub:
            return "-";
        case BinaryOp::kMul:
            return "*";
        case BinaryOp::kDiv:
            return "/";
        case BinaryOp::kEq:
            return "=";
        case BinaryOp::kExactEq:
            return "==";
        case BinaryOp::kNe:
            return "!=";
        case BinaryOp::kLt:
            return "<";
        case BinaryOp::kLe:
            return "<=";
        case BinaryOp::kGt:
            return ">";
        case BinaryOp::kGe:
            return ">=";
        case BinaryOp::kContains:
            return "$";
        case BinaryOp::kAnd:
            return ".AND.";
        case BinaryOp::kOr:
            return ".OR.";
    }
    return "?";
}

NodePtr make_binary(BinaryOp op, NodePtr lhs, NodePtr rhs, std::string& error) {
    // Both operands must be non-null. `error` is overwritten here in each case, so an earlier text
    // in it is lost even on success.
    error = type_fault(op, *lhs, *rhs);
    if (!error.empty()) return nullptr;
    // Taken before build_binary() moves the operands. The nodes themselves stay where they are and
    // just change owner, so these pointers remain valid while `node` lives.
    const std::vector<const Node*> children{lhs.get(), rhs.get()};
    NodePtr node = build_binary(op, lhs, rhs);
    // When the depth is refused, `node` goes out of scope and frees both operands with it.
    if (!node || !adopt_children(*node, children)) {
        error = "the expression is nested too deeply";
        return nullptr;
    }
    // Comes last because folding needs the `constant` flag that adopt_children() has just set.
    return fold_constant(std::move(node));
}

NodePtr make_not(NodePtr operand, std::string& error) {
    if (operand->type != ValueType::kLogical) {
        error = std::string(".NOT. needs a logical value, not ") + type_noun(operand->type);
        return nullptr;
    }
    // The plain pointer is kept because `operand` is empty after the move, while adopt_children()
    // still has to read the child.
    const Node* child = operand.get();
    NodePtr node = std::make_unique<Not>(std::move(operand));
    if (!adopt_children(*node, {child})) {
        error = "the expression is nested too deeply";
        return nullptr;
    }
    return fold_constant(std::move(node));
}

NodePtr make_negate(NodePtr operand, std::string& error) {
    if (operand->type != ValueType::kNumeric) {
        error = std::string("unary - needs a number, not ") + type_noun(operand->type);
        return nullptr;
    }
    const Node* child = operand.get();
    NodePtr node = std::make_unique<Negate>(std::move(operand));
    if (!adopt_children(*node, {child})) {
        error = "the expression is nested too deeply";
        return nullptr;
    }
    // Folding turns the negation of the literal 5 into the literal -5, so a negative constant
    // costs nothing extra at evaluation.
    return fold_constant(std::move(node));
}

}  // namespace xbase
