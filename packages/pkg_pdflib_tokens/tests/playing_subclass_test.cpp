// How the player builds on the model: a playing class derives from its model class, is
// constructed from the model's map reader, and its factory picks the class by "type".

#include <gtest/gtest.h>
#include <pkg_pdflib_tokens/all_tokens.h>

#include <mutex>
#include <stdexcept>

#include "test_support.h"

namespace playing {

// Within this namespace the plain name Rectangle means this class, so Rectangle::readMap in the
// factory below is the inherited reader, and its result feeds this constructor unchanged.
class Rectangle : public tokens::Rectangle {
public:
    explicit Rectangle(TokenData data) : tokens::Rectangle(std::move(data)) {}
    void setMustFill(bool fill) override { mustFill = fill; }
    // Overrides the model's copy with a throw, so a caller holding a TokenPtr to a playing
    // rectangle gets std::logic_error rather than a copy.
    TokenPtr copyWith() const override { throw std::logic_error("not allowed"); }
    bool mustFill = false;
};

class Fill : public tokens::Fill {
public:
    explicit Fill(TokenData data) : tokens::Fill(std::move(data)) {}
    // Needs the parent to be set first. dynamic_cast gives null for a null parent or one that
    // isn't a graphics shape, and then nothing happens.
    void onBegin() {
        if (auto* shape = dynamic_cast<ITokenGraphics*>(parent())) shape->setMustFill(true);
    }
};

class Factory : public ITokenFactory {
public:
    TokenPtr fromJson(const ValueMap& map) override {
        switch (tokenTypeOf(map)) {
            case TokenType::Rectangle:
                return std::make_shared<Rectangle>(Rectangle::readMap(map));
            case TokenType::Fill:
                return std::make_shared<Fill>(Fill::readMap(map));
            // Types without a playing class still become plain model tokens here.
            default:
                return ModelTokenFactory().fromJson(map);
        }
    }
};

}  // namespace playing

TEST(PlayingSubclassTest, APlayingTreeIsRebuiltFromTheModelsMap) {
    using namespace tokens;
    auto model = Rectangle::make({.llx = "10",
                                  .lly = "20",
                                  .urx = "30",
                                  .ury = "40",
                                  .children = {Fill::make({.alpha = 0.5, .color = "red"})}});
    TokenPtr rebuilt;
    {
        std::lock_guard guard(IToken::lock());
        playing::Factory factory;
        // The child in the map is read through the factory this scope installs, not through the
        // local variable; without it the Fill below wouldn't be a playing::Fill. On leaving the
        // block the scope ends first, then the factory, then the lock.
        IToken::FactoryScope scope(factory);
        rebuilt = factory.fromJson(model->toJson());
    }
    auto* rectangle = dynamic_cast<playing::Rectangle*>(rebuilt.get());
    ASSERT_NE(rectangle, nullptr);
    auto* fill = dynamic_cast<playing::Fill*>(rectangle->children().at(0).get());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(rectangle->llx(), MapValue("10"));
    EXPECT_DOUBLE_EQ(fill->alpha(), 0.5);
    EXPECT_EQ(rebuilt->toJson(), model->toJson());

    // While the child plays, its parent is the shape, which it tells to fill.
    fill->setParent(rectangle);
    fill->onBegin();
    fill->setParent(nullptr);
    EXPECT_TRUE(rectangle->mustFill);

    try {
        rectangle->copyWith();
        // FAIL records a failure and returns without throwing, so the catch below can't swallow
        // it.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "not allowed");
    }
}

TEST(PlayingSubclassTest, ABorderReadsTheSizeOfItsParent) {
    using namespace tokens;
    auto border = Border::make({.borderThickness = 1, .borderColor = "red"});
    auto svg = Svg::make({.name = "s",
                          .filename = "b.svg",
                          .x = 0,
                          .y = 0,
                          .width = "page_width / 2",
                          .height = 30.0,
                          .options = MapValue(),
                          .children = {border}});
    border->setParent(svg.get());
    const auto* parent = dynamic_cast<const ITokenWithBorder*>(border->parent());
    ASSERT_NE(parent, nullptr);
    // The width stays the unevaluated text, so a border gets the expression itself and not a
    // number.
    EXPECT_EQ(parent->width(), MapValue("page_width / 2"));
    EXPECT_EQ(parent->height(), MapValue(30.0));
}
