/*
 * Groups manifest entries into nested sections, whose members exist from the start and stay unset
 * until a value is filled in. Each section has its own rule for being present and writes itself
 * into the map it is given.
 */
#pragma once

#include <array>

#include "pkg_manifest/manifest_entries.h"

// SDK and toolkit constraints.
class Environment {
public:
    std::string key = "environment";
    KeyValue<VersionConstraint> sdk{"sdk", true};
    KeyValue<VersionConstraint> wexel{"wexel", true};
    bool optional = false;

    // Counts as present even when both constraints are unset, in line with being a required
    // section.
    bool isPresent() const { return true; }
    void toJson(ManifestMap& map) const;
};

// The toolkit section.
class Wexel {
public:
    std::string key = "wexel";
    KeyValue<bool> usesMaterialDesign{"uses-material-design", true};
    KeyValue<bool> generate{"generate", true};
    KeyList<Address> assets{"assets", true};
    // Shares its key with the list above. KeyList::toJson() assigns to that key, so writing both
    // lists that way into one map would keep only the second.
    KeyList<PlatformAsset> platformAssets{"assets", true};
    KeyList<FontFamily> fonts{"fonts", true};
    bool optional = true;

    bool isPresent() const;
    void toJson(ManifestMap& map) const;
};

// The app-package section.
class MsixConfig {
public:
    std::string key = "msix_config";
    KeyValue<std::string> displayName{"display_name", true};
    KeyValue<std::string> publisherDisplayName{"publisher_display_name", true};
    KeyValue<std::string> identityName{"identity_name", true};
    KeyValue<std::string> msixVersion{"msix_version", true};
    KeyValue<std::string> logoPath{"logo_path", true};
    KeyValue<std::string> outputPath{"output_path", true};
    KeyValue<std::string> outputName{"output_name", true};
    KeyValue<std::string> certificatePath{"certificate_path", true};
    KeyValue<std::string> certificatePassword{"certificate_password", true};
    KeyValue<std::string> capabilities{"capabilities", true};
    KeyValue<bool> installCertificate{"install_certificate", true};
    bool optional = true;

    // The ten text entries in their order.
    std::array<KeyValue<std::string>*, 10> textEntries();
    std::array<const KeyValue<std::string>*, 10> textEntries() const;

    // The display name alone decides: with it unset or empty, the section counts as absent
    // whatever else is filled in.
    bool isPresent() const { return displayName.value && !displayName.value->empty(); }
    void toJson(ManifestMap& map) const;
};
