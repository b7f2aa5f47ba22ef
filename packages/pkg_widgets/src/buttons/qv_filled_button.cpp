/*
 * Draws and runs a filled button with an optional icon, label and tooltip. The outer widget is a
 * QVDisabled wrapper that holds the options and the callback, while an inner face does the
 * measuring, painting and clicking. Label and tooltip are functions of the owner's state, so the
 * owner calls refresh() when their results may have changed. That copies the label into the face
 * and sizes it anew.
 */
#include "pkg_widgets/qv_filled_button.h"

#include <QPainter>
#include <QPainterPath>

#include "pkg_core_ui/color_extension.h"
#include "pkg_icons/qv_icon.h"
#include "pkg_themes/qv_theme_data.h"
#include "pkg_themes/qv_theme_extensions.h"
#include "pkg_widgets/qv_tooltip.h"

namespace {
// Shared by sizeHint and paintEvent so that the measured and the drawn text agree.
QFont labelFont(const QWidget* w) {
    return qvFont(QVThemeData::of(w).textTheme.bodyMedium, w->font());
}
}  // namespace

QColor QVFilledButtonFace::background() const {
    return color.value_or(QVThemeData::of(this).colorScheme.primary);
}

// Derived from the background so that a custom colour still gets readable text and icon.
QColor QVFilledButtonFace::foreground() const {
    return ColorExtension::mostContrastingBlackOrWhite(background());
}

// The theme can hide the icon beside a label, but an icon without label text is still shown, as
// the button would otherwise be empty. With no setting the icon shows.
bool QVFilledButtonFace::showsIcon() const {
    if (!icon) return false;
    const auto* ext = QVThemeData::of(this).extension<QVButtonThemeExtension>();
    if (!ext || ext->showIconWithLabel.value_or(true)) return true;
    return !label || label->isEmpty();
}

double QVFilledButtonFace::spacing() const {
    const auto* ext = QVThemeData::of(this).extension<QVButtonThemeExtension>();
    return ext && ext->spacing ? *ext->spacing : 15.0;
}

// Measures the label in upper case because that is how it is painted. Icon 24, text 60 by 17,
// spacing 15 and padding of 10 at the sides and 8 above and below give 20 + 24 + 60 + 15 = 119 by
// 24 + 16 = 40. The theme's minimums can only enlarge this.
QSize QVFilledButtonFace::sizeHint() const {
    const QFontMetrics fm(labelFont(this));
    double w = padding.left() + padding.right();
    double h = 0;
    const bool hasIcon = showsIcon();
    const bool hasLabel = label.has_value();
    if (hasIcon) {
        w += iconSize;
        h = iconSize;
    }
    if (hasLabel) {
        w += fm.horizontalAdvance(label->toUpper());
        h = std::max<double>(h, fm.height());
    }
    if (hasIcon && hasLabel) w += spacing();
    h += padding.top() + padding.bottom();
    const auto* ext = QVThemeData::of(this).extension<QVButtonThemeExtension>();
    const double minW = ext ? ext->minWidth.value_or(0) : 0;
    const double minH = ext ? ext->minHeight.value_or(0) : 0;
    return QSize(qCeil(std::max(w, minW)), qCeil(std::max(h, minH)));
}

void QVFilledButtonFace::paintEvent(QPaintEvent*) {
    const QVThemeData& theme = QVThemeData::of(this);
    const auto& style = theme.filledButtonTheme;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    // Without a theme radius the ends are half circles.
    const double radius = style && style->radius ? *style->radius : box.height() / 2;
    shape.addRoundedRect(box, radius, radius);
    p.fillPath(shape, background());
    if (style && (isDown() || hovered())) {
        // Pressed takes precedence over hovered, even if the theme has no overlay for it.
        const auto overlay = isDown() ? style->overlayPressed : style->overlayHovered;
        if (overlay) p.fillPath(shape, *overlay);
    }
    const QColor fg = foreground();
    if (hasFocus()) {
        QColor veil = fg;
        veil.setAlphaF(0.1f);
        p.fillPath(shape, veil);
        const QRectF ring = box.adjusted(3, 3, -3, -3);
        // Taking the 3 pixels of inset off the radius keeps the ring parallel to the button's
        // edge: 20 becomes 17. A radius below 3 would turn negative, hence the floor.
        const double ringRadius = std::max(0.0, radius - 3);
        p.setPen(QPen(fg, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(ring, ringRadius, ringRadius);
    }
    const QFont font = labelFont(this);
    const QFontMetrics fm(font);
    const bool hasIcon = showsIcon();
    const QString text = label ? label->toUpper() : QString();
    // Matters for centring, when icon or label stands alone.
    double contentWidth = (hasIcon ? iconSize : 0) + (label ? fm.horizontalAdvance(text) : 0) +
                          (hasIcon && label ? spacing() : 0);
    const QRectF inner = box.marginsRemoved(QMarginsF(padding));
    // Icon and label together start at the left; either alone is centred.
    double x = hasIcon && label ? inner.left() : inner.center().x() - contentWidth / 2;
    if (hasIcon) {
        const QImage image = QVIcon::render(*icon, fg, iconSize, devicePixelRatioF());
        p.drawImage(QPointF(x, inner.center().y() - iconSize / 2), image);
        x += iconSize + (label ? spacing() : 0);
    }
    if (label) {
        p.setFont(font);
        p.setPen(fg);
        p.drawText(QRectF(x, inner.top(), fm.horizontalAdvance(text) + 1, inner.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
    }
}

// The base gets no child at first because the face is created after it; setChild hands it over
// once it is set up.
QVFilledButton::QVFilledButton(Options options, QWidget* parent)
    : QVDisabled(options.disabled, nullptr, parent),
      options_(std::move(options)),
      face_(new QVFilledButtonFace) {
    face_->icon = options_.icon;
    face_->color = options_.color;
    face_->iconSize = options_.iconSize;
    face_->padding = options_.padding;
    face_->setCursor(options_.disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    face_->setFocusPolicy(Qt::TabFocus);
    connect(face_, &QAbstractButton::clicked, this, [this] {
        // A click can also come from code, which the wrapper's mouse lock does not stop, so the
        // flag is checked here too.
        if (!disabled() && options_.onPressed) options_.onPressed();
    });
    setChild(face_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

void QVFilledButton::setButtonDisabled(bool disabled) {
    options_.disabled = disabled;
    setDisabled(disabled);
    face_->setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Reads label and tooltip again and creates or removes the tooltip to match. It must run after a
// label change, since the face keeps its own copy and a fixed size.
void QVFilledButton::refresh() {
    face_->label = options_.label ? std::optional<QString>(options_.label()) : std::nullopt;
    const QString labelText = face_->label.value_or(QString());
    const QString tip = options_.tooltip ? options_.tooltip() : QString();
    // A tooltip that repeats the label would tell nothing new.
    const bool wantsTooltip = options_.tooltip && tip != labelText;
    if (wantsTooltip && !tooltip_) {
        tooltip_ = new QVTooltip([this] { return options_.tooltip(); }, face_);
    } else if (!wantsTooltip && tooltip_) {
        delete tooltip_;
        tooltip_ = nullptr;
        // The tooltip puts a help cursor on the face, so the button's own cursor is set again once
        // it is gone.
        face_->unsetCursor();
        face_->setCursor(options_.disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    if (tooltip_) tooltip_->refresh();
    face_->updateGeometry();
    face_->setFixedSize(face_->sizeHint());
    face_->update();
}
