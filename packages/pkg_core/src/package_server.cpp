/*
 * Finds the address of the package server. A settings file in the working folder or the nearest
 * folder above it comes first, then a value set at build time, then the fixed default.
 * kPackageServerUrl does this search once and keeps the answer; stringFromEnvironment repeats it
 * on each call.
 */
#include <pkg_core/directory_extension.h>
#include <pkg_core/file_extension.h>
#include <pkg_core/logger.h>
#include <pkg_core/package_server.h>
#include <pkg_core/string_extension.h>

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "env_file.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kKey = "PUBLISH_TO";

logging::Logger& serverLogger() { return logging::Logger::get("kPackageServerUrl"); }

}  // namespace

std::string packageServerFallbackUrl() {
#ifdef PUBLISH_TO
    const std::string_view built = PUBLISH_TO;
    // A build value defined as empty counts as not set.
    if (!built.empty()) return std::string(built);
#endif
    return std::string(defaultPackageServerUrl());
}

namespace {

// The nearest file of that name in the working folder or a folder above.
std::optional<fs::path> findUpward(std::string_view fileName) {
    fs::path candidate =
        FileExtension::withParent(fs::path(fileName), DirectoryExtension::resolvedDir("."));
    std::error_code ec;
    // With the error code, a folder that cannot be examined counts as not having the file and the
    // walk goes on.
    while (!fs::exists(candidate, ec)) {
        const std::string name = FileExtension::getName(candidate);
        // The candidate is absolute and normalised, so the textual parent is
        // the real one; the root is its own parent, which ends the walk.
        const fs::path folderParent = candidate.parent_path().parent_path();
        // Moves the name one folder up: "/a/b/f" becomes "/a/f", then "/f". There withParent turns
        // "//f" back into "/f", which equals the candidate and stops the loop.
        fs::path next = FileExtension::withParent(fs::path(name), folderParent);
        if (next == candidate) return std::nullopt;
        candidate = std::move(next);
    }
    return candidate;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw std::runtime_error("Cannot read " + file.string());
    return text.str();
}

std::optional<std::string> valueFromFile(const fs::path& file) {
    const std::string text = StringExtension::trimAll(readText(file));
    // Text in braces must parse as JSON, otherwise the exception leaves this function and the line
    // format is not tried. An object without the key does go on to the line format.
    if (text.starts_with('{') && text.ends_with('}')) {
        const auto json = nlohmann::ordered_json::parse(text);
        if (json.is_object()) {
            if (auto it = json.find(kKey); it != json.end()) {
                // A value that is not a string is returned as its JSON text, so the number 80
                // becomes "80".
                return it->is_string() ? it->get<std::string>() : it->dump();
            }
        }
    }
    const auto env = qv_env::parseEnvFile(readText(file));
    // An empty value counts as missing here, while an empty JSON string above is returned as it
    // is.
    if (auto it = env.find(std::string(kKey)); it != env.end() && !it->second.empty()) {
        return it->second;
    }
    return std::nullopt;
}

}  // namespace

std::string_view defaultPackageServerUrl() { return "https://packages.quadravision.example"; }

std::string stringFromEnvironment(std::string_view fileName) {
    const std::string fallback = packageServerFallbackUrl();
    const auto file = findUpward(fileName);
    if (!file) return fallback;
    try {
        if (auto value = valueFromFile(*file)) return *value;
    } catch (const std::exception& e) {
        // A broken settings file must not take the update check down with it.
        serverLogger().warning("Ignoring " + file->string() + ": " + e.what());
    }
    return fallback;
}

const std::string& kPackageServerUrl() {
    // Set on the first call, safely even when several threads make it at once. Later changes to
    // the file or the working folder have no effect.
    static const std::string url = stringFromEnvironment("app_qv.env");
    return url;
}
