#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "tp_feedback/feedback_controller.h"
#include "tp_feedback/feedback_theme.h"
#include "tp_feedback/screenshot_controller.h"
#include "tp_feedback/user_feedback.h"

class ControlsColumn;
class FeedbackBottomSheet;
class FeedbackPreview;
class PainterController;

// The overlay proper: the application shrunk into a preview, the controls card beside it
// and the sheet with the text form below.
class FeedbackWidget : public QWidget {
    Q_OBJECT
public:
    FeedbackWidget(QWidget* application, FeedbackController& controller, FeedbackMode initialMode,
                   double pixelRatio, QWidget* parent);
    ~FeedbackWidget() override;

    void setTheme(const FeedbackThemeData& theme);
    // A rebuild by the parent: follows the controller's flag, back to the initial mode.
    void rebuild();

    FeedbackMode mode() const { return mode_; }
    void setMode(FeedbackMode mode);
    // Opening progress after easing, 0 to 1.
    double progress() const;
    // Between the start of opening and the end of closing.
    bool displayed() const;
    // While opening or closing.
    bool animating() const { return animation_.state() == QAbstractAnimation::Running; }
    double sheetLift() const { return sheetLift_; }

    PainterController& painterController() { return *painter_; }
    ScreenshotController& screenshotController() { return screenshot_; }
    FeedbackPreview* preview() const { return preview_; }
    ControlsColumn* controls() const { return controls_; }
    FeedbackBottomSheet* sheet() const { return sheet_; }

    // The submit flow: capture, hand over, hide, clear the drawing.
    void submit(const QString& text);
    // The back request once the sheet passed it on.
    bool backButtonIntercept();

signals:
    // A submission ended without reaching the caller (capture or callback failed).
    void submitFailed(const QString& error);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onAnimation();
    void relayout();
    void ensureParts();
    void dropParts();
    void hideKeyboard();
    void updateControls();
    void failSubmit(const std::string& error);

    QPointer<QWidget> application_;
    FeedbackController& controller_;
    FeedbackMode initialMode_;
    FeedbackMode mode_;
    double pixelRatio_;
    FeedbackThemeData theme_;
    std::unique_ptr<PainterController> painter_;
    ScreenshotController screenshot_;
    QVariantAnimation animation_;
    bool visible_ = false;
    double sheetLift_ = 0;
    FeedbackPreview* preview_ = nullptr;
    ControlsColumn* controls_ = nullptr;
    FeedbackBottomSheet* sheet_ = nullptr;
};

// Wraps the application's root: the application fills the window until the overlay is
// shown, then shrinks into the overlay's preview.
class BetterFeedback : public QWidget {
    Q_OBJECT
public:
    BetterFeedback(QWidget* application, FeedbackThemeData light,
                   std::optional<FeedbackThemeData> dark = FeedbackThemeData::dark(),
                   FeedbackThemeMode themeMode = FeedbackThemeMode::system,
                   FeedbackMode initialMode = FeedbackMode::draw, double pixelRatio = 3.0,
                   QWidget* parent = nullptr);

    // The controller of the nearest overlay around `place`; throws std::runtime_error when
    // there is none.
    static FeedbackController& of(const QWidget* place);

    FeedbackController& controller() { return *controller_; }
    FeedbackWidget* overlay() const { return overlay_; }
    QWidget* application() const { return application_; }

    void setThemeMode(FeedbackThemeMode mode);
    const FeedbackThemeData& theme() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    // Outlives this wrapper's children: the overlay refers to it.
    std::unique_ptr<FeedbackController> controller_;
    FeedbackThemeData light_;
    std::optional<FeedbackThemeData> dark_;
    FeedbackThemeMode themeMode_;
    QPointer<QWidget> application_;
    FeedbackWidget* overlay_;
};

// Opens the overlay around `place` (a widget inside a BetterFeedback) and hands the
// operator's submission to `callback`.
void showFeedback(const QWidget* place, FeedbackCallback callback);
