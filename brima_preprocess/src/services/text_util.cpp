#include "services/text_util.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string safeFileName(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' || c == '\\' || c == '\0') {
            out += '_';
        } else if (c == '.' && i + 1 < text.size() && text[i + 1] == '.') {
            out += "__";
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

std::atomic<unsigned> nextBeside{0};

// Opens a new private file under a new hidden name beside `name` (relative to
// `folder`), from the process id and a counter: unlike mkstemp's random names it
// costs no retries, and the exclusive create never takes over a leftover file.
std::string openFileBeside(int folder, const std::string& name, const std::string& shown, int& fd) {
    const std::size_t slash = name.rfind('/');
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    const std::string prefix =
        name.substr(0, base) + "." + name.substr(base) + "." + std::to_string(::getpid()) + ".";
    for (;;) {
        std::string temp = prefix + std::to_string(nextBeside++);
        fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) return temp;
        if (errno != EEXIST) {
            throw std::system_error(errno, std::generic_category(), "Cannot write " + shown);
        }
    }
}

// Whether `name` is already an ordinary file of its own holding exactly `bytes`,
// as writing it would leave it.
bool holdsAlready(int folder, const std::string& name, std::string_view bytes) {
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    bool same = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                (status.st_mode & 07777) == 0644 && status.st_nlink == 1 &&
                static_cast<std::size_t>(status.st_size) == bytes.size();
    std::string held(same ? bytes.size() + 1 : 0, '\0');
    std::size_t done = 0;
    while (same && done < held.size()) {
        const ssize_t n = ::read(fd, held.data() + done, held.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return same && done == bytes.size() && std::string_view(held.data(), done) == bytes;
}

bool writeAll(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;  // nothing written and no reason given
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::filesystem::path makeFileBeside(const std::filesystem::path& target) {
    int fd = -1;
    std::filesystem::path file = openFileBeside(AT_FDCWD, target.string(), target.string(), fd);
    ::close(fd);
    return file;
}

void writeFileAtomicallyIn(int folder, const std::string& name, std::string_view bytes,
                           const std::string& shown) {
    int fd = -1;
    const std::string temp = openFileBeside(folder, name, shown, fd);
    // Written through the descriptor the exclusive create gave: opening the file
    // again with truncation would make the file system flush it to disk on close.
    // Made private; the result is an ordinary output file.
    bool written = writeAll(fd, bytes) && ::fchmod(fd, 0644) == 0;
    written = ::close(fd) == 0 && written;
    if (written && ::renameat(folder, temp.c_str(), folder, name.c_str()) == 0) return;
    const int error = errno;
    ::unlinkat(folder, temp.c_str(), 0);
    throw std::system_error(error, std::generic_category(), "Cannot write " + shown);
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    writeFileAtomicallyIn(AT_FDCWD, path, bytes, path);
}

bool replaceFileIfChangedIn(int folder, const std::string& name, std::string_view bytes,
                            const std::string& shown) {
    if (holdsAlready(folder, name, bytes)) return false;
    // A new file too: a run killed mid-write must not leave half a file under its name.
    writeFileAtomicallyIn(folder, name, bytes, shown);
    return true;
}

namespace {

// The pid in a name our writes give intermediates: "." + name + "." + pid + "." + n
// (openFileBeside), the player's part file "." + that + ".part", and the engine's
// temporary file "." + that + "." + six characters of mkstemp. Each step adds a dot
// in front, so the dots must agree with the endings.
std::optional<pid_t> intermediateOwner(const std::string& entry) {
    static const std::regex pattern(R"(^(\.{1,3})(.+)\.([1-9][0-9]{0,9})\.([0-9]{1,10})(\.part)?(\.[A-Za-z0-9]{6})?$)");
    std::smatch m;
    if (!std::regex_match(entry, m, pattern)) return std::nullopt;
    const std::size_t dots = static_cast<std::size_t>(m[1].length());
    if (m[6].matched && !m[5].matched) return std::nullopt;
    if (dots != 1 + (m[5].matched ? 1u : 0u) + (m[6].matched ? 1u : 0u)) return std::nullopt;
    long long pid = 0;
    const std::string digits = m[3].str();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (error != std::errc() || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// When the process `pid` started, in seconds since the epoch; none when unknown.
std::optional<double> processStart(pid_t pid) {
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(statFile, line)) return std::nullopt;
    // The command name in parentheses may hold blanks; field 22 (start time in
    // clock ticks since boot) is the 20th after it.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 0; i < 20 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    if (std::from_chars(field.data(), field.data() + field.size(), ticks).ec != std::errc()) return std::nullopt;
    std::ifstream machine("/proc/stat");
    for (std::string key; machine >> key;) {
        if (key == "btime") {
            unsigned long long boot = 0;
            if (!(machine >> boot)) return std::nullopt;
            const long perSecond = ::sysconf(_SC_CLK_TCK);
            if (perSecond <= 0) return std::nullopt;
            return static_cast<double>(boot) + static_cast<double>(ticks) / static_cast<double>(perSecond);
        }
        machine.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return std::nullopt;
}

// Whether the file was left by a process that is gone. A live process of that
// pid owns it unless it started after the file was last written (the pid came
// round again); a second of slack covers the coarse boot time.
bool ownerIsGone(pid_t pid, const struct stat& file) {
    if (pid == ::getpid()) return false;
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    const std::optional<double> started = processStart(pid);
    const double written = static_cast<double>(file.st_mtim.tv_sec) + static_cast<double>(file.st_mtim.tv_nsec) * 1e-9;
    return started && written + 1.0 < *started;
}

}  // namespace

std::size_t removeLeftoverIntermediates(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return 0;
    }
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (!name.starts_with('.')) continue;
        const std::optional<pid_t> owner = intermediateOwner(name);
        struct stat status {};
        if (!owner || ::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        if (ownerIsGone(*owner, status)) leftovers.push_back(name);
    }
    std::size_t removed = 0;
    for (const std::string& name : leftovers) {
        if (::unlinkat(fd, name.c_str(), 0) == 0) ++removed;
    }
    ::closedir(listing);
    return removed;
}

bool isNoSpaceFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::system_error& e) {
        return e.code() == std::errc::no_space_on_device || e.code().value() == EDQUOT;
    } catch (const std::exception& e) {
        // The engine reports the system's text for the error: in the process's
        // language, or in English.
        const std::string_view text = e.what();
        for (const int error : {ENOSPC, EDQUOT}) {
            char buffer[256];
            for (const char* known : {static_cast<const char*>(::strerror_r(error, buffer, sizeof buffer)),
                                      ::strerrordesc_np(error)}) {
                if (known && *known && text.find(known) != std::string_view::npos) return true;
            }
        }
    } catch (...) {
    }
    return false;
}
