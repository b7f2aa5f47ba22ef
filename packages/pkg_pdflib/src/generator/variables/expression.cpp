/*
 * Turns arithmetic text into a tree and computes its value against a set of variables. Parser
 * descends through one method per precedence level, from sum to product to unary to primary,
 * sharing a single read position. The finished tree holds its own copies of names and numbers, so
 * it can be evaluated repeatedly with different variables and without the text. Unreadable text
 * throws ExpressionParseError from parse, while unsuitable operands throw ExpressionEvalError from
 * evaluate.
 */
#include <pkg_pdflib/generator/expression.h>
#include <pkg_core/double_extension.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <variant>

// One tree node, with op deciding which fields count: number for literals, name for variables,
// left alone for the two unary operators, both children for the rest.
struct Expression::Node {
    enum class Op { Number, Variable, Negate, Plus, Add, Subtract, Multiply, Divide, Modulo };
    Op op = Op::Number;
    MapValue number;
    std::string name;
    std::unique_ptr<Node> left, right;
};

namespace {

using Node = Expression::Node;

// A literal the parser has checked; overflow gives infinity as strtod does.
double readNumber(const std::string& literal) {
    double value = 0;
    DoubleExtension::readDouble(literal, value);
    return value;
}

// Reads the text through a view, so the text has to stay alive while parsing runs.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::unique_ptr<Node> parseAll() {
        auto node = parseSum();
        skipBlanks();
        // Rejects leftovers that no rule consumed: "2 3" stops at the 3 instead of silently giving
        // 2.
        if (pos_ < text_.size()) fail("unexpected '" + std::string(1, text_[pos_]) + "'");
        return node;
    }

private:
    // The position is a zero-based offset into the text; "1 + " fails at 4, behind the last blank.
    [[noreturn]] void fail(const std::string& what) {
        throw ExpressionParseError("Cannot read expression \"" + std::string(text_) + "\" at " +
                                   std::to_string(pos_) + ": " + what);
    }

    void skipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    // Skips blanks even when the character does not match, which is harmless since blanks never
    // matter between tokens, and makes error positions point at the offending character.
    bool take(char c) {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    static std::unique_ptr<Node> binary(Node::Op op, std::unique_ptr<Node> l,
                                        std::unique_ptr<Node> r) {
        auto node = std::make_unique<Node>();
        node->op = op;
        node->left = std::move(l);
        node->right = std::move(r);
        return node;
    }

    std::unique_ptr<Node> parseSum() {
        auto node = parseProduct();
        for (;;) {
            if (take('+')) {
                // The tree built so far becomes the left child, so equal operators group from the
                // left: 10 - 4 - 3 is (10 - 4) - 3 = 3.
                node = binary(Node::Op::Add, std::move(node), parseProduct());
            } else if (take('-')) {
                node = binary(Node::Op::Subtract, std::move(node), parseProduct());
            } else {
                return node;
            }
        }
    }

    // Sits below parseSum, so products bind tighter: in 2 + 3 * 4 the whole 3 * 4 becomes the
    // right child of the sum.
    std::unique_ptr<Node> parseProduct() {
        auto node = parseUnary();
        for (;;) {
            if (take('*')) {
                node = binary(Node::Op::Multiply, std::move(node), parseUnary());
            } else if (take('/')) {
                node = binary(Node::Op::Divide, std::move(node), parseUnary());
            } else if (take('%')) {
                node = binary(Node::Op::Modulo, std::move(node), parseUnary());
            } else {
                return node;
            }
        }
    }

    std::unique_ptr<Node> parseUnary() {
        // Calls itself so that signs can be stacked, as in "--2", and because parseProduct reads
        // its right operands here, "2 * -3" works without parentheses.
        if (take('-')) return binary(Node::Op::Negate, parseUnary(), nullptr);
        if (take('+')) return binary(Node::Op::Plus, parseUnary(), nullptr);
        return parsePrimary();
    }

    static bool nameStart(char c) {
        return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$';
    }
    static bool namePart(char c) {
        return nameStart(c) || std::isdigit(static_cast<unsigned char>(c));
    }

    std::unique_ptr<Node> parsePrimary() {
        skipBlanks();
        if (pos_ >= text_.size()) fail("expression expected");
        if (take('(')) {
            // Starts again at the lowest precedence; the parentheses need no node, as the shape of
            // the tree already keeps the grouping.
            auto node = parseSum();
            if (!take(')')) fail("')' expected");
            return node;
        }
        const char c = text_[pos_];
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') return parseNumber();
        if (nameStart(c)) {
            const std::size_t start = pos_;
            while (pos_ < text_.size() && namePart(text_[pos_])) ++pos_;
            auto node = std::make_unique<Node>();
            node->op = Node::Op::Variable;
            // Copied out of the view, because the node outlives the text. Whether the variable
            // exists is only looked up in evaluation.
            node->name = std::string(text_.substr(start, pos_ - start));
            return node;
        }
        fail("unexpected '" + std::string(1, c) + "'");
    }

    // Accepts "12", "1.5", ".5", "5." and "1e3". A decimal point or an exponent makes the value a
    // double even if it is whole, which later decides between integer and floating arithmetic.
    std::unique_ptr<Node> parseNumber() {
        const std::size_t start = pos_;
        bool fraction = false;
        auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
                ++pos_;
            return pos_ - from;
        };
        std::size_t count = digits();
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            fraction = true;
            count += digits();
        }
        // Digits on both sides of the point are counted together, so ".5" passes while a lone "."
        // fails.
        if (count == 0) fail("number expected");
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            const std::size_t mark = pos_;
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (digits() == 0) {
                // An "e" without digits is not an exponent, so reading goes back to it. "2e"
                // yields the number 2, and parseAll then rejects the "e".
                pos_ = mark;
            } else {
                fraction = true;
            }
        }
        const std::string literal(text_.substr(start, pos_ - start));
        auto node = std::make_unique<Node>();
        node->op = Node::Op::Number;
        if (!fraction) {
            // strtoll sets errno on overflow but does not clear it on success, so an old value
            // must be removed first. A literal such as 9223372036854775808, one above the 64-bit
            // maximum, becomes a double.
            errno = 0;
            const long long value = std::strtoll(literal.c_str(), nullptr, 10);
            node->number = errno == ERANGE ? MapValue(readNumber(literal))
                                           : MapValue(static_cast<std::int64_t>(value));
        } else {
            node->number = MapValue(readNumber(literal));
        }
        return node;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

