/*
 * Events are queued to the bus's own thread and reach the listeners registered under the exact
 * type held in the std::any, so firing returns before a listener runs.
 */
#include "pkg_simple_runner/event_bus.h"

#include <QMetaObject>

void QVEventBus::fire(std::any event) {
    QMetaObject::invokeMethod(
        this, [this, event = std::move(event)] { deliver(event); }, Qt::QueuedConnection);
}

QVEventBus::Id QVEventBus::add(std::type_index type,
                               std::function<void(const std::any&)> listener) {
    const Id id = next_++;
    listeners_[type].emplace_back(id, std::move(listener));
    return id;
}

void QVEventBus::cancel(Id id) {
    for (auto& [type, list] : listeners_) {
        std::erase_if(list, [id](const auto& entry) { return entry.first == id; });
    }
}

void QVEventBus::deliver(const std::any& event) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) return;
    // A listener may cancel subscriptions while we deliver.
    const auto copy = it->second;
    for (const auto& [id, listener] : copy) {
        // The live list is looked up again before each call, so a listener cancelled by an earlier
        // one is skipped, while one added meanwhile waits for the next event.
        const auto& live = listeners_[event.type()];
        if (std::none_of(live.begin(), live.end(),
                         [id = id](const auto& e) { return e.first == id; }))
            continue;
        listener(event);
    }
}
