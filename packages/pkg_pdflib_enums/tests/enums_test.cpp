/*
 * Checks the enumeration tables through the shared lookup functions. A typed suite runs the same
 * round trip over each listed enumeration, which shows that positions, names and lookups agree.
 * The plain tests then pin what a round trip cannot notice: fixed engine numbers, keyword
 * spellings, the wording of failures, the printed form and the order of the token types.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib_enums/enums.h>

#include <set>
#include <string>

namespace {

// Empty fixture; it only carries the enumeration under test as TypeParam. A new enumeration is not
// covered until it is added to AllEnums.
template <class E>
class EveryEnum : public ::testing::Test {};

using AllEnums =
    ::testing::Types<AdjustMethod, Alignment, AnnotationType, BlockSubType, BoxUseType, ColorSpace,
                     ErrorPolicy, FirstLineDistance, FitMethod, FitOrientation, FitPosition,
                     FontStyle, HorTabMethod, HorizontalFitPosition, LastAlignment,
                     LastLineDistance, LineCap, LineJoin, OptionType, PageOrientation,
                     StampDirection, TabAlignment, TextRendering, VerticalFitPosition, TokenType>;
TYPED_TEST_SUITE(EveryEnum, AllEnums);

// Every member survives name -> lookup, sits at its own index and has a unique name.
TYPED_TEST(EveryEnum, NamesRoundTripAndAreUnique) {
    std::set<std::string_view> seen;
    std::size_t i = 0;
    for (TypeParam value : values<TypeParam>()) {
        // The counter advances here, once per member, and ends as the member count.
        EXPECT_EQ(enumIndex(value), i++);
        EXPECT_EQ(fromName<TypeParam>(name(value)), value);
        EXPECT_EQ(fromIndex<TypeParam>(static_cast<long long>(enumIndex(value))), value);
        // insert() reports false for a text already seen, so two members sharing a name fail here.
        EXPECT_TRUE(seen.insert(name(value)).second) << name(value);
    }
    // i now equals the member count, the first index past the end: 3 for LineCap, whose last
    // member is 2.
    EXPECT_THROW(fromIndex<TypeParam>(static_cast<long long>(i)), std::invalid_argument);
    EXPECT_THROW(fromIndex<TypeParam>(-1), std::invalid_argument);
}

TEST(EnumLookup, UnknownOrMiscasedNameFailsWithArgumentError) {
    struct Case {
        std::string name;
        // The comma expression in each lambda drops the enum value and returns true, so lookups
        // into different enumerations fit one function pointer type.
        bool (*lookup)(const std::string&);
    };
    // The rows cover wrong case, absent members, the C++ spelling "auto_", an empty text and the
    // engine keyword "exception".
    const Case cases[] = {
        {"text", [](const std::string& n) { return (fromName<BlockSubType>(n), true); }},
        {"pdf", [](const std::string& n) { return (fromName<BlockSubType>(n), true); }},
        {"devicegray", [](const std::string& n) { return (fromName<ColorSpace>(n), true); }},
        {"DeviceRGB", [](const std::string& n) { return (fromName<ColorSpace>(n), true); }},
        {"separation", [](const std::string& n) { return (fromName<ColorSpace>(n), true); }},
        {"popup", [](const std::string& n) { return (fromName<AnnotationType>(n), true); }},
        {"Auto", [](const std::string& n) { return (fromName<FitMethod>(n), true); }},
        {"auto_", [](const std::string& n) { return (fromName<AdjustMethod>(n), true); }},
        {"", [](const std::string& n) { return (fromName<OptionType>(n), true); }},
        {"exception", [](const std::string& n) { return (fromName<ErrorPolicy>(n), true); }},
        {"Cdata", [](const std::string& n) { return (fromName<TokenType>(n), true); }},
        {"page", [](const std::string& n) { return (fromName<TokenType>(n), true); }},
    };
    for (const auto& c : cases) {
        try {
            c.lookup(c.name);
            // Reached only when the lookup did not throw, which must count as a failure.
            ADD_FAILURE() << "lookup of '" << c.name << "' succeeded";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "No enum value with that name: \"" + c.name + "\"");
        }
    }
}

// Literal numbers catch a reordering that changes enumeration and name array alike, which the
// round trip would pass.
TEST(EnumLookup, EngineNumbersAndKeywordMembers) {
    EXPECT_EQ(enumIndex(LineCap::projecting), 2u);
    EXPECT_EQ(enumIndex(LineJoin::bevel), 2u);
    EXPECT_EQ(enumIndex(TextRendering::clip), 7u);
    EXPECT_EQ(enumIndex(TextRendering::undefined), 8u);
    EXPECT_EQ(enumIndex(AnnotationType::Popup), 11u);
    EXPECT_EQ(enumIndex(AnnotationType::Text), 17u);
    EXPECT_EQ(fromIndex<LineCap>(1), LineCap::round);
    EXPECT_EQ(fromName<AdjustMethod>("auto"), AdjustMethod::auto_);
    EXPECT_EQ(name(OptionType::auto_), "auto");
    EXPECT_EQ(fromName<BlockSubType>("PDF"), BlockSubType::PDF);
    EXPECT_EQ(fromName<ColorSpace>("DeviceCMYK"), ColorSpace::DeviceCMYK);
    EXPECT_EQ(name(ErrorPolicy::throwException), "throwException");
    EXPECT_EQ(keyword(ErrorPolicy::throwException), "exception");
}

TEST(EnumLookup, PrintedFormIsTypeDotMember) {
    EXPECT_EQ(toString(FitOrientation::north), "FitOrientation.north");
    EXPECT_EQ(toString(AnnotationType::Circle), "AnnotationType.Circle");
    EXPECT_EQ(toString(TokenType::CDATA), "TokenType.CDATA");
    EXPECT_EQ(toString(AdjustMethod::auto_), "AdjustMethod.auto");
}

TEST(EnumLookup, TokenTypesAreInByteOrderWithCdataLast) {
    const auto& all = values<TokenType>();
    ASSERT_EQ(all.size(), 55u);
    EXPECT_EQ(all.back(), TokenType::CDATA);
    // Stops before the last element: with 55 members i runs from 1 to 53, so CDATA at 54 is never
    // compared.
    for (std::size_t i = 1; i + 1 < all.size(); ++i) {
        EXPECT_LT(name(all[i - 1]), name(all[i]));
    }
    EXPECT_EQ(values<AnnotationType>().size(), 19u);
}

}  // namespace
