/*
 * Checks the box value types on their own, then PdfMediaInfo::fromFile against a stubbed engine.
 * The stub answers from keyed text set by each test and records the calls made, so the tests can
 * check both the boxes read and the order in which documents are closed.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib/box_placement.h>
#include <pkg_pdflib/media_box.h>
#include <pkg_pdflib/pdf_media_info.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/trim_box.h>

#include <cmath>
#include <unordered_set>

#include "stub_support.h"

namespace {

TEST(BoxValues, SizesAreEmptyOnlyWhenBothSidesAreZero) {
    EXPECT_TRUE(BoxSize(0, 0).isEmpty());
    // Negative zero compares equal to zero, so it still counts as empty, while the NaN below
    // equals nothing and does not.
    EXPECT_TRUE(BoxSize(-0.0, 0).isEmpty());
    EXPECT_FALSE(BoxSize(0, 1).isEmpty());
    EXPECT_FALSE(BoxSize(std::nan(""), 0).isEmpty());
}

TEST(BoxValues, MediaBoxesParseFourBlankSeparatedNumbers) {
    struct Case {
        std::string text;
        MediaBox box;
    };
    // The last two numbers are the far corner, not a size: in the final case the width is 100 -
    // (-5.5) = 105.5. That case also covers exponents, braces and ignored trailing text.
    const Case cases[] = {
        {"{0 0 595 842}", MediaBox(0, 0, 595, 842)},
        {"0 0 595 842", MediaBox(0, 0, 595, 842)},
        {"10 20 110 220", MediaBox(10, 20, 100, 200)},
        {"{-5.5 0 1e2 50} extra", MediaBox(-5.5, 0, 105.5, 50)},
    };
    for (const Case& c : cases) EXPECT_EQ(MediaBox::fromString(c.text), c.box) << c.text;
    // In order: a doubled blank that yields an empty part, too few numbers, a part that is no
    // number, empty text, and a number with a trailing letter.
    for (const std::string bad : {"0  0 595 842", "0 0 595", "0 0 a4 842", "", "0 0 595 842x"}) {
        EXPECT_THROW(MediaBox::fromString(bad), std::invalid_argument) << bad;
    }
}

TEST(BoxValues, KindTakesPartInEqualityAndText) {
    const MediaBox media(0, 0, 595, 842);
    const TrimBox trim(0, 0, 595, 842);
    const BoxPlacement plain(0, 0, 595, 842);
    EXPECT_FALSE(media == trim);
    // Viewed through the base type, the media box still carries its kind, so it differs from a
    // plain placement with the same numbers.
    EXPECT_FALSE(static_cast<const BoxPlacement&>(media) == plain);
    EXPECT_EQ(media, MediaBox(0, 0, 595, 842));
    EXPECT_EQ(media.toString(),
              "MediaBox(position: BoxPosition(x: 0.0, y: 0.0), size: BoxSize(width: 595.0, "
              "height: 842.0))");
    EXPECT_EQ(trim.toString().substr(0, 8), "TrimBox(");
    EXPECT_EQ(BoxPosition(1.5, -2).toString(), "BoxPosition(x: 1.5, y: -2.0)");

    std::unordered_set<BoxPlacement> set{plain, media, trim, BoxPlacement(0, 0, 595, 842)};
    // Four placements with identical numbers go in; just the two plain ones are equal, which
    // leaves three.
    EXPECT_EQ(set.size(), 3u);
}

TEST(BoxValues, PlacementFromObjectsCopiesItsParts) {
    BoxPosition position(1, 2);
    BoxSize size(3, 4);
    const BoxPlacement placement = BoxPlacement::fromObjects(position, size);
    EXPECT_EQ(placement, BoxPlacement(1, 2, 3, 4));
    // Changing the sources afterwards must not reach the placement, which holds its own numbers.
    position.x = 9;
    size.width = 9;
    EXPECT_EQ(placement, BoxPlacement(1, 2, 3, 4));
}

TEST(BoxValues, OrientationFollowsTheTrimBox) {
    // The last two boxes have no larger side: 0 by 0 is a tie, and a NaN width makes both
    // comparisons false, so both must give unknown.
    const PdfMediaInfo info({TrimBox(0, 0, 842, 595), TrimBox(0, 0, 595, 842),
                             TrimBox(0, 0, 500, 500), TrimBox(0, 0, 0, 0),
                             TrimBox(0, 0, std::nan(""), 1)});
    EXPECT_EQ(info.pageOrientation(0), PageOrientation::landscape);
    EXPECT_EQ(info.pageOrientation(1), PageOrientation::portrait);
    EXPECT_EQ(info.pageOrientation(2), PageOrientation::unknown);
    EXPECT_EQ(info.pageOrientation(3), PageOrientation::unknown);
    EXPECT_EQ(info.pageOrientation(4), PageOrientation::unknown);
    // Five boxes make 4 the last valid index, so 5 tests the upper limit and -1 the lower.
    EXPECT_THROW(info.pageOrientation(5), std::out_of_range);
    EXPECT_THROW(info.pageOrientation(-1), std::out_of_range);
}

using MediaInfo = StubEngineTest;

TEST_F(MediaInfo, ReadsTheTrimBoxOfEveryPageInsideAPlaceholderScope) {
    PdflibWrapper wrapper;
    // These are corner coordinates; the second box starts at 10, 10, so its size must come out as
    // 852 - 10 = 842 by 605 - 10 = 595.
    const double boxes[3][4] = {{0, 0, 595, 842}, {10, 10, 852, 605}, {0, 0, 400, 400}};
    engine().clear();
    // Scope 0 means no surrounding context, which makes fromFile begin the placeholder document
    // whose ending is checked below.
    engine().set("option:scope", "0");
    engine().set("string:0", "object");
    engine().set("pcos:length:pages", "3");
    for (int page = 0; page < 3; ++page) {
        // Type "array" makes getShownBox choose the TrimBox. Each coordinate needs a type of its
        // own as well, because PdiPage asks for the type before the value.
        engine().set("pcos:type:pages[" + std::to_string(page) + "]/TrimBox", "array");
        for (int i = 0; i < 4; ++i) {
            const std::string path =
                "pages[" + std::to_string(page) + "]/TrimBox[" + std::to_string(i) + "]";
            engine().set("pcos:type:" + path, "number");
            engine().set("pcos:" + path, std::to_string(boxes[page][i]));
        }
    }
    // Any existing path will do, since fromFile checks that the file exists and the page data
    // comes from the stub.
    const PdfMediaInfo info = PdfMediaInfo::fromFile(wrapper, stubPlopPath());
    ASSERT_EQ(info.trimBoxes.size(), 3u);
    EXPECT_EQ(info.trimBoxes[0], TrimBox(0, 0, 595, 842));
    EXPECT_EQ(info.trimBoxes[1], TrimBox(10, 10, 842, 595));
    EXPECT_EQ(info.pageOrientation(0), PageOrientation::portrait);
    EXPECT_EQ(info.pageOrientation(1), PageOrientation::landscape);
    EXPECT_EQ(info.pageOrientation(2), PageOrientation::unknown);
    // The placeholder document is ended after the import is closed.
    const auto calls = engine().calls();
    ASSERT_GE(calls.size(), 3u);
    // Counting from the end leaves the test independent of how many queries came before the
    // closing calls.
    EXPECT_EQ(calls[calls.size() - 3], "PDF_close_pdi_document(0)");
    EXPECT_EQ(calls[calls.size() - 2], "PDF_end_page_ext(\"\")");
    EXPECT_EQ(calls[calls.size() - 1], "PDF_end_document(\"\")");
}

TEST_F(MediaInfo, MissingFileOrRefusedScopeGivesNoPages) {
    PdflibWrapper wrapper;
    // The path does not exist, so fromFile returns before it opens a scope.
    EXPECT_TRUE(PdfMediaInfo::fromFile(wrapper, "/no/such.pdf").trimBoxes.empty());
    engine().set("option:scope", "0");
    // With scope 0 a placeholder document is needed, and -1 reports that it could not be begun;
    // the result is an empty list, not an exception.
    engine().set("ret:PDF_begin_document", "-1");
    EXPECT_TRUE(PdfMediaInfo::fromFile(wrapper, stubPlopPath()).trimBoxes.empty());
}

TEST_F(MediaInfo, AFailingPageEndsTheScopeBeforeTheErrorLeaves) {
    PdflibWrapper wrapper;
    engine().set("option:scope", "0");
    engine().set("string:0", "object");
    engine().set("pcos:length:pages", "1");
    engine().set("pcos:type:pages[0]/TrimBox", "array");
    // The box is an array as expected, but its first element claims to be one too. PdiPage accepts
    // just null, number and boolean there, so it throws while both documents are open.
    engine().set("pcos:type:pages[0]/TrimBox[0]", "array");
    EXPECT_THROW(PdfMediaInfo::fromFile(wrapper, stubPlopPath()), std::runtime_error);
    // One call each shows that the failure path closed both documents and that neither was closed
    // twice.
    EXPECT_EQ(engine().callsOf("PDF_end_document").size(), 1u);
    EXPECT_EQ(engine().callsOf("PDF_close_pdi_document").size(), 1u);
}

}  // namespace
