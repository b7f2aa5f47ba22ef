/*
 * Opens a text popup a fixed wait after the pointer enters a widget. refresh() asks the message
 * callback whether there is text and sets the cursor to match, so it has to be called when the
 * message may have changed. The event filter starts the timer on enter, and stops it and hides the
 * popup on leave or mouse press. When the timer runs out, the message is fetched again and
 * showPopup() styles, sizes and places the box.
 */
#include "pkg_widgets/qv_tooltip.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "pkg_core_ui/color_extension.h"
#include "pkg_themes/qv_theme_data.h"

// The tooltip is a QObject child of the widget it serves and is deleted along with it.
QVTooltip::QVTooltip(Message message, QWidget* child)
    : QObject(child), message_(std::move(message)), child_(child) {
    wait_.setSingleShot(true);
    wait_.setInterval(kWaitMs);
    connect(&wait_, &QTimer::timeout, this, [this] {
        const QString text = this->message();
        // The message may have become empty since refresh() last looked.
        if (text.isEmpty()) return;
        showPopup(text);
        emit shown(text);
    });
    child_->installEventFilter(this);
    refresh();
}

void QVTooltip::refresh() {
    active_ = !message().isEmpty();
    if (active_) {
        child_->setCursor(Qt::WhatsThisCursor);
    } else {
        child_->unsetCursor();
        wait_.stop();
    }
}

bool QVTooltip::eventFilter(QObject* watched, QEvent* event) {
    if (watched != child_) return false;
    switch (event->type()) {
        case QEvent::Enter:
            if (active_) wait_.start();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
            wait_.stop();
            if (popup_) popup_->hide();
            break;
        case QEvent::ToolTip:
            return active_;  // ours opens on its own timer
        default:
            break;
    }
    return false;
}

QVTooltip::~QVTooltip() {
    // The box is a window without a parent, so no parent deletes it.
    if (popup_) popup_->deleteLater();
}

void QVTooltip::showPopup(const QString& text) {
    // Made at the first showing and reused after that, so everything below is set again each time.
    if (!popup_) popup_ = new QVTooltipBox;
    const QVThemeData& theme = QVThemeData::of(child_);
    const QVTextStyle style =
        theme.tooltipTheme ? theme.tooltipTheme->textStyle : theme.textTheme.bodySmall;
    const QColor fill = theme.colorScheme.onSurfaceVariant.isValid()
                            ? theme.colorScheme.onSurfaceVariant
                            : theme.colorScheme.onSurface;
    popup_->setFill(fill);
    // The theme's tooltip colour is the contrast of its own teal box; on this box the
    // text takes the contrast of the box, so it reads in both schemes.
    QPalette palette = popup_->palette();
    palette.setColor(QPalette::WindowText, ColorExtension::mostContrastingBlackOrWhite(fill));
    popup_->setPalette(palette);
    QFont font = popup_->font();
    font.setPixelSize(qRound(style.fontSize.value_or(12)));
    popup_->setFont(font);
    popup_->setText(text);
    if (const QScreen* screen = child_->screen()) {
        // Leaves room for the box's side margins of 12 each and 20 to spare: a screen 1920 wide
        // allows text up to 1876. This must come before sizeHint() is read, which wraps at this
        // limit.
        popup_->setMaximumTextWidth(screen->availableGeometry().width() - 2 * 12 - 20);
    }
    // Sized here, not by adjustSize(): that cuts a window to two thirds of the screen's
    // width and keeps the one-line height, so a text that then wraps would be cut.
    popup_->resize(popup_->sizeHint());
    QPoint at = QCursor::pos() + QPoint(0, 20);
    if (const QScreen* screen = child_->screen()) {
        const QRect area = screen->availableGeometry();
        // Pulls the box back from the right edge: with the edge at 1919, a box 200 wide starts at
        // 1719 at most. The next line does the same for the bottom.
        at.setX(std::min(at.x(), area.right() - popup_->width()));
        at.setY(std::min(at.y(), area.bottom() - popup_->height()));
    }
    popup_->move(at);
    popup_->show();
}

QVTooltipBox::QVTooltipBox() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName("QVTooltipBox");
    // If the box took the mouse, the widget below would get a Leave event and the popup would hide
    // itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setTextFormat(Qt::PlainText);
    setContentsMargins(12, 8, 12, 8);
}

void QVTooltipBox::setFill(const QColor& fill) {
    fill_ = fill;
    update();
}

void QVTooltipBox::setMaximumTextWidth(int width) {
    // At least 1, so that a very narrow screen still leaves a width to wrap in.
    maximumTextWidth_ = std::max(1, width);
    updateGeometry();
}

// Measures with the same wrapping flag that paintEvent() draws with. The two must stay alike, or
// the drawn lines would not fit the measured size.
QRect QVTooltipBox::textRect(int width) const {
    return fontMetrics().boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), Qt::TextWrapAnywhere,
                                      text());
}

// The wrapped text plus the margins: a text of 100 by 16 gives 124 by 32.
QSize QVTooltipBox::sizeHint() const {
    const QMargins m = contentsMargins();
    const QRect r = textRect(maximumTextWidth_);
    return {r.width() + m.left() + m.right(), r.height() + m.top() + m.bottom()};
}

void QVTooltipBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), Qt::TextWrapAnywhere | Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}

void QVTooltipBox::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Round corners by clipping the window itself; needs no compositor.
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // The mask follows the window's size, so it is rebuilt at each resize.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}
