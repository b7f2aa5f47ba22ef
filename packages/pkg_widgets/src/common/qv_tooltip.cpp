#include "pkg_widgets/qv_tooltip.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QScreen>

#include "pkg_themes/qv_theme_data.h"

QVTooltip::QVTooltip(Message message, QWidget* child)
    : QObject(child), message_(std::move(message)), child_(child) {
    wait_.setSingleShot(true);
    wait_.setInterval(kWaitMs);
    connect(&wait_, &QTimer::timeout, this, [this] {
        const QString text = this->message();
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
    if (popup_) popup_->deleteLater();
}

void QVTooltip::showPopup(const QString& text) {
    if (!popup_) {
        popup_ = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        popup_->setAttribute(Qt::WA_TranslucentBackground);
        popup_->setAttribute(Qt::WA_TransparentForMouseEvents);
        popup_->setTextFormat(Qt::PlainText);
    }
    const QVThemeData& theme = QVThemeData::of(child_);
    const QVTextStyle style =
        theme.tooltipTheme ? theme.tooltipTheme->textStyle : theme.textTheme.bodySmall;
    const QColor fill = theme.colorScheme.onSurfaceVariant.isValid()
                            ? theme.colorScheme.onSurfaceVariant
                            : theme.colorScheme.onSurface;
    popup_->setStyleSheet(
        QStringLiteral("QLabel { background-color: %1; color: %2; padding: 8px 12px; "
                       "border-radius: 5px; font-size: %3px; }")
            .arg(qvCss(fill), qvCss(style.color.value_or(Qt::white)))
            .arg(qRound(style.fontSize.value_or(12))));
    popup_->setText(text);
    popup_->adjustSize();
    QPoint at = QCursor::pos() + QPoint(0, 20);
    if (const QScreen* screen = child_->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::min(at.x(), area.right() - popup_->width()));
        at.setY(std::min(at.y(), area.bottom() - popup_->height()));
    }
    popup_->move(at);
    popup_->show();
}
