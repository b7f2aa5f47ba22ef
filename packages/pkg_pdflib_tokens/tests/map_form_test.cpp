/*
 * Checks the map form of tokens from both sides: what reading accepts, converts or drops, and what
 * writing emits and in which order. Most tests send a map through a token and compare the result
 * with a fixture or a literal text. The later ones look at children, covering order, skipped
 * entries, long lists and which error is reported, and the last one writes and reads a complete
 * job tree.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib_tokens/all_tokens.h>

#include "test_support.h"

// Loops over the enumeration instead of the fixture, so a new token type without a fixture entry
// fails.
TEST(MapFormTest, EveryTypeReadFromItsTypeAloneGetsTheReaderDefaults) {
    const auto fixture = loadFixture("reader_defaults.json");
    for (TokenType type : values<TokenType>()) {
        if (type == TokenType::CDATA) continue;  // its text is required, see the error tests
        const std::string typeName(name(type));
        SCOPED_TRACE(typeName);
        // Fatal, because the comparisons below look this entry up.
        ASSERT_TRUE(fixture.contains(typeName));
        const TokenPtr token = ModelTokenFactory::readTree(ValueMap{{"type", typeName}});
        EXPECT_EQ(token->type(), type);
        // The text comparison pins key order and number spelling; the map comparison after it
        // checks that parsing the same fixture gives equal values.
        EXPECT_EQ(jsonOf(token->toJson()), fixture[typeName].dump());
        EXPECT_EQ(token->toJson(), valueMapFromJson(fixture[typeName]));
    }
}

TEST(MapFormTest, EveryTypeWritesItsKeysInItsOwnOrderWhateverTheInputOrder) {
    const auto fixture = loadFixture("full_maps.json");
    // Together with the loop this expects one full map per token type, so a type added without an
    // entry is noticed by the count.
    ASSERT_EQ(fixture.size(), values<TokenType>().size());
    for (const auto& entry : fixture) {
        const ValueMap expected = valueMapFromJson(entry);
        SCOPED_TRACE(expected.at("type").asText());
        ValueMap reversed;
        // Decrements inside the condition because the index is unsigned: for three entries it
        // visits 2, 1 and 0 and then stops without wrapping around.
        for (std::size_t i = expected.size(); i-- > 0;) {
            reversed.set(expected.keyAt(i), expected.valueAt(i));
        }
        // The input has its last key first, yet the output must match the fixture text, so the
        // order can only come from the class.
        EXPECT_EQ(jsonOf(rewrite(reversed)), entry.dump());
    }
}

// Exercises the conversions for whole, number and dynamic fields. A whole field cuts toward zero,
// so 2.7 becomes 2 and -2.9 becomes -2, where rounding down would give -3. A number field turns 7
// into 7.0.
TEST(MapFormTest, NumbersAreConvertedToTheKindOfTheirKey) {
    struct Case {
        std::string input;
        std::string key;
        MapValue expected;
    };
    const std::vector<Case> cases = {
        {R"({"type": "Pdflib", "gridsize": 7})", "gridsize", MapValue(7.0)},
        {R"({"type": "Makespotcolor", "alpha": 1})", "alpha", MapValue(1.0)},
        {R"({"type": "Pdf", "page": 2.7})", "page", MapValue(2)},
        {R"({"type": "Templatepdf", "page": -2.9})", "page", MapValue(-2)},
        {R"({"type": "Pdfblock", "row": 2.0})", "row", MapValue(2)},
        {R"({"type": "Page", "masterpage": 3})", "masterpage", MapValue(3)},
        // Dynamic values are taken as found.
        {R"({"type": "Page", "width": 100})", "width", MapValue(100)},
        {R"({"type": "Page", "width": "a4_width / 2"})", "width", MapValue("a4_width / 2")},
        {R"({"type": "Stroke", "weight": true})", "weight", MapValue(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(rewrite(mapOf(c.input)).at(c.key), c.expected);
    }
}

// An absent value can have three outcomes: its key is left out, as with Makelayer options; it
// takes a default, as with Scale sx; or it is an unset comment. Empty texts and lists are values
// and have to survive.
TEST(MapFormTest, AbsentValuesAreLeftOutOnlyWhereTheKeyAllowsIt) {
    struct Case {
        std::string input;
        std::string output;
    };
    const std::vector<Case> cases = {
        // An empty comment is written, an absent one is not.
        {R"({"type": "Save", "comment": ""})", R"({"type":"Save","comment":"","children":[]})"},
        {R"({"type": "Save", "comment": null})", R"({"type":"Save","children":[]})"},
        // Empty option text is written; absent options are not.
        {R"({"type": "Makelayer", "options": ""})",
         R"({"type":"Makelayer","name":"","options":"","children":[]})"},
        {R"({"type": "Makelayer", "options": null})",
         R"({"type":"Makelayer","name":"","children":[]})"},
        // An empty point list is written, absent points are not.
        {R"({"type": "Shape", "points": []})", R"({"type":"Shape","points":[],"children":[]})"},
        // A null value takes the reader default.
        {R"({"type": "Scale", "sx": null})", R"({"type":"Scale","sx":1.0,"sy":1.0,"children":[]})"},
        // Only the keys of the class are read; anything else is dropped.
        {R"({"type": "Save", "extra": 1})", R"({"type":"Save","children":[]})"},
        // CDATA has no comment.
        {R"({"type": "CDATA", "text": "x", "comment": "dropped"})",
         R"({"type":"CDATA","text":"x","children":[]})"},
        // An expression text is written back unchanged.
        {R"({"type": "Textblock", "llx": "page_width - 10"})",
         R"({"type":"Textblock","name":"","llx":"page_width - 10","orientate":"north","children":[]})"},
        // The annotation type follows the comment.
        {R"({"type": "Annotation", "annotationType": "Popup", "comment": "c"})",
         R"({"type":"Annotation","name":"annot_0","title":"","comment":"c","annotationType":"Popup","children":[]})"},
    };
    for (const Case& c : cases) {
        // The input names the failing row, since several rows share a type.
        SCOPED_TRACE(c.input);
        EXPECT_EQ(jsonOf(rewrite(mapOf(c.input))), c.output);
    }
}

// Entries that are not maps are dropped silently, while a map among the children is read as a
// token.
TEST(MapFormTest, ChildrenKeepTheirOrderAndEntriesThatAreNotMapsAreSkipped) {
    const ValueMap map = mapOf(R"({"type": "Page", "children": [
        1, "text", {"type": "Rectangle", "children": [{"type": "Fill"}]}, null,
        {"type": "Line", "children": [{"type": "Stroke"}, [1]]}, {"type": "Textframe"}]})");
    const TokenPtr page = ModelTokenFactory::readTree(map);
    // Of the six entries, the number, the text and the null are skipped. The count is fatal
    // because the lines below index the list.
    ASSERT_EQ(page->children().size(), 3u);
    EXPECT_EQ(page->children()[0]->type(), TokenType::Rectangle);
    EXPECT_EQ(page->children()[1]->type(), TokenType::Line);
    EXPECT_EQ(page->children()[2]->type(), TokenType::Textframe);
    EXPECT_EQ(page->children()[0]->children()[0]->type(), TokenType::Fill);
    // The Line's second entry, [1], is a list and not a map, so only its Stroke remains.
    EXPECT_EQ(page->children()[1]->children().size(), 1u);
    // Reading builds the lists of children but leaves their parent pointers null.
    for (const TokenPtr& child : page->children()) EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(ModelTokenFactory::readTree(mapOf(R"({"type": "Page"})"))->children().empty());
}

TEST(MapFormTest, ALongListOfChildrenKeepsItsOrderBothWays) {
    // Long enough to be converted on several threads.
    std::string children;
    // The width of each page is its index, which lets the order be checked after the round trip.
    // Every seventh entry, starting at 3, is null and must be skipped.
    for (int i = 0; i < 300; ++i) {
        if (i) children += ", ";
        children += i % 7 == 3 ? "null" : R"({"type": "Page", "width": )" + std::to_string(i) + "}";
    }
    const TokenPtr document = ModelTokenFactory::readTree(mapOf(R"({"type": "Document", "children": [)" + children + "]}"));
    // The nulls sit at 3, 10, 17 and so on up to 297, which makes 43 of them and leaves 257 pages.
    ASSERT_EQ(document->children().size(), 300u - 43u);
    const ValueMap written = document->toJson();
    std::vector<double> widths;
    for (const MapValue& page : written.at("children").asList()) {
        // The widths were read as integers and stay so in a dynamic field; asNumber brings them to
        // double for the comparison.
        widths.push_back(page.asMap().at("width").asNumber());
    }
    std::vector<double> expected;
    for (int i = 0; i < 300; ++i) {
        if (i % 7 != 3) expected.push_back(i);
    }
    EXPECT_EQ(widths, expected);

    // Of several children that cannot be read, the first in order is reported.
    std::string bad;
    // Two entries have unknown types, at 120 and 150. Whichever is met first during the work, the
    // error must be the one for the lower index.
    for (int i = 0; i < 200; ++i) {
        if (i) bad += ", ";
        bad += i == 150 ? R"({"type": "Late"})" : i == 120 ? R"({"type": "Early"})" : R"({"type": "Page"})";
    }
    try {
        ModelTokenFactory::readTree(mapOf(R"({"type": "Document", "children": [)" + bad + "]}"));
        // Reached only if reading succeeds, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE() << "read";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "No enum value with that name: \"Early\"");
    }
}

// Builds a job several levels deep with make, then writes it and reads it back, so constructor
// defaults, nested children and dynamic texts all pass through the map form.
TEST(MapFormTest, AJobTreeSurvivesWritingAndReadingBack) {
    using namespace tokens;
    auto root = Pdflib::make(
        {.basepath = "/week",
         .children = {Document::make(
             {.filename = "/out/stack.pdf",
              .children = {
                  Fonts::make({.children = {Loadfont::make({.name = "Arial",
                                                            .filename = "Arial.ttf",
                                                            .encoding = "unicode",
                                                            .options = "embedding=true"})}}),
                  Stylesheet::make({.children = {Cdata::make({.text = "p {font: Arial}"})}}),
                  Page::make({.width = 595.0,
                              .height = 842.0,
                              .options = "topdown=true",
                              .children = {Textframe::make(
                                  {.name = "top",
                                   .x = 10,
                                   .y = 10,
                                   .width = "page_width - 20",
                                   .height = 100.0,
                                   .options = MapValue(),
                                   .children = {Border::make({.borderThickness = 1.0,
                                                              .borderColor = "black"}),
                                                Cdata::make({.text = "<p>Top</p>"})}})}}),
                  Mergepdf::make({.filename = "./artwork/a.pdf",
                                  .allpages = true,
                                  .mergeoptions = "adjustpage=true cloneboxes=true"}),
              }})}});
    const ValueMap written = root->toJson();
    const TokenPtr back = ModelTokenFactory::readTree(written);
    // Compares the second writing with the first, so a value lost or changed while reading shows
    // up as a difference.
    EXPECT_EQ(back->toJson(), written);
    const auto& document = back->children().at(0);
    // Fatal, since the fourth child is indexed next.
    ASSERT_EQ(document->children().size(), 4u);
    EXPECT_EQ(document->children()[3]->type(), TokenType::Mergepdf);
    const auto& mergepdf = static_cast<const Mergepdf&>(*document->children()[3]);
    EXPECT_TRUE(mergepdf.allpages());
    // The orientation was not given to make, so this is its default, written out as a name and
    // turned back into an enumerator.
    EXPECT_EQ(mergepdf.orientation(), PageOrientation::unknown);
    // Absent options leave no key in the written map, and reading that map gives an absent value
    // again.
    EXPECT_TRUE(mergepdf.options().isAbsent());
}
