#pragma once

#include <pkg_pdflib/native_library.h>
#include <pkg_pdflib/shared_library.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Finds and opens the engine library of the configured version and makes its
// binding set. Each engine instance has its own loader and so its own
// reference to the library. A library that cannot be opened leaves the loader
// without bindings and with version 0.0.0; it does not throw.
//
// Native code is taken only from the program's bundle (next to the running
// executable) or from the folder named by PKG_PDFLIB, never from the working
// folder or its parents.
class PdflibLoader {
public:
    PdflibLoader();

    // The folder that holds the engine package's "bin" tree. A bundle folder
    // is remembered for the life of the process; PKG_PDFLIB is read again on
    // every call. When neither exists, the (missing) Linux bundle folder is
    // answered, so that loading fails with a path that names where the
    // library was expected.
    static std::filesystem::path _findBinFolder();

    // The engine library opened ahead of the first instance (while other work
    // goes on), without a word in the log; an instance made while it is held
    // finds the library loaded. Absent when it cannot be opened.
    static std::optional<SharedLibrary> openAhead();

    // "10_0_0", or "0_0_0" after a failed load.
    std::string version() const;
    const std::string& configuredVersion() const { return configuredVersion_; }

    // Gives up this loader's reference to the library and drops the bindings.
    void close();

    // Absent after a failed load and after close().
    NativeLibrary* bindings() const { return bindings_.get(); }
    // Why the library could not be opened (empty when it was).
    const std::string& loadError() const { return loadError_; }

    int major = 0;
    int minor = 0;
    int revision = 0;

    // Test seams. The folder stands in for the running executable's folder;
    // the version replaces "10_0_0". reset() restores both and forgets the
    // remembered bin folder.
    static void setExecutableDirForTesting(std::optional<std::filesystem::path> folder);
    static void setConfiguredVersionForTesting(std::optional<std::string> version);
    static void resetForTesting();

    // Folder of the running executable (or its test stand-in).
    static std::filesystem::path executableDir();
    // Bundle folder next to the executable, PKG_PDFLIB otherwise; used by the
    // PLOP loader as well, which does not remember its answer.
    static std::filesystem::path searchBinFolder();

private:
    // The folder of the library files of that version.
    static std::filesystem::path libraryFolder(const std::string& version);

    std::string configuredVersion_;
    std::optional<SharedLibrary> dylib_;
    std::unique_ptr<NativeLibrary> bindings_;
    std::string loadError_;
};
