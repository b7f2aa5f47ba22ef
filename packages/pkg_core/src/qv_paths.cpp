#include <pkg_core/qv_paths.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <pkg_core/logger.h>

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
std::unique_ptr<QVPaths> g_instance;

logging::Logger& pathsLogger() { return logging::Logger::get("QVPaths"); }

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
  std::lock_guard lock(g_mutex);
  if (!g_instance) g_instance = std::unique_ptr<QVPaths>(new QVPaths());
  return *g_instance;
}

void QVPaths::resetForTesting() {
  std::lock_guard lock(g_mutex);
  g_instance.reset();
}

QVPaths::QVPaths() {
  auto& log = pathsLogger();
  tmp_ = fs::temp_directory_path();
  log.config("tmp: " + tmp_.string());

  const char* home = std::getenv("HOME");
  std::error_code ec;
  home_ = (home && *home && fs::is_directory(home, ec)) ? fs::path(home) : fs::path(".");
  log.config("home: " + home_.string());

  documents_ = userFolder(home_, "Documents");
  log.config("documents: " + documents_.string());
  downloads_ = userFolder(home_, "Downloads");
  log.config("downloads: " + downloads_.string());
  fonts_ = userFolder(home_, ".fonts");
  log.config("fonts: " + fonts_.string());

  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  executable_ = ec ? fs::path() : program.parent_path();
  if (executable_.empty() || !fs::is_directory(executable_, ec)) {
    throw std::runtime_error("Unhandled resolver for 'executable' folder.");
  }
  log.config("executable: " + executable_.string());
}
