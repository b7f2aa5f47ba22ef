/*
 * Lets a test load the stub libraries, set their answers and read back the calls they received,
 * and captures the messages of one logger. A StubLibrary opens a stub by path; dlopen shares one
 * loaded copy of a file within a process, so settings made here steer the calls that other holders
 * of that file make, and those calls land in the record read here. StubEngineTest points
 * PdflibLoader at the test bundle and holds one StubLibrary each for the engine and PLOP. Settings
 * have to come after useVersion, because opening a StubLibrary wipes the stub's record and
 * settings.
 */
#pragma once

// Access to the stand-in engine and PLOP libraries of the test bundle. The
// test keeps its own reference to a stub, so the stub's record survives the
// engine instances that load and release it.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pkg_core/logger.h>
#include <pkg_pdflib/pdflib_loader.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

inline std::filesystem::path testBundle() { return PKG_PDFLIB_TEST_BUNDLE; }

inline std::filesystem::path testBinFolder() {
    return testBundle() / "data/app_assets/packages/pkg_pdflib";
}

class StubLibrary {
public:
    StubLibrary(const std::filesystem::path& path, const std::string& prefix) {
        // RTLD_LOCAL keeps the control functions apart: every engine version exports the same
        // qvstub_ names, so they are looked up through this handle and not globally.
        handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) throw std::runtime_error(::dlerror());
        calls_ = reinterpret_cast<const char* (*)()>(::dlsym(handle_, (prefix + "_calls").c_str()));
        clear_ = reinterpret_cast<void (*)()>(::dlsym(handle_, (prefix + "_clear").c_str()));
        set_ = reinterpret_cast<void (*)(const char*, const char*)>(
            ::dlsym(handle_, (prefix + "_set").c_str()));
        live_ = reinterpret_cast<int (*)()>(::dlsym(handle_, (prefix + "_live").c_str()));
        // The library may still be loaded from earlier use, with old calls and settings in its
        // globals.
        clear_();
    }
    ~StubLibrary() { ::dlclose(handle_); }
    // A copy would close the same handle a second time.
    StubLibrary(const StubLibrary&) = delete;
    StubLibrary& operator=(const StubLibrary&) = delete;

    std::vector<std::string> calls() const {
        std::vector<std::string> result;
        std::istringstream in(calls_());
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    // Calls of one function only, e.g. "PDF_set_option".
    std::vector<std::string> callsOf(const std::string& function) const {
        std::vector<std::string> result;
        for (const std::string& call : calls()) {
            // The added bracket keeps longer names out: "PDF_open" does not match a call
            // "PDF_open_x(".
            if (call.starts_with(function + "(")) result.push_back(call);
        }
        return result;
    }
    void clear() { clear_(); }
    void set(const std::string& key, const std::string& value) { set_(key.c_str(), value.c_str()); }
    int live() const { return live_(); }

private:
    void* handle_ = nullptr;
    const char* (*calls_)() = nullptr;
    void (*clear_)() = nullptr;
    void (*set_)(const char*, const char*) = nullptr;
    int (*live_)() = nullptr;
};

// Version "10_0_0" leads to the folder java_10_0_0.
inline std::filesystem::path stubEnginePath(const std::string& version) {
    return testBinFolder() / "bin/pdflib/linux" / ("java_" + version) / "libpdflib_java.so";
}

inline std::filesystem::path stubPlopPath() {
    return testBinFolder() / "bin/plop/linux/java_5_4_2/libplop_java.so";
}

// Collects the records published on one logger.
class LogCapture {
public:
    // The handler keeps this object's address, so the capture must stay where it was built.
    // messages is declared before handler_, so it exists before the first record arrives and is
    // destroyed after the handler.
    explicit LogCapture(const std::string& logger, logging::Level level = logging::Level::ALL)
        : logger_(logging::Logger::get(logger)),
          previous_(logger_.level()),
          handler_(logger_,
                   [this](const logging::LogRecord& r) { messages.push_back(r.message); }) {
        logger_.setLevel(level);
    }
    ~LogCapture() { logger_.setLevel(std::nullopt); }

    bool contains(const std::string& text) const {
        for (const auto& m : messages) {
            if (m.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> messages;

private:
    logging::Logger& logger_;
    logging::Level previous_;
    logging::ScopedRecordHandler handler_;
};

// Every test starts from the stub bundle with the configured version unless it
// chooses another, and leaves the loader's process state as it found it.
class StubEngineTest : public ::testing::Test {
protected:
    void useVersion(const std::string& version) {
        PdflibLoader::setConfiguredVersionForTesting(version);
        // The new reference is opened before the old one is closed, so choosing the same version
        // again keeps the library loaded, though its record starts empty.
        engine_ = std::make_unique<StubLibrary>(stubEnginePath(version), "qvstub");
    }
    void SetUp() override {
        PdflibLoader::resetForTesting();
        PdflibLoader::setExecutableDirForTesting(testBundle());
        plop_ = std::make_unique<StubLibrary>(stubPlopPath(), "qvplop");
        useVersion("10_0_0");
    }
    void TearDown() override {
        // The stub references are members and go only after TearDown, so both libraries are still
        // loaded during this reset.
        PdflibLoader::resetForTesting();
        ::unsetenv("PKG_PDFLIB");
    }
    StubLibrary& engine() { return *engine_; }
    StubLibrary& plopStub() { return *plop_; }

private:
    std::unique_ptr<StubLibrary> engine_;
    std::unique_ptr<StubLibrary> plop_;
};
