#include "services/text_util.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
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
    // A name that is free is taken directly: there is no earlier file to keep whole,
    // and a failed write removes what it made. This saves a rename per new file.
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno != EEXIST) throw std::system_error(errno, std::generic_category(), "Cannot write " + shown);
        if (holdsAlready(folder, name, bytes)) return false;
        writeFileAtomicallyIn(folder, name, bytes, shown);
        return true;
    }
    // The mode is set again: the create's mode passes through the umask.
    bool written = writeAll(fd, bytes) && ::fchmod(fd, 0644) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written) return true;
    ::unlinkat(folder, name.c_str(), 0);
    throw std::system_error(error, std::generic_category(), "Cannot write " + shown);
}
