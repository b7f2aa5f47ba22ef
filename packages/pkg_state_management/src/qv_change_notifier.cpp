/*
 * Guards the changed signal with a one-way disposed flag, so a disposed model neither emits nor
 * keeps its connections.
 */
#include "pkg_state_management/qv_change_notifier.h"

#include <QMetaMethod>

QVChangeNotifier::QVChangeNotifier(QObject* parent) : QObject(parent) {}

QVChangeNotifier::~QVChangeNotifier() = default;

bool QVChangeNotifier::hasListeners() const {
    return isSignalConnected(QMetaMethod::fromSignal(&QVChangeNotifier::changed));
}

void QVChangeNotifier::notifyListeners() {
    if (disposed_ || !hasListeners()) return;
    emit changed();
}

void QVChangeNotifier::dispose() {
    if (disposed_) return;
    disposed_ = true;
    // Null receiver and null method match every connection of this signal, whoever made it.
    disconnect(this, &QVChangeNotifier::changed, nullptr, nullptr);
}
