/*
 * Runs the number readers and writers while the process locale uses a decimal comma, and expects a
 * decimal point throughout. The fixture switches the global locale before a test and puts the
 * former one back after it, once per locale in the list. Reading is compared with strtod_l under
 * an explicit "C" locale, and writing is checked by fixed texts and by reading the result back.
 */
#include <gtest/gtest.h>
#include <pkg_core/double_extension.h>
#include <pkg_core/int_extension.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

// Numbers read and written under locales with a decimal comma, as the operators run
// the program. The locales come from scripts/install-deps.sh; a missing one fails.
class DecimalCommaLocale : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The name is copied into a string because the next setlocale call may overwrite the
        // buffer it points to.
        before_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr)
            << GetParam() << " is not installed: run scripts/install-deps.sh";
        // Guards against a locale that loads but uses a point, under which the tests would prove
        // nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override { std::setlocale(LC_ALL, before_.c_str()); }

private:
    std::string before_;
};

// The first two letters name each run ("nl", "de"). Test names must be unique, so a second locale
// of the same language needs a longer name.
INSTANTIATE_TEST_SUITE_P(Locales, DecimalCommaLocale,
                         testing::Values("nl_NL.UTF-8", "de_DE.UTF-8"),
                         [](const auto& info) { return std::string(info.param).substr(0, 2); });

TEST_P(DecimalCommaLocale, ReadDoubleReadsAsStrtodDoesInTheCLocale) {
    // The oracle: strtod told to use the "C" locale explicitly.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    ASSERT_NE(c, static_cast<locale_t>(0));
    // Partial reads count as well: "1e" uses one character, "0x" only its zero, "1,5" stops at the
    // comma, and "+-1" uses none.
    const std::vector<std::string> texts = {
        "0.55", "  -1.5e3x", "+.5", "5.", "1e", "1e+", "1.5 MB", "1,5", "0x1.8p1", "0x", "0xg",
        "0X1P-2", "inf", "-Infinity", "nan", "1e400", "-1e-400", "4.9e-324", "0x1p99999",
        "0x1p-99999", "", "abc", "-", "+-1", "\t\n12", "00012.50", "1e-320",
        "1000000000000000000000000000000000000000000000000000000000000000000000000000000.5",
        "0.000000000000000000000000000000000000000000000000000000000000000000000000000000001e-300"};
    for (const std::string& text : texts) {
        // Starts at a value none of the texts stands for, so a result that was never written is
        // noticed.
        double ours = -7;
        const std::size_t used = DoubleExtension::readDouble(text, ours);
        char* end = nullptr;
        const double oracle = strtod_l(text.c_str(), &end, c);
        EXPECT_EQ(used, static_cast<std::size_t>(end - text.c_str())) << text;
        if (used == 0) continue;
        // NaN equals nothing, itself included, so it needs its own check.
        if (std::isnan(oracle)) {
            EXPECT_TRUE(std::isnan(ours)) << text;
        } else {
            EXPECT_EQ(ours, oracle) << text;
            // -0.0 equals 0.0, so only the sign bit shows that "-1e-400" underflows to negative
            // zero.
            EXPECT_EQ(std::signbit(ours), std::signbit(oracle)) << text;
        }
    }
    freelocale(c);
}

TEST_P(DecimalCommaLocale, WholeTextsBytesAndWrittenNumbersUseAPoint) {
    EXPECT_EQ(DoubleExtension::parseDouble("0.55"), 0.55);
    // Blanks before the number are accepted, but anything left after it, even a blank, rejects the
    // text.
    EXPECT_EQ(DoubleExtension::parseDouble(" 2.5"), 2.5);
    EXPECT_EQ(DoubleExtension::parseDouble("2.5 "), std::nullopt);
    EXPECT_EQ(DoubleExtension::parseDouble("1,5"), std::nullopt);
    EXPECT_EQ(DoubleExtension::parseDouble(""), std::nullopt);

    EXPECT_EQ(IntExtension::tryParseBytes("1.5 MB"), 1500000);
    EXPECT_EQ(IntExtension::tryParseBytes("0.5 KiB"), 512);
    EXPECT_EQ(IntExtension::tryParseBytes("2.25GB"), 2250000000LL);

    EXPECT_EQ(doubleToString(0.55), "0.55");
    EXPECT_EQ(doubleToString(1.5e-7), "1.5e-7");
    EXPECT_EQ(DoubleExtension::toFixed(0.5, 4), "0.5000");
    EXPECT_EQ(DoubleExtension::toFixed(-12.345678, 2), "-12.35");
    EXPECT_EQ(DoubleExtension::toFixed(595.0, 0), "595");
}

TEST_P(DecimalCommaLocale, WrittenNumbersReadBackAsTheSameDouble) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 5000; ++i) {
        // Random bits reach every kind of double, tiny and huge ones included; the fixed seed
        // repeats the same values on each run.
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        const std::string text = doubleToString(value);
        double back = 0;
        ASSERT_EQ(DoubleExtension::readDouble(text, back), text.size()) << text;
        EXPECT_EQ(back, value) << text;
    }
}
