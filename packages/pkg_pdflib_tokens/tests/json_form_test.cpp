/*
 * Checks the conversion between JSON and ValueMap: number kinds and key order survive, and input
 * without a map form raises TokenTypeError.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

TEST(JsonFormTest, KeepsWholeNumbersAndNumbersApartAndKeyOrder) {
    // The value of big is 2^64 - 1, above the int64_t maximum of 2^63 - 1, so it becomes a double.
    // An exponent also makes a number a double, as with 1e3.
    const ValueMap map = mapOf(R"({"z": 1, "a": 1.0, "m": -2, "big": 18446744073709551615,
                                   "e": 1e3, "n": null, "l": [true, "x"], "o": {"k": 0}})");
    EXPECT_EQ(map.keys(), (std::vector<std::string>{"z", "a", "m", "big", "e", "n", "l", "o"}));
    EXPECT_EQ(map.at("z"), MapValue(1));
    EXPECT_EQ(map.at("a"), MapValue(1.0));
    EXPECT_EQ(map.at("m"), MapValue(-2));
    EXPECT_TRUE(map.at("big").isDouble());
    EXPECT_EQ(map.at("e"), MapValue(1000.0));
    EXPECT_TRUE(map.at("n").isAbsent());
    EXPECT_EQ(map.at("l"), MapValue(ValueList{true, "x"}));
    EXPECT_EQ(map.at("o"), MapValue(ValueMap{{"k", 0}}));
    EXPECT_EQ(jsonOf(ValueMap{{"w", 595.0}, {"p", 1}, {"t", "x"}}), R"({"w":595.0,"p":1,"t":"x"})");
}

TEST(JsonFormTest, RefusesWhatHasNoMapForm) {
    // Valid JSON, but its root is a list and not a map.
    EXPECT_THROW(valueMapFromJson(nlohmann::ordered_json::parse("[1]")), TokenTypeError);
    const MapValue callback(
        DynamicCallback([](IScriptContext&, const ValueMap&) { return MapValue(); }));
    EXPECT_THROW(valueMapToJson(ValueMap{{"width", callback}}), TokenTypeError);

    std::string deep;
    // Nests 10000 lists, which must end in an exception and not exhaust the stack through
    // recursion.
    for (int i = 0; i < 10000; ++i) deep += "[";
    for (int i = 0; i < 10000; ++i) deep += "]";
    const auto json = nlohmann::ordered_json::parse("{\"children\": " + deep + "}");
    EXPECT_THROW(valueMapFromJson(json), TokenTypeError);
}
