/*
 * Finds the engine's folder, opens the first library file there that loads, and builds the
 * function bindings for the configured version. Bundle folders beside the program come before the
 * PKG_PDFLIB environment variable. If no library opens, the constructor keeps the reasons in
 * loadError_ and leaves the bindings empty, which callers must check.
 */
#include <pkg_core/logger.h>
#include <pkg_pdflib/pdflib_error.h>
#include <pkg_pdflib/pdflib_loader.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& executableDirOverride() {
    static std::optional<fs::path> folder;
    return folder;
}

std::optional<std::string>& configuredVersionOverride() {
    static std::optional<std::string> version;
    return version;
}

// Per worker memory in the original design; here one per process.
fs::path& rememberedBinFolder() {
    static fs::path folder;
    return folder;
}

logging::Logger& loaderLogger() { return logging::Logger::get("_Pdflib"); }

constexpr const char* kBundleSuffixes[] = {
    "data/app_assets/packages/pkg_pdflib",
    "../Frameworks/App.framework/Resources/app_assets/packages/pkg_pdflib",
};

bool isFolder(const fs::path& path) {
    // The error_code form makes a missing or unreadable path count as "no folder" instead of
    // throwing.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// Tried in this order; the first one that opens is used.
constexpr const char* kLibraryFiles[] = {"libpdflib_java.so", "libpdflib_java_arm64.so"};

struct VersionRow {
    const char* text;
    EngineBindingVersion binding;
    int major, minor, revision;
};

VersionRow versionRow(const std::string& text) {
    if (text == "10_0_1") return {"10_0_1", EngineBindingVersion::v10_0_1, 10, 0, 1};
    if (text == "10_0_0") return {"10_0_0", EngineBindingVersion::v10_0_0, 10, 0, 0};
    if (text == "8_0_2") return {"8_0_2", EngineBindingVersion::v8_0_2, 8, 0, 2};
    // Any text not listed above gets the 9_0_2 row.
    return {"9_0_2", EngineBindingVersion::v9_0_2, 9, 0, 2};
}

}  // namespace

fs::path PdflibLoader::executableDir() {
    if (executableDirOverride()) return *executableDirOverride();
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw PdflibError("Cannot tell the folder of the running program: " + ec.message());
    return exe.parent_path();
}

// Returns an empty path if neither a bundle folder nor PKG_PDFLIB names an existing folder.
fs::path PdflibLoader::searchBinFolder() {
    const fs::path base = executableDir();
    for (const char* suffix : kBundleSuffixes) {
        fs::path candidate = (base / suffix).lexically_normal();
        if (isFolder(candidate)) return candidate;
    }
    // A variable that is set but empty is treated like one that is not set.
    if (const char* named = std::getenv("PKG_PDFLIB"); named != nullptr && *named != '\0') {
        std::string text(named);
        // Removes one trailing slash, but leaves "/" itself whole.
        if (text.size() > 1 && text.back() == '/') text.pop_back();
        if (isFolder(text)) return fs::absolute(text).lexically_normal();
    }
    return {};
}

fs::path PdflibLoader::_findBinFolder() {
    // Engine instances may be made on several threads at once (stacks built side by side).
    static std::mutex mutex;
    // Held for the whole search, because the remembered folder is shared by all threads.
    std::lock_guard lock(mutex);
    fs::path& remembered = rememberedBinFolder();
    if (!remembered.empty()) return remembered;
    const fs::path base = executableDir();
    const fs::path bundle = (base / kBundleSuffixes[0]).lexically_normal();
    fs::path found = searchBinFolder();
    // Gives the expected bundle path even though it does not exist, so later load errors name a
    // real location. It is not remembered, so the next call searches again.
    if (found.empty()) return bundle;
    // Only a bundle folder is remembered; PKG_PDFLIB is looked at again.
    for (const char* suffix : kBundleSuffixes) {
        if (found == (base / suffix).lexically_normal()) remembered = found;
    }
    return found;
}

PdflibLoader::PdflibLoader() : configuredVersion_(configuredVersionOverride().value_or("10_0_0")) {
    const fs::path folder = libraryFolder(configuredVersion_);
    for (const char* file : kLibraryFiles) {
        const fs::path path = folder / file;
        std::error_code ec;
        const bool exists = fs::exists(path, ec);
        loaderLogger().log(logging::Level::INFO, [&] {
            return "Loading: " + path.string() + " (exists: " + (exists ? "true" : "false") + ")";
        });
        try {
            // Throws PdflibError if the file cannot be opened; the handler notes the reason and
            // the loop goes on to the next file.
            dylib_.emplace(path);
            break;
        } catch (const PdflibError& e) {
            if (!loadError_.empty()) loadError_ += "; ";
            loadError_ += e.what();
        }
    }
    if (!dylib_) return;
    // Failures of files tried earlier no longer matter once one has opened.
    loadError_.clear();
    const VersionRow row = versionRow(configuredVersion_);
    major = row.major;
    minor = row.minor;
    revision = row.revision;
    // The bindings look up symbols through this pointer into dylib_, so dylib_ must stay in place
    // for as long as bindings_ exists.
    const SharedLibrary* library = &*dylib_;
    bindings_ = std::make_unique<NativeLibrary>(
        row.binding, [library](const char* name) { return library->symbol(name); });
}

// For "10_0_0" the path ends in bin/pdflib/linux/java_10_0_0.
fs::path PdflibLoader::libraryFolder(const std::string& version) {
    return fs::absolute(_findBinFolder()) / "bin" / "pdflib" / "linux" / ("java_" + version);
}

// Opens the library without building bindings and hands it to the caller. nullopt is not treated
// as an error.
std::optional<SharedLibrary> PdflibLoader::openAhead() {
    const fs::path folder = libraryFolder(configuredVersionOverride().value_or("10_0_0"));
    for (const char* file : kLibraryFiles) {
        try {
            return SharedLibrary(folder / file);
        } catch (const PdflibError&) {
            // The instance's own loader tries again and says why.
        }
    }
    return std::nullopt;
}

std::string PdflibLoader::version() const {
    return std::to_string(major) + "_" + std::to_string(minor) + "_" + std::to_string(revision);
}

void PdflibLoader::close() {
    // Makes a second call harmless, and also a call after a failed load.
    if (!bindings_) return;
    // The bindings go before the library, since they resolve symbols through it.
    bindings_.reset();
    dylib_.reset();
}

void PdflibLoader::setExecutableDirForTesting(std::optional<fs::path> folder) {
    executableDirOverride() = std::move(folder);
}

void PdflibLoader::setConfiguredVersionForTesting(std::optional<std::string> version) {
    configuredVersionOverride() = std::move(version);
}

void PdflibLoader::resetForTesting() {
    executableDirOverride().reset();
    configuredVersionOverride().reset();
    // Without this, a bundle folder found under an earlier override would still be returned.
    rememberedBinFolder().clear();
}
