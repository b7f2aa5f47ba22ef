#include "services/text_util.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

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

// The new hidden name beside `target`, and the file descriptor of the empty private
// file made under it.
std::filesystem::path openFileBeside(const std::filesystem::path& target, int& fd) {
    namespace fs = std::filesystem;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string name(".");
    name += target.filename().string();
    name += ".XXXXXX";
    std::string pattern = (folder / name).string();
    fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(), "Cannot write " + target.string());
    }
    return pattern;
}

}  // namespace

std::filesystem::path makeFileBeside(const std::filesystem::path& target) {
    int fd = -1;
    std::filesystem::path file = openFileBeside(target, fd);
    ::close(fd);
    return file;
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    int fd = -1;
    const fs::path temp = openFileBeside(target, fd);
    // Written through the descriptor mkstemp gave: opening the file again with
    // truncation would make the file system flush it to disk on close.
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<std::size_t>(n);
    }
    // mkstemp makes the file private; the result is an ordinary output file.
    written = written && ::fchmod(fd, 0644) == 0;
    written = ::close(fd) == 0 && written;
    if (written && ::rename(temp.c_str(), target.c_str()) == 0) return;
    const int error = errno;
    ::unlink(temp.c_str());
    throw std::system_error(error, std::generic_category(), "Cannot write " + path);
}
