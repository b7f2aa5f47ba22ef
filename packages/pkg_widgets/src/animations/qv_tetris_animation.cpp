/*
 * Plays a looping picture of six shapes that drop one after another onto a grid of 8 by 6 cells. A
 * timer advances one frame counter, and painting derives everything from it: how many shapes have
 * landed and how far the next one has fallen. No other state is kept between frames.
 */
#include "pkg_widgets/qv_tetris_animation.h"

#include <QPainter>
#include <array>

namespace {

// Each shape: its cells (column, row offsets) and the column it lands in.
struct Shape {
    std::array<QPoint, 4> cells;
    // Added to the largest column offset in cells this must stay below kColumns, or the shape
    // sticks out of the grid.
    int column;
};

constexpr int kColumns = 8;
constexpr int kRows = 6;
constexpr int kFallFrames = 12;

const std::array<Shape, 6> kShapes{{
    {{QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}, 0},
    {{QPoint(0, 0), QPoint(1, 0), QPoint(2, 0), QPoint(3, 0)}, 2},
    {{QPoint(0, 0), QPoint(0, 1), QPoint(1, 1), QPoint(2, 1)}, 5},
    {{QPoint(1, 0), QPoint(0, 1), QPoint(1, 1), QPoint(2, 1)}, 2},
    {{QPoint(0, 0), QPoint(1, 0), QPoint(1, 1), QPoint(2, 1)}, 5},
    {{QPoint(0, 0), QPoint(0, 1), QPoint(1, 0), QPoint(1, 1)}, 0},
}};

}  // namespace

QVTetrisAnimation::QVTetrisAnimation(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    tick_.setInterval(50);
    connect(&tick_, &QTimer::timeout, this, [this] {
        // Six falls of 12 frames plus 12 more in which the full stack rests make 84 frames, so at
        // 50 ms one round takes 4.2 s.
        frame_ = (frame_ + 1) % (kFallFrames * static_cast<int>(kShapes.size()) + kFallFrames);
        update();
    });
    tick_.start();
}

void QVTetrisAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The smaller ratio keeps cells square and the whole grid visible; origin then centres what is
    // left over.
    const double cell = std::min(width() / double(kColumns), height() / double(kRows));
    const QPointF origin((width() - cell * kColumns) / 2, (height() - cell * kRows) / 2);
    const int landed = frame_ / kFallFrames;
    const int falling = frame_ % kFallFrames;
    // The floor each shape rests on: shapes stack in pairs of rows.
    auto drawShape = [&](const Shape& shape, double top) {
        for (const QPoint& c : shape.cells) {
            const QRectF r(origin.x() + (shape.column + c.x()) * cell + 1,
                           origin.y() + (top + c.y()) * cell + 1, cell - 2, cell - 2);
            p.fillRect(r, inkColor());
        }
    };
    for (int i = 0; i < landed && i < static_cast<int>(kShapes.size()); ++i) {
        // Shapes 0 to 2 have their top at row 4, shapes 3 to 5 at row 2.
        drawShape(kShapes[i], kRows - 2 - 2 * (i / 3));
    }
    if (landed < static_cast<int>(kShapes.size())) {
        const double target = kRows - 2 - 2 * (landed / 3);
        // Falls from row -2, just above the grid, to the target. Dividing by 11 rather than 12
        // makes the last frame of the fall land exactly, so nothing jumps when the shape counts as
        // landed.
        drawShape(kShapes[landed], -2 + (target + 2) * falling / (kFallFrames - 1));
    }
}
