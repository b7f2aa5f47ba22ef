/*
 * Checks the text helpers: cutting, trimming, case mapping, comparing, predicates, slicing,
 * splitting and replacing. Most tests are tables whose label names the failing case. Two rules run
 * through them: case follows the full Unicode mapping, and positions and sort order count UTF-16
 * code units although the texts are stored as UTF-8. Helpers built on others, such as
 * equalsIgnoreCase on lower-casing, are expected to follow the same rules.
 */
#include <gtest/gtest.h>
#include <pkg_core/string_extension.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace se = StringExtension;

namespace {

struct TextCase {
    const char* what;
    // Holds the call rather than its result, so the operation runs only when its row is checked.
    std::function<std::string()> run;
    std::string expected;
};

}  // namespace

// Helpers that cut at a marker return the whole text if the marker is absent or empty;
// betweenAndIncluding is the exception and puts both markers around it, so "abc" gives "<abc>". In
// dash case a run of capitals stays together up to the one that starts a word, so "QVPaths"
// becomes "qv-paths". Only ASCII capitals are split off and lowered, which leaves "aÉb" as it is.
TEST(StringExtension, TextOperationsGiveTheDocumentedResults) {
    // Trimming works on characters, not bytes: the wide space U+3000 goes, while a lone byte A0 is
    // no space and stays. trimMid turns a run of two or more blanks into one space but leaves a
    // single blank alone, so "a\tb" keeps its tab; trimAll also clears the ends. stringSlice
    // counts negative positions from the end, cuts positions beyond the text back to its length,
    // and gives an empty text when start and end cross.
    const std::vector<TextCase> cases = {
        {"afterFirst", [] { return se::afterFirst("a.b.c", "."); }, "b.c"},
        {"afterFirst absent", [] { return se::afterFirst("abc", "x"); }, "abc"},
        {"afterFirst empty marker", [] { return se::afterFirst("abc", ""); }, "abc"},
        {"afterLast", [] { return se::afterLast("a.b.c", "."); }, "c"},
        {"beforeFirst", [] { return se::beforeFirst("a.b.c", "."); }, "a"},
        {"beforeLast", [] { return se::beforeLast("a.b.c", "."); }, "a.b"},
        {"beforeLast empty marker", [] { return se::beforeLast("abc", ""); }, "abc"},
        {"beforeLastAndIncluding", [] { return se::beforeLastAndIncluding("a.b.c", "."); }, "a.b."},
        {"beforeLastAndIncluding absent", [] { return se::beforeLastAndIncluding("abc", "."); },
         "abc"},
        {"between", [] { return se::between("a[b]c", "[", "]"); }, "b"},
        {"between absent", [] { return se::between("abc", "[", "]"); }, "abc"},
        {"betweenAndIncluding",
         [] {
             // The piece ends at the first closing marker after the opening one, so the second
             // text element is left out.
             return se::betweenAndIncluding("<svg><text>x</text><text>y</text>", "<text", "/text>");
         },
         "<text>x</text>"},
        {"betweenAndIncluding absent", [] { return se::betweenAndIncluding("abc", "<", ">"); },
         "<abc>"},
        {"trim", [] { return se::trim(" \t a b \r\n"); }, "a b"},
        {"trim all blank", [] { return se::trim(" \t\n"); }, ""},
        {"trim wide spaces at the end", [] { return se::trim("\u00E9 \u3000 \u00A0"); }, "\u00E9"},
        {"trim ends in a character, not a space", [] { return se::trim("a \u00E9"); }, "a \u00E9"},
        {"trim a stray byte is no space", [] { return se::trim("a\xA0"); }, "a\xA0"},
        {"trimMid", [] { return se::trimMid("a  b\t\nc d"); }, "a b c d"},
        {"trimMid single tab stays", [] { return se::trimMid("a\tb"); }, "a\tb"},
        {"trimMid single blanks at the ends stay", [] { return se::trimMid(" a\t"); }, " a\t"},
        {"trimMid a run at the end", [] { return se::trimMid("a \r\n"); }, "a "},
        {"trimMid wide spaces in a run", [] { return se::trimMid("a\u00A0 b\u3000c"); }, "a b\u3000c"},
        {"trimAll", [] { return se::trimAll("  a \t\n b  "); }, "a b"},
        {"trimAll no-break spaces", [] { return se::trimAll("\u00A0a\u00A0\u2003b\u3000"); },
         "a b"},
        {"ifEmpty empty", [] { return se::ifEmpty("", "x"); }, "x"},
        {"ifEmpty full", [] { return se::ifEmpty("a", "x"); }, "a"},
        {"capitalizeFirst", [] { return se::capitalizeFirst("élan vital"); }, "Élan vital"},
        {"capitalizeFirst empty", [] { return se::capitalizeFirst(""); }, ""},
        {"surround", [] { return se::surround("a", "/"); }, "/a/"},
        {"suffix", [] { return se::suffix("a.pdf", ".pdf"); }, "a.pdf.pdf"},
        {"removeTrailing", [] { return se::removeTrailing("abc.", "."); }, "abc"},
        {"removeTrailing absent", [] { return se::removeTrailing("abc", "."); }, "abc"},
        {"escapeMarkup", [] { return se::escapeMarkup("a<b> & \"c\""); }, "a&lt;b&gt; &amp; \"c\""},
        {"escapeMarkup quotes and slash", [] { return se::escapeMarkup("<a href='x/y'>\"", true); },
         "&lt;a href=&#39;x&#47;y&#39;&gt;&quot;"},
        {"resolveSoftHyphen", [] { return se::resolveSoftHyphen("a--b"); }, "a\u00ADb"},
        {"resolveSoftHyphen absent value", [] { return se::resolveSoftHyphen("--"); }, "--"},
        {"resolveSoftHyphen three", [] { return se::resolveSoftHyphen("---"); }, "\u00AD-"},
        {"camel withAutoRun", [] { return se::camelCaseToDashCase("withAutoRun"); },
         "with-auto-run"},
        {"camel words", [] { return se::camelCaseToDashCase("promo store file"); },
         "promo-store-file"},
        {"camel QVPaths", [] { return se::camelCaseToDashCase("QVPaths"); }, "qv-paths"},
        {"camel PDF", [] { return se::camelCaseToDashCase("PDF"); }, "pdf"},
        {"camel empty", [] { return se::camelCaseToDashCase(""); }, ""},
        {"camel ampersand", [] { return se::camelCaseToDashCase("Save & Close"); }, "save-close"},
        {"camel digit", [] { return se::camelCaseToDashCase("page2Name"); }, "page2-name"},
        {"camel non-ascii capital", [] { return se::camelCaseToDashCase("aÉb"); }, "aÉb"},
        {"slice", [] { return se::slice("hello", -3); }, "llo"},
        {"stringSlice both ends", [] { return stringSlice("hello", 1, -1); }, "ell"},
        {"stringSlice crossed", [] { return stringSlice("hello", 4, 2); }, ""},
        {"stringSlice long end", [] { return stringSlice("hello", 0, 99); }, "hello"},
        {"stringSlice late start", [] { return stringSlice("hello", 9); }, ""},
        {"getRange", [] { return se::getRange("hello", 1, 3); }, "el"},
        {"getRange clamped end", [] { return se::getRange("hello", 2, 99); }, "llo"},
        {"getRange to end", [] { return se::getRange("hello", 5); }, ""},
        {"toLowerCase", [] { return se::toLowerCase("ÄÖÜ ŁÓDŹ ΣΑ ПРИВЕТ"); }, "äöü łódź σα привет"},
        {"toUpperCase sharp s", [] { return se::toUpperCase("straße"); }, "STRASSE"},
        {"toLowerCase ASCII beside others", [] { return se::toLowerCase("TopDown=TRUE \u00C4Z"); }, "topdown=true \u00E4z"},
        {"toLowerCase beyond Latin-1", [] { return se::toLowerCase("ẠȘ ԱԲ"); }, "ạș աբ"},
        {"toLowerCase invalid bytes",
         [] {
             // The literal is in two parts because a hex escape takes every hex digit that
             // follows: "\xc3B" would be read as one escape. Bytes that form no character pass
             // through unchanged while the letters around them are lowered.
             return se::toLowerCase(
                 "A\xff\xc3"
                 "B");
         },
         "a\xff\xc3"
         "b"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
}

TEST(StringExtension, PredicatesGiveTheDocumentedResults) {
    struct Case {
        const char* what;
        bool value;
        bool expected;
    };
    // These values are computed while the table is built, so an exception in one row ends the test
    // before a single check. looksLikeJson looks at the content and wants an object or array:
    // "{a}" fails, and so does a quoted word that isJsonParsable accepts. looksLikeJsonArray is
    // content with less, as "[x]" passes. A text without lower-case letters counts as upper case,
    // even an empty one.
    const std::vector<Case> cases = {
        {"isInteger +12", se::isInteger("+12"), true},
        {"isInteger -0", se::isInteger("-0"), true},
        {"isInteger trailing blank", se::isInteger("12 "), false},
        {"isInteger 1.0", se::isInteger("1.0"), false},
        {"isInteger empty", se::isInteger(""), false},
        {"isInteger sign only", se::isInteger("-"), false},
        {"isInteger trailing line break", se::isInteger("12\n"), false},
        {"isBlank tab lf", se::isBlank("\t\n"), true},
        {"isBlank text", se::isBlank(" a "), false},
        {"isNotBlank", se::isNotBlank(" a "), true},
        {"isUpperCase empty", se::isUpperCase(""), true},
        {"isUpperCase digits", se::isUpperCase("A1-B"), true},
        {"isUpperCase lower", se::isUpperCase("Ab"), false},
        {"equalsIgnoreCase", se::equalsIgnoreCase("XHTML", "xhtml"), true},
        {"notEqualsIgnoreCase", se::notEqualsIgnoreCase("XHTML", "xhtml"), false},
        {"equalsIgnoreCase umlaut", se::equalsIgnoreCase("ÄB", "äb"), true},
        {"containsIgnoreCase", se::containsIgnoreCase("a TopDown=True b", "topdown=true"), true},
        {"notContains", se::notContains("abc", "B"), true},
        {"notStartsWith", se::notStartsWith("abc", "ab"), false},
        {"notEndsWith", se::notEndsWith("a.PDF", ".pdf"), true},
        {"notEndsWith short", se::notEndsWith("f", ".pdf"), true},
        {"equals", se::equals("a", "a"), true},
        {"notEquals", se::notEquals("a", "A"), true},
        {"looksLikeHexColor #fff", looksLikeHexColor("#fff"), true},
        {"looksLikeHexColor mixed", looksLikeHexColor("#A0b1C2"), true},
        {"looksLikeHexColor four", looksLikeHexColor("#ffff"), false},
        {"looksLikeHexColor no hash", looksLikeHexColor("fff"), false},
        {"looksLikeHexColor not hex", looksLikeHexColor("#ggg"), false},
        {"looksLikeJson object-like", looksLikeJson("{a}"), false},
        {"looksLikeJson array", looksLikeJson("[1,2]"), true},
        {"looksLikeJson string", looksLikeJson("\"word\""), false},
        {"isJsonParsable string", isJsonParsable("\"word\""), true},
        {"isJsonParsable trailing garbage", isJsonParsable("{} x"), false},
        {"looksLikeJsonObject", looksLikeJsonObject("{x"), false},
        {"looksLikeJsonArray", looksLikeJsonArray("[x]"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
}

// In hex, "A" is 41, "_" is 5F and "a" is 61, so comparing the raw texts, or upper-casing them,
// would put "A" before "_".
TEST(StringExtension, CompareToIgnoreCaseOrdersLowerCasedTexts) {
    EXPECT_EQ(se::compareToIgnoreCase("ABC", "abc"), 0);
    EXPECT_LT(se::compareToIgnoreCase("ab", "ABC"), 0);  // shorter prefix first
    EXPECT_GT(se::compareToIgnoreCase("b", "A"), 0);
    // Lower-casing comes first: "A" sorts after "_" only once it is lowered.
    EXPECT_GT(se::compareToIgnoreCase("A", "_"), 0);
    EXPECT_EQ(se::compareToIgnoreCase("STRASSE", "strasse"), 0);
}

// Code units, not code points: a character above U+FFFF is a surrogate pair (D800-DFFF),
// so it sorts before U+E000-U+FFFF and after everything below U+D800.
TEST(StringExtension, CompareToIgnoreCaseOrdersByUtf16CodeUnits) {
    // Comparing the UTF-8 bytes would give the opposite order: this character starts with F0 and
    // U+E000 with EE, whereas as code units D83D comes before E000.
    const std::string astral = "\U0001F600";  // 😀, D83D DE00
    const std::string privateUse = "\uE000";
    const std::string replacement = "\uFFFD";
    const std::string hangul = "\uD7A3";
    EXPECT_LT(se::compareToIgnoreCase(astral, privateUse), 0);
    EXPECT_GT(se::compareToIgnoreCase(privateUse, astral), 0);
    EXPECT_LT(se::compareToIgnoreCase("x" + astral, "x" + replacement), 0);
    EXPECT_GT(se::compareToIgnoreCase(astral, hangul), 0);
    // The first units are both D83D, so the second ones decide: DE00 before DE01.
    EXPECT_LT(se::compareToIgnoreCase("\U0001F600", "\U0001F601"), 0);
    EXPECT_EQ(se::compareToIgnoreCase("A" + astral, "a" + astral), 0);
    // A sorted list of names keeps that order.
    std::vector<std::string> names{"b" + privateUse, "b" + astral, "B", "a"};
    // Only a negative result means "before"; accepting zero too would break the strict ordering
    // std::sort requires.
    std::sort(names.begin(), names.end(), [](const std::string& l, const std::string& r) {
        return se::compareToIgnoreCase(l, r) < 0;
    });
    // "B" precedes the longer names starting with "b", since case is ignored and a prefix comes
    // first.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "B", "b" + astral, "b" + privateUse}));
}

// A start equal to the length is still allowed and gives an empty text, as "abc" with 2 and 2
// does. Unlike stringSlice, a negative position is refused here and not counted from the end. An
// end beyond the text is the one position that is quietly cut back.
TEST(StringExtension, GetRangeRejectsAStartOutsideTheText) {
    EXPECT_THROW(se::getRange("abc", 4), std::out_of_range);
    EXPECT_THROW(se::getRange("abc", -1), std::out_of_range);
    EXPECT_THROW(se::getRange("abc", 3, 2), std::out_of_range);
    // An end below the start is refused too, a negative one included.
    EXPECT_THROW(se::getRange("abc", 0, -1), std::out_of_range);
    EXPECT_THROW(se::getRange("abc", 2, 1), std::out_of_range);
    EXPECT_THROW(se::getRange("abc", 1, -5), std::out_of_range);
    EXPECT_EQ(se::getRange("abc", 0, 0), "");
    EXPECT_EQ(se::getRange("abc", 2, 2), "");
}

// The full mapping: one character may become two or three, in both directions.
TEST(StringExtension, CaseMappingIsTheFullUnicodeMapping) {
    // The result may differ in length from the input, so characters cannot simply be replaced in
    // place: U+FB03 becomes the three letters "FFI" and U+0390 a letter with two marks. Rows above
    // U+FFFF need more than 16-bit lookups. Expected texts are written as code points because a
    // composed character and its separate parts look alike.
    const std::vector<TextCase> cases = {
        {"dotted capital I lowers to i and a combining dot",
         [] { return se::toLowerCase("\u0130stanbul"); }, "i\u0307stanbul"},
        {"sharp s", [] { return se::toUpperCase("stra\u00DFe"); }, "STRASSE"},
        {"ligature ffi", [] { return se::toUpperCase("\uFB03"); }, "FFI"},
        {"n preceded by apostrophe", [] { return se::toUpperCase("\u0149"); }, "\u02BCN"},
        {"j with caron", [] { return se::toUpperCase("\u01F0"); }, "J\u030C"},
        {"iota with dialytika and tonos",
         [] { return se::toUpperCase("\u0390"); }, "\u0399\u0308\u0301"},
        {"armenian ech-yiwn", [] { return se::toUpperCase("\u0587"); }, "\u0535\u0552"},
        {"greek with ypogegrammeni", [] { return se::toUpperCase("\u1FB3"); }, "\u0391\u0399"},
        {"titlecase digraph", [] { return se::toLowerCase("\u01C5"); }, "\u01C6"},
        {"kelvin sign", [] { return se::toLowerCase("\u212A"); }, "k"},
        {"deseret above U+FFFF", [] { return se::toLowerCase("\U00010400"); }, "\U00010428"},
        {"adlam above U+FFFF", [] { return se::toUpperCase("\U0001E922"); }, "\U0001E900"},
        {"micro sign", [] { return se::toUpperCase("\u00B5"); }, "\u039C"},
        {"y with diaeresis", [] { return se::toUpperCase("\u00FF"); }, "\u0178"},
        {"georgian mtavruli", [] { return se::toLowerCase("\u1C90"); }, "\u10D0"},
        {"unmapped stays", [] { return se::toUpperCase("\u4E2D1\u00D7"); }, "\u4E2D1\u00D7"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
    // A capital sigma ending a word takes the final form; the neighbours are found looking
    // through case-ignorable characters (marks, apostrophes, full stops).
    struct Sigma {
        // Small sigma is U+03C2 at the end of a word and U+03C3 elsewhere.
        const char* upper;
        const char* lower;
    } sigmas[] = {
        {"\u039F\u0394\u039F\u03A3 \u039F\u0394\u039F\u03A3", "\u03BF\u03B4\u03BF\u03C2 \u03BF\u03B4\u03BF\u03C2"},
        {"\u03A3", "\u03C3"},
        {"\u0391\u03A3\u0391", "\u03B1\u03C3\u03B1"},
        {"\u0391\u03A3.", "\u03B1\u03C2."},
        {"\u0391\u03A3\u0301", "\u03B1\u03C2\u0301"},
        {"\u0391\u03A3\u0301\u0391", "\u03B1\u03C3\u0301\u03B1"},
        {"\u0391\u03A3:\u0392", "\u03B1\u03C3:\u03B2"},
        {"A'\u03A3", "a'\u03C2"},
        {"1\u03A3", "1\u03C3"},
        {"\u0391\u03A31", "\u03B1\u03C21"},
    };
    // The final form needs a letter before the sigma and none after it. A sigma alone or after a
    // digit has no letter before it and stays U+03C3, while a digit after it does not count as a
    // letter, so the final form is used. In the row with U+0301 between sigma and alpha the mark
    // is skipped, the alpha is found, and the ordinary form results; a colon is skipped in the
    // same way.
    for (const Sigma& c : sigmas) EXPECT_EQ(se::toLowerCase(c.upper), c.lower) << c.upper;
    // The operations built on the mapping follow it.
    EXPECT_TRUE(se::equalsIgnoreCase("\u0130", "i\u0307"));
    // The ligature has an upper-case form, "FFI", that differs from itself, so it does not count
    // as upper case.
    EXPECT_FALSE(se::isUpperCase("\uFB03"));
}

TEST(StringExtension, SplitKeepsEmptyPiecesAndReplaceAllDoesNotRescan) {
    // There is always one piece more than separators: three commas give four pieces, the last one
    // empty, and an empty text gives one empty piece.
    EXPECT_EQ(se::split("a,,b,", ','), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(se::split("", ','), (std::vector<std::string>{""}));
    std::string text = "a/b/c";
    // The replacement contains the pattern, so the search has to go on behind the inserted text;
    // starting again at the same place would never end.
    se::replaceAll(text, "/", "//");
    EXPECT_EQ(text, "a//b//c");
    // An empty pattern would match at every position, so it changes nothing.
    se::replaceAll(text, "", "x");
    EXPECT_EQ(text, "a//b//c");
}

// Positions count UTF-16 code units, so a slice never cuts a character in half.
TEST(StringExtension, PositionsCountUtf16CodeUnits) {
    // "a😀b" has four units: "a" is 0, the pair 1 and 2, and "b" 3. Position 2 lies inside the pair
    // and moves back to 1, for an end as well as for a start. So the range from 0 to 2 gives "a",
    // the range from 2 gives "😀b", and the two together still make up the whole text.
    const std::vector<TextCase> cases = {
        {"slice after a two-byte letter", [] { return se::slice("Über", 1); }, "ber"},
        {"getRange of the first letter", [] { return se::getRange("Über", 0, 1); }, "Ü"},
        {"negative start from the end", [] { return stringSlice("naïve", -3); }, "ïve"},
        {"end clamped to the unit length", [] { return se::getRange("Über", 1, 99); }, "ber"},
        {"astral character is two units", [] { return se::getRange("a😀b", 0, 3); }, "a😀"},
        {"negative end before the last unit", [] { return stringSlice("a😀b", 0, -1); }, "a😀"},
        {"inside a pair stands before it", [] { return se::getRange("a😀b", 0, 2); }, "a"},
        {"and the rest keeps it whole", [] { return se::getRange("a😀b", 2); }, "😀b"},
        {"a stray byte is one unit", [] { return stringSlice("\xff" "ab", 1); }, "ab"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;
    // A start equal to the length in units is the last one allowed.
    EXPECT_EQ(se::getRange("Über", 4), "");
    EXPECT_THROW(se::getRange("Über", 5), std::out_of_range);  // five bytes, four units
}
