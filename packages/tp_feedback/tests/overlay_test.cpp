/*
 * Drives the whole overlay as a user would: opening it, drawing on the preview, switching modes,
 * dragging the sheet, submitting and going back. The fixture puts a small application inside
 * BetterFeedback and reaches the overlay's parts by object name. Opening, closing and submitting
 * finish later through the event loop, so tests wait for the animation to rest or for a result to
 * arrive. Drags are given as points of the application and mapped onto the preview, which keeps
 * them valid at any scale.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <stdexcept>

#include "tp_feedback/back_button_interceptor.h"
#include "tp_feedback/better_feedback.h"
#include "tp_feedback/controls_column.h"
#include "tp_feedback/feedback_bottom_sheet.h"
#include "tp_feedback/feedback_layout.h"
#include "tp_feedback/feedback_preview.h"
#include "tp_feedback/painter_controller.h"

namespace {

// The colour a stroke is expected to have when the test has not picked one.
const QColor kRed(0xF44336);

// A window of 1280 x 720 whose whole content sits inside the feedback wrapper; the
// application is a white page with a button.
class OverlayTest : public ::testing::Test {
protected:
    // Builds the application and shows the overlay's root at a fixed size. The coordinates and
    // pixel checks in the tests depend on 1280 x 720.
    void SetUp() override {
        auto* app = new QWidget;
        app->setObjectName("application");
        app->setAutoFillBackground(true);
        QPalette palette = app->palette();
        // The picture tests expect exact white wherever nothing was drawn.
        palette.setColor(QPalette::Window, Qt::white);
        app->setPalette(palette);
        auto* layout = new QVBoxLayout(app);
        button_ = new QPushButton("Press me", app);
        // Aligned to the top left at its own size, the button leaves the rest of the page blank
        // for strokes and pixel checks.
        layout->addWidget(button_, 0, Qt::AlignLeft | Qt::AlignTop);
        QObject::connect(button_, &QPushButton::clicked, [this] { ++pressed_; });
        root_ = std::make_unique<BetterFeedback>(
            app, FeedbackThemeData(), FeedbackThemeData::dark(), FeedbackThemeMode::light);
        root_->resize(1280, 720);
        root_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root_.get()));
    }

    FeedbackWidget& overlay() { return *root_->overlay(); }

    // Opens the overlay from inside the application and waits until it stands still. The callback
    // records the feedback before it may throw, so a refused submission is counted as well.
    void open() {
        showFeedback(button_, [this](const UserFeedback& f) {
            results_.push_back(f);
            if (throwOnSubmit_) throw std::runtime_error("refused");
        });
        waitForRest();
    }
    void waitForRest() {
        QTRY_VERIFY_WITH_TIMEOUT(!overlay().animating(), 5000);
        // Lets the event loop run a little longer, so work queued by the end of the animation is
        // done too.
        QTest::qWait(20);
    }

    // Finds a part of the overlay by object name and type, or null if it does not exist, which the
    // tests use to tell that a part was not built or is gone.
    template <class T>
    T* find(const char* key) {
        return root_->findChild<T*>(key);
    }

    // A drag over the preview in its own coordinates.
    void drag(std::initializer_list<QPoint> points) {
        auto* preview = overlay().preview();
        auto it = points.begin();
        QTest::mousePress(preview, Qt::LeftButton, {}, *it);
        for (++it; it != points.end(); ++it) {
            // A move has no button of its own but must report the left one as held: in navigate
            // mode the preview forgets the pressed widget on a move without buttons.
            QMouseEvent move(QEvent::MouseMove, *it, preview->mapToGlobal(*it), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(preview, &move);
        }
        QTest::mouseRelease(preview, Qt::LeftButton, {}, *(points.end() - 1));
    }

    // Where a point of the application appears on the preview.
    QPoint onPreview(QPointF appPoint) {
        // Rounds to whole preview pixels, so a point drawn there comes back slightly off in
        // application coordinates. Stroke positions are therefore compared with a tolerance.
        return overlay().preview()->contentTransform().map(appPoint).toPoint();
    }

    // Clicks submit without waiting for the result. A failed ASSERT leaves this helper but not the
    // calling test.
    void submit(const QString& text) {
        auto* field = find<QPlainTextEdit>("text_input_field");
        ASSERT_NE(field, nullptr);
        field->setPlainText(text);
        QTest::mouseClick(find<QPushButton>("submit_feedback_button"), Qt::LeftButton);
    }

    std::unique_ptr<BetterFeedback> root_;
    // Belongs to the application as its child; it is gone once the application is deleted.
    QPushButton* button_ = nullptr;
    int pressed_ = 0;
    bool throwOnSubmit_ = false;
    // In order of arrival, which need not be the order of submission.
    std::vector<UserFeedback> results_;
};

// Until it is opened, the overlay must not cover the application, take its clicks or build its
// card and sheet. It also checks the lookup of the controller, which throws for null and for a
// widget outside the wrapper.
TEST_F(OverlayTest, HiddenOverlayLeavesTheApplicationAlone) {
    EXPECT_FALSE(overlay().isVisible());
    EXPECT_EQ(root_->application()->geometry(), QRect(0, 0, 1280, 720));
    EXPECT_EQ(find<ControlsColumn>("controls_column"), nullptr);
    EXPECT_EQ(find<FeedbackBottomSheet>("feedback_bottom_sheet"), nullptr);
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(pressed_, 1);
    EXPECT_THROW(BetterFeedback::of(nullptr), std::runtime_error);
    QWidget outside;
    EXPECT_THROW(BetterFeedback::of(&outside), std::runtime_error);
    EXPECT_EQ(&BetterFeedback::of(button_), &root_->controller());
}

TEST_F(OverlayTest, OpenOverlayShowsPreviewCardAndSheet) {
    open();
    ASSERT_TRUE(overlay().isVisible());
    EXPECT_EQ(overlay().progress(), 1.0);
    for (const char* key : {"close_controls_column", "undo_button", "clear_button"})
        EXPECT_NE(find<QToolButton>(key), nullptr) << key;
    for (const char* key : {"navigate_button", "draw_button"})
        EXPECT_NE(find<RotatedTextButton>(key), nullptr) << key;
    EXPECT_EQ(root_->findChildren<ColorSelectionButton*>().size(), 4);
    // The button of the current mode is the disabled one, which shows that the overlay opens in
    // draw mode.
    EXPECT_FALSE(find<RotatedTextButton>("draw_button")->isEnabled());
    EXPECT_TRUE(find<RotatedTextButton>("navigate_button")->isEnabled());
    auto* sheet = find<FeedbackBottomSheet>("feedback_bottom_sheet");
    ASSERT_NE(sheet, nullptr);
    // Collapsed: a quarter of the screen at the bottom.
    EXPECT_EQ(sheet->geometry(), QRect(0, 540, 1280, 180));
    // Preview and card together, centred, in the band above the sheet.
    const QRect preview = overlay().preview()->geometry();
    const QRect card = find<ControlsColumn>("controls_column")->geometry();
    EXPECT_EQ(preview.top(), 0);
    EXPECT_EQ(preview.height(), 540);
    // QRect::right() is left + width - 1, hence the extra 1 in the right margin. Equal margins
    // mean that preview and card are centred as a pair, within rounding.
    EXPECT_NEAR(preview.left(), 1280 - card.right() - 1, 2);
    EXPECT_LE(preview.right(), card.left());
    // Half way up, the sheet leaves the card half faded over the background.
    const QPoint onCard(card.center().x() - 12, card.top() + 60);
    EXPECT_EQ(root_->grab().toImage().pixelColor(onCard), QColor(0xFAFAFA));
    // 0.625 is half way between the collapsed 0.25 and the full 1.0.
    root_->controller().draggableSheetController().jumpTo(0.625);
    const int red = root_->grab().toImage().pixelColor(onCard).red();
    // An even blend of card (0xFA = 250) and background (0x9E = 158) is 204, well inside the
    // bounds 178 and 230.
    EXPECT_GT(red, 0x9E + 20);
    EXPECT_LT(red, 0xFA - 20);
    root_->controller().draggableSheetController().reset();

    auto* field = find<QPlainTextEdit>("text_input_field");
    EXPECT_TRUE(field->toPlainText().isEmpty());
    // The field is two lines high whatever it holds.
    const int height = field->height();
    field->setPlainText("one\ntwo\nthree\nfour");
    // Four lines of text must not make the field grow.
    EXPECT_EQ(field->height(), height);
}

TEST_F(OverlayTest, ThemeModeSwitchRecoloursWithoutLosingTheText) {
    open();
    find<QPlainTextEdit>("text_input_field")->setPlainText("kept");
    // The pixel at (2, 2) lies left of the centred preview, on the bare background of the overlay.
    EXPECT_EQ(overlay().grab().toImage().pixelColor(2, 2), QColor(0x9E9E9E));
    root_->setThemeMode(FeedbackThemeMode::dark);
    EXPECT_EQ(overlay().grab().toImage().pixelColor(2, 2), QColor(0x616161));
    EXPECT_EQ(find<QPlainTextEdit>("text_input_field")->toPlainText(), "kept");
}

TEST_F(OverlayTest, SubmittedPictureHoldsTheStrokesAtFullSize) {
    open();
    // A stroke across the application's middle, drawn on the small preview.
    drag({onPreview({400, 360}), onPreview({640, 360}), onPreview({880, 360})});
    const auto& strokes = overlay().painterController().history().strokes();
    ASSERT_EQ(strokes.size(), 1u);
    // Drawn in preview pixels but stored in application coordinates; the tolerance of 2 covers the
    // rounding to whole pixels.
    EXPECT_NEAR(strokes[0].path.elementAt(0).x, 400, 2);
    EXPECT_NEAR(strokes[0].path.elementAt(0).y, 360, 2);

    submit("The list is empty");
    QTRY_COMPARE_WITH_TIMEOUT(results_.size(), 1u, 3000);
    EXPECT_EQ(results_[0].text, "The list is empty");
    QImage image;
    ASSERT_TRUE(image.loadFromData(results_[0].screenshot, "PNG"));
    // Three pixels for each logical one, and independent of the preview's smaller size.
    EXPECT_EQ(image.size(), QSize(3840, 2160));
    // (640, 360) is the middle of the stroke; 60 units higher, nothing was drawn.
    EXPECT_EQ(image.pixelColor(640 * 3, 360 * 3), kRed);
    EXPECT_EQ(image.pixelColor(640 * 3, 300 * 3), QColor(Qt::white));
    // Square corners: the application itself, not the rounded preview.
    EXPECT_EQ(image.pixelColor(1, 2159), QColor(Qt::white));

    // A submission that succeeds closes the overlay and discards its strokes.
    EXPECT_FALSE(root_->controller().isVisible());
    EXPECT_TRUE(overlay().painterController().history().strokes().empty());
}

// Strokes made before the switch to navigate mode must survive it, but stay out of the submitted
// picture.
TEST_F(OverlayTest, NavigateModeLeavesStrokesOutAndPassesClicksOn) {
    open();
    drag({onPreview({100, 600}), onPreview({700, 600})});
    QTest::mouseClick(find<RotatedTextButton>("navigate_button"), Qt::LeftButton);
    EXPECT_EQ(overlay().mode(), FeedbackMode::navigate);
    EXPECT_FALSE(find<QToolButton>("undo_button")->isEnabled());
    // The button of the application, pressed through the preview.
    const QPoint centre = button_->geometry().center();
    // The click lands on the preview; it counts as pressed only if the preview maps it back and
    // forwards both press and release to the button.
    QTest::mouseClick(overlay().preview(), Qt::LeftButton, {}, onPreview(centre));
    EXPECT_EQ(pressed_, 1);
    // Drags draw nothing now.
    drag({onPreview({100, 650}), onPreview({700, 650})});
    // Still the one stroke from before the switch.
    EXPECT_EQ(overlay().painterController().history().strokes().size(), 1u);

    // Empty text is accepted and delivered as it is.
    submit("");
    QTRY_COMPARE_WITH_TIMEOUT(results_.size(), 1u, 3000);
    EXPECT_TRUE(results_[0].text.isEmpty());
    QImage image;
    ASSERT_TRUE(image.loadFromData(results_[0].screenshot, "PNG"));
    // (400, 600) lies on the stroke, so white shows that it was left out.
    EXPECT_EQ(image.pixelColor(400 * 3, 600 * 3), QColor(Qt::white));
    // The stroke is discarded after the submission although it was not in the picture.
    EXPECT_TRUE(overlay().painterController().history().strokes().empty());
}

// Strokes outlive a closing, but the sheet is destroyed with its text field and built anew. The
// mode starts again at draw, although navigate was set before closing.
TEST_F(OverlayTest, ClosingKeepsStrokesButNotTheText) {
    open();
    drag({onPreview({100, 100}), onPreview({200, 200})});
    find<QPlainTextEdit>("text_input_field")->setPlainText("half written");
    QTest::mouseClick(find<RotatedTextButton>("navigate_button"), Qt::LeftButton);
    QTest::mouseClick(find<QToolButton>("close_controls_column"), Qt::LeftButton);
    waitForRest();
    EXPECT_FALSE(overlay().isVisible());
    EXPECT_EQ(find<FeedbackBottomSheet>("feedback_bottom_sheet"), nullptr);
    EXPECT_TRUE(results_.empty());

    open();
    EXPECT_EQ(overlay().mode(), FeedbackMode::draw);
    EXPECT_EQ(overlay().painterController().history().strokes().size(), 1u);
    EXPECT_TRUE(find<QPlainTextEdit>("text_input_field")->toPlainText().isEmpty());
}

TEST_F(OverlayTest, FailingCallbackKeepsTheOverlayOpen) {
    throwOnSubmit_ = true;
    open();
    drag({onPreview({100, 100}), onPreview({200, 200})});
    submit("text");
    QTRY_COMPARE_WITH_TIMEOUT(results_.size(), 1u, 3000);
    // The result is recorded before the exception is thrown, so its arrival alone does not show
    // how the overlay reacts. The extra wait gives a wrong closing time to show up.
    QTest::qWait(50);
    EXPECT_TRUE(root_->controller().isVisible());
    EXPECT_EQ(overlay().painterController().history().strokes().size(), 1u);
    EXPECT_EQ(find<QPlainTextEdit>("text_input_field")->toPlainText(), "text");
}

TEST_F(OverlayTest, ShowDuringClosingTurnsBackWithoutLosingTheText) {
    open();
    find<QPlainTextEdit>("text_input_field")->setPlainText("kept");
    root_->controller().hide();
    // The overlay still counts as displayed while its closing animation runs.
    EXPECT_TRUE(overlay().displayed());
    // Turned around while closing: it goes back up from where it stands.
    showFeedback(button_, [](const UserFeedback&) {});
    // Closing has barely begun, so a low value would mean that opening had started over from 0.
    EXPECT_GT(overlay().progress(), 0.5);
    waitForRest();
    EXPECT_EQ(overlay().progress(), 1.0);
    // The sheet was not rebuilt, so its text is still there.
    EXPECT_EQ(find<QPlainTextEdit>("text_input_field")->toPlainText(), "kept");
}

TEST_F(OverlayTest, FailedCaptureStopsBeforeTheCallback) {
    open();
    drag({onPreview({100, 100}), onPreview({200, 200})});
    // Set up before submitting, so the signal cannot be missed.
    QSignalSpy failed(&overlay(), &FeedbackWidget::submitFailed);
    // The application is gone: there is nothing to take a picture of.
    delete root_->application();
    submit("text");
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 3000);
    // The first argument of the first signal carries the message thrown by the screenshot
    // controller.
    EXPECT_EQ(failed.at(0).at(0).toString(), "Could not take screenshot");
    EXPECT_TRUE(results_.empty());
    // A failed capture leaves overlay and strokes in place, so the user can try again.
    EXPECT_TRUE(root_->controller().isVisible());
    EXPECT_EQ(overlay().painterController().history().strokes().size(), 1u);
}

// The second submission starts before the first has been delivered, and neither may swallow the
// other.
TEST_F(OverlayTest, TwoQuickSubmitsDeliverTwoResults) {
    open();
    submit("first");
    submit("second");
    QTRY_COMPARE_WITH_TIMEOUT(results_.size(), 2u, 3000);
    // Not queued behind each other: either may arrive first.
    QStringList texts{results_[0].text, results_[1].text};
    // Sorted, so the comparison does not depend on the order of arrival.
    texts.sort();
    EXPECT_EQ(texts, QStringList({"first", "second"}));
}

TEST_F(OverlayTest, ShowWhileShownReplacesCallbackAndResetsMode) {
    open();
    QTest::mouseClick(find<RotatedTextButton>("navigate_button"), Qt::LeftButton);
    int second = 0;
    // The new callback takes the place of the one from open(), so results_ must stay empty.
    showFeedback(button_, [&](const UserFeedback&) { ++second; });
    EXPECT_EQ(overlay().mode(), FeedbackMode::draw);
    // Checked without waiting: showing an overlay that is already open must not restart its
    // animation.
    EXPECT_EQ(overlay().progress(), 1.0);
    submit("x");
    QTRY_COMPARE_WITH_TIMEOUT(second, 1, 3000);
    EXPECT_TRUE(results_.empty());
}

// Each back request undoes one layer. With the sheet up it is lowered and the stroke stays; the
// next request removes the stroke, and with nothing left to undo the overlay closes.
TEST_F(OverlayTest, BackRequestsCollapseSheetThenUndoThenClose) {
    open();
    drag({onPreview({100, 100}), onPreview({200, 200})});
    auto& sheet = root_->controller().draggableSheetController();
    sheet.jumpTo(1.0);
    // An extent of 1.0 is the top of the range from 0.25 and gives the full lift.
    EXPECT_EQ(overlay().sheetLift(), 1.0);
    EXPECT_EQ(find<FeedbackBottomSheet>("feedback_bottom_sheet")->geometry().height(), 720);

    EXPECT_TRUE(BackButtonInterceptor::didPopRoute());  // sheet collapses
    EXPECT_EQ(overlay().sheetLift(), 0.0);
    EXPECT_EQ(overlay().painterController().history().strokes().size(), 1u);
    EXPECT_TRUE(BackButtonInterceptor::didPopRoute());  // last stroke goes
    EXPECT_TRUE(overlay().painterController().history().strokes().empty());
    EXPECT_TRUE(root_->controller().isVisible());
    EXPECT_TRUE(BackButtonInterceptor::didPopRoute());  // overlay closes
    EXPECT_FALSE(root_->controller().isVisible());
    waitForRest();
    EXPECT_FALSE(BackButtonInterceptor::didPopRoute());  // hidden: not ours

    open();
    QTest::mouseClick(find<RotatedTextButton>("navigate_button"), Qt::LeftButton);
    // In navigate mode the overlay, though open, leaves the back request to others.
    EXPECT_FALSE(BackButtonInterceptor::didPopRoute());
}

TEST_F(OverlayTest, DraggedSheetSnapsToAnEnd) {
    open();
    auto* sheet = find<FeedbackBottomSheet>("feedback_bottom_sheet");
    // Slowly to just past the middle, then let go: it settles fully up.
    const QPoint start(640, 10);
    QTest::mousePress(sheet, Qt::LeftButton, {}, start);
    for (int dy = 0; dy >= -300; dy -= 20) {
        // Spreads the moves over time, so the drag stays slow.
        QTest::qWait(20);
        QMouseEvent move(QEvent::MouseMove, start + QPoint(0, dy),
                         sheet->mapToGlobal(start + QPoint(0, dy)), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(sheet, &move);
    }
    // Holding still before letting go leaves no speed, so the position decides where the sheet
    // settles.
    QTest::qWait(300);
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, start + QPoint(0, -300));
    EXPECT_EQ(root_->controller().draggableSheetController().extent(), 1.0);
    EXPECT_EQ(overlay().sheetLift(), 1.0);
    // Preview and card shrink to 0.7 and fade out.
    const auto& card = find<ControlsColumn>("controls_column")->scaleAndFade();
    EXPECT_DOUBLE_EQ(card.scale(), 0.7);
    EXPECT_DOUBLE_EQ(card.opacity(), 0.0);
    auto* preview = overlay().preview();
    // With no rotation in the transform, m11 is the plain scale factor: the normal preview scale
    // times 1 - 0.3 * 1 = 0.7.
    EXPECT_DOUBLE_EQ(preview->contentTransform().m11(),
                     previewScale(QRectF(preview->rect()), QSizeF(1280, 720), 1.0) * 0.7);
}

// Covers both ways to have no widget: none was ever attached, and the attached one has been
// destroyed.
TEST(ScreenshotControllerTest, CaptureWithoutBoundaryFails) {
    ScreenshotController controller;
    // Caught by hand because EXPECT_THROW would check the type but not the message.
    try {
        controller.capture(3.0);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Could not take screenshot");
    }
    auto widget = std::make_unique<QLabel>("gone");
    controller.attach(widget.get());
    // The controller does not own the widget and must notice that it is gone instead of rendering
    // through a stale pointer.
    widget.reset();
    EXPECT_THROW(controller.capture(3.0), std::runtime_error);
}

}  // namespace
