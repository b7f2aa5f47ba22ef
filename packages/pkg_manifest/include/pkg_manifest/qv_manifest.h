#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkg_manifest/dependency.h"
#include "pkg_manifest/installer_type.h"
#include "pkg_manifest/manifest_sections.h"
#include "pkg_manifest/yaml_value.h"

// A package manifest: the package's own description plus the maker's "qv_" keys. Every
// field exists from the start; reading only fills values.
class QVManifest {
public:
    explicit QVManifest(std::filesystem::path folder);

    // Reads a manifest from YAML text. Never throws: a failure is written to `errors` as two
    // lines (the folder, then the failure's text) and the manifest keeps what was read
    // before it.
    static QVManifest fromString(std::string_view text);
    static QVManifest fromString(std::string_view text, std::ostream& errors);

    std::filesystem::path folder;

    KeyValue<std::string> name{"name", false};
    KeyValue<SemVersion> version{"version", false};
    KeyValue<std::string> description{"description", false};
    KeyValue<Address> publish_to{"publish_to", true};
    KeyValue<Address> homepage{"homepage", true};
    KeyValue<Address> repository{"repository", true};
    KeyValue<Address> issue_tracker{"issue_tracker", true};
    KeyValue<Address> documentation{"documentation", true};
    KeyList<Address> funding{"funding", true};
    Environment environment;
    Dependencies dependencies;
    DevDependencies dev_dependencies;
    DependencyOverrides dependency_overrides;
    Executables executables;
    Platforms platforms;
    KeyList<Address> false_secrets{"false_secrets", true};
    Screenshots screenshots;
    KeyList<std::string> topics{"topics", true};
    KeyList<std::string> ignored_advisories{"ignored_advisories", true};
    Wexel wexel;
    QVDependencies qv_dependencies;
    QVDevDependencies qv_dev_dependencies;
    QVDependencyOverrides qv_dependency_overrides;
    KeyValue<std::string> qv_status{"qv_status", true};
    KeyList<std::string> qv_package_authors{"qv_package_authors", true};
    KeyList<std::string> qv_formatting{"qv_formatting", true};
    KeyList<std::string> qv_after_analyze{"qv_after_analyze", true};
    KeyList<std::string> qv_after_generate{"qv_after_generate", true};
    KeyList<std::string> qv_after_make{"qv_after_make", true};
    KeyList<std::string> qv_after_get{"qv_after_get", true};
    KeyList<std::string> qv_before_analyze{"qv_before_analyze", true};
    KeyList<std::string> qv_before_generate{"qv_before_generate", true};
    KeyList<std::string> qv_before_make{"qv_before_make", true};
    KeyList<std::string> qv_before_get{"qv_before_get", true};
    MsixConfig msix_config;

    // Top-level entries the reader does not know, in the document's order.
    std::vector<std::pair<std::string, YamlValue>> unparsed;

    // The manifest as an ordered map: fixed key order, sorted lists and dependencies, unset
    // entries left out, unknown entries last.
    ManifestMap toJson() const;
    // That map as YAML (indent 2); simple quoted values are written without their quotes.
    std::string toString() const;

    // The installer's file name for this release. Throws std::runtime_error when the name,
    // version or description it needs is unset. `isArm64` is asked for disk images only;
    // by default it asks the host's processor architecture.
    std::filesystem::path getInstallerFile(InstallerType type,
                                           const std::function<bool()>& isArm64 = {}) const;
};

// `text` as a YAML double-quoted scalar, with escapes, so it is read back as this text.
std::string yamlDoubleQuoted(std::string_view text);

// Writes an output map as YAML (indent 2, texts double-quoted) and then drops the quotes of
// every simple quoted value that reads back the same without them.
std::string manifestYaml(const ManifestMap& map);
