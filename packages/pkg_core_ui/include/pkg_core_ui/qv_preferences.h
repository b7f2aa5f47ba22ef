#pragma once

#include <QString>
#include <optional>

// The user's preferences, kept in QSettings under the keys unchanged. Each call opens a
// fresh handle, so every caller sees what the last one stored. A store that cannot be
// read or written throws std::runtime_error.
class QVPreferences {
public:
    static std::optional<QString> getString(const QString& key);
    static void set(const QString& key, const QString& value);
};
