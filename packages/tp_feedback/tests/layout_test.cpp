/*
 * Checks the geometry of the overlay as plain numbers, without creating widgets. One test follows
 * preview, controls card and sheet from hidden to fully open; the other adds insets, an oversized
 * card and the scale of the preview. The expected rectangles can be worked out by hand from the
 * window size and the progress.
 */
#include <gtest/gtest.h>

#include "tp_feedback/feedback_layout.h"

namespace {

// The height kept for the open preview is 0.75 * 720 = 540 in each case. The card's top is (540 -
// 400) / 2 = 70. Half way, the centred pair would start at 50 with its card at 1170; half the way
// there from 0 and 1280 gives 25 and 1225.
TEST(FeedbackLayoutTest, SlotsFollowTheOpeningProgress) {
    struct Case {
        const char* name;
        bool displayed;
        double progress;
        QRectF screenshot, controls, sheet;
    };
    // Window 1280 x 720, no insets, a card 60 x 400.
    const Case cases[] = {
        {"hidden", false, 0, {0, 0, 1280, 720}, {}, {}},
        // Open: the screen fits (1280 - 60) x 540 -> 960 x 540, centred with the card.
        {"open", true, 1, {130, 0, 960, 540}, {1090, 70, 60, 400}, {0, 0, 1280, 720}},
        // Opening: box (1280 - 30) x (720 - 90) = 1250 x 630 -> 1120 x 630.
        {"half way", true, 0.5, {25, 0, 1120, 630}, {1225, 70, 60, 400}, {0, 360, 1280, 720}},
        {"just starting", true, 0, {0, 0, 1280, 720}, {1280, 70, 60, 400}, {0, 720, 1280, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FeedbackLayoutInput in;
        in.displayed = c.displayed;
        in.window = in.screen = QSizeF(1280, 720);
        in.progress = c.progress;
        in.controls = QSizeF(60, 400);
        const auto out = layoutFeedback(in);
        EXPECT_EQ(out.screenshotHeight, 540);
        EXPECT_EQ(out.screenshot, c.screenshot);
        // While hidden, the places of card and sheet are left open, so they are not compared.
        if (c.displayed) {
            EXPECT_EQ(out.controls, c.controls);
            EXPECT_EQ(out.sheet, c.sheet);
        }
    }
}

TEST(FeedbackLayoutTest, InsetsAndScale) {
    FeedbackLayoutInput in;
    in.displayed = true;
    in.window = in.screen = QSizeF(1000, 800);
    in.topInset = 40;
    in.bottomInset = 100;
    in.progress = 1;
    in.controls = QSizeF(50, 900);  // taller than the band: capped
    const auto out = layoutFeedback(in);
    EXPECT_EQ(out.screenshotHeight, 560);  // 0.75 * 800 - 40
    EXPECT_EQ(out.screenshot.top(), 40);   // below the top inset
    EXPECT_EQ(out.controls.height(), 560);
    EXPECT_EQ(out.sheet, QRectF(0, 0, 1000, 700));  // above the keyboard
    // 656 / 1280 and 369 / 720 are both 0.5125, but the expected scale is 0.5: the picture takes
    // 640 x 360 and leaves a small margin. At progress 0 the same box must give full size.
    EXPECT_DOUBLE_EQ(previewScale(QRectF(0, 0, 656, 369), QSizeF(1280, 720), 1), 0.5);
    EXPECT_DOUBLE_EQ(previewScale(QRectF(0, 0, 656, 369), QSizeF(1280, 720), 0), 1.0);
}

}  // namespace
