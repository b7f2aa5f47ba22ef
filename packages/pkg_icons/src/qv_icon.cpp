/*
 * Turns an icon member, a colour and a size into a picture and paints it in a fixed-size widget.
 * Colour and size stay optional in the widget and are resolved against the theme whenever they are
 * asked for, so a new theme colour needs only a repaint, while a new size must also be pushed into
 * the geometry. Painting goes through render, which answers from a process-wide cache and passes
 * misses to draw. There a line icon wins, then an SVG from the resources, then a font glyph.
 */
#include "pkg_icons/qv_icon.h"

#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <map>
#include <tuple>

#include "pkg_icons/qv_svg_icon.h"
#include "pkg_themes/qv_theme_data.h"

QVIcon::QVIcon(QVIcons icon, std::optional<QColor> color, std::optional<double> size,
               QWidget* parent)
    : QWidget(parent), icon_(icon), color_(color), size_(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    updateGeometryForSize();
}

void QVIcon::setIcon(QVIcons icon) {
    icon_ = icon;
    update();
}

void QVIcon::setColor(std::optional<QColor> color) {
    color_ = color;
    update();
}

void QVIcon::setIconSize(std::optional<double> size) {
    size_ = size;
    updateGeometryForSize();
}

QColor QVIcon::effectiveColor() const {
    if (color_) return *color_;
    return QVThemeData::of(this).iconTheme.color.value_or(QColor(0, 0, 0));
}

double QVIcon::effectiveSize() const {
    if (size_) return *size_;
    return QVThemeData::of(this).iconTheme.size.value_or(24.0);
}

QSize QVIcon::sizeHint() const {
    // Rounded up, so a size of 18.5 gets a 19 pixel square and the picture's edge is not cut off.
    const int side = qCeil(effectiveSize());
    return {side, side};
}

void QVIcon::updateGeometryForSize() {
    setFixedSize(sizeHint());
    update();
}

void QVIcon::changeEvent(QEvent* event) {
    // Moved under another theme: the ambient size may differ.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::PaletteChange) {
        updateGeometryForSize();
    }
    QWidget::changeEvent(event);
}

QImage QVIcon::render(QVIcons icon, const QColor& color, double size, qreal devicePixelRatio) {
    // Icons are painted often and drawn from SVG; keep the few pictures in use.
    using Key = std::tuple<int, QRgb, double, qreal>;
    static std::map<Key, QImage> cache;
    const Key key{static_cast<int>(icon), color.rgba(), size, devicePixelRatio};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Tested before the insert, so the map holds at most 257 pictures and the next miss empties it
    // whole. Images already handed out stay valid, as QImage shares its pixels by reference count.
    if (cache.size() > 256) cache.clear();
    return cache[key] = draw(icon, color, size, devicePixelRatio);
}

QImage QVIcon::draw(QVIcons icon, const QColor& color, double size, qreal devicePixelRatio) {
    if (auto record = qvLineIcon(icon)) {
        return QVSvgIcon::render(*record, color, size, devicePixelRatio);
    }
    qvIconsInitResources();
    QFile own(
        QStringLiteral(":/pkg_icons/glyphs/%1.svg")
            .arg(QString::fromLatin1(name(icon).data(), static_cast<int>(name(icon).size()))));
    if (own.open(QIODevice::ReadOnly)) {
        return QVSvgIcon::tint(own.readAll(), color, size, devicePixelRatio);
    }
    // At least one pixel, so that a size of zero still gives an image a painter can open.
    const int px = qMax(1, qCeil(size * devicePixelRatio));
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Set before the painter opens, so the text is laid out in logical units: size 24 at ratio 2
    // gives 48 pixels, yet the rectangle and font below stay at 24.
    image.setDevicePixelRatio(devicePixelRatio);
    const auto glyph = qvIconGlyph(icon);
    if (glyph && glyph->codePoint != 0) {
        const QString family = QString::fromLatin1(glyph->fontFamily.data(),
                                                   static_cast<int>(glyph->fontFamily.size()));
        // Without this test Qt would substitute another font and could draw an unrelated
        // character; the picture stays transparent instead.
        if (QFontDatabase::hasFamily(family)) {
            QPainter painter(&image);
            QFont font(family);
            font.setPixelSize(qRound(size));
            painter.setFont(font);
            painter.setPen(color);
            const char32_t cp = glyph->codePoint;
            painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString::fromUcs4(&cp, 1));
        }
    }
    return image;
}

void QVIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0),
                      render(icon_, effectiveColor(), effectiveSize(), devicePixelRatioF()));
}
