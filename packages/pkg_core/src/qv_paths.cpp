/*
 * Resolves the temporary, home, documents, downloads, fonts and executable folders once and shares
 * them through a lazily built, mutex-guarded instance. The constructor only collects log lines;
 * instance() writes them to the logger after releasing the lock. A failed construction leaves no
 * instance behind, so the next call tries again.
 */
#include <pkg_core/logger.h>
#include <pkg_core/qv_paths.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
std::unique_ptr<QVPaths> g_instance;

logging::Logger& pathsLogger() { return logging::Logger::get("QVPaths"); }

// symlink_status does not follow links, so a dangling link counts as existing and ends in the
// file_exists error, while a link to a directory is accepted. Only the last path level is created,
// so home must already exist.
fs::path userFolder(const fs::path& home, const char* name) {
    fs::path folder(home.string() + "/" + name);
    std::error_code ec;
    const auto status = fs::symlink_status(folder, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(fs::status(folder))) return folder;
        throw fs::filesystem_error("Cannot create folder", folder,
                                   std::make_error_code(std::errc::file_exists));
    }
    fs::create_directory(folder);
    return folder;
}

}  // namespace

QVPaths& QVPaths::instance() {
    std::vector<std::string> lines;
    QVPaths* paths = nullptr;
    std::exception_ptr failure;
    {
        std::lock_guard lock(g_mutex);
        if (g_instance) return *g_instance;
        try {
            // The lines live in the caller's vector, so those gathered before a throw survive and
            // are still logged.
            g_instance = std::unique_ptr<QVPaths>(new QVPaths(lines));
            paths = g_instance.get();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Published outside the lock: a record handler may itself ask for the
    // folders (a log file in Downloads, say).
    for (const auto& line : lines) pathsLogger().config(line);
    if (failure) std::rethrow_exception(failure);
    return *paths;
}

// References handed out by instance() earlier dangle after this call.
void QVPaths::resetForTesting() {
    std::lock_guard lock(g_mutex);
    g_instance.reset();
}

QVPaths::QVPaths(std::vector<std::string>& log) {
    // Taken as named: the temporary folder is neither tested nor created.
    const char* tmpdir = std::getenv("TMPDIR");
    tmp_ = (tmpdir && *tmpdir) ? fs::path(tmpdir) : fs::path("/tmp");
    log.push_back("tmp: " + tmp_.string());

    const char* home = std::getenv("HOME");
    std::error_code ec;
    // An unset, empty or non-directory HOME falls back to the current directory, giving
    // "./Documents" and so on.
    home_ = (home && *home && fs::is_directory(home, ec)) ? fs::path(home) : fs::path(".");
    log.push_back("home: " + home_.string());

    documents_ = userFolder(home_, "Documents");
    log.push_back("documents: " + documents_.string());
    downloads_ = userFolder(home_, "Downloads");
    log.push_back("downloads: " + downloads_.string());
    fonts_ = userFolder(home_, ".fonts");
    log.push_back("fonts: " + fonts_.string());

    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    // An unreadable link yields an empty path, which the next test turns into the exception.
    executable_ = ec ? fs::path() : program.parent_path();
    if (executable_.empty() || !fs::is_directory(executable_, ec)) {
        throw std::runtime_error("Unhandled resolver for 'executable' folder.");
    }
    log.push_back("executable: " + executable_.string());
}
