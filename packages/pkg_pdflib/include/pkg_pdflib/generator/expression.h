#pragma once

// A small arithmetic expression reader and evaluator: numbers, variables, parentheses,
// unary minus and plus, and the binary operators + - * / % with the usual precedence.
// Nothing else (no member, index or call syntax).

#include <pkg_pdflib_interfaces/map_value.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// The text is not an expression of this grammar.
class ExpressionParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The expression cannot be evaluated over the given variables.
class ExpressionEvalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Expression {
public:
    struct Node;

    // Throws ExpressionParseError.
    static Expression parse(std::string_view text);

    // A number (whole or double), or the value of a lone variable as it is: a text, or
    // absent for a name that is not in the map. Arithmetic on anything but numbers
    // throws ExpressionEvalError; division always gives a double.
    MapValue evaluate(const ValueMap& variables) const;

    Expression(Expression&&) noexcept;
    Expression& operator=(Expression&&) noexcept;
    ~Expression();

private:
    explicit Expression(std::unique_ptr<Node> root);
    std::unique_ptr<Node> root_;
};
