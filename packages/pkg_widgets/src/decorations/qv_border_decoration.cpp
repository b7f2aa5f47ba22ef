/*
 * Describes and paints a filled box with a border, corners that can be rounded one by one, and an
 * optional shadow. all() and allRound() fill in the values; paint() draws the shadow layers first,
 * so that the box covers their middle, and then fills and strokes the outline. path() builds the
 * shape for shadow and box alike, with its radii from cornerRadii().
 */
#include "pkg_widgets/qv_border_decoration.h"

#include <QPainterPath>

QVBorderDecoration QVBorderDecoration::all(QColor backgroundColor, QColor borderColor,
                                           double radius, double borderWidth, bool topLeft,
                                           bool topRight, bool bottomLeft, bool bottomRight,
                                           bool shadow) {
    QVBorderDecoration d;
    d.backgroundColor = backgroundColor;
    d.borderColor = borderColor;
    d.radius = radius;
    d.borderWidth = borderWidth;
    d.topLeft = topLeft, d.topRight = topRight, d.bottomLeft = bottomLeft,
    d.bottomRight = bottomRight;
    d.shadow = shadow;
    return d;
}

// Takes the border colour before the background colour, the reverse of all().
QVBorderDecoration QVBorderDecoration::allRound(QColor borderColor, QColor backgroundColor,
                                                double borderRadius, double borderWidth) {
    return all(backgroundColor, borderColor, borderRadius, borderWidth, true, true, true, true,
               false);
}

// Clockwise from the top left, the order in which path() unpacks them.
std::array<double, 4> QVBorderDecoration::cornerRadii() const {
    if (radius == 0) return {0, 0, 0, 0};
    return {topLeft ? radius : 0, topRight ? radius : 0, bottomRight ? radius : 0,
            bottomLeft ? radius : 0};
}

QColor QVBorderDecoration::shadowColor() const {
    QColor c(0x9E, 0x9E, 0x9E);
    c.setAlphaF(0.8f);
    return c;
}

QPointF QVBorderDecoration::shadowOffset() const {
    return allCorners() ? QPointF(0, 3) : QPointF(0, 0);
}

// Runs clockwise from the top edge. Each arc is a quarter of a circle in a square twice the radius
// wide. Qt counts angles counter-clockwise from three o'clock, so a sweep of -90 turns clockwise:
// the top right corner goes from 90 to 0. With a radius of 0 the arc is skipped and the two lines
// meet in the corner.
QPainterPath QVBorderDecoration::path(const QRectF& r) const {
    const auto [tl, tr, br, bl] = cornerRadii();
    QPainterPath p;
    p.moveTo(r.left() + tl, r.top());
    p.lineTo(r.right() - tr, r.top());
    if (tr > 0) p.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    p.lineTo(r.right(), r.bottom() - br);
    if (br > 0) p.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    p.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) p.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    p.lineTo(r.left(), r.top() + tl);
    if (tl > 0) p.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    p.closeSubpath();
    return p;
}

void QVBorderDecoration::paint(QPainter& painter, const QRectF& rect) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (shadow) {
        // A soft shadow from a few widening translucent outlines.
        QColor c = shadowColor();
        const int steps = 6;
        // Goes from the widest layer to the narrowest. They overlap, so the shadow is densest near
        // the box and thins out outwards. Each of the 6 layers has a seventh of the shadow's
        // alpha, 0.8 / 7 or about 0.11.
        for (int i = steps; i > 0; --i) {
            const double grow = kShadowSpread * i / steps;
            QColor layer = c;
            layer.setAlphaF(c.alphaF() / (steps + 1));
            painter.fillPath(
                path(rect.adjusted(-grow, -grow, grow, grow).translated(shadowOffset())), layer);
        }
    }
    const double half = borderWidth / 2;
    // A pen is centred on its path, so the path moves in by half the border to keep the stroke
    // inside rect: 18 wide with a border of 2 gives a path 16 wide.
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    const QPainterPath outline = path(inner);
    painter.fillPath(outline, backgroundColor);
    // A Qt pen of width 0 still draws a line one pixel wide, so no border means no stroke at all.
    if (borderWidth > 0) {
        painter.setPen(QPen(borderColor, borderWidth));
        painter.drawPath(outline);
    }
    painter.restore();
}
