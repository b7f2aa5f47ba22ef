/*
 * Pins down how the ordered map and the dynamic value behave: key order, lookup from a position,
 * strict kinds, message texts, copying and equality. Each test builds its values in place and
 * shares nothing with the others.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib_interfaces/map_value.h>

#include <string>
#include <vector>

TEST(ValueMapTest, KeepsInsertionOrderAndPositionOnReplace) {
    ValueMap map;
    map.set("type", "Page");
    map.set("width", 595.0);
    map.set("children", ValueList{});
    // The replacement also changes the kind, from the double 595.0 to the whole number 100, while
    // the key stays second.
    map.set("width", 100);  // replaced in place
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"type", "width", "children"}));
    EXPECT_TRUE(map.at("width").isInt());
    EXPECT_TRUE(map.erase("width"));
    EXPECT_FALSE(map.erase("width"));
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"type", "children"}));
    EXPECT_EQ(map.find("width"), nullptr);
    EXPECT_THROW(map.at("width"), std::out_of_range);
}

// Follows the position through each case. Width is found by search at index 1 and leaves 2; height
// matches there and leaves 3; type is then searched from the start, found at 0, and leaves 1. The
// missing depth changes nothing.
TEST(ValueMapTest, FindFromAPositionFindsKeysInAnyOrder) {
    const ValueMap map{{"type", "Page"}, {"width", 1}, {"height", 2}};
    std::size_t next = 0;
    ASSERT_NE(map.find("width", next), nullptr);
    EXPECT_EQ(next, 2u);
    EXPECT_EQ(map.find("height", next)->asInt(), 2) << "the next key";
    EXPECT_EQ(map.find("type", next)->asText(), "Page") << "one written before";
    EXPECT_EQ(next, 1u);
    EXPECT_EQ(map.find("depth", next), nullptr);
    EXPECT_EQ(next, 1u);
    // The bounds check has to come before the key comparison, as only three entries exist.
    next = 7;
    EXPECT_EQ(map.find("height", next)->asInt(), 2) << "a position past the end";
}

TEST(ValueMapTest, EqualityDependsOnOrder) {
    const ValueMap a{{"x", 1}, {"y", 2}};
    const ValueMap b{{"y", 2}, {"x", 1}};
    EXPECT_NE(a, b);
    EXPECT_EQ(a, (ValueMap{{"x", 1}, {"y", 2}}));
}

TEST(MapValueTest, KindsOfConstructedValues) {
    struct Case {
        MapValue value;
        MapValue::Kind kind;
    };
    // A string literal must become a text and not a truth value, although a pointer converts to
    // bool implicitly. The shifted number needs more than 32 bits and must still be a whole
    // number.
    const std::vector<Case> cases = {
        {MapValue(), MapValue::Kind::Absent},
        {MapValue(nullptr), MapValue::Kind::Absent},
        {MapValue(true), MapValue::Kind::Bool},
        {MapValue(7), MapValue::Kind::Int},
        {MapValue(std::int64_t{1} << 40), MapValue::Kind::Int},
        {MapValue(2.0), MapValue::Kind::Double},
        {MapValue("text"), MapValue::Kind::Text},
        {MapValue(std::string("text")), MapValue::Kind::Text},
        {MapValue(ValueList{1, 2}), MapValue::Kind::List},
        {MapValue(ValueMap{{"a", 1}}), MapValue::Kind::Map},
        {MapValue(DynamicCallback([](IScriptContext&, const ValueMap&) { return MapValue(1.0); })),
         MapValue::Kind::Callback},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.kind(), c.kind) << c.value.toString();
}

// No access converts silently: the text "2" is not parsed as a number, and 2.0 is not taken as a
// whole number. Only asNumber crosses kinds, turning 2 into 2.0.
TEST(MapValueTest, AccessOfTheWrongKindFailsWithTypeError) {
    EXPECT_THROW(MapValue(2).asText(), TokenTypeError);
    EXPECT_THROW(MapValue("2").asNumber(), TokenTypeError);
    EXPECT_THROW(MapValue(2.0).asInt(), TokenTypeError);
    EXPECT_THROW(MapValue().asBool(), TokenTypeError);
    EXPECT_THROW(MapValue(ValueList{}).asMap(), TokenTypeError);
    EXPECT_DOUBLE_EQ(MapValue(2).asNumber(), 2.0);
    try {
        MapValue(5).asText();
        FAIL();
    } catch (const TokenTypeError& e) {
        EXPECT_EQ(std::string(e.what()), "Expected a text, found whole number 5");
    }
}

TEST(MapValueTest, TextFormForMessages) {
    EXPECT_EQ(MapValue().toString(), "null");
    // A double with a whole value keeps its ".0", so messages tell it apart from the whole number
    // 2.
    EXPECT_EQ(MapValue(2.0).toString(), "2.0");
    EXPECT_EQ(MapValue(0.5).toString(), "0.5");
    EXPECT_EQ(MapValue(-3).toString(), "-3");
    EXPECT_EQ(MapValue(false).toString(), "false");
    EXPECT_EQ(MapValue("west").toString(), "west");
    EXPECT_EQ(MapValue(ValueList{1, "a", 1.5}).toString(), "[1, a, 1.5]");
    EXPECT_EQ(MapValue(ValueMap{{"k", 1}, {"l", MapValue()}}).toString(), "{k: 1, l: null}");
}

TEST(MapValueTest, CopiesAreDeepAndCallbacksCompareByIdentity) {
    MapValue list(ValueList{1, ValueMap{{"a", 1}}});
    MapValue copy = list;
    // Changes the copy both inside a nested map and at the top level; the original must keep its
    // two entries and the inner value 1.
    copy.asList()[1].asMap().set("a", 2);
    copy.asList().push_back(3);
    EXPECT_EQ(list.asList().size(), 2u);
    EXPECT_EQ(list.asList()[1].asMap().at("a"), MapValue(1));

    const DynamicCallback fn = [](IScriptContext&, const ValueMap& vars) {
        return MapValue(vars.at("page_width").asNumber() / 2);
    };
    const MapValue a(fn);
    const MapValue sameObject = a;
    // Wraps the same function a second time, which creates a separate shared object. It therefore
    // differs from a, while the copy sameObject still points to the object of a.
    const MapValue other(fn);
    EXPECT_EQ(a, sameObject);
    EXPECT_NE(a, other);

    struct Context : IScriptContext {
    } context;
    // The callback halves the width it finds among the variables: 595.0 / 2 = 297.5. The context
    // is only passed through, so an empty one will do.
    EXPECT_EQ(a.call(context, ValueMap{{"page_width", 595.0}}), MapValue(297.5));
    EXPECT_THROW(MapValue(1).call(context, {}), TokenTypeError);
}

TEST(MapValueTest, NumbersOfDifferentKindsAreDifferentValues) {
    // The map form keeps 2 and 2.0 apart: whole numbers are written as integers.
    EXPECT_NE(MapValue(2), MapValue(2.0));
    EXPECT_EQ(MapValue(2.0), MapValue(2.0));
}
