#pragma once

#include <optional>
#include <string>
#include <string_view>

// A URI reference (absolute address or relative path) as written in a manifest. Its text
// form is the text it was read from.
class Address {
public:
    // Nothing for text that is no URI reference (stray blanks or brackets, a bad escape,
    // a bad scheme or port). The empty text is the empty reference.
    static std::optional<Address> tryParse(std::string_view text);

    const std::string& toString() const { return text_; }
    friend bool operator==(const Address&, const Address&) = default;

private:
    explicit Address(std::string text) : text_(std::move(text)) {}
    std::string text_;
};
