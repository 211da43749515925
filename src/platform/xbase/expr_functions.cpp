// The functions of expressions: a table of names, argument counts and types, checked when an
// expression is compiled, and a node class per function.
#include <array>
#include <cmath>

#include "expr_node.h"
#include "expr_text.h"
#include "names.h"

namespace xbase {

using Node = Expression::Node;

namespace {

// Builds and evaluates the function calls of expressions. make_function finds a row of kFunctions,
// checks the arguments against it and has the row's builder move them into a node, either one
// derived from Call or one from make_text_function. During evaluation a node asks its arguments
// for their values through the same Node interface it implements itself, and a false result
// travels up with the fault left in EvalContext. Because counts and types are settled when the
// node is built, the evaluation code indexes arguments without checking them again, apart from
// optional ones.
struct Call : Node {
    Call(ValueType t, std::vector<NodePtr> a) : Node(t), args(std::move(a)) {}
    const Node& arg(size_t i) const { return *args[i]; }
    bool has(size_t i) const { return i < args.size(); }
    // The value of numeric argument i as a count, or `fallback` when it is absent.
    bool count(EvalContext& ctx, size_t i, int fallback, int& out) const {
        if (!has(i)) {
            out = fallback;
            return true;
        }
        double v = 0;
        if (!arg(i).number(ctx, v)) return false;
        out = to_int(v);
        return true;
    }
    std::vector<NodePtr> args;
};

// The value of a numeric literal argument as a count; nullopt when it depends on the data.
std::optional<int> literal_count(const std::vector<NodePtr>& args, size_t i) {
    // An argument that was left out gives nullopt too, so callers that need a default must test
    // for its absence themselves.
    if (i >= args.size() || !args[i]->is_literal()) return std::nullopt;
    // A literal does not read the record, so an empty context is enough. Callers come here after
    // the argument types have been checked, so the literal is a number.
    EvalContext ctx;
    double v = 0;
    args[i]->number(ctx, v);
    return to_int(v);
}

// ---- numbers to text and back ----

struct StrFn final : Call {
    explicit StrFn(std::vector<NodePtr> a) : Call(ValueType::kChar, std::move(a)) {
        // The default of 10 must match the one in append_char. STR(x) has width 10 and STR(x, 12,
        // 2) has width 12, while a length computed from a field leaves the width unknown.
        width = has(1) ? literal_count(args, 1) : std::optional<int>(10);
    }
    bool append_char(EvalContext& ctx, std::string& out) const override {
        double value = 0;
        int len = 10, dec = 0;
        // Stops at the first argument that fails. Without the optional arguments the result is 10
        // long with no decimals.
        if (!arg(0).number(ctx, value) || !count(ctx, 1, 10, len) || !count(ctx, 2, 0, dec))
            return false;
        // Literal lengths were already refused at compile time by argument_fault; this catches
        // those that come from the data. The message spells out the limit, so it has to change
        // along with kMaxStrWidth.
        if (len < 1 || len > kMaxStrWidth)
            return ctx.fail("STR width " + std::to_string(len) + " is out of range 1..255");
        append_str(out, value, len, dec);
        return true;
    }
};

struct ValFn final : Call {
    explicit ValFn(std::vector<NodePtr> a) : Call(ValueType::kNumeric, std::move(a)) {}
    bool number(EvalContext& ctx, double& out) const override {
        // The text may be a view into this scratch buffer, so it must be used before s goes out of
        // scope.
        ScratchText s;
        std::string_view text;
        if (!arg(0).view_char(ctx, s.text(), text)) return false;
        out = leading_number(text);
        return true;
    }
};

struct LenFn final : Call {
    explicit LenFn(std::vector<NodePtr> a) : Call(ValueType::kNumeric, std::move(a)) {}
    bool number(EvalContext& ctx, double& out) const override {
        ScratchText s;
        std::string_view text;
        if (!arg(0).view_char(ctx, s.text(), text)) return false;
        // Counts bytes of the table's code page, trailing blanks included.
        out = static_cast<double>(text.size());
        return true;
    }
};

enum class MathKind { kInt, kAbs, kRound };

struct MathFn final : Call {
    MathFn(MathKind k, std::vector<NodePtr> a) : Call(ValueType::kNumeric, std::move(a)), kind(k) {}
    bool number(EvalContext& ctx, double& out) const override {
        int places = 0;
        // out serves as the working value and is changed in place below. INT and ABS accept a
        // single argument, so places stays 0 for them and is not used.
        if (!arg(0).number(ctx, out) || !count(ctx, 1, 0, places)) return false;
        switch (kind) {
            case MathKind::kInt:
                // Drops the fraction towards zero: INT(-2.7) is -2, not -3.
                out = std::trunc(out);
                break;
            case MathKind::kAbs:
                out = std::fabs(out);
                break;
            case MathKind::kRound:
                if (places >= 0) {
                    out = round_half_away(out, places);
                } else if (places >= -18) {
                    // Negative places round to the left of the decimal point. ROUND(1250, -2) has
                    // unit 100: 1250 / 100 is 12.5, which rounds to 13 and gives 1300.
                    const double unit = std::pow(10.0, -places);
                    out = round_half_away(out / unit, 0) * unit;
                }
                break;
        }
        return true;
    }
    MathKind kind;
};

// ---- dates ----

struct DtosFn final : Call {
    DtosFn(bool dmy, std::vector<NodePtr> a) : Call(ValueType::kChar, std::move(a)), dmy(dmy) {
        // These must equal the lengths append_char writes, blank dates included, since callers
        // rely on width for the layout of keys.
        width = dmy ? 10 : 8;
    }
    bool append_char(EvalContext& ctx, std::string& out) const override {
        Date d;
        if (!arg(0).date(ctx, d)) return false;
        // An empty date is written as blanks of the full width, 10 or 8 characters, so that
        // whatever is concatenated after it keeps its place.
        if (d.empty()) {
            out += dmy ? "  .  .    " : "        ";
        } else {
            out += dmy ? d.to_dmy() : d.dtos();
        }
        return true;
    }
    bool dmy;  // DTOC: "dd.mm.yyyy"; DTOS: "YYYYMMDD"
};

struct CtodFn final : Call {
    explicit CtodFn(std::vector<NodePtr> a) : Call(ValueType::kDate, std::move(a)) {}
    bool date(EvalContext& ctx, Date& out) const override {
        ScratchText s;
        std::string_view text;
        if (!arg(0).view_char(ctx, s.text(), text)) return false;
        // Text that is not a date becomes the empty date and is not a fault; evaluation fails here
        // only if the argument itself does.
        out = Date::parse_dmy(text).value_or(Date{});
        return true;
    }
};

enum class DatePart { kYear, kMonth, kDay, kDow };

struct DatePartFn final : Call {
    DatePartFn(DatePart p, std::vector<NodePtr> a)
        : Call(ValueType::kNumeric, std::move(a)), part(p) {}
    bool number(EvalContext& ctx, double& out) const override {
        Date d;
        if (!arg(0).date(ctx, d)) return false;
        // An empty date has 0 for each of its parts, so the date methods below are called for real
        // dates alone.
        out = 0;
        if (d.empty()) return true;
        switch (part) {
            case DatePart::kYear:
                out = d.year();
                break;
            case DatePart::kMonth:
                out = d.month();
                break;
            case DatePart::kDay:
                out = d.day();
                break;
            case DatePart::kDow:
                out = d.day_of_week();
                break;
        }
        return true;
    }
    DatePart part;
};

// ---- logical ----

struct EmptyFn final : Call {
    explicit EmptyFn(std::vector<NodePtr> a) : Call(ValueType::kLogical, std::move(a)) {}
    bool logical(EvalContext& ctx, bool& out) const override {
        // The table accepts any type for EMPTY, so the meaning is chosen here: blank text, zero,
        // an empty date or false.
        switch (arg(0).type) {
            case ValueType::kChar: {
                ScratchText s;
                std::string_view text;
                if (!arg(0).view_char(ctx, s.text(), text)) return false;
                out = is_all_blank(text);
                return true;
            }
            case ValueType::kNumeric: {
                double v = 0;
                if (!arg(0).number(ctx, v)) return false;
                out = v == 0;
                return true;
            }
            case ValueType::kDate: {
                Date d;
                if (!arg(0).date(ctx, d)) return false;
                out = d.empty();
                return true;
            }
            case ValueType::kLogical:
                if (!arg(0).logical(ctx, out)) return false;
                // False counts as empty, so EMPTY(.F.) is true.
                out = !out;
                return true;
        }
        // All four types return inside the switch; this covers the path the language still allows
        // after it.
        return false;
    }
};

struct DeletedFn final : Call {
    explicit DeletedFn(std::vector<NodePtr> a) : Call(ValueType::kLogical, std::move(a)) {
        // With no arguments to show that it depends on the record, the node has to say so itself.
        // Folded into a literal, it would give one answer for every record.
        constant = false;
    }
    bool logical(EvalContext& ctx, bool& out) const override {
        // Byte 0 of the record is the deletion flag and * marks a deleted one. An empty record
        // counts as not deleted.
        out = !ctx.record.empty() && ctx.record[0] == '*';
        return true;
    }
};

struct IifFn final : Call {
    // The result type is that of the branches, checked to agree before the node is built.
    IifFn(ValueType t, std::vector<NodePtr> a) : Call(t, std::move(a)) {
        // The width is known only when both branches have the same one: two branches of 3
        // characters give 3, while 3 and 5 leave it unset because the length then depends on the
        // condition.
        if (arg(1).width && arg(1).width == arg(2).width) width = arg(1).width;
    }
    // Evaluates the condition and picks a branch without evaluating the other, so a fault in the
    // branch not taken does not arise.
    bool choose(EvalContext& ctx, const Node*& branch) const {
        bool cond = false;
        if (!arg(0).logical(ctx, cond)) return false;
        branch = cond ? &arg(1) : &arg(2);
        return true;
    }
    // This and the overrides below forward to the chosen branch. All of them are needed because
    // the result may be of any type; the one called is the one matching the node's type.
    bool append_char(EvalContext& ctx, std::string& out) const override {
        const Node* b = nullptr;
        return choose(ctx, b) && b->append_char(ctx, out);
    }
    // Passes the caller's scratch down, so the view stays valid as long as the branch's own view
    // does.
    bool view_char(EvalContext& ctx, std::string& scratch, std::string_view& out) const override {
        const Node* b = nullptr;
        return choose(ctx, b) && b->view_char(ctx, scratch, out);
    }
    bool number(EvalContext& ctx, double& out) const override {
        const Node* b = nullptr;
        return choose(ctx, b) && b->number(ctx, out);
    }
    bool date(EvalContext& ctx, Date& out) const override {
        const Node* b = nullptr;
        return choose(ctx, b) && b->date(ctx, out);
    }
    bool logical(EvalContext& ctx, bool& out) const override {
        const Node* b = nullptr;
        return choose(ctx, b) && b->logical(ctx, out);
    }
};

// ---- the table of functions ----

constexpr char kAny = '*';  // an argument of any type; other letters are ValueType codes

// The length of args is the largest argument count. CNC with min_args 2 means text, number and an
// optional text, as in PADR(x, 10) or PADR(x, 10, "0").
struct FunctionSpec {
    const char* name;
    const char* args;  // the type of each argument; those after `min_args` are optional
    int min_args;
    // Moves the arguments out of the vector, so the caller must not use its elements afterwards.
    NodePtr (*build)(std::vector<NodePtr>& args);
};

template <class T>
NodePtr build(std::vector<NodePtr>& a) {
    // For node classes whose constructor takes nothing but the arguments; those that need a kind
    // or flag use a lambda in the table.
    return std::make_unique<T>(std::move(a));
}
// Writes the kind into the lambda's body. A lambda that captured it could not be converted to the
// plain function pointer in FunctionSpec.
#define XB_TEXT_FUNCTION(kind) [](std::vector<NodePtr>& a) { return make_text_function(kind, a); }

// Ordered so that a 4-letter abbreviation finds the function xBase means (SUBS = SUBSTR).
constexpr std::array kFunctions{
    FunctionSpec{"STR", "NNN", 1, build<StrFn>},
    FunctionSpec{"DTOS", "D", 1,
                 [](std::vector<NodePtr>& a) -> NodePtr {
                     return std::make_unique<DtosFn>(false, std::move(a));
                 }},
    FunctionSpec{"DTOC", "D", 1,
                 [](std::vector<NodePtr>& a) -> NodePtr {
                     return std::make_unique<DtosFn>(true, std::move(a));
                 }},
    FunctionSpec{"CTOD", "C", 1, build<CtodFn>},
    FunctionSpec{"EMPTY", "*", 1, build<EmptyFn>},
    FunctionSpec{"UPPER", "C", 1, XB_TEXT_FUNCTION(TextFunction::kUpper)},
    FunctionSpec{"LOWER", "C", 1, XB_TEXT_FUNCTION(TextFunction::kLower)},
    FunctionSpec{"TRIM", "C", 1, XB_TEXT_FUNCTION(TextFunction::kTrim)},
    FunctionSpec{"RTRIM", "C", 1, XB_TEXT_FUNCTION(TextFunction::kTrim)},
    FunctionSpec{"LTRIM", "C", 1, XB_TEXT_FUNCTION(TextFunction::kLtrim)},
    FunctionSpec{"ALLTRIM", "C", 1, XB_TEXT_FUNCTION(TextFunction::kAlltrim)},
    FunctionSpec{"SUBSTR", "CNN", 2, XB_TEXT_FUNCTION(TextFunction::kSubstr)},
    FunctionSpec{"LEFT", "CN", 2, XB_TEXT_FUNCTION(TextFunction::kLeft)},
    FunctionSpec{"RIGHT", "CN", 2, XB_TEXT_FUNCTION(TextFunction::kRight)},
    FunctionSpec{"VAL", "C", 1, build<ValFn>},
    FunctionSpec{"IIF", "L**", 3,
                 [](std::vector<NodePtr>& a) -> NodePtr {
                     // Either branch would do, as argument_fault has already made sure both have
                     // the same type.
                     const ValueType t = a[1]->type;
                     return std::make_unique<IifFn>(t, std::move(a));
                 }},
    FunctionSpec{"DELETED", "", 0, build<DeletedFn>},
    FunctionSpec{"YEAR", "D", 1,
                 [](std::vector<NodePtr>& a) -> NodePtr {
                     return std::make_unique<DatePartFn>(DatePart::kYear, std::move(a));
                 }},
    FunctionSpec{"MONTH", "D", 1,
                 [](std::vector<NodePtr>& a) -> NodePtr {
                     return std::make_unique<DatePartFn>(DatePart::kMonth, std::move(a));
                 }},
    FunctionSpec{"DAY", "D", 1,
                 [](std::vector<NodePtr>& a) -> NodePtr {
                     return std::make_unique<DatePartFn>(DatePart::kDay, std::move(a));
                 }},
    FunctionSpec{"DOW", "D", 1,
                 [](std::vector<NodePtr>& a) -> NodePtr {
                     return std::make_unique<DatePartFn>(DatePart::kDow, std::move(a));
                 }},
    FunctionSpec{"LEN", "C", 1, build<LenFn>},
    FunctionSpec{"PADR", "CNC", 2, XB_TEXT_FUNCTION(TextFunction::kPadr)},
    FunctionSpec{"PADL", "CNC", 2, XB_TEXT_FUNCTION(TextFunction::kPadl)},
    FunctionSpec{"SPACE", "N", 1, XB_TEXT_FUNCTION(TextFunction::kSpace)},
    FunctionSpec{"REPLICATE", "CN", 2, XB_TEXT_FUNCTION(TextFunction::kReplicate)},
    FunctionSpec{"INT", "N", 1,
                 [](std::vector<NodePtr>& a) -> NodePtr {
                     return std::make_unique<MathFn>(MathKind::kInt, std::move(a));
                 }},
    FunctionSpec{"ABS", "N", 1,
                 [](std::vector<NodePtr>& a) -> NodePtr {
                     return std::make_unique<MathFn>(MathKind::kAbs, std::move(a));
                 }},
    FunctionSpec{"ROUND", "NN", 2,
                 [](std::vector<NodePtr>& a) -> NodePtr {
                     return std::make_unique<MathFn>(MathKind::kRound, std::move(a));
                 }},
};
#undef XB_TEXT_FUNCTION

// With prefix set, written may be a shortened form of name. Only written is converted to upper
// case, so names in the table must be in capitals.
bool same_name(std::string_view written, std::string_view name, bool prefix) {
    if (prefix ? written.size() > name.size() : written.size() != name.size()) return false;
    for (size_t i = 0; i < written.size(); ++i) {
        if (upper_ascii(written[i]) != name[i]) return false;
    }
    return true;
}

const FunctionSpec* find_function(std::string_view name) {
    // Whole names come first and may have any length, which is how STR, VAL or IIF are found
    // despite the four-letter minimum below.
    for (const FunctionSpec& f : kFunctions) {
        if (same_name(name, f.name, false)) return &f;
    }
    // Three letters are too few for an abbreviation; this also keeps an empty name from matching
    // the first row.
    if (name.size() < 4) return nullptr;
    // The first row that fits wins, so a new function sharing its first four letters with another
    // changes meaning with its place in the table. Longer cuts work as well: SUBST finds SUBSTR,
    // but SUBX finds nothing.
    for (const FunctionSpec& f : kFunctions) {
        if (same_name(name, f.name, true)) return &f;
    }
    return nullptr;
}

std::string argument_count_fault(const FunctionSpec& f, size_t given) {
    // Yields three wordings: DELETED takes no arguments, LEN takes 1 argument, STR takes 1 to 3
    // arguments.
    const int max_args = static_cast<int>(std::string_view(f.args).size());
    std::string expected;
    if (max_args == 0) {
        expected = "no arguments";
    } else if (f.min_args == max_args) {
        expected = std::to_string(max_args) + (max_args == 1 ? " argument" : " arguments");
    } else {
        expected = std::to_string(f.min_args) + " to " + std::to_string(max_args) + " arguments";
    }
    return std::string(f.name) + " takes " + expected + ", not " + std::to_string(given);
}

std::string argument_fault(const FunctionSpec& f, const std::vector<NodePtr>& args) {
    const std::string_view types(f.args);
    // Has to come first: the checks below index types, args[1] and args[2] on the strength of
    // these counts.
    if (args.size() < static_cast<size_t>(f.min_args) || args.size() > types.size())
        return argument_count_fault(f, args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        // The values of ValueType are the same letters the table uses, so a cast is enough to
        // compare them.
        if (types[i] == kAny || static_cast<char>(args[i]->type) == types[i]) continue;
        return std::string(f.name) + " expects " + type_noun(static_cast<ValueType>(types[i])) +
               " as argument " + std::to_string(i + 1) + ", not " + type_noun(args[i]->type);
    }
    // The table can only say that both results may be of any type; that they agree is checked
    // here, because the node has one type fixed at compile time.
    if (std::string_view(f.name) == "IIF" && args[1]->type != args[2]->type) {
        return std::string("IIF needs both results of one type, not ") + type_noun(args[1]->type) +
               " and " + type_noun(args[2]->type);
    }
    if (std::string_view(f.name) == "STR") {
        // Reports a bad literal length when the expression is compiled. A missing or computed
        // length gives nullopt and passes.
        const std::optional<int> len = literal_count(args, 1);
        if (len && (*len < 1 || *len > kMaxStrWidth))
            return "STR width " + std::to_string(*len) + " is out of range 1..255";
    }
    // An empty string means no fault, which is what make_function tests for.
    return "";
}

}  // namespace

// Lets the parser refuse a name before reading its arguments. Abbreviations count as known, since
// the lookup is the one make_function uses.
bool is_known_function(std::string_view name) {
    return find_function(name) != nullptr;
}

NodePtr make_function(std::string_view name, std::vector<NodePtr> args, std::string& error) {
    const FunctionSpec* f = find_function(name);
    if (!f) {
        error = "unknown function ";
        for (char c : name) error += upper_ascii(c);
        return nullptr;
    }
    error = argument_fault(*f, args);
    if (!error.empty()) return nullptr;
    // Collected before the build, which moves the owning pointers into the node. The argument
    // nodes themselves stay where they are on the heap, so these plain pointers remain valid.
    std::vector<const Node*> children;
    for (const NodePtr& a : args) children.push_back(a.get());
    NodePtr node = f->build(args);
    // The new node is refused if taking on its children makes the tree too deep; the children are
    // destroyed along with it.
    if (!adopt_children(*node, children)) {
        error = "the expression is nested too deeply";
        return nullptr;
    }
    // The folded result replaces the node built above, so pointers to that node must not be kept
    // past this call.
    return fold_constant(std::move(node));
}

}  // namespace xbase
