#pragma once

#include <filesystem>
#include <string>

// One reference to a shared library opened with dlopen; released on
// destruction. The library stays loaded while other references exist.
class SharedLibrary {
public:
    // Throws PdflibError with the dynamic linker's message when the open fails.
    explicit SharedLibrary(const std::filesystem::path& path);
    ~SharedLibrary();
    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Address of the symbol; throws SymbolLookupError when it is missing.
    void* symbol(const char* name) const;
    const std::filesystem::path& path() const { return path_; }

private:
    void release() noexcept;

    void* handle_ = nullptr;
    std::filesystem::path path_;
};
