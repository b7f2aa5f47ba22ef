/*
 * Checks that copyWith produces a deep, equal and independent copy. The helper walks original and
 * copy side by side, while the tests compare their maps, change the copy's children, and repeat
 * the check for the types in the full-map fixture. Two things are carried over instead of
 * duplicated: the parent pointer of the copied root and callbacks held as values.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib_tokens/all_tokens.h>

#include "test_support.h"

using namespace tokens;

namespace {

// Every token of the copy is a new object of the same class.
void expectNoSharedTokens(const IToken& original, const IToken& copy) {
    EXPECT_NE(&original, &copy);
    // typeid on a reference to a polymorphic object yields its dynamic class, so a copy made as a
    // base or sibling class fails here.
    EXPECT_EQ(typeid(original), typeid(copy));
    // Fatal so that the loop cannot index a shorter list. It ends only this call of the recursive
    // helper, and callers further up carry on.
    ASSERT_EQ(original.children().size(), copy.children().size());
    for (std::size_t i = 0; i < original.children().size(); ++i) {
        expectNoSharedTokens(*original.children()[i], *copy.children()[i]);
    }
}

}  // namespace

TEST(CopyWithTest, CopiesTheWholeSubtreeWithTheSameValues) {
    auto page = Page::make(
        {.width = 595.0,
         .height = "842",
         .master = "m",
         .options = "topdown=true",
         .comment = "top sheet",
         .children = {Mergepdf::make({.filename = "a.pdf", .allpages = true, .mergeoptions = "x"}),
                      Textframe::make(
                          {.name = "t",
                           .x = 1,
                           .y = 2,
                           .width = 3,
                           .height = 4,
                           .options = MapValue(),
                           .children = {Border::make({.borderThickness = 1, .borderColor = "red"}),
                                        Cdata::make({.text = "<p/>"})}})}});
    Document parentStandIn({.filename = "d.pdf", .children = {}});
    // Gives the page a parent without adding it to that parent's children, so the check below sees
    // the pointer alone.
    page->setParent(&parentStandIn);

    const TokenPtr copy = page->copyWith();
    EXPECT_EQ(copy->toJson(), page->toJson());
    expectNoSharedTokens(*page, *copy);
    // The copied root points to the same parent as the original, although nothing has added it
    // there.
    EXPECT_EQ(copy->parent(), &parentStandIn);
    EXPECT_EQ(copy->comment(), std::optional<std::string>("top sheet"));
    EXPECT_EQ(static_cast<const Page&>(*copy).master(), "m");
}

TEST(CopyWithTest, TheCopysChildrenListIsIndependent) {
    auto fonts =
        Fonts::make({.children = {Loadfont::make({.name = "a"}), Loadfont::make({.name = "b"})}});
    const TokenPtr copy = fonts->copyWith();
    // Replaces b by c in the copy only. Had the lists been shared, the original would now end in
    // c.
    copy->mutableChildren().pop_back();
    copy->mutableChildren().push_back(Loadfont::make({.name = "c"}));
    ASSERT_EQ(fonts->children().size(), 2u);
    EXPECT_EQ(static_cast<const Loadfont&>(*fonts->children()[1]).name(), "b");
    EXPECT_EQ(static_cast<const Loadfont&>(*copy->children()[1]).name(), "c");
}

TEST(CopyWithTest, EveryTypeCopiesToAnEqualMap) {
    // Any class, read from its fullest map, copies to the same map.
    const auto fixture = loadFixture("full_maps.json");
    // Covers classes that the hand-built trees above do not use.
    for (const auto& entry : fixture) {
        const TokenPtr token = ModelTokenFactory::readTree(valueMapFromJson(entry));
        SCOPED_TRACE(entry["type"].get<std::string>());
        const TokenPtr copy = token->copyWith();
        EXPECT_EQ(copy->toJson(), token->toJson());
        expectNoSharedTokens(*token, *copy);
    }
}

TEST(CopyWithTest, CallbacksAreSharedNotDuplicated) {
    // A callback has no JSON form, so the width value itself is compared instead of a written
    // text.
    const MapValue width(
        DynamicCallback([](IScriptContext&, const ValueMap&) { return MapValue(1.0); }));
    auto page = Page::make({.width = width, .height = 1.0, .options = "", .children = {}});
    const TokenPtr copy = page->copyWith();
    EXPECT_EQ(static_cast<const Page&>(*copy).width(), width);
}
