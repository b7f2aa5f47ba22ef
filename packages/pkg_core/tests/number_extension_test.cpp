/*
 * Checks number parsing, rounding and writing against tables of exact results, then with thousands
 * of pseudo-random doubles. The written text of a double has to satisfy three tests: the layout
 * table, reading back to the same value, and the same digits as Python's repr. The last goes
 * through a temporary file and a python3 process, and canonicalDigits removes the differences in
 * layout before comparing.
 */
#include <gtest/gtest.h>
#include <pkg_core/double_extension.h>
#include <pkg_core/int_extension.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

TEST(DoubleExtension, ToPrecisionV1RoundsHalvesAwayFromZero) {
    struct Case {
        double in, out;
    };
    // Rounds to six decimals: 2.5e-6 is 2.5 millionths and becomes 3e-6, its negative -3e-6, and
    // 0.0000004 falls to zero.
    const std::vector<Case> cases = {
        {12.3456789, 12.345679}, {-12.3456785, -12.345679}, {2.5e-6, 3e-6},
        {-2.5e-6, -3e-6},        {0.0000004, 0.0},          {1.0, 1.0},
        {1e300, 1e300},  // far beyond 64-bit integers: left as it is
    };
    for (const auto& c : cases) EXPECT_EQ(DoubleExtension::toPrecisionV1(c.in), c.out) << c.in;
    EXPECT_THROW(DoubleExtension::toPrecisionV1(std::nan("")), std::domain_error);
    EXPECT_THROW(DoubleExtension::toPrecisionV1(INFINITY), std::domain_error);
}

TEST(DoubleExtension, ToInt8RoundsAndWraps) {
    struct Case {
        double in;
        int out;
    };
    // The value is scaled by 255, rounded and wrapped modulo 256: 0.5 gives 127.5 and so 128, -0.1
    // gives -25.5, then -26, then 230, and 1.2 gives 306, then 50.
    for (const auto& c :
         std::vector<Case>{{0.5, 128}, {1.0, 255}, {0.0, 0}, {-0.1, 230}, {1.2, 50}}) {
        EXPECT_EQ(DoubleExtension::toInt8(c.in), c.out) << c.in;
    }
    EXPECT_THROW(DoubleExtension::toInt8(-INFINITY), std::domain_error);
}

TEST(DoubleExtension, EqualsUsesAStrictTolerance) {
    EXPECT_TRUE(DoubleExtension::equals(5e-10, 0));
    // A difference of exactly 1e-9 is already too large.
    EXPECT_FALSE(DoubleExtension::equals(1e-9, 0));
    EXPECT_FALSE(DoubleExtension::equals(std::nan(""), 0));
    // Infinity minus infinity is NaN, which is below no tolerance.
    EXPECT_FALSE(DoubleExtension::equals(INFINITY, INFINITY));
}

TEST(IntExtension, TryParseBytesReadsSizeTexts) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> bytes;
    };
    // Text before the first number is skipped, and what follows it must be a unit: "512" has none,
    // and in "v2: 4 KB" the first number is 2, followed by no unit. KB counts 1000 and KiB 1024,
    // yet "5 kilobytes" is 5 x 1024 = 5120 while "3 megabytes" is 3,000,000. Fractions of a byte
    // are cut off, so "1.9 B" is 1. 9 EB fits into 64 bits, but 9 EiB is about 1.04e19, above the
    // limit of about 9.22e18.
    const std::vector<Case> cases = {
        {"1.5 KB", 1500},
        {"1.5 KiB", 1536},
        {"2GiB", 2147483648LL},
        {"10 bytes", 10},
        {"-1 K", -1000},
        {"512", std::nullopt},
        {"5 kilobytes", 5120},
        {"3 megabytes", 3000000},
        {"size: 1.5MB", 1500000},
        {"1 B", 1},
        {"1.9 B", 1},
        {"1e3 K", 1000000},
        {"1 X", std::nullopt},
        {"no number", std::nullopt},
        {"", std::nullopt},
        {"  7 mb  ", 7000000},
        {"9 EiB", std::nullopt},  // beyond 64 bits
        {"9 EB", 9000000000000000000LL},
        {".5 KB", 500},
        {"1. KB", std::nullopt},  // the number is "1", the unit ". KB"
        {"+2e1 B", 20},
        {"3e KB", 3000000000000000000LL},  // "e KB" reads as exabytes
        {"v2: 4 KB", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(IntExtension::tryParseBytes(c.text), c.bytes) << c.text;
    // A very long number neither crashes nor fits.
    EXPECT_EQ(IntExtension::tryParseBytes(std::string(200000, '9') + " KB"), std::nullopt);
}

TEST(IntExtension, TryParseReadsDecimalWholeNumbers) {
    struct Case {
        const char* text;
        std::optional<long long> value;
        std::optional<int> asInt;
    };
    // Blanks around the number are allowed, not within it. 2147483648 is one more than a 32-bit
    // int holds, so only the wider parser takes it; 9223372036854775808 is one more than 64 bits
    // hold and fails in both.
    const std::vector<Case> cases = {
        {" +7 ", 7, 7},
        {"-3", -3, -3},
        {"2147483648", 2147483648LL, std::nullopt},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntExtension::tryParse(c.text), c.value) << c.text;
        EXPECT_EQ(IntExtension::tryParseInt(c.text), c.asInt) << c.text;
    }
}

