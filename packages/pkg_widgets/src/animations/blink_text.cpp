/*
 * Draws one line of text whose colour runs from the begin to the end colour and back, using a
 * single animation that turns round each time it finishes. Each tick repaints, and painting reads
 * the colour from the animation's current value.
 */
#include "pkg_widgets/blink_text.h"

#include <QPainter>
#include <QTimer>

#include "pkg_themes/qv_theme_data.h"

BlinkText::BlinkText(const QString& text, QVTextStyle style, QColor beginColor, QColor endColor,
                     int durationMs, int times, QWidget* parent)
    : QWidget(parent), text_(text), style_(std::move(style)), times_(times) {
    controller_.setStartValue(beginColor);
    controller_.setEndValue(endColor);
    controller_.setDuration(durationMs);
    connect(&controller_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&controller_, &QAbstractAnimation::finished, this, [this, durationMs] {
        if (controller_.direction() == QAbstractAnimation::Forward) {
            ++blinks_;
            controller_.setDirection(QAbstractAnimation::Backward);
            controller_.start();
            // blinks_ counts finished forward runs; a times_ of 0 or less blinks on without end.
            // With 2 blinks of 300 ms the second forward run ends at about 900 ms and the timer
            // stops the animation at about 1200, with the colour back near its start.
            if (times_ > 0 && blinks_ >= times_) {
                QTimer::singleShot(durationMs, this, [this] { controller_.stop(); });
            }
        } else {
            controller_.setDirection(QAbstractAnimation::Forward);
            controller_.start();
        }
    });
    controller_.start();
}

QColor BlinkText::currentColor() const { return controller_.currentValue().value<QColor>(); }

// Must use the same merged font as paintEvent, or the text would not match the size asked for.
QSize BlinkText::sizeHint() const {
    const QFont font =
        qvFont(QVThemeData::of(this).textTheme.bodyMedium.merge(style_), this->font());
    const QFontMetrics fm(font);
    return {fm.horizontalAdvance(text_) + 2, fm.height()};
}

void BlinkText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(qvFont(QVThemeData::of(this).textTheme.bodyMedium.merge(style_), font()));
    p.setPen(currentColor());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
}
