/*
 * Builds manifests from text and derives installer file names from their fields. Both fromString
 * overloads end in a ManifestParse that fills a fresh manifest in place. getInstallerFile picks a
 * name pattern by installer type and reads just the fields that pattern uses, so a missing field
 * matters only to the types that need it. The result does not include the manifest's folder.
 */
#include "pkg_manifest/qv_manifest.h"

#include <pkg_core/string_extension.h>
#include <pkg_local_services/cpu_architecture_service.h>

#include <iostream>

#include "manifest_parse.h"

QVManifest::QVManifest(std::filesystem::path folder) : folder(std::move(folder)) {}

QVManifest QVManifest::fromString(std::string_view text) { return fromString(text, std::cerr); }

QVManifest QVManifest::fromString(std::string_view text, std::ostream& errors) {
    QVManifest manifest(".");
    ManifestParse(manifest)._parse(text, errors);
    return manifest;
}

namespace {

// Works on its own copy, so the manifest keeps its underscores: my_app gives my-app.
std::string dashed(std::string name) {
    for (char& c : name) {
        if (c == '_') c = '-';
    }
    return name;
}

// Presence is tested first; without the service the answer is false, which gives the dmg name
// without the arm64 mark.
bool hostIsArm64() {
    auto& service = CpuArchitectureService::instance();
    return service.isPresent() && service.getCpuArchitecture() == CpuArchitecture::arm64;
}

}  // namespace

// isArm64 is consulted for the dmg types alone; an empty function means the host is asked instead.
std::filesystem::path QVManifest::getInstallerFile(InstallerType type,
                                                   const std::function<bool()>& isArm64) const {
    // Throws with the key's name when the value is absent; decltype(auto) passes on the reference
    // that dereferencing yields.
    auto need = [](const auto& entry) -> decltype(auto) {
        if (!entry.value) {
            throw std::runtime_error("The manifest has no " + entry.key + ".");
        }
        return *entry.value;
    };
    switch (type) {
        case InstallerType::apk:
            return dashed(need(name)) + "_" + need(version).toString() + ".apk";
        case InstallerType::deb:
            return dashed(need(name)) + "_" + need(version).toString() + "_all.deb";
        case InstallerType::dmg:
        case InstallerType::dmgAlt: {
            const std::string d = StringExtension::removeTrailing(need(description));
            const std::string v = need(version).toString();
            const bool arm = isArm64 ? isArm64() : hostIsArm64();
            return d + (arm ? " Installer (arm64)-" : " Installer-") + v + ".dmg";
        }
        case InstallerType::exe:
            return need(name) + "-" + need(version).toString() + ".exe";
        case InstallerType::msix: {
            const std::string& n = need(name);
            const SemVersion& v = need(version);
            // Takes the three numbers alone, followed by a fixed 0: name app with version
            // 1.2.3-beta+4 gives app-1.2.3.0.msix.
            return n + "-" + std::to_string(v.major()) + "." + std::to_string(v.minor()) + "." +
                   std::to_string(v.patch()) + ".0.msix";
        }
        case InstallerType::zip:
            return need(name) + "_" + need(version).toString() + ".zip";
    }
    throw std::invalid_argument("Unknown installer type");
}
