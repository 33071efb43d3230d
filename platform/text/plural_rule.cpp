/*
 * Turns a gettext plural line into a small expression tree and runs that tree to pick a form for a
 * count. PluralRule::Parse splits the line at semicolons and hands the expression to
 * ExpressionReader, which appends nodes to the rule's own vector. Nodes refer to their operands by
 * index, and operands are appended before the node that uses them, so a reference points backwards
 * and evaluation must end. FormFor walks from the root with Evaluate and brings the result into
 * range.
 */
#include "platform/text/plural_rule.h"

#include <cctype>
#include <charconv>

namespace platform {

namespace {

// Real plural rules have a few dozen nodes; the bound keeps evaluation's recursion shallow
// whatever the file says.
constexpr std::size_t kMaxNodes = 512;
// A level is added by a parenthesis, a branch of ?: or a '!', since each makes the reader recurse.
// Depth 64 is still accepted, 65 is refused.
constexpr int kMaxDepth = 64;
constexpr int kMaxForms = 8;

// A recursive descent reader with one method per level of precedence, from Ternary, which binds
// loosest, down to Primary. Each returns the index of the node it built, or -1 on failure. For
// n%10==1 the vector becomes: 0 is n, 1 is 10, 2 is % of 0 and 1, 3 is the number 1, 4 is == of 2
// and 3, and 4 is the root.
class ExpressionReader {
  public:
    // Holds a view of the text and a reference to the caller's vector, so both must outlive the
    // reader.
    ExpressionReader(std::string_view text, std::vector<PluralRule::Node>& nodes)
        : text_(text), nodes_(nodes) {}

    // The root node, or -1 with error_ set.
    int ReadWhole() {
        int root = Ternary(0);
        SkipSpace();
        // Ternary stops at the first character it cannot use, so anything left over is an error:
        // "n 1" reads n and is then refused.
        if (root >= 0 && pos_ != text_.size())
            return Fail("unexpected text after the expression");
        return root;
    }

    const std::string& error() const { return error_; }

  private:
    using Node = PluralRule::Node;

    int Fail(const char* why) {
        // The first message stays, so a failure met later on the way out cannot replace it.
        // Characters count from 1 in the message, from 0 in pos_.
        if (error_.empty())
            error_ = std::string(why) + " at character " + std::to_string(pos_ + 1);
        return -1;
    }

    void SkipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }

    // Moves past token only on a match, though spaces before it are skipped either way. It
    // compares a plain prefix, so callers must try "<=" before "<"; otherwise n<=1 would leave "="
    // behind as the start of the right operand.
    bool Take(std::string_view token) {
        SkipSpace();
        if (text_.substr(pos_, token.size()) != token)
            return false;
        pos_ += token.size();
        return true;
    }

    int Add(Node node) {
        // Checked before the push, so the vector never grows past the bound and the index fits an
        // int.
        if (nodes_.size() >= kMaxNodes)
            return Fail("the expression is too long");
        nodes_.push_back(node);
        return static_cast<int>(nodes_.size()) - 1;
    }

    int Binary(char op, int a, int b) {
        // A failed operand is passed on here, which lets the level methods hand over their right
        // side unchecked; their loops then end on the negative left.
        if (a < 0 || b < 0)
            return -1;
        Node node;
        node.kind = Node::Kind::Binary;
        node.op = op;
        node.a = a;
        node.b = b;
        return Add(node);
    }

    int Ternary(int depth) {
        if (depth > kMaxDepth)
            return Fail("the expression is nested too deeply");
        int condition = Or(depth);
        if (condition < 0 || !Take("?"))
            return condition;
        // Both branches go back to Ternary, so a chain groups to the right as in C: n==1 ? 0 :
        // n==2 ? 1 : 2 puts the second choice in the "no" branch of the first.
        int yes = Ternary(depth + 1);
        if (yes < 0)
            return -1;
        if (!Take(":"))
            return Fail("expected ':'");
        int no = Ternary(depth + 1);
        if (no < 0)
            return -1;
        Node node;
        node.kind = Node::Kind::Choice;
        node.a = condition;
        node.b = yes;
        node.c = no;
        return Add(node);
    }

