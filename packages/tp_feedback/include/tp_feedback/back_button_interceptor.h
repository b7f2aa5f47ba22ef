#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QObject;

// Gives parts of the feedback overlay the first say on the platform's back request (the
// back key or the mouse's back button) before the application sees it. Callbacks are asked
// by ascending priority, those without one last, until one reports it handled the request.
class BackButtonInterceptor {
public:
    using Callback = std::function<bool()>;

    // `owner` identifies the callback for `remove` (registering the same owner twice
    // keeps both).
    static void add(const void* owner, Callback callback, std::optional<int> priority = {});
    // Removes the first registration of `owner`; nothing when it has none.
    static void remove(const void* owner);

    // Asks the callbacks in order; true when one handled the request.
    static bool didPopRoute();
    // Whether the observer is registered with the application (while any callback is).
    static bool mounted();
    static std::size_t callbackCount();

private:
    struct Entry {
        const void* owner;
        Callback callback;
    };
    static std::map<double, std::vector<Entry>>& callbacks();
};
