/*
 * Maps installer types to their short names and display labels through one table, and back from a
 * name or a platform kind to a type.
 */
#include "pkg_manifest/installer_type.h"

#include <array>
#include <stdexcept>
#include <string>

namespace {
struct Row {
    InstallerType type;
    std::string_view name;
    std::string_view label;
};
// name() and label() index this table by the enum's numeric value, so the row order must match the
// enum's order.
constexpr std::array<Row, 7> kRows{{
    {InstallerType::apk, "apk", "Android"},
    {InstallerType::deb, "deb", "Linux"},
    {InstallerType::dmg, "dmg", "macOS"},
    {InstallerType::dmgAlt, "dmgAlt", "macOS (alternative)"},
    {InstallerType::exe, "exe", "Console"},
    {InstallerType::msix, "msix", "Windows"},
    {InstallerType::zip, "zip", "Web"},
}};
}  // namespace

namespace installer_type {

std::string_view name(InstallerType type) { return kRows[static_cast<std::size_t>(type)].name; }

std::string_view label(InstallerType type) { return kRows[static_cast<std::size_t>(type)].label; }

// Matches the exact, case-sensitive name by searching the rows, and throws when none fits.
InstallerType fromName(std::string_view n) {
    for (const auto& row : kRows) {
        if (row.name == n) return row.type;
    }
    throw std::invalid_argument("Unknown installer type " + std::string(n));
}

InstallerType fromPlatform(std::string_view platformKind) {
    if (platformKind == "mobile") return InstallerType::apk;
    if (platformKind == "console") return InstallerType::exe;
    if (platformKind == "web") return InstallerType::zip;
    // Any other kind, including an empty text, falls back to deb.
    return InstallerType::deb;
}

}  // namespace installer_type
