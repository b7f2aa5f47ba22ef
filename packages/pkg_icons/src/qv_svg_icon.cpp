/*
 * Rasterises an SVG and recolours it, both for the widget here and for callers that only want the
 * image. render thins the stroke and passes the document to tint, which draws it on a clear image
 * and then floods the covered pixels with the colour. The widget's size is fixed at construction,
 * while a missing colour is looked up in the theme at each paint.
 */
#include "pkg_icons/qv_svg_icon.h"

#include <QPainter>
#include <QSvgRenderer>

#include "pkg_themes/qv_theme_data.h"

QVSvgIcon::QVSvgIcon(QVLucideIconsSvg record, std::optional<QColor> color, double size,
                     QWidget* parent)
    : QWidget(parent), record_(record), color_(color), size_(size) {
    setFixedSize(qCeil(size), qCeil(size));
    setAttribute(Qt::WA_TranslucentBackground);
}

QByteArray QVSvgIcon::thinned(const std::string& svg) {
    QByteArray doc = QByteArray::fromStdString(svg);
    const QByteArray from = "stroke-width=\"2\"";
    const qsizetype at = doc.indexOf(from);
    // A document without this exact text passes through unchanged.
    if (at >= 0) doc.replace(at, from.size(), "stroke-width=\"1.6\"");
    return doc;
}

QImage QVSvgIcon::tint(const QByteArray& svg, const QColor& color, double size,
                       qreal devicePixelRatio) {
    const int px = qMax(1, qCeil(size * devicePixelRatio));
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, px, px));
    // Source-in: the icon's own colours never show, only its coverage.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    // Set only after painting, because the drawing above counts in device pixels. Set earlier at
    // ratio 2, the rectangle would be scaled twice and only the icon's top left quarter would land
    // in the image.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

QImage QVSvgIcon::render(const QVLucideIconsSvg& record, const QColor& color, double size,
                         qreal devicePixelRatio) {
    return tint(thinned(record.svg()), color, size, devicePixelRatio);
}

QColor QVSvgIcon::effectiveColor() const {
    if (color_) return *color_;
    return QVThemeData::of(this).iconTheme.color.value_or(QColor(0, 0, 0));
}

void QVSvgIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), render(record_, effectiveColor(), size_, devicePixelRatioF()));
}
