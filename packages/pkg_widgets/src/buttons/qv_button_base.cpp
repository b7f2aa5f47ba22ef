/*
 * Gives buttons a hover flag, repaints on hover and focus changes, and a press by Enter or Return.
 * Subclasses read the flag when they paint.
 */
#include "pkg_widgets/qv_button_base.h"

#include <QKeyEvent>

#include "pkg_widgets/qv_disabled.h"

void QVButtonBase::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void QVButtonBase::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void QVButtonBase::keyPressEvent(QKeyEvent* event) {
    if (QVDisabled::locks(this)) {
        // Ignoring passes the key on to the parent instead of swallowing it.
        event->ignore();
        return;
    }
    // Repeats are left out so that holding the key down presses once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void QVButtonBase::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    update();
}

void QVButtonBase::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    update();
}
