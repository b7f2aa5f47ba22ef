/*
 * A plain-text label styled by the theme's bodyMedium, with an optional style of its own merged
 * over it. applyStyle() works out font, colour and height limit afresh, and runs at construction,
 * in setStyle(), after a change of parent and when the application palette changes. Painting is
 * left to QLabel unless fading is on and the text is wider than the widget; then the text goes
 * through an offscreen image with a fading right end.
 */
#include "pkg_widgets/qv_text.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

#include "pkg_themes/qv_theme_data.h"

QVText::QVText(const QString& text, std::optional<QVTextStyle> style, std::optional<bool> fade,
               std::optional<bool> softWrap, std::optional<int> maxLines, QWidget* parent)
    : QLabel(text, parent), style_(std::move(style)), fade_(fade), maxLines_(maxLines) {
    setTextFormat(Qt::PlainText);
    // Fading handles a single line, so it turns wrapping off whatever softWrap says.
    setWordWrap(!fades() && softWrap.value_or(true));
    applyStyle();
}

void QVText::setStyle(const std::optional<QVTextStyle>& style) {
    style_ = style;
    applyStyle();
}

void QVText::applyStyle() {
    const QVThemeData& theme = QVThemeData::of(this);
    QVTextStyle merged = theme.textTheme.bodyMedium;
    if (style_) merged = merged.merge(*style_);
    setFont(qvFont(merged, font()));
    QPalette p = palette();
    if (merged.color) p.setColor(QPalette::WindowText, *merged.color);
    setPalette(p);
    // Has to follow setFont(), because the line height is read from the new font.
    if (maxLines_) setMaximumHeight(fontMetrics().lineSpacing() * *maxLines_ + 2);
}

void QVText::changeEvent(QEvent* event) {
    // A new place may be under another theme.
    if (event->type() == QEvent::ParentChange) applyStyle();
    QLabel::changeEvent(event);
}

bool QVText::event(QEvent* event) {
    // The application's theme changed.
    if (event->type() == QEvent::ApplicationPaletteChange) applyStyle();
    return QLabel::event(event);
}

void QVText::paintEvent(QPaintEvent* event) {
    if (!fades() || fontMetrics().horizontalAdvance(text()) <= width()) {
        QLabel::paintEvent(event);
        return;
    }
    // One line, fading out towards the right edge where the text overflows.
    QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is drawn below.
        QPainter p(&image);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
        // This mode keeps the drawn text but scales its opacity by the gradient's alpha. At a
        // width of 100 the text is solid up to x = 70 and gone at 100.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient fade(width() * 0.7, 0, width(), 0);
        fade.setColorAt(0, QColor(0, 0, 0, 255));
        fade.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), fade);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}