    int Or(int depth) {
        int left = And(depth);
        while (left >= 0 && Take("||"))
            left = Binary('|', left, And(depth));
        return left;
    }

    int And(int depth) {
        int left = Equality(depth);
        while (left >= 0 && Take("&&"))
            left = Binary('&', left, Equality(depth));
        return left;
    }

    int Equality(int depth) {
        int left = Relation(depth);
        while (left >= 0) {
            if (Take("=="))
                left = Binary('=', left, Relation(depth));
            else if (Take("!="))
                left = Binary('!', left, Relation(depth));
            else
                break;
        }
        return left;
    }

    int Relation(int depth) {
        int left = Sum(depth);
        while (left >= 0) {
            if (Take("<="))
                left = Binary('L', left, Sum(depth));
            else if (Take(">="))
                left = Binary('G', left, Sum(depth));
            else if (Take("<"))
                left = Binary('<', left, Sum(depth));
            else if (Take(">"))
                left = Binary('>', left, Sum(depth));
            else
                break;
        }
        return left;
    }

    int Sum(int depth) {
        // Folding each result into left groups equal operators from the left: n-2-1 is (n-2)-1,
        // which for 5 gives 2 and not 4. The other binary levels work the same way.
        int left = Product(depth);
        while (left >= 0) {
            if (Take("+"))
                left = Binary('+', left, Product(depth));
            else if (Take("-"))
                left = Binary('-', left, Product(depth));
            else
                break;
        }
        return left;
    }

    int Product(int depth) {
        int left = Unary(depth);
        while (left >= 0) {
            if (Take("*"))
                left = Binary('*', left, Unary(depth));
            else if (Take("/"))
                left = Binary('/', left, Unary(depth));
            else if (Take("%"))
                left = Binary('%', left, Unary(depth));
            else
                break;
        }
        return left;
    }

    int Unary(int depth) {
        // A run of '!' recurses without passing through Ternary, so the depth has to be checked
        // here as well.
        if (depth > kMaxDepth)
            return Fail("the expression is nested too deeply");
        SkipSpace();
        // "!=" is an operator, not a negation.
        if (pos_ < text_.size() && text_[pos_] == '!' &&
            (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '=')) {
            ++pos_;
            int operand = Unary(depth + 1);
            if (operand < 0)
                return -1;
            Node node;
            node.kind = Node::Kind::Not;
            node.a = operand;
            return Add(node);
        }
        return Primary(depth);
    }

