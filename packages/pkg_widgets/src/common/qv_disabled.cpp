/*
 * Wraps one child and, while disabled, dims it, lets mouse events pass it by and keeps keyboard
 * focus out of it. Wrappers can be nested, so each looks up its ancestors to decide whether to
 * dim, and every change goes through refresh(). Qt's own enabled state is not touched; code that
 * handles keys asks locks() instead.
 */
#include "pkg_widgets/qv_disabled.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

QVDisabled::QVDisabled(bool disabled, QWidget* child, QWidget* parent)
    : QWidget(parent), disabled_(disabled) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) setChild(child);
    refresh();
}

// Deletes the previous child once control is back in the event loop, so the new one must be a
// different widget. Null leaves the wrapper empty.
void QVDisabled::setChild(QWidget* child) {
    if (child_) {
        layout()->removeWidget(child_);
        child_->deleteLater();
    }
    child_ = child;
    if (child_) layout()->addWidget(child_);
    refresh();
}

void QVDisabled::setDisabled(bool disabled) {
    if (disabled_ == disabled) return;
    disabled_ = disabled;
    refresh();
}

double QVDisabled::inheritedOpacity() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* d = qobject_cast<QVDisabled*>(w); d && d->dims()) return 0.5;
    }
    return 1.0;
}

// Starts at the parent, so a wrapper is not locked by its own flag. It asks for disabled() and not
// dims(), because a nested disabled wrapper locks without dimming.
bool QVDisabled::locks(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* d = qobject_cast<QVDisabled*>(w); d && d->disabled()) return true;
    }
    return false;
}

// Remembers each widget's focus policy in a property the first time, so a button with TabFocus
// goes to NoFocus when locked and back afterwards. A policy set later on a remembered widget is
// overwritten here by the stored one.
void QVDisabled::refreshFocus() {
    static const char* kOwnPolicy = "qvOwnFocusPolicy";
    for (QWidget* w : findChildren<QWidget*>()) {
        QVariant own = w->property(kOwnPolicy);
        if (!own.isValid()) {
            if (w->focusPolicy() == Qt::NoFocus) continue;
            own = static_cast<int>(w->focusPolicy());
            w->setProperty(kOwnPolicy, own);
        }
        const bool locked = locks(w);
        w->setFocusPolicy(locked ? Qt::NoFocus : static_cast<Qt::FocusPolicy>(own.toInt()));
        // A changed policy does not take away focus already held, and keys would keep arriving.
        if (locked && w->hasFocus()) w->clearFocus();
    }
}

void QVDisabled::changeEvent(QEvent* event) {
    // A new parent can bring or remove a dimming or locking ancestor.
    if (event->type() == QEvent::ParentChange) refresh();
    QWidget::changeEvent(event);
}

void QVDisabled::refresh() {
    // Dims just the outermost disabled wrapper; two nested effects of 0.5 would leave 0.25.
    const bool dims = disabled_ && inheritedOpacity() == 1.0;
    if (dims != dims_) {
        // Set before the inner wrappers refresh, because they read it through inheritedOpacity().
        dims_ = dims;
        if (dims_) {
            auto* effect = new QGraphicsOpacityEffect(this);
            effect->setOpacity(0.5);
            setGraphicsEffect(effect);
        } else {
            // The widget owns its effect, so setting null also deletes it.
            setGraphicsEffect(nullptr);
        }
        // Wrappers below decide again whether they dim.
        for (auto* inner : findChildren<QVDisabled*>()) inner->refresh();
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, disabled_);
    setFocusPolicy(Qt::NoFocus);
    refreshFocus();
}
