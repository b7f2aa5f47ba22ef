/*
 * Lays a feedback mode over an application widget and hands the user's text and a screenshot to a
 * callback. BetterFeedback stacks a FeedbackWidget on the application; the controller's changed
 * signal runs rebuild, which makes the preview, card and sheet and starts the opening or closing
 * animation. Animation ticks, resizes and sheet drags end in relayout, which places the parts from
 * layoutFeedback's result. A submit captures on the window's thread, encodes in the thread pool
 * and returns to the window's thread, where the callback runs and success closes the overlay.
 */
#include "tp_feedback/better_feedback.h"

#include <QApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QThreadPool>
#include <QTimer>
#include <optional>
#include <stdexcept>

#include "pkg_core/hand_off.h"
#include "tp_feedback/back_button_interceptor.h"
#include "tp_feedback/controls_column.h"
#include "tp_feedback/feedback_bottom_sheet.h"
#include "tp_feedback/feedback_layout.h"
#include "tp_feedback/feedback_preview.h"
#include "tp_feedback/painter_controller.h"

FeedbackWidget::FeedbackWidget(QWidget* application, FeedbackController& controller,
                               FeedbackMode initialMode, double pixelRatio, QWidget* parent)
    : QWidget(parent),
      application_(application),
      controller_(controller),
      initialMode_(initialMode),
      mode_(initialMode),
      pixelRatio_(pixelRatio),
      painter_(std::make_unique<PainterController>()) {
    setObjectName("feedback_overlay");
    setPalette(theme_.palette());
    painter_->setThickness(5.0);
    // The starting theme has to offer at least one pen colour, as the first becomes the pen's.
    painter_->setDrawColor(theme_.penColors[0]);
    // The strokes belong to the picture only in draw mode while the overlay is up.
    screenshot_.attach(application, [this](QPainter& p) {
        if (visible_ && mode_ == FeedbackMode::draw) painter_->draw(p);
    });
    animation_.setStartValue(0.0);
    animation_.setEndValue(1.0);
    animation_.setDuration(300);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this] { onAnimation(); });
    // During the last valueChanged the animation still counts as Running, so onAnimation cannot
    // yet see a finished close. The finished signal comes once the state is Stopped and lets it
    // drop the parts.
    connect(&animation_, &QAbstractAnimation::finished, this, [this] { onAnimation(); });
    connect(painter_.get(), &PainterController::changed, this, [this] { updateControls(); });
    BackButtonInterceptor::add(this, [this] { return backButtonIntercept(); });
    QWidget::hide();
}

// The registered callback captures this, so it has to go before the widget does.
FeedbackWidget::~FeedbackWidget() { BackButtonInterceptor::remove(this); }

void FeedbackWidget::setTheme(const FeedbackThemeData& theme) {
    // BetterFeedback applies its theme at each palette or theme change event, so an equal theme
    // must not cost a rebuild of the parts.
    if (theme == theme_) return;
    theme_ = theme;
    setPalette(theme_.palette());
    // Parts made with the earlier theme are made again at the next opening.
    if (controls_ || sheet_) {
        // State and text are read before dropParts deletes the field. An overlay that is open or
        // still animating gets new parts at once, with the typed text put back.
        const bool keep = displayed();
        const QString text = sheet_ ? sheet_->form()->textField()->toPlainText() : QString();
        dropParts();
        if (keep) {
            ensureParts();
            sheet_->form()->textField()->setPlainText(text);
        }
    }
    update();
}

// Eases the linear animation value so that the movement starts slowly: halfway, at 0.5, the result
// is 1 - cos(45°), about 0.29. The ends 0 and 1 stay as they are.
double FeedbackWidget::progress() const {
    return QEasingCurve(QEasingCurve::InSine)
        .valueForProgress(animation_.currentValue().toDouble());
}

// Running counts too, because the value is still 0 when an opening starts.
bool FeedbackWidget::displayed() const {
    return animation_.state() == QAbstractAnimation::Running ||
           animation_.currentValue().toDouble() > 0;
}

void FeedbackWidget::rebuild() {
    const bool visible = controller_.isVisible();
    if (visible != visible_) {
        visible_ = visible;
        if (visible) {
            animation_.setDirection(QAbstractAnimation::Forward);
            ensureParts();
            QWidget::show();
            raise();
        } else {
            animation_.setDirection(QAbstractAnimation::Backward);
            sheetLift_ = 0;
            controller_.draggableSheetController().reset();
        }
        // A running animation only turns round where it is: a close 100 ms into the opening takes
        // 100 ms back, not the full 300.
        if (animation_.state() != QAbstractAnimation::Running) {
            // A stopped animation starts from its own end.
            animation_.setCurrentTime(visible ? 0 : animation_.duration());
            animation_.start();
        }
    }
    // Runs on each notification, so a hide, or a second show while open, also returns to the
    // initial mode.
    setMode(initialMode_);
}

