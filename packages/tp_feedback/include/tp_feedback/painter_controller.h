#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <memory>
#include <vector>

#include "pkg_state_management/qv_change_notifier.h"

class QPainter;

// One stroke: a path of straight segments and the pen that was current when it began.
// Strokes begun with the same pen share it.
struct PainterStroke {
    QPainterPath path;
    std::shared_ptr<const QPen> paint;
};

// The strokes drawn over the application, in drawing order, and the stroke in progress.
class PathHistory {
public:
    PathHistory();

    // Starts a stroke at `point` unless one is in progress.
    void add(const QPointF& point);
    // Extends the stroke in progress to `point`; nothing when idle.
    void updateCurrent(const QPointF& point);
    void endCurrent();
    // Both act only while no stroke is in progress.
    void undo();
    void clear();

    void setPaint(std::shared_ptr<const QPen> paint) { currentPaint_ = std::move(paint); }
    // Later strokes lie over earlier ones.
    void draw(QPainter& canvas) const;

    const std::vector<PainterStroke>& strokes() const { return strokes_; }
    bool inDrag() const { return inDrag_; }

private:
    std::vector<PainterStroke> strokes_;
    std::shared_ptr<const QPen> currentPaint_;
    bool inDrag_ = false;
};

// The pen and the strokes of the feedback drawing; notifies after every change.
class PainterController : public QVChangeNotifier {
    Q_OBJECT
public:
    explicit PainterController(QObject* parent = nullptr);

    QColor drawColor() const { return drawColor_; }
    void setDrawColor(const QColor& color);
    double thickness() const { return thickness_; }
    void setThickness(double thickness);

    // Pointer drags over the drawing surface, in the application's own coordinates.
    void panStart(const QPointF& point);
    void panUpdate(const QPointF& point);
    void panEnd();

    void undo();
    void clear();

    const PathHistory& history() const { return history_; }
    void draw(QPainter& canvas) const { history_.draw(canvas); }

private:
    void updatePaint();

    QColor drawColor_ = Qt::black;
    double thickness_ = 1.0;
    PathHistory history_;
};
