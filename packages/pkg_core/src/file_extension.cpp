#include <pkg_core/file_extension.h>
#include <pkg_core/qv_paths.h>
#include <pkg_core/string_extension.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSeparator = "/";

// The parent folder of a path as a text, the way a file object names it:
// trailing separators ignored, "." when there is no separator, the root
// when the only separator is the first character.
std::string parentOf(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const auto slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

}  // namespace

namespace FileExtension {

std::string pathSeparator() {
    QVPaths::instance();
    return std::string(kSeparator);
}

std::string resolvedPath(const fs::path& file) {
    std::string absolute = file.string();
    if (!absolute.starts_with('/')) absolute = fs::current_path().string() + "/" + absolute;

    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= absolute.size()) {
        const auto slash = absolute.find('/', pos);
        const auto end = slash == std::string::npos ? absolute.size() : slash;
        std::string part = absolute.substr(pos, end - pos);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        if (slash == std::string::npos) break;
        pos = slash + 1;
    }

    // A ".." takes the part before it along; one at the very front has
    // nothing to remove and stays.
    bool frontKept = false;
    while (true) {
        std::size_t i = frontKept ? 1 : 0;
        while (i < parts.size() && parts[i] != "..") ++i;
        if (i >= parts.size()) break;
        if (i == 0) {
            frontKept = true;
            continue;
        }
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i - 1),
                    parts.begin() + static_cast<std::ptrdiff_t>(i + 1));
        if (i - 1 == 0) frontKept = false;
    }

    std::string out;
    for (const auto& part : parts) {
        out += kSeparator;
        out += part;
    }
    return out.empty() ? std::string(kSeparator) : out;
}

fs::path withParent(const fs::path& file, const fs::path& folder) {
    std::string joined = folder.string() + std::string(kSeparator) + file.string();
    // One left-to-right pass: "//" -> "/", "///" -> "//".
    std::string out;
    out.reserve(joined.size());
    for (std::size_t i = 0; i < joined.size(); ++i) {
        out += joined[i];
        if (joined[i] == '/' && i + 1 < joined.size() && joined[i + 1] == '/') ++i;
    }
    return fs::path(out);
}

std::string getPathSeparator(const fs::path& file) {
    return file.string().find('\\') != std::string::npos ? "\\" : "/";
}

std::string getName(const fs::path& file, bool withExtension) {
    const std::string name = StringExtension::afterLast(file.string(), getPathSeparator(file));
    return withExtension ? name : StringExtension::beforeLast(name, ".");
}

std::string getExtension(const fs::path& file) {
    const std::string name = getName(file);
    if (name.find('.') == std::string::npos) return "";
    return StringExtension::afterLast(name, ".");
}

fs::path changeExtension(const fs::path& file, std::string_view extension) {
    const std::string name = getName(file);
    std::string base = StringExtension::beforeLast(name, ".");
    if (!extension.starts_with('.')) base += '.';
    base += extension;
    return withParent(fs::path(base), fs::path(parentOf(file.string())));
}

bool isHidden(const fs::path& file) {
    const std::string resolved = resolvedPath(file);
    return resolved.find("/.") != std::string::npos ||
           resolved.find("/__MACOSX") != std::string::npos;
}

bool isNotHidden(const fs::path& file) { return !isHidden(file); }

namespace {

bool isFile(const fs::path& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

}  // namespace

bool deleteSyncIfExists(const fs::path& file) {
    if (!isFile(file)) return false;
    fs::remove(file);
    return true;
}

bool renameSyncSafe(const fs::path& file, const fs::path& newPath) {
    if (!isFile(file)) return false;
    std::error_code ec;
    // Moving a file onto itself must not delete it.
    if (fs::exists(newPath, ec) && fs::equivalent(file, newPath, ec)) return true;
    // A plain rename is atomic; copy and delete only across file systems.
    fs::rename(file, newPath, ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) {
        throw fs::filesystem_error("Cannot move file", file, newPath, ec);
    }
    // Copied beside the target first, so the target is never seen half written.
    const fs::path staging = newPath.parent_path() / ("." + newPath.filename().string() + ".move");
    fs::copy_file(file, staging, fs::copy_options::overwrite_existing);
    fs::rename(staging, newPath);
    fs::remove(file);
    return true;
}

}  // namespace FileExtension
