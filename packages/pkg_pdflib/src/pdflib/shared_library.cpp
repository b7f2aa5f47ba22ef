/*
 * Owns one dlopen handle and resolves symbols through it; load and lookup failures surface as
 * exceptions, and the handle is closed on destruction or when another library is moved in.
 */
#include <dlfcn.h>
#include <pkg_pdflib/pdflib_error.h>
#include <pkg_pdflib/shared_library.h>

#include <utility>

SharedLibrary::SharedLibrary(const std::filesystem::path& path) : path_(path) {
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = ::dlerror();
        throw PdflibError("Failed to load dynamic library '" + path.string() +
                          "': " + (reason != nullptr ? reason : "unknown error"));
    }
}

SharedLibrary::~SharedLibrary() { release(); }

// The source is left with a null handle, so its destructor skips dlclose and the library is not
// closed twice.
SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        release();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
    }
    return *this;
}

void SharedLibrary::release() noexcept {
    if (handle_ != nullptr) {
        ::dlclose(handle_);
        handle_ = nullptr;
    }
}

// Old dlerror text is cleared first, so the reason reported belongs to this dlsym call. A symbol
// whose address is null counts as missing.
void* SharedLibrary::symbol(const char* name) const {
    ::dlerror();
    void* address = ::dlsym(handle_, name);
    if (address == nullptr) {
        const char* reason = ::dlerror();
        throw SymbolLookupError("Failed to lookup symbol '" + std::string(name) +
                                "': " + (reason != nullptr ? reason : "not found"));
    }
    return address;
}
