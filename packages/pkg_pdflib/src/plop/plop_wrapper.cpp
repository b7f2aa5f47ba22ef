/*
 * Loads the PLOP shared library and wraps one PLOP instance for opening documents and querying
 * them by pCOS path. PlopWrapper creates its PlopLoader first, then the native handle, and later
 * engine calls fetch that handle through h(), which refuses once it is gone. Query results are
 * cached per document number until that document is closed or the instance deleted.
 */
#include <pkg_pdflib/pdflib_error.h>
#include <pkg_pdflib/pdflib_loader.h>
#include <pkg_pdflib/plop_wrapper.h>

namespace fs = std::filesystem;

fs::path PlopLoader::_findBinFolder() {
    // An empty search result falls back to the asset folder beside the executable.
    fs::path found = PdflibLoader::searchBinFolder();
    if (found.empty())
        found = (PdflibLoader::executableDir() / "data/app_assets/packages/pkg_pdflib")
                    .lexically_normal();
    return found;
}

PlopLoader::PlopLoader()
    : library_([] {
          // Built inside the initializer because library_ needs the finished path at construction;
          // the path is logged first, so the log shows it even when loading fails.
          const fs::path path = fs::absolute(_findBinFolder()) / "bin" / "plop" / "linux" /
                                "java_5_4_2" / "libplop_java.so";
          logging::Logger::get("_Plop").log(logging::Level::INFO,
                                            [&] { return "Loading: " + path.string(); });
          return path;
      }()) {
    // The lookup function keeps a pointer to this member, so the loader must stay at the same
    // address for as long as the bindings may resolve names.
    const SharedLibrary* library = &library_;
    bindings_ = std::make_unique<PlopNativeLibrary>(
        [library](const char* name) { return library->symbol(name); });
    // Fixed to match the folder name in the path above, not read from the library; a library
    // update has to change both.
    major = 5;
    minor = 4;
    revision = 2;
}

std::string PlopLoader::version() const {
    return std::to_string(major) + "_" + std::to_string(minor) + "_" + std::to_string(revision);
}

void PlopWrapper::HandleDeleter::operator()(PLOP_s* handle) const noexcept {
    // The deleter only borrows the loader, which must outlive the handle because PLOP_delete is
    // called through its bindings. Exceptions are swallowed since leaving a noexcept function
    // would terminate the program.
    if (handle == nullptr || loader == nullptr) return;
    try {
        loader->bindings().PLOP_delete(handle);
    } catch (...) {
        // Nothing more can be done while releasing.
    }
}

PlopWrapper::PlopWrapper() : _logger(logging::Logger::get("PlopWrapper")) {
    trace(_logger, "PlopWrapper");
    _plop = std::make_unique<PlopLoader>();
    handle_ = std::unique_ptr<PLOP_s, HandleDeleter>(_plop->bindings().PLOP_new(),
                                                     HandleDeleter{_plop.get()});
    _logger.log(logging::Level::INFO, [&] { return "PLOP " + version() + " (wrapper)"; });
}

PlopWrapper::~PlopWrapper() = default;

PLOP_s* PlopWrapper::h() {
    if (!handle_) throw PdflibError("The PLOP instance was deleted");
    return handle_.get();
}

std::string PlopWrapper::actualVersion() const { return _plop ? _plop->version() : "0_0_0"; }

std::string PlopWrapper::version() const {
    // Turns "5_4_2" into "5.4.2".
    std::string text = actualVersion();
    for (char& c : text) {
        if (c == '_') c = '.';
    }
    return text;
}

int PlopWrapper::open_document(const std::string& filename) {
    trace(_logger, "open_document");
    PLOP_s* instance = h();
    return _plop->bindings().PLOP_open_document(instance, filename.c_str(), 0, "");
}

void PlopWrapper::close_document(int doc) {
    trace(_logger, "close_document");
    PLOP_s* instance = h();
    // The caches are keyed by document number, so entries left behind would answer for a later
    // document that receives the same number.
    pcosNumbers_.erase(doc);
    pcosStrings_.erase(doc);
    _plop->bindings().PLOP_close_document(instance, doc, "");
}

double PlopWrapper::pcos_get_number(int doc, const std::string& path) {
    trace(_logger, "pcos_get_number");
    auto& cache = pcosNumbers_[doc];
    // A cached answer returns without calling h(), so the engine is reached just once per document
    // and path.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const double value = _plop->bindings().PLOP_pcos_get_number(h(), doc, path.c_str());
    cache.emplace(path, value);
    return value;
}

std::string PlopWrapper::pcos_get_string(int doc, const std::string& path) {
    trace(_logger, "pcos_get_string");
    auto& cache = pcosStrings_[doc];
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string value = copyEngineText(_plop->bindings().PLOP_pcos_get_string(h(), doc, path.c_str()));
    cache.emplace(path, value);
    return value;
}

void PlopWrapper::delete_() {
    trace(_logger, "delete");
    // Throws on a second call, because the handle is released below once PLOP_delete has returned;
    // without that release the destructor would free the instance again.
    PLOP_s* instance = h();
    pcosNumbers_.clear();
    pcosStrings_.clear();
    _plop->bindings().PLOP_delete(instance);
    (void)handle_.release();
}
