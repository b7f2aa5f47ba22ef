#pragma once

// Minimal UTF-8 support for the text helpers: decoding, white space as the
// ECMAScript \s class knows it, and simple case mapping.

#include <string>
#include <string_view>

namespace qv_text {

// Decodes the code point at i and advances i; malformed bytes decode as
// themselves (one byte each) so no text is ever rejected.
char32_t decode(std::string_view s, std::size_t& i);
void append(std::string& out, char32_t cp);

bool isSpace(char32_t cp);
char32_t lower(char32_t cp);
char32_t upper(char32_t cp);

}  // namespace qv_text
