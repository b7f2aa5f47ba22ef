#pragma once

// Shared helpers of the script player's tests: a runner that records its events, the
// stand-in engine (which records every engine call with its arguments), the real
// engine of the build's bundle, and the PDF checks made with qpdf and poppler.

#include <gtest/gtest.h>
#include <pkg_pdflib/generator/generator_runner.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib_tokens/all_tokens.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pdf_objects.h"
#include "stub_support.h"

namespace player_test {

namespace fs = std::filesystem;

// Every event as one line; the optional hook lets a test see the engine calls made
// so far, so that events and calls can be merged into one trace.
class RecordingRunner : public GeneratorRunner {
public:
    std::vector<std::string> events;
    std::function<void(const std::string&)> onEvent;
    std::vector<std::string> endedDocuments;
    int abortAfter = -1;  // answer true from this many questions on
    int abortQuestions = 0;

    void note(const std::string& event) {
        events.push_back(event);
        if (onEvent) onEvent(event);
    }
    void onControllerStartDocument() override { note("StartDocument"); }
    void onControllerEndDocument(const std::string& fileName) override {
        GeneratorRunner::onControllerEndDocument(fileName);
        endedDocuments.push_back(fileName);
        note("EndDocument(" + fileName + ")");
    }
    void onControllerStartPage() override { note("StartPage"); }
    void onControllerEndPage() override { note("EndPage"); }
    void onControllerError(const std::string& message) override {
        note("ControllerError(" + message + ")");
    }
    void onTaskError(const std::string& message) override { note("TaskError(" + message + ")"); }
    void onTaskFileCreated(int index) override {
        note("FileCreated(" + std::to_string(index) + ")");
    }
    void onTaskBatchProgression(const std::map<int, int>& progression) override {
        note("BatchProgression(" + std::to_string(progression.size()) + ")");
    }
    void onTaskProgressValue(int percent) override {
        note("Progress(" + std::to_string(percent) + ")");
    }
    bool abort() override {
        ++abortQuestions;
        return abortAfter >= 0 && abortQuestions >= abortAfter;
    }
};

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "player_test_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

inline void writeFile(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

inline std::string runCommand(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int rc = ::pclose(pipe);
    if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return output;
}

inline std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// A PDF of the given pages (MediaBox "llx lly urx ury" each) with a little content,
// written by qpdf from a hand-made file so that the fixture is a sound PDF.
inline void makeArtwork(const fs::path& file, const std::vector<std::string>& mediaBoxes) {
    std::vector<std::string> objects;
    std::string kids;
    const std::size_t first = 3;
    for (std::size_t i = 0; i < mediaBoxes.size(); ++i) {
        kids += std::to_string(first + 2 * i) + " 0 R ";
    }
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " +
                      std::to_string(mediaBoxes.size()) + " >>");
    for (std::size_t i = 0; i < mediaBoxes.size(); ++i) {
        const std::string content = "0 0 1 rg 10 10 20 20 re f";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBoxes[i] +
                          "] /TrimBox [" + mediaBoxes[i] + "] /Contents " +
                          std::to_string(first + 2 * i + 1) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "\nendstream");
    }
    const std::string pdf = pdfFromObjects(objects);
    writeFile(file, pdf);
}

// The stand-in engine: its call record is the engine trace of a test.
class StubPlayerTest : public StubEngineTest {
protected:
    // Engine calls since the wrapper was made, merged with the runner's events.
    std::vector<std::string> trace;

    std::unique_ptr<PdflibWrapper> makeWrapper() {
        auto wrapper = std::make_unique<PdflibWrapper>();
        engine().set("pcos:length:pages", "3");
        skip_ = engine().calls().size();
        runner.onEvent = [this](const std::string& event) {
            flushCalls();
            trace.push_back("event " + event);
        };
        return wrapper;
    }
    void flushCalls() {
        const std::vector<std::string> calls = engine().calls();
        for (std::size_t i = skip_; i < calls.size(); ++i) trace.push_back(calls[i]);
        skip_ = calls.size();
    }
    // Only the lines that start with one of the prefixes.
    std::vector<std::string> traceOf(const std::vector<std::string>& prefixes) {
        flushCalls();
        std::vector<std::string> result;
        for (const std::string& line : trace) {
            for (const std::string& prefix : prefixes) {
                if (line.starts_with(prefix)) {
                    result.push_back(line);
                    break;
                }
            }
        }
        return result;
    }

    RecordingRunner runner;

private:
    std::size_t skip_ = 0;
};

// The real engine of the build's bundle.
inline bool realEngineBuilt() { return fs::exists(fs::path(QV_ENGINE_DIR) / "libpdflib_java.so"); }

class RealEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!realEngineBuilt()) GTEST_SKIP() << "engine library not built";
        PdflibLoader::resetForTesting();
        PdflibLoader::setExecutableDirForTesting(fs::path(QV_BUNDLE_DIR));
    }
    void TearDown() override { PdflibLoader::resetForTesting(); }
    TempFolder folder;
    RecordingRunner runner;
};

// A page rendered by pdftoppm: RGB pixels addressed in PDF points from the lower left.
class Raster {
public:
    Raster(const fs::path& pdf, int page, int dpi) : dpi_(dpi) {
        const fs::path stem = pdf.parent_path() / (pdf.stem().string() + "_raster");
        runCommand("pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                   std::to_string(page) + " -singlefile " + quoted(pdf) + " " + quoted(stem));
        std::ifstream in(stem.string() + ".ppm", std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> width_ >> height_ >> maxValue;
        in.get();
        pixels_.resize(static_cast<std::size_t>(width_) * height_ * 3);
        in.read(reinterpret_cast<char*>(pixels_.data()),
                static_cast<std::streamsize>(pixels_.size()));
    }
    bool valid() const { return width_ > 0 && height_ > 0; }
    std::array<int, 3> at(double x, double y) const {
        const int px = static_cast<int>(x * dpi_ / 72.0);
        const int py = height_ - 1 - static_cast<int>(y * dpi_ / 72.0);
        const std::size_t i = (static_cast<std::size_t>(py) * width_ + px) * 3;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

private:
    int dpi_;
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> pixels_;
};

// A pixel as "r,g,b" for failure messages.
inline std::string show(const std::array<int, 3>& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

inline int pdfPageCount(const fs::path& file) {
    const std::string info = runCommand("pdfinfo " + quoted(file));
    const auto at = info.find("Pages:");
    if (at == std::string::npos) return -1;
    return std::stoi(info.substr(at + 6));
}

inline bool qpdfCheckPasses(const fs::path& file, std::string* output = nullptr) {
    int status = -1;
    const std::string text = runCommand("qpdf --check " + quoted(file), &status);
    if (output) *output = text;
    return status == 0;
}

}  // namespace player_test