    int Primary(int depth) {
        SkipSpace();
        if (pos_ >= text_.size())
            return Fail("the expression ends early");
        char c = text_[pos_];
        if (c == 'n') {
            ++pos_;
            Node node;
            node.kind = Node::Kind::N;
            return Add(node);
        }
        if (c >= '0' && c <= '9') {
            // A fresh node is already of kind Number. from_chars stops at the first character that
            // is not a digit, and reports a value too large for 64 bits instead of wrapping it.
            Node node;
            auto [end, ec] =
                std::from_chars(text_.data() + pos_, text_.data() + text_.size(), node.value);
            if (ec != std::errc())
                return Fail("a number is out of range");
            pos_ = static_cast<std::size_t>(end - text_.data());
            return Add(node);
        }
        if (c == '(') {
            ++pos_;
            // Parentheses start again at the loosest level and need no node of their own, because
            // the shape of the tree keeps the grouping.
            int inner = Ternary(depth + 1);
            if (inner < 0)
                return -1;
            if (!Take(")"))
                return Fail("expected ')'");
            return inner;
        }
        return Fail("unexpected character");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<PluralRule::Node>& nodes_;
    std::string error_;
};

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Builds the tree by hand: node 0 is n, node 1 the number 1, node 2 compares them. A count of 1
// gives 0, the singular; 0 or 5 gives 1.
PluralRule::PluralRule() {
    // n != 1
    nodes_.push_back(Node{Node::Kind::N});
    Node one;
    one.value = 1;
    nodes_.push_back(one);
    Node differs;
    differs.kind = Node::Kind::Binary;
    differs.op = '!';
    differs.a = 0;
    differs.b = 1;
    nodes_.push_back(differs);
    root_ = 2;
}

// The two fields may come in either order, other names are passed over, and the last of a repeated
// field wins. Both must be present.
std::optional<PluralRule> PluralRule::Parse(std::string_view pluralForms, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<PluralRule> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    std::optional<int> forms;
    std::optional<std::string_view> expression;
    while (!pluralForms.empty()) {
        std::size_t end = pluralForms.find(';');
        std::string_view field = Trim(pluralForms.substr(0, end));
        pluralForms =
            end == std::string_view::npos ? std::string_view{} : pluralForms.substr(end + 1);
        if (field.empty())
            continue;
        // Only the first '=' splits the field, so plural=n==1 keeps n==1 whole as its value.
        std::size_t equals = field.find('=');
        if (equals == std::string_view::npos)
            return fail("a field without '=': " + std::string(field));
        std::string_view name = Trim(field.substr(0, equals));
        std::string_view value = Trim(field.substr(equals + 1));
        if (name == "nplurals") {
            // The number must use up the whole value: "3x" stops at the x and is refused, as is an
            // empty value.
            int count = 0;
            auto [last, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
            if (ec != std::errc() || last != value.data() + value.size() || count < 1 ||
                count > kMaxForms)
                return fail("nplurals must be a whole number from 1 to " +
                            std::to_string(kMaxForms));
            forms = count;
        } else if (name == "plural") {
            expression = value;
        }
    }
    if (!forms)
        return fail("no nplurals");
    if (!expression)
        return fail("no plural expression");
    PluralRule rule;
    // A new rule starts with English's nodes; left in place they would count towards kMaxNodes
    // without being used.
    rule.nodes_.clear();
    rule.formCount_ = *forms;
    ExpressionReader reader(*expression, rule.nodes_);
    rule.root_ = reader.ReadWhole();
    if (rule.root_ < 0)
        return fail("the plural expression cannot be read: " + reader.error());
    return rule;
}

// Arithmetic is unsigned and wraps at 64 bits, while comparisons and logic give 1 or 0. In n%10==1
// ? 0 : 1, a count of 21 gives 21%10 = 1, the comparison gives 1, and the result is form 0.
std::uint64_t PluralRule::Evaluate(int index, std::uint64_t n) const {
    const Node& node = nodes_[static_cast<std::size_t>(index)];
    switch (node.kind) {
        case Node::Kind::Number:
            return node.value;
        case Node::Kind::N:
            return n;
        case Node::Kind::Not:
            return Evaluate(node.a, n) == 0;
        case Node::Kind::Choice:
            return Evaluate(node.a, n) != 0 ? Evaluate(node.b, n) : Evaluate(node.c, n);
        case Node::Kind::Binary:
            break;
    }
    std::uint64_t a = Evaluate(node.a, n);
    // && and || look at their right side only when they must, as C does.
    if (node.op == '&')
        return a != 0 && Evaluate(node.b, n) != 0;
    if (node.op == '|')
        return a != 0 || Evaluate(node.b, n) != 0;
    std::uint64_t b = Evaluate(node.b, n);
    switch (node.op) {
        case '*':
            return a * b;
        case '/':
            return b == 0 ? 0 : a / b;
        case '%':
            return b == 0 ? 0 : a % b;
        case '+':
            return a + b;
        case '-':
            return a - b;
        case '<':
            return a < b;
        case 'L':
            return a <= b;
        case '>':
            return a > b;
        case 'G':
            return a >= b;
        case '=':
            return a == b;
        case '!':
            return a != b;
        default:
            return 0;
    }
}

int PluralRule::FormFor(std::uint64_t n) const {
    if (root_ < 0)
        return 0;
    // Compared in 64 bits before the cast, so a huge result cannot become a negative index. With
    // two forms, the rule n-1 at n = 0 wraps to 18446744073709551615 and reads as form 0.
    std::uint64_t form = Evaluate(root_, n);
    return form < static_cast<std::uint64_t>(formCount_) ? static_cast<int>(form) : 0;
}

}  // namespace platform
