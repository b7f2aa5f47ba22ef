#include "option_list.h"
#include "engine_error.h"
#include "text_util.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <random>
#include <tuple>
#include <vector>

using namespace pdfe;

namespace {

// "key=value|key2{...}|bare!" rendering of the parsed items.
std::string render(const OptionList& list)
{
    std::string out;
    for (const auto& item : list.items()) {
        if (!out.empty())
            out += "|";
        out += item.key;
        if (item.bare)
            out += "!";
        else
            out += (item.braced ? "{" : "=") + item.value + (item.braced ? "}" : "");
    }
    return out;
}

struct ParseCase {
    const char* input;
    const char* expected; // nullptr: must throw
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class OptionListParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(OptionListParse, ItemsOrError)
{
    const auto& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(render(OptionList::parse(c.input, "PDF_test")), c.expected) << c.input;
    } else {
        EXPECT_THROW(OptionList::parse(c.input, "PDF_test"), EngineError) << c.input;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionListParse,
    ::testing::Values(
        ParseCase{"", ""}, ParseCase{"   \n\t ", ""},
        ParseCase{"fitmethod=auto", "fitmethod=auto"},
        ParseCase{"adjustpage orientate=west", "adjustpage!|orientate=west"},
        ParseCase{"clip close", "clip!|close!"},
        ParseCase{"mediabox={0.0 0.0 488.976378 212.598425}", "mediabox{0.0 0.0 488.976378 212.598425}"},
        ParseCase{"macro {\npc {fontsize=18} pcb {x={a b}}\n}", "macro{\npc {fontsize=18} pcb {x={a b}}\n}"},
        ParseCase{"searchpath={{/usr/share/fonts}}", "searchpath{{/usr/share/fonts}}"},
        ParseCase{"key = value", "key=value"},
        ParseCase{"leading=95%", "leading=95%"},
        ParseCase{"fontname= encoding=unicode", "fontname=|encoding=unicode"},
        ParseCase{"tempdirname=/a tempdirname=/b", "tempdirname=/a|tempdirname=/b"},
        ParseCase{"contents={} name=x", "contents{}|name=x"},
        ParseCase{"&pc fontsize=12", "&pc!|fontsize=12"},
        ParseCase{"a={x", nullptr}, ParseCase{"a=x}", nullptr}, ParseCase{"a {b", nullptr},
        ParseCase{"{x}", nullptr}, ParseCase{"=x", nullptr}, ParseCase{"a={{b}", nullptr},
        ParseCase{"a={x\\} y=\\{} b=1", "a{x\\} y=\\{}|b=1"}, ParseCase{"a={x\\}", nullptr},
        ParseCase{"a={x\\\\} b=1", "a{x\\\\}|b=1"}, ParseCase{"a={C:\\x} b=1", "a{C:\\x}|b=1"}));

// The text a braced value stands for: a backslash takes a following brace or backslash
// literally and is itself literal before anything else.
struct TextCase {
    const char* input;
    const char* text; // getString("t")
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class OptionListText : public ::testing::TestWithParam<TextCase> {};

TEST_P(OptionListText, BracedValueGivesTheTextAsMeant)
{
    const auto& c = GetParam();
    EXPECT_EQ(OptionList::parse(c.input, "PDF_test").getString("t", "-"), c.text) << c.input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OptionListText,
    ::testing::Values(TextCase{"t={Price \\} x=1 \\{} u=2", "Price } x=1 {"},
                      TextCase{"t={\\{x\\}}", "{x}"}, TextCase{"t={{x}}", "{x}"},
                      TextCase{"t={a\\\\b}", "a\\b"}, TextCase{"t={a\\\\}", "a\\"},
                      TextCase{"t={\\\\\\}}", "\\}"}, TextCase{"t={C:\\temp\\new}", "C:\\temp\\new"},
                      TextCase{"t=a\\\\b", "a\\\\b"}));

TEST(OptionList, LaterKeyWinsAndKeysIgnoreCase)
{
    auto list = OptionList::parse("TopDown=True tempdirname=/a tempdirname=/b", "PDF_x");
    EXPECT_TRUE(list.getBool("topdown", false));
    EXPECT_EQ(list.getString("TEMPDIRNAME", ""), "/b");
}

TEST(OptionList, TypedValues)
{
    auto list = OptionList::parse(
        "a=4.0 b=-90 c=1e-7 box={3 2} pos={top center} objectstreams={other} s={Dorpsstraat 1} n={name={logo}}",
        "PDF_x");
    EXPECT_DOUBLE_EQ(list.getNumber("a", 0), 4.0);
    EXPECT_EQ(list.getInt("b", 0), -90);
    EXPECT_DOUBLE_EQ(list.getNumber("c", 0), 1e-7);
    EXPECT_EQ(*list.getNumberList("box", 2, 2), (std::vector<double>{3, 2}));
    EXPECT_EQ(list.getKeyword("objectstreams", "", {"none", "other"}), "other");
    EXPECT_EQ(list.getString("s", ""), "Dorpsstraat 1");
    EXPECT_EQ(list.getNested("n").getString("name", ""), "logo");
    auto lead = OptionList::parse("leading=95% size=12 bad=9x%", "PDF_x");
    EXPECT_EQ(lead.getNumberOrPercent("leading", {0, false}), std::make_pair(95.0, true));
    EXPECT_EQ(lead.getNumberOrPercent("size", {0, true}), std::make_pair(12.0, false));
    EXPECT_THROW(lead.getNumberOrPercent("bad", {0, false}), EngineError);
}

TEST(OptionList, ErrorsNameTheOptionAndFunction)
{
    auto list = OptionList::parse("a=x box={1 2 3} foo=1", "PDF_fit_image");
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const EngineError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { list.allowOnly({"a", "box"}); }), "Unknown option 'foo' in PDF_fit_image");
    EXPECT_NE(message([&] { list.getNumber("a", 0); }).find("'a' in PDF_fit_image"), std::string::npos);
    EXPECT_NE(message([&] { list.getNumberList("box", 4, 4); }).find("'box'"), std::string::npos);
    EXPECT_NE(message([&] { list.getInt("a", 0); }).find("integer"), std::string::npos);
}

TEST(OptionList, ListItemsAndResourceEntries)
{
    EXPECT_EQ(splitListItems("{/a b} /c  {}"), (std::vector<std::string>{"/a b", "/c", ""}));
    std::string name, value;
    ASSERT_TRUE(splitResourceEntry("{ArialBold}={/f/Arial Bold.ttf}", name, value));
    EXPECT_EQ(name, "ArialBold");
    EXPECT_EQ(value, "/f/Arial Bold.ttf");
    ASSERT_TRUE(splitResourceEntry("ArialBold=/f/x.ttf", name, value));
    EXPECT_EQ(value, "/f/x.ttf");
    EXPECT_FALSE(splitResourceEntry("novalue", name, value));
    ASSERT_TRUE(splitResourceEntry("{A\\}}={/f/a\\{b\\\\.ttf}", name, value));
    EXPECT_EQ(name, "A}");
    EXPECT_EQ(value, "/f/a{b\\.ttf");
}

TEST(OptionList, EscapesHoldThroughNestedListsAndReachTheirTexts)
{
    auto list = OptionList::parse("m={name={x\\}y} k=1} l={{a \\{} b\\\\} c=3", "PDF_x");
    EXPECT_EQ(list.getNested("m").getString("name", ""), "x}y");
    EXPECT_EQ(list.getNested("m").getInt("k", 0), 1);
    EXPECT_EQ(list.getStringList("l"), (std::vector<std::string>{"a {", "b\\"}));
    EXPECT_EQ(list.getInt("c", 0), 3);
}

TEST(NumberText, ShortestFormWithSixDecimalsAtMost)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {-0.0, "0"}, {1, "1"}, {0.55, "0.55"}, {488.976378, "488.976378"},
        {1.0 / 3, "0.333333"}, {-5.5, "-5.5"}, {1e-9, "0"}, {123456789, "123456789"}, {14.1732283464567, "14.173228"}};
    for (auto [v, text] : cases)
        EXPECT_EQ(formatNumber(v), text) << v;
}

