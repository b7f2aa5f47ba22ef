/*
 * Shows a bare icon as a round button and calls a function when clicked. Hover and key handling
 * come from QVButtonBase; painting puts a tinted disc behind the icon for focus, hover or press.
 * Colour and size fall back to the icon theme.
 */
#include "pkg_widgets/qv_icon_button.h"

#include <QPainter>

#include "pkg_icons/qv_icon.h"
#include "pkg_themes/qv_theme_data.h"

QVIconButton::QVIconButton(std::function<void()> onPressed, QVIcons icon,
                           std::optional<QColor> color, QWidget* parent)
    : QVButtonBase(parent), onPressed_(std::move(onPressed)), icon_(icon), color_(color) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onPressed_) onPressed_();
    });
}

// The size depends on the theme and not on the icon, so a repaint is enough.
void QVIconButton::setIcon(QVIcons icon) {
    icon_ = icon;
    update();
}

// The button's own colour wins, then the theme's icon colour, then black.
QColor QVIconButton::buttonColor() const {
    return color_.value_or(QVThemeData::of(this).iconTheme.color.value_or(QColor(0, 0, 0)));
}

QSize QVIconButton::sizeHint() const {
    const int side = qCeil(QVThemeData::of(this).iconTheme.size.value_or(24));
    return {side, side};
}

void QVIconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Focus comes first: while the button has it, hover and press add nothing of their own.
    if (hasFocus()) {
        QColor ink = buttonColor();
        ink.setAlphaF(0.12f);
        p.setBrush(ink);
        p.setPen(QPen(QVThemeData::of(this).colorScheme.primary, 2));
        // The 2 pixel pen is centred on the outline, so one pixel of inset keeps the ring inside
        // the widget.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    } else if (hovered() || isDown()) {
        QColor ink = buttonColor();
        ink.setAlphaF(isDown() ? 0.01f : 0.08f);
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(rect()));
    }
    // Keeps the icon square and centred: in 40 by 24 it is 24 wide and starts at x 8.
    const double side = std::min(width(), height());
    const QColor iconColor =
        color_.value_or(QVThemeData::of(this).iconTheme.color.value_or(QColor(0, 0, 0)));
    const QImage image = QVIcon::render(icon_, iconColor, side, devicePixelRatioF());
    p.drawImage(QPointF((width() - side) / 2, (height() - side) / 2), image);
}
