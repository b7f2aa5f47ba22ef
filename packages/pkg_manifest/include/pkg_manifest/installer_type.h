#pragma once

#include <string_view>

// The kinds of installer published with a release.
enum class InstallerType { apk, deb, dmg, dmgAlt, exe, msix, zip };

namespace installer_type {
std::string_view name(InstallerType type);
// Display text ("Android", "Linux", ...).
std::string_view label(InstallerType type);
// Throws std::invalid_argument for an unknown name.
InstallerType fromName(std::string_view name);
// "mobile" apk, "console" exe, "desktop" deb, "web" zip; anything else deb.
InstallerType fromPlatform(std::string_view platformKind = {});
}  // namespace installer_type
