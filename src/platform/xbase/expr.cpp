// Compiling expressions: a recursive-descent parser over the tokens that builds the typed tree
// of expr_node.h, following the grammar in expr.h.
#include "expr.h"

#include "expr_lexer.h"
#include "expr_node.h"
#include "names.h"

namespace xbase {

namespace {

// Turns the text of a key or filter into a tree that can be evaluated over one record after
// another. Expression::compile has the source split into tokens, then Parser descends from the
// loosest operator to the tightest, resolving field names and checking operand types as it builds
// nodes. A parsing method signals failure with a null node, which its callers pass up unchanged,
// while error_ keeps the message that compile turns into a Status. Expression::evaluate walks the
// finished tree with a new EvalContext that carries the record in and any fault out.
constexpr int kMaxNesting = 100;  // parentheses, calls and unary signs inside each other

// Shared by compile and evaluate so that both kinds of fault read alike. For the source A+ the
// message is: expression "A+": the expression ends where a value is expected.
Status expression_error(std::string_view source, std::string_view fault) {
    return Status(ErrorKind::kExpression,
                  "expression \"" + std::string(source) + "\": " + std::string(fault));
}

// A field by its stored name or, for a table of a database container, by the long name the
// container gives it. A name longer than any stored one (10 characters) that the container does
// not know is taken as the long name of the one field whose stored name is its first 10
// characters: that is how the container's programs cut long names.
constexpr size_t kMaxStoredName = 10;

const FieldDef* find_field(const FieldList& fields, std::string_view name) {
    const std::string wanted = upper_ascii(name);
    for (const FieldDef& f : fields) {
        if (upper_ascii(f.name) == wanted) return &f;
    }
    if (wanted.size() <= kMaxStoredName) return nullptr;
    for (const FieldDef& f : fields) {
        if (!f.long_name.empty() && upper_ascii(f.long_name) == wanted) return &f;
    }
    // From here the name is a guess from its beginning: contact_type_id becomes CONTACT_TY.
    const std::string prefix = wanted.substr(0, kMaxStoredName);
    const FieldDef* found = nullptr;
    for (const FieldDef& f : fields) {
        // A field whose long name is known is passed over: the loop above has already compared
        // that name and it differs, so this field cannot be the one meant.
        if (upper_ascii(f.name) == prefix && f.long_name.empty()) found = &f;
    }
    if (!found) return nullptr;
    // Unique only when no other field may be a second long name of the same beginning, cut
    // further and ended with digits (CONTACT_TY and CONTACT_T2 of contact_type_id and
    // contact_type_name: which is which only the container knows).
    for (const FieldDef& f : fields) {
        const std::string other = upper_ascii(f.name);
        // A name that was cut and then numbered still fills all 10 characters, so shorter stored
        // names cannot be rivals.
        if (&f == found || other.size() != kMaxStoredName) continue;
        // Strips the trailing digits to get the part kept from the long name: CONTACT_T2 leaves a
        // stem of 9 characters, CONTACT_T.
        size_t stem = other.size();
        while (stem > 0 && other[stem - 1] >= '0' && other[stem - 1] <= '9') --stem;
        // Needs at least one digit after the stem and a stem that is not empty. CONTACT_TYPE_ID
        // also begins with CONTACT_T, so CONTACT_T2 could equally be its field and the lookup
        // gives up rather than read the wrong column.
        if (stem > 0 && stem < other.size() && wanted.compare(0, stem, other, 0, stem) == 0)
            return nullptr;
    }
    return found;
}

}  // namespace

// Gives code outside this file the same lookup the parser uses, so a name means the same field in
// both.
const FieldDef* find_field_named(const FieldList& fields, std::string_view name) {
    return find_field(fields, name);
}

namespace {

// nullopt tells parse_compare that no comparison follows and the sum stands by itself.
std::optional<BinaryOp> comparison_op(TokenKind kind) {
    switch (kind) {
        case TokenKind::kEq:
            return BinaryOp::kEq;
        case TokenKind::kEqEq:
            return BinaryOp::kExactEq;
        case TokenKind::kNe:
            return BinaryOp::kNe;
        case TokenKind::kLt:
            return BinaryOp::kLt;
        case TokenKind::kLe:
            return BinaryOp::kLe;
        case TokenKind::kGt:
            return BinaryOp::kGt;
        case TokenKind::kGe:
            return BinaryOp::kGe;
        case TokenKind::kDollar:
            return BinaryOp::kContains;
        default:
            return std::nullopt;
    }
}

// Good for one parse: the position, nesting count and first error are not reset. It keeps
// references to the tokens and fields, so both must outlive it.
class Parser {
  public:
    Parser(const std::vector<Token>& tokens, const FieldList& fields)
        : tokens_(tokens), fields_(fields) {}

