#pragma once

#include <QString>
#include <functional>
#include <optional>

class PlatformUtil {
public:
    // USER, else USERNAME, else the variable literally named "%username%"; worked out once.
    static std::optional<QString> username();
    // The same rule over any environment lookup (not cached).
    static std::optional<QString> usernameFrom(
        const std::function<std::optional<QString>(const char*)>& lookup);
};
