#pragma once

#include <functional>
#include <utility>

// Undoes one QVAction::listen. Cancelling twice, or after the action is
// gone, does nothing.
class QVActionSubscription {
public:
    QVActionSubscription() = default;
    explicit QVActionSubscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

    void cancel() {
        if (auto c = std::exchange(cancel_, nullptr)) c();
    }

private:
    std::function<void()> cancel_;
};
