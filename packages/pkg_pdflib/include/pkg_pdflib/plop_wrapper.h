#pragma once

#include <pkg_core/logger.h>
#include <pkg_core/qv_tracer_mixin.h>
#include <pkg_pdflib/native_library.h>
#include <pkg_pdflib/shared_library.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

// The PLOP binding: its six C functions, each looked up on first use.
class PlopNativeLibrary {
public:
    explicit PlopNativeLibrary(SymbolLookup lookup) : symbols_(std::move(lookup)) {}

#define QV_PLOP_METHOD(name, signature)                                             \
    template <class... Args>                                                        \
    decltype(auto) name(Args&&... args) {                                           \
        using Fn = signature;                                                       \
        auto* fn = reinterpret_cast<Fn*>(symbols_.resolve(Index::k_##name, #name)); \
        return fn(std::forward<Args>(args)...);                                     \
    }
    QV_PLOP_FUNCTIONS(QV_PLOP_METHOD)
#undef QV_PLOP_METHOD

private:
    enum Index : std::size_t {
#define QV_PLOP_INDEX(name, signature) k_##name,
        QV_PLOP_FUNCTIONS(QV_PLOP_INDEX)
#undef QV_PLOP_INDEX
            k_count
    };
    LazySymbols<Index::k_count> symbols_;
};

// Opens the PLOP library 5.4.2 from the engine package's bin folder. Unlike the
// engine loader it throws when the library cannot be opened.
class PlopLoader {
public:
    PlopLoader();

    // Bundle folder next to the executable, else PKG_PDFLIB; never remembered.
    static std::filesystem::path _findBinFolder();
    std::string version() const;  // "5_4_2"
    PlopNativeLibrary& bindings() { return *bindings_; }

    int major = 0;
    int minor = 0;
    int revision = 0;

private:
    SharedLibrary library_;
    std::unique_ptr<PlopNativeLibrary> bindings_;
};

// A PLOP instance answering pCOS queries for engines below version 10, with
// caches per PLOP document handle and path.
class PlopWrapper : public QVTracerMixin {
public:
    PlopWrapper();
    ~PlopWrapper();
    PlopWrapper(const PlopWrapper&) = delete;
    PlopWrapper& operator=(const PlopWrapper&) = delete;

    int open_document(const std::string& filename);
    void close_document(int doc);
    double pcos_get_number(int doc, const std::string& path);
    std::string pcos_get_string(int doc, const std::string& path);
    void delete_();

    std::string version() const;        // "5.4.2"
    std::string actualVersion() const;  // "5_4_2"

    const std::map<int, std::map<std::string, double>>& pcosNumbers() const { return pcosNumbers_; }
    const std::map<int, std::map<std::string, std::string>>& pcosStrings() const {
        return pcosStrings_;
    }

private:
    struct HandleDeleter {
        HandleDeleter() noexcept : loader(nullptr) {}
        explicit HandleDeleter(PlopLoader* owner) noexcept : loader(owner) {}
        PlopLoader* loader;
        void operator()(PLOP_s* handle) const noexcept;
    };
    PLOP_s* h();

    logging::Logger& _logger;
    std::map<int, std::map<std::string, double>> pcosNumbers_;
    std::map<int, std::map<std::string, std::string>> pcosStrings_;
    std::unique_ptr<PlopLoader> _plop;
    std::unique_ptr<PLOP_s, HandleDeleter> handle_;
};
