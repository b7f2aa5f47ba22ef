/*
 * Each class changes something outside itself in its constructor and puts it back in its
 * destructor, so a test cleans up even when it leaves early. The working folder and the
 * environment belong to the whole process. Objects must therefore end in reverse order of
 * creation: declare a WorkingFolder after the TempDir it enters, so the process leaves the folder
 * before it is deleted.
 */
#pragma once

// Test helpers: a temporary folder removed afterwards, a scoped working
// folder and a scoped environment variable.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, hence a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "qv_core_XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        // Resolved so comparisons with resolved paths hold.
        path_ = std::filesystem::canonical(pattern);
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // Copied at once, since setenv may invalidate the pointer; an unset variable leaves
        // previous_ empty and is unset again later.
        if (const char* old = std::getenv(name)) previous_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (previous_) {
            setenv(name_.c_str(), previous_->c_str(), 1);
        } else {
            unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    std::optional<std::string> previous_;
};

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    // A failed open also shows here, as the stream stays failed.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