    NodePtr parse() {
        NodePtr root = parse_or();
        if (!root) return nullptr;
        // parse_or stops at the first token it cannot use. A ) left over here has no opening
        // partner, so it gets a clearer message than other leftovers.
        if (peek().kind == TokenKind::kRParen)
            return fail("unbalanced parentheses: unexpected ) at position " + position());
        if (peek().kind != TokenKind::kEnd)
            return fail("unexpected " + quoted(peek()) + " at position " + position());
        return root;
    }
    const std::string& error() const { return error_; }

  private:
    const Token& peek(size_t ahead = 0) const {
        // Looking past the end gives the last token again, so callers need no bounds check. The
        // list must hold at least one token, as size() - 1 would wrap around on an empty one.
        return tokens_[std::min(next_ + ahead, tokens_.size() - 1)];
    }
    const Token& take() {
        const Token& t = peek();
        // Stays on the last token instead of moving past it. The returned reference points into
        // tokens_, so it remains valid after further calls.
        if (next_ < tokens_.size() - 1) ++next_;
        return t;
    }
    std::string position() const { return std::to_string(peek().position); }
    static std::string quoted(const Token& t) {
        if (t.kind == TokenKind::kString) return "string";
        return "'" + std::string(t.text) + "'";
    }
    NodePtr fail(std::string message) {
        // Keeps the first message, which is the one nearest the cause. The null result lets
        // callers write return fail(...).
        if (error_.empty()) error_ = std::move(message);
        return nullptr;
    }
    // Wraps make_binary and friends: nullptr and their fault, with the operator's position.
    NodePtr checked(NodePtr node, const std::string& fault, size_t at) {
        // fault arrives by reference, so it is read here after the make_ call in the same argument
        // list has filled it, whatever order the arguments are evaluated in.
        if (!node) return fail(fault + " at position " + std::to_string(at));
        return node;
    }

    NodePtr parse_or() { return parse_connective(TokenKind::kOr); }
    NodePtr parse_and() { return parse_connective(TokenKind::kAnd); }

    // Serves both levels: OR takes AND chains as operands, AND takes NOT terms. So a .OR. b .AND.
    // c groups as a .OR. (b .AND. c).
    NodePtr parse_connective(TokenKind kind) {
        const bool is_or = kind == TokenKind::kOr;
        NodePtr lhs = is_or ? parse_and() : parse_not();
        // Each round makes the tree so far the left operand, so chains group from the left. A
        // failed node leaves lhs null and ends the loop.
        while (lhs && peek().kind == kind) {
            const size_t at = take().position;
            NodePtr rhs = is_or ? parse_and() : parse_not();
            if (!rhs) return nullptr;
            std::string fault;
            lhs = checked(make_binary(is_or ? BinaryOp::kOr : BinaryOp::kAnd, std::move(lhs),
                                      std::move(rhs), fault),
                          fault, at);
        }
        return lhs;
    }

    NodePtr parse_not() {
        // Gathers the run of NOTs in a loop, not by recursion, so they do not count towards
        // kMaxNesting.
        std::vector<size_t> nots;
        while (peek().kind == TokenKind::kNot || peek().kind == TokenKind::kBang)
            nots.push_back(take().position);
        NodePtr operand = parse_compare();
        // Applies them from the last one written, which stands next to the operand. The operand is
        // a whole comparison, so .NOT. a = b negates the result of a = b.
        while (operand && !nots.empty()) {
            std::string fault;
            operand = checked(make_not(std::move(operand), fault), fault, nots.back());
            nots.pop_back();
        }
        return operand;
    }

