#pragma once

#include <QLoggingCategory>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

#include "pkg_state_management/qv_change_notifier.h"

Q_DECLARE_LOGGING_CATEGORY(lcQVProvider)

// Readable name of a type for lookup failures ("IApplication", not a mangled name).
std::string qvTypeName(const std::type_info& type);

// A provider is a widget that wraps its child and hands one value to everything below
// it. Lookups go by the exact provided type: a provider declared for an interface is never
// found by a lookup for its implementing class, nor the other way round.
class QVProviderBase : public QWidget {
    Q_OBJECT
public:
    QVProviderBase(std::type_index type, QWidget* child, QWidget* parent);

    std::type_index providedType() const { return type_; }
    QWidget* child() const { return child_; }
    // Puts a widget inside this provider (it becomes the provider's only child).
    void setChild(QWidget* child);

    // Makes the value when it was not made yet.
    virtual void ensureCreated() = 0;

    // The nearest provider of exactly `type` at or above `context`, or null.
    static QVProviderBase* find(const QObject* context, std::type_index type);

signals:
    // The provided value was replaced by one that is not the same object.
    void valueChanged();

protected:
    // Makes the value as soon as the provider is placed in a tree or shown.
    bool event(QEvent* event) override;

private:
    std::type_index type_;
    QWidget* child_ = nullptr;
    QVBoxLayout* layout_;
};

template <class T>
class QVProvider : public QVProviderBase {
public:
    using Create = std::function<std::shared_ptr<T>(QWidget* context)>;
    using OnCreated = std::function<void(T&)>;

    explicit QVProvider(Create create, QWidget* child = nullptr, OnCreated onCreated = {},
                        bool autoDispose = true, QWidget* parent = nullptr)
        : QVProviderBase(typeid(T), child, parent),
          create_(std::move(create)),
          onCreated_(std::move(onCreated)),
          autoDispose_(autoDispose) {}

    ~QVProvider() override { disposeValue(); }

    bool autoDispose() const { return autoDispose_; }

    void ensureCreated() override {
        if (created_) return;
        // The value is made in the context above this provider, so it can read every
        // provider that encloses this one. A failing create leaves it to be tried again.
        value_ = create_ ? create_(parentWidget()) : nullptr;
        created_ = true;
        if (onCreated_ && value_) onCreated_(*value_);
    }

    T* value() {
        ensureCreated();
        return value_.get();
    }

    // Offers a new value; dependents hear of it only when it is another object.
    void setValue(std::shared_ptr<T> value) {
        ensureCreated();
        if (value == value_) return;
        value_ = std::move(value);
        emit valueChanged();
    }

    static T* maybeOf(const QObject* context) {
        auto* provider = static_cast<QVProvider<T>*>(find(context, typeid(T)));
        return provider ? provider->value() : nullptr;
    }

    static T& of(const QObject* context) {
        T* value = maybeOf(context);
        if (!value) {
            throw std::runtime_error("Provider " + qvTypeName(typeid(T)) + " not found.");
        }
        return *value;
    }

private:
    void disposeValue() {
        if (!autoDispose_) return;
        if (disposed_) {
            qCCritical(lcQVProvider) << "Already disposed";
            return;
        }
        disposed_ = true;
        if constexpr (std::is_polymorphic_v<T>) {
            if (auto* notifier = dynamic_cast<QVChangeNotifier*>(value_.get())) {
                try {
                    notifier->dispose();
                } catch (const std::exception& e) {
                    qCCritical(lcQVProvider) << e.what();
                }
            }
        }
    }

    Create create_;
    OnCreated onCreated_;
    bool autoDispose_;
    bool created_ = false;
    bool disposed_ = false;
    std::shared_ptr<T> value_;
};

// Looks up T like QVProvider<T>::of, for views that depend on the value; the failure text
// is the one views report.
template <class T>
T& watch(const QObject* context) {
    T* value = QVProvider<T>::maybeOf(context);
    if (!value) throw std::runtime_error("Provider not found: " + qvTypeName(typeid(T)));
    return *value;
}

// Convenience for a provider of a value made elsewhere (never disposed by the provider).
template <class T>
std::unique_ptr<QVProvider<T>> qvProvideValue(std::shared_ptr<T> value, bool autoDispose = false) {
    return std::make_unique<QVProvider<T>>([value](QWidget*) { return value; }, nullptr,
                                           typename QVProvider<T>::OnCreated{}, autoDispose);
}
