/*
 * Resolves a lookup by walking the QObject parent chain upwards to the nearest provider with an
 * equal type_index. Widget nesting therefore sets the scope of a value, and setChild establishes
 * it by adding the child to the provider's layout. Being placed or shown triggers creation early;
 * a lookup creates the value later if that has not worked.
 */
#include "pkg_state_management/qv_provider.h"

#include <cxxabi.h>

#include <QEvent>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcQVProvider, "QVProvider")

std::string qvTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it has to be released with free rather than
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

QVProviderBase::QVProviderBase(std::type_index type, QWidget* child, QWidget* parent)
    : QWidget(parent), type_(type), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    if (child) setChild(child);
}

void QVProviderBase::setChild(QWidget* child) {
    if (child_ == child) return;
    if (child_) {
        layout_->removeWidget(child_);
        // Deletion waits for the event loop, so a replaced child can still finish an event handler
        // it is running.
        child_->deleteLater();
    }
    child_ = child;
    if (child_) layout_->addWidget(child_);
}

bool QVProviderBase::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        try {
            ensureCreated();
        } catch (const std::exception& e) {
            // Not placed where its value can be made yet; a later lookup tries again and
            // reports the failure to its caller.
            qCWarning(lcQVProvider) << e.what();
        }
    }
    return QWidget::event(event);
}

QVProviderBase* QVProviderBase::find(const QObject* context, std::type_index type) {
    for (const QObject* o = context; o; o = o->parent()) {
        auto* provider = qobject_cast<QVProviderBase*>(const_cast<QObject*>(o));
        if (provider && provider->type_ == type) return provider;
    }
    return nullptr;
}
