/*
 * Checks the looping animations and the text lookup of the widgets package. The animation tests
 * wait for a state to come up, with 10 s as the limit, instead of sleeping a fixed time, so a slow
 * machine is less likely to fail them. The text test covers chosen locales, the refusal of an
 * unsupported one and the lookup from a widget without the texts.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "pkg_widgets/blink_text.h"
#include "pkg_widgets/pkg_widgets_text.h"
#include "pkg_widgets/qv_spinner.h"
#include "pkg_widgets/qv_tetris_animation.h"
#include "test_util.h"

TEST(QVSpinnerTest, TurnsWithoutEndUntilRemoved) {
    auto* spinner = new QVProcessingAnimation(100);
    EXPECT_EQ(spinner->size(), QSize(100, 100));
    EXPECT_EQ(spinner->controller().duration(), 3600);
    // In Qt a loop count of -1 runs until the animation is stopped.
    EXPECT_EQ(spinner->controller().loopCount(), -1);
    QElapsedTimer shown;
    shown.start();
    spinner->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return spinner->turn() > 0.0; }, 10000));
    // One turn per 3.6 s: no further than the time since it was shown.
    EXPECT_LE(spinner->turn(), static_cast<double>(shown.elapsed()) / 3600.0 + 0.01);
    delete spinner;  // its controller goes with it
    // Gives timers left behind a chance to fire on the deleted spinner.
    runEventLoopFor(30);
}

TEST(BlinkTextTest, BlinksForeverOrTheGivenNumberOfTimes) {
    const QColor grey(0x9E, 0x9E, 0x9E), red(0xED, 0x2E, 0x1C);
    BlinkText endless("Download", QVTextStyle{12.0, std::nullopt, grey, {}}, grey, red, 100);
    BlinkText once("Download", QVTextStyle{}, grey, red, 100, 1);
    EXPECT_EQ(endless.currentColor(), grey);
    // Both conditions in one wait: the endless text must get past one blink while the other one
    // stops.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return endless.blinks() >= 2 && !once.running(); }, 10000));
    EXPECT_TRUE(endless.running());
    EXPECT_EQ(once.blinks(), 1);
    EXPECT_FALSE(once.running());
}

TEST(QVTetrisAnimationTest, LoopsThroughItsFrames) {
    QVTetrisAnimation tetris;
    tetris.resize(tetris.sizeHint());
    tetris.show();
    const int first = tetris.frame();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tetris.frame() != first; }, 10000));
    const QImage image = tetris.grab().toImage();
    bool inked = false;
    // One pixel that is not fully transparent is enough; the loops end there.
    for (int y = 0; y < image.height() && !inked; ++y) {
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = image.pixelColor(x, y).alpha() > 0;
    }
    EXPECT_TRUE(inked);
}

TEST(PkgWidgetsTextTest, EnglishAndDutchOnly) {
    EXPECT_EQ(lookupPkgWidgetsText("en_US")->aboutTitle("BRIMA - pre-process"),
              "About BRIMA - pre-process");
    EXPECT_EQ(lookupPkgWidgetsText("nl_BE")->aboutTitle("BRIMA - pre-process"),
              "Over BRIMA - pre-process");
    EXPECT_EQ(lookupPkgWidgetsText("nl_NL")->versionInfoError(),
              "Kan versie informatie niet ophalen");
    EXPECT_EQ(lookupPkgWidgetsText("en")->versionInfoError(), "Could not fetch version info");
    PkgWidgetsTextDelegate delegate;
    EXPECT_TRUE(delegate.isSupported("nl_BE"));
    EXPECT_FALSE(delegate.isSupported("fr_FR"));
    // "iw" is the old code for Hebrew: canonicalLanguageCode maps it to "he", and it is not
    // supported either.
    EXPECT_FALSE(delegate.isSupported("iw"));
    EXPECT_EQ(canonicalLanguageCode("iw"), "he");
    try {
        lookupPkgWidgetsText("fr_FR");
        // Reached only when nothing was thrown.
        FAIL();
    } catch (const std::runtime_error& e) {
        // rfind from position 0 can match there alone, so this tests the prefix and leaves the
        // rest of the message open.
        EXPECT_EQ(std::string(e.what()).rfind(
                      "PkgWidgetsText.delegate failed to load unsupported locale \"fr_FR\"", 0),
                  0u);
    }
    QWidget orphan;
    EXPECT_THROW(PkgWidgetsText::of(&orphan), std::runtime_error);
}
