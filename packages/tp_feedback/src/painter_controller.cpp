/*
 * Keeps the freehand strokes drawn over the application and paints them oldest first.
 * PainterController passes each pan call to its PathHistory and then notifies its listeners, even
 * when the history ignored the call. A stroke runs from add through updateCurrent to endCurrent;
 * until it ends, a new start, undo and clear have no effect.
 */
#include "tp_feedback/painter_controller.h"

#include <QPainter>

PathHistory::PathHistory() : currentPaint_(std::make_shared<const QPen>()) {}

void PathHistory::add(const QPointF& point) {
    if (inDrag_) return;
    inDrag_ = true;
    QPainterPath path;
    path.moveTo(point);
    // The stroke shares the pen current at its start, so strokes drawn with the same pen share one
    // object.
    strokes_.push_back({std::move(path), currentPaint_});
}

void PathHistory::updateCurrent(const QPointF& point) {
    if (!inDrag_ || strokes_.empty()) return;
    strokes_.back().path.lineTo(point);
}

void PathHistory::endCurrent() { inDrag_ = false; }

void PathHistory::undo() {
    if (inDrag_ || strokes_.empty()) return;
    strokes_.pop_back();
}

void PathHistory::clear() {
    if (inDrag_) return;
    strokes_.clear();
}

void PathHistory::draw(QPainter& canvas) const {
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setBrush(Qt::NoBrush);
    for (const auto& stroke : strokes_) {
        canvas.setPen(*stroke.paint);
        // A stroke of one point still leaves a dot.
        if (stroke.path.elementCount() == 1)
            canvas.drawPoint(stroke.path.currentPosition());
        else
            canvas.drawPath(stroke.path);
    }
    canvas.restore();
}

PainterController::PainterController(QObject* parent) : QVChangeNotifier(parent) {}

// Builds a fresh pen from colour and thickness rather than altering the old one. Earlier strokes,
// and one still being drawn, hold on to their own pen and keep their look.
void PainterController::updatePaint() {
    QPen pen(drawColor_);
    pen.setWidthF(thickness_);
    pen.setCapStyle(Qt::RoundCap);
    pen.setStyle(Qt::SolidLine);
    history_.setPaint(std::make_shared<const QPen>(pen));
}

void PainterController::setDrawColor(const QColor& color) {
    drawColor_ = color;
    updatePaint();
    notifyListeners();
}

void PainterController::setThickness(double thickness) {
    thickness_ = thickness;
    updatePaint();
    notifyListeners();
}

void PainterController::panStart(const QPointF& point) {
    history_.add(point);
    notifyListeners();
}

void PainterController::panUpdate(const QPointF& point) {
    history_.updateCurrent(point);
    notifyListeners();
}

void PainterController::panEnd() {
    history_.endCurrent();
    notifyListeners();
}

void PainterController::undo() {
    history_.undo();
    notifyListeners();
}

void PainterController::clear() {
    history_.clear();
    notifyListeners();
}
