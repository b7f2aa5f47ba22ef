#pragma once

// Settings of the media share the mount hint describes, kept in the
// application's QSettings. The password is read only by whoever mounts the
// share; it never appears in a hint or a log.

#include <QString>

namespace MediaShareSettings {

inline constexpr const char* hostKey = "vaultmere/host";
inline constexpr const char* userNameKey = "vaultmere/userName";
inline constexpr const char* passwordKey = "vaultmere/password";

inline constexpr const char* defaultHost = "vaultmere-media";
inline constexpr const char* defaultUserName = "vaultmere";
// The installation provides the password; there is no built-in one.
inline constexpr const char* defaultPassword = "";

QString host();
QString userName();
QString password();

}  // namespace MediaShareSettings
