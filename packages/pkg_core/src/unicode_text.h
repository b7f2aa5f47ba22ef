#pragma once

// Minimal UTF-8 support for the text helpers: decoding, white space as the
// ECMAScript \s class knows it, and the full Unicode case mapping.

#include <string>
#include <string_view>

namespace qv_text {

// Decodes the code point at i and advances i; malformed bytes decode as
// themselves (one byte each) so no text is ever rejected.
char32_t decode(std::string_view s, std::size_t& i);
void append(std::string& out, char32_t cp);

bool isSpace(char32_t cp);
// The lower / upper case of one character appended to `out` (one to three characters:
// "İ" lowers to "i" + U+0307, "ß" uppers to "SS"); a byte that is no UTF-8 stays as it was.
void appendLower(std::string& out, char32_t cp);
// The neighbours that decide whether a capital sigma is word-final: case-ignorable
// characters are looked through, then a cased one counts (isCased excludes the ignorable).
bool isCaseIgnorable(char32_t cp);
bool isCased(char32_t cp);
void appendUpper(std::string& out, char32_t cp);

}  // namespace qv_text
