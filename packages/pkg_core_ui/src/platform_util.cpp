/*
 * Finds the user name by asking a lookup for several variable names in order and taking the first
 * answer. The lookup is passed in, so the search also runs without the real environment.
 */
#include "pkg_core_ui/platform_util.h"

#include <cstdlib>

std::optional<QString> PlatformUtil::usernameFrom(
    const std::function<std::optional<QString>(const char*)>& lookup) {
    for (const char* name : {"USER", "USERNAME", "%username%"}) {
        // A variable that is set but empty still counts as an answer and ends the search.
        if (auto value = lookup(name)) return value;
    }
    return std::nullopt;
}

std::optional<QString> PlatformUtil::username() {
    // Looked up on the first call only; later changes to the environment go unseen, and a missing
    // name is remembered too.
    static const std::optional<QString> cached =
        usernameFrom([](const char* name) -> std::optional<QString> {
            const char* value = std::getenv(name);
            if (!value) return std::nullopt;
            return QString::fromLocal8Bit(value);
        });
    return cached;
}