TEST(DoubleToString, WritesTheShortestRoundTripText) {
    struct Case {
        double value;
        const char* text;
    };
    // Plain notation runs from 1e-6 up to, but not including, 1e21; outside that range an exponent
    // appears, without padding zeros. Whole numbers in plain notation keep ".0", and negative zero
    // keeps its sign.
    const std::vector<Case> cases = {
        {1.0, "1.0"},
        {595.0, "595.0"},
        {0.5, "0.5"},
        {-12.5, "-12.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1 + 0.2, "0.30000000000000004"},
        {14.173228346456694, "14.173228346456694"},
        {2.834645669291339, "2.834645669291339"},
        {0.25098039215686274, "0.25098039215686274"},
        {1e-6, "0.000001"},
        {1.5e-7, "1.5e-7"},
        {1e-7, "1e-7"},
        {123e-20, "1.23e-18"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {-1.5e300, "-1.5e+300"},
        {5e-324, "5e-324"},
        {std::nan(""), "NaN"},
        {INFINITY, "Infinity"},
        {-INFINITY, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(doubleToString(c.value), c.text) << c.text;
}

TEST(DoubleToString, ReadsBackAsTheSameDouble) {
    std::mt19937_64 random(42);
    for (int i = 0; i < 20000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        const std::string text = doubleToString(value);
        // strtod expects the decimal mark of the global locale, so a comma locale left behind by
        // another test would break this.
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
}

namespace {

// Sign, significant digits and decimal exponent of a number text, so texts
// in different layouts ("1e-7", "1e-07", "0.0000001") compare equal.
std::string canonicalDigits(const std::string& text) {
    std::string s = text;
    std::string sign;
    if (!s.empty() && s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    int exponent = 0;
    if (const auto e = s.find_first_of("eE"); e != std::string::npos) {
        // The exponent has to go before the decimals are counted below; stoi accepts both "+21"
        // and "-07".
        exponent = std::stoi(s.substr(e + 1));
        s.erase(e);
    }
    const auto dot = s.find('.');
    std::string digits = s;
    if (dot != std::string::npos) {
        digits.erase(dot, 1);
        // Dropping the point makes the digits a whole number, so the exponent falls by the count
        // of decimals: "1.5e-7" becomes 15 and -8.
        exponent -= static_cast<int>(s.size() - dot - 1);
    }
    const auto first = digits.find_first_not_of('0');
    // Zero has no significant digit and becomes a single "0", though its decimals still count:
    // "0.0" gives "0e-1".
    digits = first == std::string::npos ? "0" : digits.substr(first);
    // Each trailing zero moves into the exponent: "100.0" arrives as 1000 and -1 and leaves as
    // "1e2".
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    return sign + digits + "e" + std::to_string(exponent);
}

}  // namespace

// Python's repr is an independent shortest round-trip writer; the digits
// must agree with it (the layout rules differ and are checked above).
TEST(DoubleToString, DigitsAgreeWithPythonRepr) {
    if (std::system("python3 -c 'pass' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 missing";
    std::mt19937_64 random(7);
    std::vector<double> values = {0.1, 1.0 / 3, 2.834645669291339, 1e21, 1e-7, 123456789.125};
    while (values.size() < 3000) {
        const double v = std::bit_cast<double>(random());
        if (std::isfinite(v) && v != 0) values.push_back(v);
        // Random bits mostly give extreme magnitudes, so values from 0 to 99.999 with up to three
        // decimals are mixed in.
        values.push_back(static_cast<double>(random() % 100000) / 1000.0);
    }
    char name[] = "/tmp/qv_doubles_XXXXXX";
    // mkstemp writes the final name into the array, which therefore cannot be a constant. Its
    // descriptor is not needed, as the stream below opens the file by name.
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream out(name);
        char buf[64];
        for (double v : values) {
            // Hexadecimal text carries the exact bits, so no decimal writer comes between the
            // value and Python.
            std::snprintf(buf, sizeof buf, "%a", v);
            out << buf << '\n';
        }
    }
    // The line break inside the script is needed: Python does not allow a for statement after
    // "import sys;" on one line.
    const std::string command = std::string(
                                    "python3 -c 'import sys\nfor l in open(sys.argv[1]): "
                                    "print(repr(float.fromhex(l.strip())))' ") +
                                name;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> reprs;
    char line[128];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        reprs.push_back(s);
    }
    pclose(pipe);
    std::remove(name);
    // If Python failed midway there are fewer lines, and pairing by index would run past the end.
    ASSERT_EQ(reprs.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(canonicalDigits(doubleToString(values[i])), canonicalDigits(reprs[i]))
            << doubleToString(values[i]) << " vs " << reprs[i];
    }
}