void FeedbackWidget::setMode(FeedbackMode mode) {
    const bool changed = mode != mode_;
    mode_ = mode;
    if (changed) hideKeyboard();
    updateControls();
    relayout();
}

// The parts have to outlive the closing animation, since relayout keeps moving them until the
// value is back at 0.
void FeedbackWidget::onAnimation() {
    if (!visible_ && animation_.state() != QAbstractAnimation::Running &&
        animation_.currentValue().toDouble() <= 0) {
        // Fully closed: the card and the sheet go, with the sheet's text.
        dropParts();
        QWidget::hide();
        return;
    }
    relayout();
}

// Makes only what is missing. A reopening during the closing animation finds the old card and
// sheet, typed text included; the preview is made once and kept through dropParts.
void FeedbackWidget::ensureParts() {
    if (!preview_) {
        preview_ = new FeedbackPreview(application_, painter_.get(), this);
    }
    if (!controls_) {
        controls_ = new ControlsColumn(theme_, this);
        connect(controls_, &ControlsColumn::closeRequested, this, [this] {
            hideKeyboard();
            controller_.hide();
        });
        connect(controls_, &ControlsColumn::modeRequested, this,
                [this](FeedbackMode m) { setMode(m); });
        connect(controls_, &ControlsColumn::undoRequested, this, [this] {
            painter_->undo();
            hideKeyboard();
        });
        connect(controls_, &ControlsColumn::clearRequested, this, [this] {
            painter_->clear();
            hideKeyboard();
        });
        connect(controls_, &ControlsColumn::colorRequested, this, [this](const QColor& c) {
            painter_->setDrawColor(c);
            hideKeyboard();
        });
        controls_->show();
    }
    if (!sheet_) {
        auto& sheetController = controller_.draggableSheetController();
        // The minimum comes first because reset moves the sheet to it: a share of 0.25 makes the
        // sheet start at a quarter of its slot.
        sheetController.setMinExtent(theme_.sheetHeightShare);
        sheetController.reset();
        sheet_ = new FeedbackBottomSheet(theme_, sheetController, this);
        connect(sheet_, &FeedbackBottomSheet::submitted, this, &FeedbackWidget::submit);
        // With the sheet as context object the connection ends when the sheet is deleted, so later
        // openings do not pile up handlers on the longer-lived controller.
        connect(&sheetController, &DraggableSheetController::extentChanged, sheet_, [this] {
            sheetLift_ = controller_.draggableSheetController().lift();
            relayout();
            if (sheet_) sheet_->update();
        });
        sheet_->show();
    }
    preview_->show();
    updateControls();
    relayout();
}

// The pointers must be null afterwards, as relayout, updateControls and ensureParts test them to
// see what exists.
void FeedbackWidget::dropParts() {
    delete controls_;
    controls_ = nullptr;
    delete sheet_;
    sheet_ = nullptr;
    if (preview_) preview_->hide();
}

void FeedbackWidget::updateControls() {
    if (controls_) {
        controls_->setState(mode_, painter_->drawColor());
        controls_->setLift(sheetLift_);
    }
    // Uses the same condition as the stroke painting in the screenshot, so both follow visibility
    // and mode together.
    if (preview_)
        preview_->setState(progress(), sheetLift_, visible_ && mode_ == FeedbackMode::draw);
}

void FeedbackWidget::relayout() {
    if (!preview_) return;
    FeedbackLayoutInput in;
    in.displayed = displayed();
    in.window = size();
    in.screen = size();
    in.sheetHeightShare = theme_.sheetHeightShare;
    in.progress = progress();
    // The extra 8 is a gap between preview and card, taken off again on the card's left side
    // below: a hint of 48 reserves 56 and the card still gets 48.
    if (controls_) in.controls = controls_->sizeHint() + QSize(8, 0);
    const FeedbackLayoutResult out = layoutFeedback(in);
    // The preview slot keeps 8 on each side.
    preview_->setGeometry(out.screenshot.toAlignedRect());
    if (controls_) controls_->setGeometry(out.controls.adjusted(8, 0, 0, 0).toAlignedRect());
    if (sheet_) {
        const double extent = controller_.draggableSheetController().extent();
        const QRectF slot = out.sheet;
        // The extent is the visible part of the slot, measured from its bottom. With a slot at 0
        // that is 800 high, an extent of 0.25 puts the top at 600 and leaves a height of 200.
        const double top = slot.top() + (1.0 - extent) * slot.height();
        sheet_->setGeometry(
            QRectF(slot.left(), top, slot.width(), extent * slot.height()).toAlignedRect());
        sheet_->raise();
    }
    updateControls();
    update();
}

void FeedbackWidget::resizeEvent(QResizeEvent*) { relayout(); }

void FeedbackWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme_.background);
}

// Clears the focus only if it lies inside the overlay; a focused field of the application keeps
// it.
void FeedbackWidget::hideKeyboard() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != this && isAncestorOf(focus)) focus->clearFocus();
}

