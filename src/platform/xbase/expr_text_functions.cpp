// The text functions of expressions: case, trimming, substrings, padding and repetition. Each
// appends its argument to the caller's buffer and then cuts or pads that tail in place, so no
// temporary text is made.
#include <algorithm>

#include "expr_node.h"
#include "expr_text.h"

namespace xbase {

using Node = Expression::Node;

namespace {

// Common base of the text nodes: it holds the function code and the argument nodes, which it owns.
// Derived constructors must read `args`, since their own parameter has already been moved from.
struct TextCall : Node {
    TextCall(TextFunction f, std::vector<NodePtr> a)
        : Node(ValueType::kChar), function(f), args(std::move(a)) {}
    // Evaluates argument i as a whole number. A missing argument yields `fallback` and succeeds; a
    // failed evaluation returns false and leaves `out` untouched.
    bool count(EvalContext& ctx, size_t i, int fallback, int& out) const {
        if (i >= args.size()) {
            out = fallback;
            return true;
        }
        double v = 0;
        if (!args[i]->number(ctx, v)) return false;
        out = to_int(v);
        return true;
    }
    TextFunction function;
    std::vector<NodePtr> args;
};

std::string too_long(const char* function, double length) {
    return std::string(function) + " result of " + std::to_string(static_cast<long long>(length)) +
           " characters is over the limit of " + std::to_string(kMaxTextLength);
}

// UPPER, LOWER, TRIM/RTRIM, LTRIM, ALLTRIM.
struct ShapeFn final : TextCall {
    using TextCall::TextCall;
    // Remembers where the buffer ended, lets the argument append itself, and changes only what
    // lies behind that mark, so text the caller already has there is preserved.
    bool append_char(EvalContext& ctx, std::string& out) const override {
        const size_t start = out.size();
        if (!args[0]->append_char(ctx, out)) return false;
        switch (function) {
            case TextFunction::kUpper:
                to_upper_1251(out.data() + start, out.data() + out.size());
                break;
            case TextFunction::kLower:
                to_lower_1251(out.data() + start, out.data() + out.size());
                break;
            case TextFunction::kAlltrim:
            case TextFunction::kLtrim: {
                // An all-blank text is erased completely here. ALLTRIM then continues into the
                // trailing trim, while LTRIM leaves the switch.
                size_t end = start;
                while (end < out.size() && out[end] == ' ') ++end;
                out.erase(start, end - start);
                if (function == TextFunction::kLtrim) break;
                [[fallthrough]];
            }
            default:
                while (out.size() > start && out.back() == ' ') out.pop_back();
                break;
        }
        return true;
    }
};

// The part [from, from + length) of a text of `size` characters that SUBSTR, LEFT or RIGHT keep.
struct Span {
    size_t from = 0;
    size_t length = 0;
};

// Serves both the width computed at construction and the cut made at evaluation, so the two cannot
// disagree. Out-of-range counts are clamped to the text: RIGHT of 3 characters with count 5 gives
// {0, 3}, and a negative count gives an empty span.
Span substring_span(TextFunction function, size_t size, int n1, int n2, bool has_length) {
    const auto clamp = [size](long long v) {
        return static_cast<size_t>(std::clamp<long long>(v, 0, static_cast<long long>(size)));
    };
    switch (function) {
        case TextFunction::kLeft:
            return {0, clamp(n1)};
        case TextFunction::kRight: {
            const size_t length = clamp(n1);
            return {size - length, length};
        }
        default: {
            // Positions are 1-based and anything below 1 counts as 1. For 10 characters, start 8
            // and length 5, `from` is 7, `rest` is 3 and the span is {7, 3}; a start past the end
            // leaves an empty span.
            const size_t from = clamp(static_cast<long long>(std::max(n1, 1)) - 1);
            const size_t rest = size - from;
            return {from, has_length ? std::min(rest, clamp(n2)) : rest};
        }
    }
}

struct SubstrFn final : TextCall {
    SubstrFn(TextFunction f, std::vector<NodePtr> a) : TextCall(f, std::move(a)) {
        const std::optional<int> source = args[0]->width;
        const std::optional<int> n1 = literal(1), n2 = literal(2);
        // The width is known in advance only when the source's width is known and the counts that
        // matter are literals. A third argument that is present but not literal therefore leaves
        // it unset.
        if (source && n1 && (args.size() < 3 || n2)) {
            width = static_cast<int>(substring_span(function, static_cast<size_t>(*source), *n1,
                                                    n2.value_or(0), args.size() > 2)
                                         .length);
        }
    }
    std::optional<int> literal(size_t i) const {
        if (i >= args.size() || !args[i]->is_literal()) return std::nullopt;
        // A literal needs no record, so an empty context is enough to evaluate it. If evaluation
        // fails, v stays 0.
        EvalContext ctx;
        int v = 0;
        count(ctx, i, 0, v);
        return v;
    }
    bool append_char(EvalContext& ctx, std::string& out) const override {
        const size_t start = out.size();
        int n1 = 0, n2 = 0;
        // The source is appended before the counts are evaluated, so a false return can leave its
        // text in `out`.
        if (!args[0]->append_char(ctx, out) || !count(ctx, 1, 0, n1) || !count(ctx, 2, 0, n2))
            return false;
        const Span span = substring_span(function, out.size() - start, n1, n2, args.size() > 2);
        // The tail is cut first and the head erased second, because span.from and span.length
        // refer to the uncut text.
        out.resize(start + span.from + span.length);
        out.erase(start, span.from);
        return true;
    }
};

// PADR, PADL, SPACE, REPLICATE: results of a counted length, limited to kMaxTextLength.
struct SizedFn final : TextCall {
    // Works out a fixed width when the count is a literal. The count is argument 0 for SPACE and
    // argument 1 for the others, and it must be present.
    SizedFn(TextFunction f, std::vector<NodePtr> a) : TextCall(f, std::move(a)) {
        const size_t count_arg = function == TextFunction::kSpace ? 0 : 1;
        if (!args[count_arg]->is_literal()) return;
        EvalContext ctx;
        int n = 0;
        count(ctx, count_arg, 0, n);
        n = std::max(n, 0);
        // SPACE and the pads are exactly n long whatever their text is, while REPLICATE also needs
        // the width of its source; -1 marks that as unknown. The 1LL factor makes the product
        // 64-bit, so two large ints do not overflow.
        const long long length = function != TextFunction::kReplicate ? n
                                 : args[0]->width                     ? 1LL * *args[0]->width * n
                                                                      : -1;
        // Longer results are faults when evaluated, so they have no width to promise.
        if (length >= 0 && length <= static_cast<long long>(kMaxTextLength))
            width = static_cast<int>(length);
    }
    bool append_char(EvalContext& ctx, std::string& out) const override {
        switch (function) {
            case TextFunction::kSpace:
                return space(ctx, out);
            case TextFunction::kReplicate:
                return replicate(ctx, out);
            default:
                return pad(ctx, out);
        }
    }
    bool space(EvalContext& ctx, std::string& out) const {
        int n = 0;
        if (!count(ctx, 0, 0, n)) return false;
        if (n > static_cast<int>(kMaxTextLength)) return ctx.fail(too_long("SPACE", n));
        out.append(static_cast<size_t>(std::max(n, 0)), ' ');
        return true;
    }
    bool replicate(EvalContext& ctx, std::string& out) const {
        ScratchText s;
        std::string_view text;
        int n = 0;
        if (!args[0]->view_char(ctx, s.text(), text) || !count(ctx, 1, 0, n)) return false;
        // Nothing to repeat is a success that appends nothing, and it is settled before the length
        // limit is considered.
        if (n <= 0 || text.empty()) return true;
        // The total is computed in double so that a huge count cannot wrap around, and it is
        // checked before the first append so that a refused call adds nothing.
        const double total = static_cast<double>(text.size()) * n;
        if (total > kMaxTextLength) return ctx.fail(too_long("REPLICATE", total));
        for (int i = 0; i < n; ++i) out += text;
        return true;
    }
    // Brings the text to exactly n characters, cutting or filling. PADL of "abc" to 5 with "*"
    // gives "**abc"; a negative n gives an empty result.
    bool pad(EvalContext& ctx, std::string& out) const {
        const char* name = function == TextFunction::kPadl ? "PADL" : "PADR";
        int n = 0;
        if (!count(ctx, 1, 0, n)) return false;
        if (n > static_cast<int>(kMaxTextLength)) return ctx.fail(too_long(name, n));
        const size_t length = static_cast<size_t>(std::max(n, 0));
        char fill = ' ';
        if (args.size() > 2) {
            ScratchText s;
            std::string_view text;
            if (!args[2]->view_char(ctx, s.text(), text)) return false;
            // Only the first character of the third argument is used, and an empty one leaves the
            // blank. It is copied out because the scratch text ends with this block.
            if (!text.empty()) fill = text[0];
        }
        const size_t start = out.size();
        if (!args[0]->append_char(ctx, out)) return false;
        // Both functions keep the leftmost characters of a text that is too long: PADL of "abcdef"
        // to 4 gives "abcd".
        const size_t have = std::min(out.size() - start, length);
        out.resize(start + have);
        if (function == TextFunction::kPadl) {
            // The fill goes in at `start`, not at 0, since `out` may already hold other text.
            out.insert(start, length - have, fill);
        } else {
            out.append(length - have, fill);
        }
        return true;
    }
};

}  // namespace

// Moves the arguments out of the caller's vector into the node. Their number is not checked here,
// so the caller must supply at least the text, and a count for the pads and REPLICATE.
NodePtr make_text_function(TextFunction function, std::vector<NodePtr>& args) {
    switch (function) {
        case TextFunction::kSubstr:
        case TextFunction::kLeft:
        case TextFunction::kRight:
            return std::make_unique<SubstrFn>(function, std::move(args));
        case TextFunction::kPadr:
        case TextFunction::kPadl:
        case TextFunction::kSpace:
        case TextFunction::kReplicate:
            return std::make_unique<SizedFn>(function, std::move(args));
        default:
            break;
    }
    auto node = std::make_unique<ShapeFn>(function, std::move(args));
    // Case mapping replaces byte for byte and so keeps the length; the length after trimming
    // depends on the data, so those nodes get no width.
    const bool keeps_width = function == TextFunction::kUpper || function == TextFunction::kLower;
    if (keeps_width) node->width = node->args[0]->width;
    return node;
}

}  // namespace xbase
