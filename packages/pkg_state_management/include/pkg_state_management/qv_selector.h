#pragma once

#include <functional>
#include <utility>

#include "pkg_state_management/qv_consumer.h"

// Watches one model and refreshes its view only when the value selected from the model
// changes; an unchanged selection costs one call of the selector and no refresh.
template <class T, class S>
class QVSelector : public QVViewBinding {
public:
    using Select = std::function<S(T&)>;
    using Builder = std::function<void(T&, const S&)>;

    QVSelector(QWidget* owner, Select selector, Builder builder)
        : QVViewBinding(owner), selector_(std::move(selector)), builder_(std::move(builder)) {
        bind();
    }

    const S& selected() const { return selected_; }

protected:
    void bind() override {
        T* watched = &watch<T>(owner());
        if (watched == model_) return;
        stopListening();
        model_ = watched;
        std::vector<QObject*> notifiers;
        if constexpr (std::is_polymorphic_v<T>) {
            if (auto* n = dynamic_cast<QVChangeNotifier*>(model_)) notifiers.push_back(n);
        }
        listenTo(notifiers, {QVProviderBase::find(owner(), typeid(T))}, [this] { onChange(); });
        S sel = selector_(*model_);
        if (version_ == 0) {
            // The build that follows binding shows the selection anyway.
            previous_ = sel;
            selected_ = std::move(sel);
            build();
        } else if (!(sel == previous_)) {
            previous_ = sel;
            selected_ = std::move(sel);
            scheduleRebuild();
        }
    }

    void doBuild() override { builder_(*model_, selected_); }

private:
    void onChange() {
        S sel = selector_(*model_);
        if (sel == previous_) return;
        previous_ = sel;
        selected_ = std::move(sel);
        scheduleRebuild();
    }

    Select selector_;
    Builder builder_;
    T* model_ = nullptr;
    S previous_{};
    S selected_{};
};
