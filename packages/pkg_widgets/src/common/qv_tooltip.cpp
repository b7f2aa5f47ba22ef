#include "pkg_widgets/qv_tooltip.h"

#include <QCursor>
#include <QEvent>
#include <QToolTip>

QVTooltip::QVTooltip(Message message, QWidget* child)
    : QObject(child), message_(std::move(message)), child_(child) {
    wait_.setSingleShot(true);
    wait_.setInterval(kWaitMs);
    connect(&wait_, &QTimer::timeout, this, [this] {
        const QString text = this->message();
        if (text.isEmpty()) return;
        QToolTip::showText(QCursor::pos(), text, child_);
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
            QToolTip::hideText();
            break;
        case QEvent::ToolTip:
            return active_;  // ours opens on its own timer
        default:
            break;
    }
    return false;
}