void FeedbackWidget::submit(const QString& text) {
    // Copied now, so that a show with another callback in the meantime does not change who gets
    // this feedback.
    const FeedbackCallback callback = controller_.feedbackCallback();
    hideKeyboard();
    QPointer<FeedbackWidget> self(this);
    // The delay lets the event loop deal with the cleared focus before the capture. The timer is
    // dropped with this widget, so self is still set inside.
    QTimer::singleShot(200, this, [self, text, callback] {
        QImage image;
        try {
            image = self->screenshot_.captureImage(self->pixelRatio_);
        } catch (const std::exception& error) {
            self->failSubmit(error.what());
            return;
        }
        // A full-size picture takes a while to encode: not on the window's thread.
        auto encode = [self, text, callback, image = std::move(image)] {
            std::optional<QByteArray> png;
            std::string error;
            // An exception must not leave a pool thread. It travels on as text, and an empty png
            // marks the failure.
            try {
                png = ScreenshotController::encodePng(image);
            } catch (const std::exception& e) {
                error = e.what();
            }
            auto report = [self, text, callback, png = std::move(png), error] {
                // From here on the overlay may be gone, since this step is queued on the
                // application object and not on the widget.
                if (!self) return;
                if (!png) return self->failSubmit(error);
                try {
                    // A missing callback is skipped and the submit still counts as done.
                    if (callback) callback(UserFeedback{text, *png});
                } catch (const std::exception& e) {
                    if (self) self->failSubmit(e.what());
                    return;
                }
                // The callback may itself have destroyed the overlay, hence the second test.
                if (!self) return;
                // Only success gets here. After a failure the overlay stays open with its strokes
                // and text, so the user can submit again.
                self->controller_.hide();
                self->painter_->clear();
            };
            HandOffLock::post([&] {
                QMetaObject::invokeMethod(qApp, HandOff(std::move(report)), Qt::QueuedConnection);
            });
        };
        HandOffLock::post(
            [&] { QThreadPool::globalInstance()->start(HandOff(std::move(encode))); });
    });
}

void FeedbackWidget::failSubmit(const std::string& error) {
    qWarning().noquote() << "Feedback not sent:" << QString::fromStdString(error);
    emit submitFailed(QString::fromStdString(error));
}

// In draw mode each press takes back one stroke, and a press with none left closes the overlay:
// after two strokes the third press closes. False leaves the press to others.
bool FeedbackWidget::backButtonIntercept() {
    if (mode_ != FeedbackMode::draw || !controller_.isVisible()) return false;
    if (painter_->history().strokes().empty())
        controller_.hide();
    else
        painter_->undo();
    return true;
}

BetterFeedback::BetterFeedback(QWidget* application, FeedbackThemeData light,
                               std::optional<FeedbackThemeData> dark, FeedbackThemeMode themeMode,
                               FeedbackMode initialMode, double pixelRatio, QWidget* parent)
    : QWidget(parent),
      controller_(std::make_unique<FeedbackController>()),
      light_(std::move(light)),
      dark_(std::move(dark)),
      themeMode_(themeMode),
      application_(application) {
    setObjectName("better_feedback");
    // Reparenting makes this widget the owner and also hides the application, so it has to be
    // shown again.
    application->setParent(this);
    application->show();
    // Created after the application became a child, which stacks the overlay above it.
    overlay_ = new FeedbackWidget(application, *controller_, initialMode, pixelRatio, this);
    applyTheme();
    connect(controller_.get(), &FeedbackController::changed, overlay_, &FeedbackWidget::rebuild);
}

// Climbs from the place itself through its parents, so any widget inside the application finds the
// controller. A null place, or one outside, throws.
FeedbackController& BetterFeedback::of(const QWidget* place) {
    for (const QWidget* w = place; w; w = w->parentWidget())
        if (auto* root = qobject_cast<const BetterFeedback*>(w))
            return const_cast<BetterFeedback*>(root)->controller();
    throw std::runtime_error("No feedback overlay above this place");
}

const FeedbackThemeData& BetterFeedback::theme() const {
    return chooseFeedbackTheme(themeMode_, light_, dark_ ? &*dark_ : nullptr,
                               feedbackPlatformIsDark());
}

void BetterFeedback::setThemeMode(FeedbackThemeMode mode) {
    themeMode_ = mode;
    applyTheme();
}

void BetterFeedback::applyTheme() { overlay_->setTheme(theme()); }

// Both children get the same rectangle, which is why relayout can use its own size for window and
// screen alike.
void BetterFeedback::resizeEvent(QResizeEvent*) {
    if (application_) application_->setGeometry(rect());
    overlay_->setGeometry(rect());
}

void BetterFeedback::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange)
        applyTheme();
    QWidget::changeEvent(event);
}

void showFeedback(const QWidget* place, FeedbackCallback callback) {
    BetterFeedback::of(place).show(std::move(callback));
}