TEST(KeyText, CaseIsIgnoredForAsciiLettersOnly)
{
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"FontName", "fontname", true}, {"abc", "abd", false}, {"a", "ab", false}, {"@", "`", false},
        {"[", "{", false}, {"^", "~", false}, {"\xC1", "\xE1", false}, {"", "", true}, {"Z9_", "z9_", true}};
    for (auto [a, b, same] : cases)
        EXPECT_EQ(equalsIgnoreCase(a, b), same) << a << " " << b;
}

// Reading numbers gives the correctly rounded value of the general conversion,
// bit for bit, and refuses what it refuses.
TEST(NumberText, ReadsLikeTheGeneralConversion)
{
    auto reference = [](std::string_view s, double& v) {
        if (!s.empty() && s.front() == '+')
            s.remove_prefix(1);
        if (s.empty() || s.front() == '+')
            return false;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
        return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(v);
    };
    std::vector<std::string> texts = {"0",     "-0",     "+1",   "1.",  ".5",  "-.5",  ".",     "-",    "+",
                                      "++1",   "+-2",    "1e3",  "1.5e-3", "12..5", "1.2.3", "0x10", "inf", "nan",
                                      "00012", "-00.10", "999999999999999", "9999999999999999", "0.1234567890123456",
                                      "488.976378", "14.173228", "5.35714", " 1", "1 "};
    std::mt19937_64 random(6789);
    for (int i = 0; i < 200000; ++i) {
        std::string t = random() % 2 ? "-" : "";
        int whole = static_cast<int>(random() % 10), fraction = static_cast<int>(random() % 12);
        for (int k = 0; k < whole; ++k)
            t += static_cast<char>('0' + random() % 10);
        if (fraction > 0 || random() % 2)
            t += '.';
        for (int k = 0; k < fraction; ++k)
            t += static_cast<char>('0' + random() % 10);
        texts.push_back(t);
    }
    for (const auto& t : texts) {
        double got = 0, want = 0;
        bool ok = parseNumber(t, got);
        ASSERT_EQ(ok, reference(t, want)) << t;
        if (ok) {
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << t << " " << got << " " << want;
        }
    }
}

// The exact conversion of the C library, trimmed, is the reference: halfway
// cases (in decimal and in the binary value) and values of every size.
TEST(NumberText, RoundsLikeTheExactConversion)
{
    auto reference = [](double v) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.6f", v);
        std::string s = buf;
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
        return s == "-0" ? std::string("0") : s;
    };
    std::vector<double> values = {0.0000005, -0.0000005, 0.0000015, 2.5e-6, 1.2345675, 0.1234565, 999999.9999995,
                                  1e6 - 0.0000005, 1e6, 1e6 + 0.5e-6, -999999.9999995, 5e15, 1e20, -1e-300};
    std::mt19937_64 random(12345);
    for (int i = 0; i < 200000; ++i) {
        int digits = static_cast<int>(random() % 13);
        double scale = std::pow(10.0, static_cast<int>(random() % 14) - 6);
        double v = static_cast<double>(random() % 2000001) / std::pow(10.0, digits) * scale;
        values.push_back(random() % 2 ? v : -v);
        // Halfway between two millionths as written in decimal.
        values.push_back((static_cast<double>(random() % 2000000000) + 0.5) / 1e6);
    }
    for (double v : values)
        ASSERT_EQ(formatNumber(v), reference(v)) << v;
}

} // namespace
