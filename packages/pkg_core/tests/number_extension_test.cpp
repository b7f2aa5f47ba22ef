#include <pkg_core/double_extension.h>
#include <pkg_core/int_extension.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

TEST(DoubleExtension, ToPrecisionV1RoundsHalvesAwayFromZero) {
  struct Case {
    double in, out;
  };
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
  for (const auto& c : std::vector<Case>{{0.5, 128}, {1.0, 255}, {0.0, 0}, {-0.1, 230}, {1.2, 50}}) {
    EXPECT_EQ(DoubleExtension::toInt8(c.in), c.out) << c.in;
  }
  EXPECT_THROW(DoubleExtension::toInt8(-INFINITY), std::domain_error);
}

TEST(DoubleExtension, EqualsUsesAStrictTolerance) {
  EXPECT_TRUE(DoubleExtension::equals(5e-10, 0));
  EXPECT_FALSE(DoubleExtension::equals(1e-9, 0));
  EXPECT_FALSE(DoubleExtension::equals(std::nan(""), 0));
  EXPECT_FALSE(DoubleExtension::equals(INFINITY, INFINITY));
}

TEST(IntExtension, TryParseBytesReadsSizeTexts) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> bytes;
  };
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

TEST(DoubleToString, WritesTheShortestRoundTripText) {
  struct Case {
    double value;
    const char* text;
  };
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
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}