    NodePtr parse_compare() {
        NodePtr lhs = parse_sum();
        if (!lhs) return nullptr;
        // Takes one comparison at most. In a = b = c the second = stays unread and the caller
        // reports it as unexpected.
        const std::optional<BinaryOp> op = comparison_op(peek().kind);
        if (!op) return lhs;
        const size_t at = take().position;
        NodePtr rhs = parse_sum();
        if (!rhs) return nullptr;
        std::string fault;
        return checked(make_binary(*op, std::move(lhs), std::move(rhs), fault), fault, at);
    }

    NodePtr parse_sum() { return parse_chain(TokenKind::kPlus, TokenKind::kMinus); }
    NodePtr parse_product() { return parse_chain(TokenKind::kStar, TokenKind::kSlash); }

    // Left-associative chains: sum of products, product of unary terms.
    NodePtr parse_chain(TokenKind first, TokenKind second) {
        const bool sum = first == TokenKind::kPlus;
        // The same loop works one level apart: sums take products as operands and products take
        // unary terms, so 2 + 3 * 4 adds 2 to 12. Equal operators group from the left, so 10 - 4 -
        // 3 is 3.
        NodePtr lhs = sum ? parse_product() : parse_unary();
        while (lhs && (peek().kind == first || peek().kind == second)) {
            const bool is_first = peek().kind == first;
            const size_t at = take().position;
            NodePtr rhs = sum ? parse_product() : parse_unary();
            if (!rhs) return nullptr;
            const BinaryOp op = sum ? (is_first ? BinaryOp::kAdd : BinaryOp::kSub)
                                    : (is_first ? BinaryOp::kMul : BinaryOp::kDiv);
            std::string fault;
            lhs = checked(make_binary(op, std::move(lhs), std::move(rhs), fault), fault, at);
        }
        return lhs;
    }

    NodePtr parse_unary() {
        const TokenKind kind = peek().kind;
        if (kind != TokenKind::kMinus && kind != TokenKind::kPlus) return parse_primary();
        const size_t at = take().position;
        // Signs, parentheses and calls share one counter because each adds levels of recursion;
        // the limit bounds the stack a long run of them can use. The count is not restored on
        // failure, since the whole parse ends there.
        if (++nesting_ > kMaxNesting) return fail("the expression is nested too deeply");
        NodePtr operand = parse_unary();
        --nesting_;
        if (!operand) return nullptr;
        // A plus sign yields the operand itself with no node of its own, so its type has to be
        // checked here; make_negate does its own checking for minus.
        if (kind == TokenKind::kPlus && operand->type != ValueType::kNumeric) {
            return fail(std::string("unary + needs a number, not ") + type_noun(operand->type) +
                        " at position " + std::to_string(at));
        }
        if (kind == TokenKind::kPlus) return operand;
        std::string fault;
        return checked(make_negate(std::move(operand), fault), fault, at);
    }

    NodePtr parse_primary() {
        const Token& t = peek();
        switch (t.kind) {
            case TokenKind::kNumber:
                return make_number_literal(take().number);
            case TokenKind::kString:
                return make_char_literal(std::string(take().text));
            case TokenKind::kTrue:
                take();
                return make_logical_literal(true);
            case TokenKind::kFalse:
                take();
                return make_logical_literal(false);
            case TokenKind::kLParen:
                return parse_parenthesized();
            case TokenKind::kName:
                return parse_name();
            case TokenKind::kRParen:
                // Reached when a ) stands where a value should, as in a + ) or ().
                return fail("unbalanced parentheses: unexpected ) at position " + position());
            case TokenKind::kEnd:
                return fail("the expression ends where a value is expected");
            default:
                return fail("expected a value at position " + position() + ", found " + quoted(t));
        }
    }

    NodePtr parse_parenthesized() {
        const size_t open = take().position;
        if (++nesting_ > kMaxNesting) return fail("the expression is nested too deeply");
        // Starts again at the loosest level, so any operator may stand inside the parentheses.
        NodePtr inner = parse_or();
        --nesting_;
        if (!inner) return nullptr;
        if (peek().kind != TokenKind::kRParen) return missing_paren(open);
        take();
        return inner;
    }

