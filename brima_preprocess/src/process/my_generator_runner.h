#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <pkg_pdflib/generator/generator_runner.h>
#include <pkg_pdflib_tokens/pdflib.h>

#include "vo/brima_preprocess_worker_parameters.h"

// A runner that keeps the errors the player reports while it goes on, so a
// document that lost a resource (an artwork file, a barcode, a font) fails
// as a whole instead of being left incomplete.
class CheckedGeneratorRunner : public GeneratorRunner {
public:
    void onControllerError(const std::string& message) override { errors_.push_back(message); }
    void onTaskError(const std::string& message) override { errors_.push_back(message); }
    void onControllerStartDocument() override { page_ = 0; }
    void onControllerStartPage() override;
    void onControllerWarning(const std::string& message) override;

    // The tree of a document that writes the given file.
    using TreeFor = std::function<std::shared_ptr<tokens::Pdflib>(const std::filesystem::path&)>;

    // A document written to its hidden file beside `file`, not yet in place;
    // dropped before that, it removes what it wrote.
    class Played {
    public:
        Played(std::filesystem::path written, std::filesystem::path file)
            : written_(std::move(written)), file_(std::move(file)) {}
        Played(Played&& other) noexcept : written_(std::move(other.written_)), file_(std::move(other.file_)) {
            other.written_.clear();
        }
        Played(const Played&) = delete;
        Played& operator=(const Played&) = delete;
        ~Played();

    private:
        friend class CheckedGeneratorRunner;
        std::filesystem::path written_, file_;
    };

    // Plays the tree into a new hidden file beside `file` over a fresh engine
    // instance (released whatever happens), then puts it in the place of
    // `file`. A failure or a reported error fails the call and removes only
    // what this play wrote, so an earlier `file` stays as it was.
    // `pageBegins`, when given, is called as each page begins, with its number
    // from 0: what a page needs that is made meanwhile is waited for there; what
    // it throws fails the play.
    void play(const std::filesystem::path& file, const TreeFor& tree,
              const std::function<void(std::size_t)>& pageBegins = {});
    // The two halves of play: the document written aside, then put in place.
    Played playAside(const std::filesystem::path& file, const TreeFor& tree,
                     const std::function<void(std::size_t)>& pageBegins = {});
    void putInPlace(Played& played);

    // Asked as each page begins: when it answers true the play stops there and
    // fails with Stopped, leaving nothing of its document.
    void stopWhen(std::function<bool()> stopped) { stopped_ = std::move(stopped); }
    struct Stopped : std::runtime_error {
        Stopped() : std::runtime_error("The document was stopped before it was complete") {}
    };

    // What the latest play could not print as asked (text that does not fit),
    // each line naming the page and the file.
    const std::vector<std::string>& warnings() const { return warnings_; }

protected:
    // A new `file` is in place.
    virtual void onFileReplaced(const std::filesystem::path& file) {}

private:
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
    std::filesystem::path file_;
    int page_ = 0;
    std::function<void(std::size_t)> pageBegins_;
    std::function<bool()> stopped_;
};

// The job's runner: tells the window the name of every finished stack PDF.
class MyGeneratorRunner : public CheckedGeneratorRunner {
public:
    explicit MyGeneratorRunner(std::shared_ptr<BrimaPreprocessWorkerParameters> parameters)
        : parameters_(std::move(parameters)) {}

protected:
    void onFileReplaced(const std::filesystem::path& file) override;

private:
    std::shared_ptr<BrimaPreprocessWorkerParameters> parameters_;
};
