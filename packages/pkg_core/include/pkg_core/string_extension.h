#pragma once

// Text helpers, used as if they were members of the text type:
// StringExtension::afterFirst(text, "x"). Texts are UTF-8. The positions of
// getRange, slice and stringSlice count UTF-16 code units (a character above
// U+FFFF is two); a position inside such a character stands before it.
// "Absent" below means the marker does not occur.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace StringExtension {

// From start up to end (end clamped to the length; none = to the end).
// Throws std::out_of_range when start is not between 0 and that end.
std::string getRange(std::string_view text, long long start,
                     std::optional<long long> end = std::nullopt);

// Unchanged text when the marker is absent.
std::string afterFirst(std::string_view text, std::string_view marker);
std::string afterLast(std::string_view text, std::string_view marker);
std::string beforeFirst(std::string_view text, std::string_view marker);
std::string beforeLast(std::string_view text, std::string_view marker);
std::string beforeLastAndIncluding(std::string_view text, std::string_view marker);
// afterFirst(start), then beforeFirst(end).
std::string between(std::string_view text, std::string_view start, std::string_view end);
// start + between(start, end) + end.
std::string betweenAndIncluding(std::string_view text, std::string_view start,
                                std::string_view end);

bool equals(std::string_view text, std::string_view other);
bool notEquals(std::string_view text, std::string_view other);
bool equalsIgnoreCase(std::string_view text, std::string_view other);
bool notEqualsIgnoreCase(std::string_view text, std::string_view other);
bool containsIgnoreCase(std::string_view text, std::string_view other);
// <0, 0, >0 comparing the lower-cased texts (shorter prefix first).
int compareToIgnoreCase(std::string_view text, std::string_view other);
bool notContains(std::string_view text, std::string_view other);
bool notStartsWith(std::string_view text, std::string_view prefix);
bool notEndsWith(std::string_view text, std::string_view suffix);

// Runs of two or more white-space characters become one blank.
std::string trimMid(std::string_view text);
// Ends trimmed, then trimMid.
std::string trimAll(std::string_view text);
bool isBlank(std::string_view text);
bool isNotBlank(std::string_view text);
std::string ifEmpty(std::string_view text, std::string_view fallback);
// Optional sign and one or more decimal digits, nothing else.
bool isInteger(std::string_view text);
// The text equals its own upper case (the empty text included).
bool isUpperCase(std::string_view text);
std::string capitalizeFirst(std::string_view text);
std::string surround(std::string_view text, std::string_view frame);
std::string suffix(std::string_view text, std::string_view ending);
std::string removeTrailing(std::string_view text, std::string_view ending = ".");
std::string slice(std::string_view text, long long start,
                  std::optional<long long> end = std::nullopt);
// "--" becomes U+00AD, except for the whole text "--".
std::string resolveSoftHyphen(std::string_view text);
// withAutoRun -> with-auto-run, QVPaths -> qv-paths, PDF -> pdf.
std::string camelCaseToDashCase(std::string_view text);
// "&", "<" and ">" as entities: a value placed into markup stays text.
// With `quotesAndSlash`, also '"', "'" and "/" (&quot; &#39; &#47;), as
// HTML escaping does for any context, attribute values included.
std::string escapeMarkup(std::string_view text, bool quotesAndSlash = false);

// Lower / upper case of UTF-8 text by the Unicode case mapping of each
// character ("ß" upper-cases to "SS"); invalid bytes pass unchanged.
std::string toLowerCase(std::string_view text);
std::string toUpperCase(std::string_view text);
// Trims white space at both ends.
std::string trim(std::string_view text);
// Well-formed UTF-8: no stray or overlong sequences, surrogates or code points above
// U+10FFFF.
bool isValidUtf8(std::string_view text);

// The UTF-8 bytes of one code point (up to U+10FFFF) appended to `out`.
void appendUtf8(std::string& out, char32_t codePoint);

// Every occurrence replaced, left to right; an empty `from` changes nothing.
void replaceAll(std::string& text, std::string_view from, std::string_view to);
// The pieces between the separators, empty ones kept: "a,,b" -> "a", "", "b".
std::vector<std::string> split(std::string_view text, char separator);

}  // namespace StringExtension

// Negative start/end count from the end; end clamped to the length, start
// to 0; "" when start is not before end.
std::string stringSlice(std::string_view text, long long start,
                        std::optional<long long> end = std::nullopt);
bool looksLikeJsonObject(std::string_view text);
bool looksLikeJsonArray(std::string_view text);
// The JSON reader accepts the whole text; never throws.
bool isJsonParsable(std::string_view text);
bool looksLikeJson(std::string_view text);
// "#" and exactly three or six hexadecimal digits.
bool looksLikeHexColor(std::string_view text);
