#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>
#include <optional>

#include "pkg_icons/qv_icons.h"

// Draws one kit icon. Without a colour or size it takes the ambient icon theme's (black and
// 24 where the theme sets none).
class QVIcon : public QWidget {
    Q_OBJECT
public:
    explicit QVIcon(QVIcons icon, std::optional<QColor> color = std::nullopt,
                    std::optional<double> size = std::nullopt, QWidget* parent = nullptr);

    QVIcons icon() const { return icon_; }
    void setIcon(QVIcons icon);
    void setColor(std::optional<QColor> color);
    void setIconSize(std::optional<double> size);

    QColor effectiveColor() const;
    double effectiveSize() const;

    QSize sizeHint() const override;

    // The picture of an icon in a colour and size (device pixels = size * ratio). Members
    // without a line icon use the kit's own drawing of their glyph where it has one, else the
    // glyph's font when installed, else nothing.
    static QImage render(QVIcons icon, const QColor& color, double size,
                         qreal devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static QImage draw(QVIcons icon, const QColor& color, double size, qreal devicePixelRatio);
    void updateGeometryForSize();

    QVIcons icon_;
    std::optional<QColor> color_;
    std::optional<double> size_;
};
