#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "pkg_state_management/future_wrapper.h"
#include "pkg_state_management/qv_provider.h"

// Shared part of consumers and selectors: an object owned by a widget (the view) that
// binds to provided models and refreshes the view in one batch per event-loop turn.
class QVViewBinding : public QObject {
public:
    explicit QVViewBinding(QWidget* owner);
    ~QVViewBinding() override;

    QWidget* owner() const { return owner_; }
    // Changes seen since the view was bound.
    int version() const { return version_; }
    // The version the view was last refreshed for (-1 before any change).
    int versionNotifier() const { return versionNotifier_; }
    // How often the view was built (the first build included).
    int builds() const { return builds_; }

protected:
    // Counts a change and queues the refresh for the end of this stretch of work.
    void scheduleRebuild();
    void build();
    virtual void doBuild() = 0;
    virtual void bind() = 0;

    void listenTo(const std::vector<QObject*>& models,
                  const std::vector<QVProviderBase*>& providers, std::function<void()> onChange);
    void stopListening();

    bool eventFilter(QObject* watched, QEvent* event) override;

    int version_ = 0;

private:
    QPointer<QWidget> owner_;
    int versionNotifier_ = -1;
    int builds_ = 0;
    std::vector<QMetaObject::Connection> connections_;
};

// Watches one to four provided models (in type order) and calls the builder with them on
// binding and after every batch of change notifications.
template <class... Models>
class QVConsumerN : public QVViewBinding {
public:
    using Builder = std::function<void(Models&...)>;

    QVConsumerN(QWidget* owner, Builder builder)
        : QVViewBinding(owner), builder_(std::move(builder)) {
        bind();
    }

    std::tuple<Models*...> models() const { return bound_; }

protected:
    void bind() override {
        std::tuple<Models*...> watched{&watch<Models>(owner())...};
        if (watched == bound_) return;
        stopListening();
        bound_ = watched;
        std::vector<QObject*> notifiers;
        std::apply([&](auto*... m) { (addNotifier(notifiers, m), ...); }, bound_);
        listenTo(notifiers, {QVProviderBase::find(owner(), typeid(Models))...},
                 [this] { scheduleRebuild(); });
        build();
    }

    void doBuild() override {
        std::apply([this](Models*... m) { builder_(*m...); }, bound_);
    }

private:
    template <class M>
    static void addNotifier(std::vector<QObject*>& out, M* model) {
        if constexpr (std::is_polymorphic_v<M>) {
            if (auto* n = dynamic_cast<QVChangeNotifier*>(model)) out.push_back(n);
        }
    }

    Builder builder_;
    std::tuple<Models*...> bound_{};
};

template <class A>
using QVConsumer = QVConsumerN<A>;
template <class A, class B>
using QVConsumer2 = QVConsumerN<A, B>;
template <class A, class B, class C>
using QVConsumer3 = QVConsumerN<A, B, C>;
template <class A, class B, class C, class D>
using QVConsumer4 = QVConsumerN<A, B, C, D>;
