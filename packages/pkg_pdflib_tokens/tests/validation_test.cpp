/*
 * Checks which child tokens validation accepts under which parents, and the exact text of its
 * refusals. Trees are built in memory, and the page and script helpers supply the wrapping a valid
 * job needs, so a case states little beyond the part under test. failureOf turns the thrown error
 * into a string to compare. The last test leaves doValidate aside and asks tokens for their
 * allowed sets, so widening or narrowing a listed set means changing its number here.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib_tokens/all_tokens.h>
#include <pkg_pdflib_tokens/token_validation.h>

#include "test_support.h"

using namespace tokens;

namespace {

// An empty result means the tree was accepted. Only TokenValidationError is turned into text;
// another exception goes on to fail the test.
std::string failureOf(const Pdflib& root) {
    try {
        root.doValidate();
    } catch (const TokenValidationError& e) {
        return e.what();
    }
    return "";
}

TokenPtr page(TokenList children) {
    return Page::make(
        {.width = 1.0, .height = 1.0, .options = "", .children = std::move(children)});
}

// Puts the pages under one Document in one Pdflib, since a Page directly under Pdflib is refused,
// as a case below shows.
std::shared_ptr<Pdflib> script(TokenList pages) {
    return Pdflib::make(
        {.children = {Document::make({.filename = "a.pdf", .children = std::move(pages)})}});
}

}  // namespace

TEST(ValidationTest, AcceptsAJobTreeAndReturnsTheRoot) {
    auto root =
        script({page({Rectangle::make({.llx = 0,
                                       .lly = 0,
                                       .urx = 1,
                                       .ury = 1,
                                       .children = {Fill::make({.color = "red"})}}),
                      Line::make({.llx = 0,
                                  .lly = 0,
                                  .urx = 1,
                                  .ury = 1,
                                  .children = {Stroke::make({.color = "red"})}})}),
                Mergepdf::make({.filename = "a.pdf", .allpages = true, .mergeoptions = ""})});
    // Comparing addresses shows that the returned reference is the root itself and not a copy.
    EXPECT_EQ(&root->doValidate(), root.get());
}

TEST(ValidationTest, ReportsTheFirstOffendingTokenWithItsRefusedTypes) {
    struct Case {
        std::shared_ptr<Pdflib> root;
        std::string message;
    };
    // Children Document, Pdflib, Document give {Document, Pdflib}: a repeated type appears once,
    // and two types switch the wording to the plural. The last two rows belong together: with
    // Cdata beside Save the Page is reported, and without it the walk reaches Save and reports
    // Blocks.
    const std::vector<Case> cases = {
        {script({page({Line::make({.llx = 0,
                                   .lly = 0,
                                   .urx = 1,
                                   .ury = 1,
                                   .children = {Fill::make({.color = "red"})}})})}),
         "TokenType.Line: {TokenType.Fill} is not a valid child token."},
        {Pdflib::make({.children = {page({})}}),
         "TokenType.Pdflib: {TokenType.Page} is not a valid child token."},
        {script({page({Document::make({.filename = "x", .children = {}}),
                       Pdflib::make({.children = {}}),
                       Document::make({.filename = "y", .children = {}})})}),
         "TokenType.Page: {TokenType.Document, TokenType.Pdflib} are not valid child tokens."},
        // Templatepdf belongs under a Page only.
        {script({Mergepdf::make(
             {.filename = "a",
              .allpages = true,
              .mergeoptions = "",
              .children = {std::make_shared<Templatepdf>(Templatepdf::readMap({}))}})}),
         "TokenType.Mergepdf: {TokenType.Templatepdf} is not a valid child token."},
        // A token's own children are checked before any child is visited.
        {script({page({Save::make({.children = {std::make_shared<Blocks>(Blocks::readMap({}))}}),
                       Cdata::make({.text = "x"})})}),
         "TokenType.Page: {TokenType.CDATA} is not a valid child token."},
        {script(
             {page({Save::make({.children = {std::make_shared<Blocks>(Blocks::readMap({}))}})})}),
         "TokenType.Save: {TokenType.Blocks} is not a valid child token."},
    };
    for (const Case& c : cases) EXPECT_EQ(failureOf(*c.root), c.message);
}

// Both rectangles hold the same Fill object, and each placement is allowed by type. The first
// visit succeeds; the second fails with the cycle message, though the tree has no loop, so a token
// needs its own object for each place.
TEST(ValidationTest, ASharedTokenFailsWhereItIsMetTheSecondTime) {
    auto fill = Fill::make({.color = "red"});
    auto root = script(
        {page({Rectangle::make({.llx = 0, .lly = 0, .urx = 1, .ury = 1, .children = {fill}}),
               Rectangle::make({.llx = 0, .lly = 0, .urx = 1, .ury = 1, .children = {fill}})})});
    EXPECT_EQ(failureOf(*root),
              "TokenType.Fill: cycle detected in token graph. Token has already been visited "
              "(duplicate tokens are not allowed).");
}

TEST(ValidationTest, EveryTypeAllowsExactlyItsOwnSet) {
    // Spot checks over the sets the classes share.
    struct Case {
        TokenType parent;
        std::size_t allowed;
        // One type looked up in the set, since a count alone wouldn't notice one member swapped
        // for another.
        TokenType sample;
        bool sampleAllowed;
    };
    const std::vector<Case> cases = {
        {TokenType::Page, 29, TokenType::Templatepdf, true},
        {TokenType::Mergepdf, 28, TokenType::Annotation, true},
        {TokenType::Layer, 26, TokenType::Graphicsstate, true},
        {TokenType::Graphicsstate, 25, TokenType::Layer, false},
        {TokenType::Save, 23, TokenType::Triangle, false},
        {TokenType::Strokefillcontext, 13, TokenType::Fill, true},
        {TokenType::Document, 9, TokenType::Stylesheet, true},
        {TokenType::Textframe, 2, TokenType::Border, true},
        {TokenType::Stylesheet, 1, TokenType::CDATA, true},
        {TokenType::CDATA, 0, TokenType::CDATA, false},
        {TokenType::Fill, 0, TokenType::CDATA, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.parent)));
        // The text entry is there for CDATA, which can't be read without it; the same map shape
        // serves the other types.
        const ValueMap map{{"type", std::string(name(c.parent))}, {"text", ""}};
        const TokenPtr token = ModelTokenFactory::readTree(map);
        EXPECT_EQ(token->allowedChildren().size(), c.allowed);
        EXPECT_EQ(token->allowedChildren().contains(c.sample), c.sampleAllowed);
    }
}