[[noreturn]] void evalFail(const std::string& what) { throw ExpressionEvalError(what); }

// Hands back its argument by reference, so the result is valid only as long as the value passed
// in.
const MapValue& requireNumber(const MapValue& value, const char* op) {
    if (!value.isNumber()) {
        evalFail(std::string("Operator ") + op + " needs numbers, found " +
                 (value.isAbsent() ? std::string("null") : "\"" + value.toString() + "\""));
    }
    return value;
}

// Evaluates children first and checks types afterwards. Neither operand is converted from text, so
// a string operand is an error even if it looks like a number.
MapValue evalNode(const Node& node, const ValueMap& variables) {
    switch (node.op) {
        case Node::Op::Number:
            return node.number;
        case Node::Op::Variable: {
            const MapValue* value = variables.find(node.name);
            // An unknown name gives an absent value, not an error: alone it is the result, but
            // under an operator requireNumber rejects it as "null".
            return value ? *value : MapValue();
        }
        case Node::Op::Negate: {
            const MapValue v = evalNode(*node.left, variables);
            requireNumber(v, "-");
            return v.isInt() ? MapValue(-v.asInt()) : MapValue(-v.asDouble());
        }
        case Node::Op::Plus: {
            const MapValue v = evalNode(*node.left, variables);
            return requireNumber(v, "+");
        }
        default:
            break;
    }
    const MapValue l = evalNode(*node.left, variables);
    const MapValue r = evalNode(*node.right, variables);
    const char* symbol = node.op == Node::Op::Add        ? "+"
                         : node.op == Node::Op::Subtract ? "-"
                         : node.op == Node::Op::Multiply ? "*"
                         : node.op == Node::Op::Divide   ? "/"
                                                         : "%";
    requireNumber(l, symbol);
    requireNumber(r, symbol);
    // Two integers stay integers in add, subtract, multiply and modulo; one double operand is
    // enough to switch to floating arithmetic.
    const bool whole = l.isInt() && r.isInt();
    const double a = l.asNumber();
    const double b = r.asNumber();
    switch (node.op) {
        case Node::Op::Add:
            return whole ? MapValue(l.asInt() + r.asInt()) : MapValue(a + b);
        case Node::Op::Subtract:
            return whole ? MapValue(l.asInt() - r.asInt()) : MapValue(a - b);
        case Node::Op::Multiply:
            return whole ? MapValue(l.asInt() * r.asInt()) : MapValue(a * b);
        case Node::Op::Divide:
            // Divides as doubles even for two integers, so 7 / 2 is 3.5 and nothing is cut off. A
            // zero divisor therefore does not throw but gives infinity or NaN.
            return MapValue(a / b);
        case Node::Op::Modulo: {
            if (whole) {
                // Integer modulo by zero is undefined in C++, so it has to be caught before the %
                // below.
                if (r.asInt() == 0) evalFail("Integer division by zero");
                std::int64_t m = l.asInt() % r.asInt();
                // C++ gives the remainder the sign of the left operand; adding the divisor's
                // magnitude makes it non-negative. -7 % 3 is first -1, then 2, and 7 % -3 stays 1.
                if (m < 0) m += r.asInt() < 0 ? -r.asInt() : r.asInt();
                return MapValue(m);
            }
            // Same rule for doubles: -5.5 % 2 goes from -1.5 to 0.5. A zero divisor yields NaN,
            // which passes the comparison unchanged.
            double m = std::fmod(a, b);
            if (m < 0) m += std::fabs(b);
            return MapValue(m);
        }
        default:
            evalFail("unknown operator");
    }
}

}  // namespace

Expression::Expression(std::unique_ptr<Node> root) : root_(std::move(root)) {}
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
// Defaulted here and not in the header, because deleting the root needs the complete Node type,
// which is defined in this file.
Expression::~Expression() = default;

Expression Expression::parse(std::string_view text) { return Expression(Parser(text).parseAll()); }

MapValue Expression::evaluate(const ValueMap& variables) const {
    // Needs a root, which an Expression that has been moved from no longer has.
    return evalNode(*root_, variables);
}
