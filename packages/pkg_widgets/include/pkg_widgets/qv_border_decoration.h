#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

// A filled box with an outline, some corners rounded, and optionally a shadow.
struct QVBorderDecoration {
    QColor backgroundColor;
    QColor borderColor;
    double radius = 0;
    double borderWidth = 1;
    bool topLeft = false, topRight = false, bottomLeft = false, bottomRight = false;
    bool shadow = false;

    static QVBorderDecoration all(QColor backgroundColor, QColor borderColor, double radius,
                                  double borderWidth = 1, bool topLeft = false,
                                  bool topRight = false, bool bottomLeft = false,
                                  bool bottomRight = false, bool shadow = false);
    static QVBorderDecoration allRound(QColor borderColor,
                                       QColor backgroundColor = QColor(0, 0, 0, 0),
                                       double borderRadius = 10, double borderWidth = 1);

    // Radius of each corner (top left, top right, bottom right, bottom left); 0 is square.
    std::array<double, 4> cornerRadii() const;
    bool allCorners() const { return topLeft && topRight && bottomLeft && bottomRight; }
    // The shadow: grey 0xFF9E9E9E at 0.8, spread 5, blur 13, offset (0, 3) with all four
    // corners rounded and (0, 0) otherwise.
    QColor shadowColor() const;
    QPointF shadowOffset() const;
    static constexpr double kShadowSpread = 5;
    static constexpr double kShadowBlur = 13;

    QPainterPath path(const QRectF& rect) const;
    void paint(QPainter& painter, const QRectF& rect) const;
};