    NodePtr missing_paren(size_t open) {
        // At the end of the text the useful position is that of the open parenthesis; otherwise it
        // is that of the token found in place of the ).
        if (peek().kind == TokenKind::kEnd)
            return fail("unbalanced parentheses: missing ) for ( at position " +
                        std::to_string(open));
        return fail("expected ) at position " + position() + ", found " + quoted(peek()));
    }

    NodePtr parse_name() {
        const Token& name = take();
        // The parenthesis alone decides between call and field, so a field may share its name with
        // a function.
        if (peek().kind == TokenKind::kLParen) return parse_call(name);
        // Needs a name after the dot or arrow. Without one the first name is read as a field and
        // the separator is left for the caller to report.
        const bool aliased = (peek().kind == TokenKind::kDot || peek().kind == TokenKind::kArrow) &&
                             peek(1).kind == TokenKind::kName;
        // The first take() drops the separator and the second yields the field name. The alias
        // itself is not compared with anything.
        const Token& field_name = aliased ? (take(), take()) : name;
        const FieldDef* field = find_field(fields_, field_name.text);
        if (!field) return fail("unknown field " + upper_ascii(field_name.text));
        std::string fault;
        NodePtr node = make_field(*field, fault);
        if (!node) return fail(fault);
        return node;
    }

    NodePtr parse_call(const Token& name) {
        // Checked before the arguments are read, so an unknown function is reported ahead of
        // faults inside its parentheses.
        if (!is_known_function(name.text))
            return fail("unknown function " + upper_ascii(name.text));
        const size_t open = take().position;
        if (++nesting_ > kMaxNesting) return fail("the expression is nested too deeply");
        std::vector<NodePtr> args;
        // An empty list is accepted here; make_function decides whether the function can do
        // without arguments. After a comma another expression is required.
        if (peek().kind != TokenKind::kRParen) {
            while (true) {
                NodePtr arg = parse_or();
                if (!arg) return nullptr;
                args.push_back(std::move(arg));
                if (peek().kind != TokenKind::kComma) break;
                take();
            }
        }
        --nesting_;
        if (peek().kind != TokenKind::kRParen) return missing_paren(open);
        take();
        std::string fault;
        NodePtr node = make_function(name.text, std::move(args), fault);
        if (!node) return fail(fault);
        return node;
    }

    const std::vector<Token>& tokens_;
    const FieldList& fields_;
    size_t next_ = 0;
    int nesting_ = 0;
    std::string error_;
};

}  // namespace

// Defined here and not in the header because destroying the unique_ptr to Node needs the full
// type, which expr_node.h supplies.
Expression::Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

Result<Expression> Expression::compile(std::string_view source, const FieldList& fields) {
    if (source.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return expression_error(source, "the expression is empty");
    std::vector<Token> tokens;
    std::string fault;
    if (!tokenize(source, tokens, fault)) return expression_error(source, fault);
    Parser parser(tokens, fields);
    NodePtr root = parser.parse();
    if (!root) return expression_error(source, parser.error());
    Expression e;
    e.source_ = std::string(source);
    e.root_ = std::move(root);
    return e;
}

const std::string& Expression::source() const {
    return source_;
}

ValueType Expression::type() const {
    // After a move there is no tree, and kLogical is the answer given then.
    return root_ ? root_->type : ValueType::kLogical;
}

std::optional<int> Expression::fixed_width() const {
    if (!root_ || root_->type != ValueType::kChar) return std::nullopt;
    return root_->width;
}

Result<ExprValue> Expression::evaluate(std::string_view record) const {
    // Moving from an Expression empties root_, so this reports an error instead of following a
    // null pointer.
    if (!root_) return expression_error(source_, "the expression was moved away");
    EvalContext ctx;
    ctx.record = record;
    ExprValue value;
    // Saves regrowing the text when its length is known beforehand; widths above kMaxTextLength
    // are not reserved in advance.
    if (root_->width && *root_->width <= static_cast<int>(kMaxTextLength))
        value.text.reserve(static_cast<size_t>(*root_->width));
    if (!evaluate_value(*root_, ctx, value)) return expression_error(source_, ctx.fault);
    return value;
}

}  // namespace xbase
