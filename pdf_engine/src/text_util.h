#pragma once

#include <string>
#include <string_view>

namespace pdfe {

std::string toLower(std::string_view s);
// ASCII letters compared without case: option keys are looked up by it all the time.
inline bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z'))
            return false;
    }
    return true;
}
inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
std::string_view trim(std::string_view s);

// Decimal number with optional sign, fraction and exponent; no locale involved.
bool parseNumber(std::string_view s, double& out);
// The plain decimal ("-12.5", at most 15 digits, no exponent) at the start of
// `s`, as parseNumber reads it: its length, or 0 when there is none.
size_t readDecimalPrefix(std::string_view s, double& out);
bool parseInteger(std::string_view s, int& out);

// Shortest text with at most 6 decimals, "." as separator, no exponent: what
// content streams and object values need.
std::string formatNumber(double v);
// The same text appended to `out`: content streams are mostly numbers.
void appendNumber(std::string& out, double v);

// The part of a path after its last '/'.
std::string baseName(const std::string& path);

// The whole file; false when it cannot be read.
bool readWholeFile(const std::string& path, std::string& out);

} // namespace pdfe
