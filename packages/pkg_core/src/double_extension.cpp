#include <pkg_core/double_extension.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace DoubleExtension {

namespace {

void requireFinite(double value, const char* operation) {
    if (!std::isfinite(value)) {
        throw std::domain_error(std::string("Unsupported operation: ") + operation + " of " +
                                doubleToString(value));
    }
}

}  // namespace

bool equals(double value, double other) { return std::fabs(value - other) < 1e-9; }

double toPrecisionV1(double value) {
    requireFinite(value, "toPrecisionV1");
    const double scaled = value * 1000000.0;
    // From 2^53 on a double holds no fraction, so there is nothing to round;
    // going through a 64-bit integer there would clamp and give nonsense.
    if (std::fabs(scaled) >= 9007199254740992.0) return value;
    return static_cast<double>(static_cast<long long>(std::round(scaled))) / 1000000.0;
}

int toInt8(double value) {
    requireFinite(value, "toInt8");
    const double r = std::round(value * 255.0);
    // Wraps like a two's complement integer masked to its low byte.
    const double wrapped = std::fmod(r, 256.0);
    const long long low = static_cast<long long>(wrapped < 0 ? wrapped + 256.0 : wrapped);
    return static_cast<int>(low & 0xFF);
}

}  // namespace DoubleExtension

std::string doubleToString(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits, then laid out like the ECMAScript
    // Number-to-String rule (with ".0" added to whole values).
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    std::string out;
    if (sci.front() == '-') {
        out = "-";
        sci.erase(0, 1);
    }
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, ePos);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exponent = std::stoi(sci.substr(ePos + 1));
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // value = 0.digits x 10^n

    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<std::size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, static_cast<std::size_t>(n));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-n), '0');
        out += digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += exponent >= 0 ? '+' : '-';
        out += std::to_string(std::abs(exponent));
    }
    return out;
}
