#pragma once

// The two ways reading a token map can fail. Both carry the text shown to the user.

#include <stdexcept>
#include <string>

// A value of the wrong kind (a number where a text belongs, a missing CDATA text, ...).
class TokenTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of the right kind that is not allowed (an enumeration name that is no member,
// a "type" that names no token).
class TokenArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};
