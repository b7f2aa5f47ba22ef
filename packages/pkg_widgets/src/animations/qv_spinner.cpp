/*
 * Turns an icon that is rendered into an image once: a looping animation runs from 0 to 1, and
 * each change repaints the image at that share of a full turn.
 */
#include "pkg_widgets/qv_spinner.h"

#include <QPainter>

#include "pkg_icons/qv_icon.h"
#include "pkg_themes/qv_theme_data.h"

QVSpinner::QVSpinner(QVIcons icon, int durationMs, double size, QColor color, QWidget* parent)
    : QWidget(parent),
      picture_(QVIcon::render(icon, color, size, devicePixelRatioF())),
      size_(size) {
    setFixedSize(qCeil(size), qCeil(size));
    setAttribute(Qt::WA_TranslucentBackground);
    controller_.setStartValue(0.0);
    controller_.setEndValue(1.0);
    controller_.setDuration(durationMs);
    controller_.setLoopCount(-1);
    connect(&controller_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    controller_.start();
}

double QVSpinner::turn() const { return controller_.currentValue().toDouble(); }

void QVSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the origin to the centre so the image turns about its middle; at 0.25 it stands at 90
    // degrees.
    p.translate(size_ / 2, size_ / 2);
    p.rotate(360.0 * turn());
    p.drawImage(QPointF(-size_ / 2, -size_ / 2), picture_);
}

// The colour comes from the parent's theme because this widget is not yet built while the base
// arguments are worked out.
QVProcessingAnimation::QVProcessingAnimation(double size, QWidget* parent)
    : QVSpinner(QVIcons::gear, 3600, size, QVThemeData::of(parent).colorScheme.primary, parent) {}
