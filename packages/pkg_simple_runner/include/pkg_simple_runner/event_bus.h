#pragma once

#include <QObject>
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

// Events on the application's bus (window side only).
struct BusyEvent {};
// `exitCode` is what an unattended run ends the process with: 0 for a run without
// errors, 1 for a failed, aborted or erroneous run.
struct ReadyEvent {
    int exitCode = 0;
};
struct FormClearEvent {};
struct ProgressImageEvent {};
struct FormErrorEvent {};
struct FormInfoEvent {};
struct ForwardToEvent {};

// Delivers each fired event to the listeners of its exact type, asynchronously, in the
// order fired.
class QVEventBus : public QObject {
    Q_OBJECT
public:
    using Id = std::uint64_t;
    using QObject::QObject;

    void fire(std::any event);

    template <class T>
    Id on(std::function<void(const T&)> listener) {
        return add(typeid(T), [listener = std::move(listener)](const std::any& event) {
            listener(std::any_cast<const T&>(event));
        });
    }
    void cancel(Id id);

private:
    Id add(std::type_index type, std::function<void(const std::any&)> listener);
    void deliver(const std::any& event);

    Id next_ = 1;
    std::map<std::type_index, std::vector<std::pair<Id, std::function<void(const std::any&)>>>>
        listeners_;
};
