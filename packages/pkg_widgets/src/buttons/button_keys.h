#pragma once

#include <QAbstractButton>
#include <QKeyEvent>

#include "pkg_widgets/qv_disabled.h"

// The keys the kit's buttons share: a locked button ignores them, Enter and Return press it
// (QAbstractButton itself only answers Space). True when the key was taken.
inline bool takeButtonKey(QAbstractButton* button, QKeyEvent* event) {
    if (QVDisabled::locks(button)) {
        event->ignore();
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        button->click();
        return true;
    }
    return false;
}
