#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

#include "pkg_icons/qv_icons.h"

// A line icon in one colour: the SVG drawn with a thinner stroke (1.6 of 24 units) and
// every drawn pixel painted in the colour.
class QVSvgIcon : public QWidget {
    Q_OBJECT
public:
    QVSvgIcon(QVLucideIconsSvg record, std::optional<QColor> color, double size,
              QWidget* parent = nullptr);

    // The icon as an image of size x size device pixels times `devicePixelRatio`.
    static QImage render(const QVLucideIconsSvg& record, const QColor& color, double size,
                         qreal devicePixelRatio = 1.0);
    // The document as drawn: the first stroke-width of 2 made 1.6.
    static QByteArray thinned(const std::string& svg);
    // Paints an SVG document in a single colour.
    static QImage tint(const QByteArray& svg, const QColor& color, double size,
                       qreal devicePixelRatio);

    QColor effectiveColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVLucideIconsSvg record_;
    std::optional<QColor> color_;
    double size_;
};
