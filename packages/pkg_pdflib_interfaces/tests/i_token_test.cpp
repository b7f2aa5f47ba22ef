/*
 * Exercises token type sets and the static helpers of IToken with a minimal token and a factory
 * that counts its calls. The conversion tests install the factory through a FactoryScope, whose
 * end must empty the slot again, since other tests in the same process rely on finding it empty.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_interfaces/i_token_factory.h>

#include <memory>
#include <stdexcept>

namespace {

// A bare token: enough to exercise the shared statics.
class StubToken : public IToken {
public:
    explicit StubToken(TokenType type, TokenList children = {})
        : IToken(type, std::nullopt, std::move(children)) {}
    // A function-local static gives the returned reference an object that outlives the call.
    const TokenTypeSet& allowedChildren() const override {
        static const TokenTypeSet none;
        return none;
    }
    ValueMap toJson() const override {
        return ValueMap{{"type", std::string(name(type()))},
                        {"children", childrenToJson(children())}};
    }
    TokenPtr copyWith() const override { throw std::logic_error("not allowed"); }
};

class StubFactory : public ITokenFactory {
public:
    // Counts the call before it can fail. A "fail" key, whatever its value, makes the conversion
    // throw, which lets a test break off in the middle of reading.
    TokenPtr fromJson(const ValueMap& map) override {
        ++calls;
        if (map.contains("fail")) throw std::runtime_error("fail");
        return std::make_shared<StubToken>(fromName<TokenType>(map.at("type").asText()));
    }
    int calls = 0;
};

}  // namespace

TEST(TokenTypeSetTest, MembershipAndSetAlgebra) {
    const TokenTypeSet shapes{TokenType::Rectangle, TokenType::Arc, TokenType::CDATA};
    EXPECT_TRUE(shapes.contains(TokenType::CDATA));
    EXPECT_TRUE(shapes.contains(TokenType::Arc));
    EXPECT_FALSE(shapes.contains(TokenType::Annotation));
    EXPECT_EQ(shapes.size(), 3u);
    // The members come back in enumeration order, although the set was built with Rectangle first.
    EXPECT_EQ(shapes.members(),
              (std::vector<TokenType>{TokenType::Arc, TokenType::Rectangle, TokenType::CDATA}));
    EXPECT_EQ(shapes.without({TokenType::Arc}).size(), 2u);
    // Arc is in both operands and counts once: three plus two members give four.
    EXPECT_EQ((shapes | TokenTypeSet{TokenType::Arc, TokenType::Page}).size(), 4u);
    EXPECT_TRUE(TokenTypeSet{}.empty());
}

TEST(ITokenTest, ChildrenToJsonKeepsOrder) {
    const TokenList tokens{std::make_shared<StubToken>(TokenType::Page),
                           std::make_shared<StubToken>(TokenType::Mergepdf)};
    const ValueList maps = IToken::childrenToJson(tokens);
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].asMap().at("type"), MapValue("Page"));
    EXPECT_EQ(maps[1].asMap().at("type"), MapValue("Mergepdf"));
    EXPECT_TRUE(IToken::childrenToJson({}).empty());
}

TEST(ITokenTest, ChildrenFromJsonSkipsEntriesThatAreNotMaps) {
    StubFactory factory;
    IToken::FactoryScope scope(factory);
    // Only entries 2 and 4 are maps. They become tokens 0 and 1, and the number, the text, the
    // empty list and the absent value never reach the factory.
    const ValueList list{
        1,         "Page", ValueMap{{"type", "Fill"}}, ValueList{}, ValueMap{{"type", "Stroke"}},
        MapValue()};
    const TokenList tokens = IToken::childrenFromJson(list);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0]->type(), TokenType::Fill);
    EXPECT_EQ(tokens[1]->type(), TokenType::Stroke);
    EXPECT_EQ(tokens[0]->parent(), nullptr);
    EXPECT_EQ(factory.calls, 2);
}

TEST(ITokenTest, ChildrenFromJsonNeedsAConversionUnderWay) {
    // Precondition: a factory left in the slot by an earlier test would make the next check
    // meaningless.
    ASSERT_EQ(IToken::currentFactory(), nullptr);
    EXPECT_THROW(IToken::childrenFromJson({ValueMap{{"type", "Fill"}}}), std::logic_error);
    // Without a map in the list the factory is not looked up, so the empty slot does no harm.
    EXPECT_TRUE(IToken::childrenFromJson({1, "x"}).empty());
}

TEST(ITokenTest, FactoryScopeEmptiesTheSlotAlsoOnFailure) {
    StubFactory factory;
    try {
        IToken::FactoryScope scope(factory);
        EXPECT_EQ(IToken::currentFactory(), &factory);
        // The factory throws here, and unwinding destroys the scope before the handler runs. FAIL
        // is reached only if nothing was thrown.
        IToken::childrenFromJson({ValueMap{{"type", "Fill"}, {"fail", true}}});
        FAIL();
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(IToken::currentFactory(), nullptr);
}

TEST(ITokenTest, ParentIsAbsentUntilSetAndChildrenCanBeTakenOver) {
    auto child = std::make_shared<StubToken>(TokenType::Fill);
    StubToken shape(TokenType::Rectangle, {child});
    // Passing a child to the constructor does not link it back; the parent has to be set
    // separately.
    EXPECT_EQ(child->parent(), nullptr);
    child->setParent(&shape);
    EXPECT_EQ(child->parent(), &shape);
    shape.mutableChildren().clear();
    EXPECT_TRUE(shape.children().empty());
}
