/*
 * Shows a scaled picture of the application and turns mouse input on it into strokes or into
 * events for the application's own widgets. While the preview is shown, a timer renews the
 * picture; hiding it stops the timer. Painting and input share one transform, so a point on the
 * preview and the matching point of the application stay in step at any opening progress or sheet
 * lift. The painting flag set through setState picks the route: strokes go to the painter
 * controller in application coordinates, other mouse events are copied to the widget under the
 * pointer.
 */
#include "tp_feedback/feedback_preview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "tp_feedback/feedback_layout.h"
#include "tp_feedback/painter_controller.h"

FeedbackPreview::FeedbackPreview(QWidget* application, PainterController* painter, QWidget* parent)
    : QWidget(parent), application_(application), painter_(painter) {
    setObjectName("feedback_preview");
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Without tracking, moves with no button held would not arrive and could not be passed on to
    // the application.
    setMouseTracking(true);
    connect(painter_, &PainterController::changed, this, qOverload<>(&QWidget::update));
    // The application goes on living under the overlay: keep its picture current.
    refresh_.setInterval(150);
    connect(&refresh_, &QTimer::timeout, this, &FeedbackPreview::refresh);
}

void FeedbackPreview::setState(double progress, double lift, bool painting) {
    progress_ = progress;
    lift_ = lift;
    // A mode change in mid-stroke has to end the stroke here. The release that follows would be
    // forwarded instead, and the history would stay in its drag, where it ignores new strokes,
    // undo and clear.
    if (painting_ != painting && drawing_) {
        painter_->panEnd();
        drawing_ = false;
    }
    painting_ = painting;
    setCursor(painting ? Qt::CrossCursor : Qt::ArrowCursor);
    update();
}

void FeedbackPreview::refresh() {
    if (!application_) return;
    snapshot_ = application_->grab();
    update();
}

void FeedbackPreview::showEvent(QShowEvent*) {
    refresh();
    refresh_.start();
}

void FeedbackPreview::hideEvent(QHideEvent*) { refresh_.stop(); }

// Maps application coordinates to preview coordinates. Read from the last call up: the
// application's centre moves to the origin, is scaled, then moves to the preview's centre. For a
// 1280 x 720 application the point (640, 360) thus lands in the middle of the preview at any
// scale. A lift of 1 multiplies the scale by 0.7.
QTransform FeedbackPreview::contentTransform() const {
    if (!application_) return {};
    const QSizeF screen = application_->size();
    const double scale =
        previewScale(QRectF(QPointF(), QSizeF(size())), screen, progress_) * (1.0 - 0.3 * lift_);
    QTransform t;
    t.translate(width() / 2.0, height() / 2.0);
    t.scale(scale, scale);
    t.translate(-screen.width() / 2.0, -screen.height() / 2.0);
    return t;
}

void FeedbackPreview::paintEvent(QPaintEvent*) {
    if (!application_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Runs from 1.0 at lift 0 down to 0.01 at lift 1.
    p.setOpacity(1.0 - (1.0 - 0.01) * lift_);
    const QTransform t = contentTransform();
    const QRectF content = t.mapRect(QRectF(QPointF(), QSizeF(application_->size())));
    QPainterPath clip;
    clip.addRoundedRect(content, 20 * progress_, 20 * progress_);
    // The clip is given in preview coordinates, so it must be set before the painter takes on the
    // transform.
    p.setClipPath(clip);
    p.setTransform(t);
    // The target is the application's logical size and the source the pixmap's full pixel size, so
    // a grab made at a higher device pixel ratio still fits.
    p.drawPixmap(QRectF(QPointF(), QSizeF(application_->size())), snapshot_,
                 QRectF(snapshot_.rect()));
    if (painting_) painter_->draw(p);
}

void FeedbackPreview::mousePressEvent(QMouseEvent* event) {
    if (!painting_) return forward(event);
    if (event->button() != Qt::LeftButton) return;
    drawing_ = true;
    // The inverse transform stores the stroke in application coordinates, so it keeps its place
    // when the preview is resized or the sheet lifts.
    painter_->panStart(contentTransform().inverted().map(event->position()));
}

void FeedbackPreview::mouseMoveEvent(QMouseEvent* event) {
    if (!painting_) return forward(event);
    if (drawing_) painter_->panUpdate(contentTransform().inverted().map(event->position()));
}

void FeedbackPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (!painting_) return forward(event);
    if (drawing_ && event->button() == Qt::LeftButton) {
        drawing_ = false;
        painter_->panEnd();
    }
}

void FeedbackPreview::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!painting_) return forward(event);
    // Qt delivers the second press of a quick pair as a double click; treating it as a press keeps
    // the start of a second quick stroke.
    mousePressEvent(event);
}

// Sends a copy of a mouse event to the application, imitating Qt's mouse grab: the widget that
// took the press also gets the moves and the release, even when the pointer has left it.
void FeedbackPreview::forward(QMouseEvent* event) {
    if (!application_) return;
    const QPointF at = contentTransform().inverted().map(event->position());
    QWidget* target = pressTarget_;
    if (!target || event->type() == QEvent::MouseButtonPress ||
        event->type() == QEvent::MouseButtonDblClick) {
        target = application_->childAt(at.toPoint());
        // childAt finds nothing over bare background, so the application widget itself takes the
        // event.
        if (!target) target = application_;
    }
    if (event->type() == QEvent::MouseButtonPress) pressTarget_ = target;
    // A move with no button held means that no press is under way, so the next event looks for its
    // widget afresh.
    if (event->type() == QEvent::MouseMove && !event->buttons()) pressTarget_ = nullptr;
    const QPointF local = target->mapFrom(application_.data(), at.toPoint());
    QMouseEvent copy(event->type(), local, target->mapToGlobal(local), event->button(),
                     event->buttons(), event->modifiers());
    QApplication::sendEvent(target, &copy);
    if (event->type() == QEvent::MouseButtonRelease) pressTarget_ = nullptr;
    // The click may have changed the application; grab at once instead of waiting for the timer.
    refresh();
}

void FeedbackPreview::wheelEvent(QWheelEvent* event) {
    // Wheel events are dropped while painting, so the application does not scroll under the
    // strokes.
    if (painting_ || !application_) return;
    const QPointF at = contentTransform().inverted().map(event->position());
    QWidget* target = application_->childAt(at.toPoint());
    if (!target) target = application_;
    const QPointF local = target->mapFrom(application_.data(), at.toPoint());
    QWheelEvent copy(local, target->mapToGlobal(local), event->pixelDelta(), event->angleDelta(),
                     event->buttons(), event->modifiers(), event->phase(), event->inverted());
    QApplication::sendEvent(target, &copy);
    refresh();
}
