/*
 * Plays a token tree into a hidden file beside its target and moves it into place only if no error
 * was reported. Callbacks collect errors and warnings during the play, and a Played object owns
 * the hidden file until the rename.
 */
#include "process/my_generator_runner.h"

#include <stdexcept>

#include <pkg_core/file_extension.h>
#include <pkg_pdflib/pdflib_wrapper.h>

#include "services/text_util.h"

namespace fs = std::filesystem;

void CheckedGeneratorRunner::onControllerStartPage() {
    // Asked before the page hook, so a stopped play does not first wait for that page's files.
    if (stopped_ && stopped_()) throw Stopped();
    if (pageBegins_) pageBegins_(static_cast<std::size_t>(page_));
    // The hook gets numbers from 0; after this step, warnings count the same page from 1.
    ++page_;
}

void CheckedGeneratorRunner::onControllerWarning(const std::string& message) {
    warnings_.push_back("Page " + std::to_string(page_) + " of " + file_.string() + ": " + message);
}

CheckedGeneratorRunner::Played::~Played() {
    // Empty once the file is in place or was moved to another Played.
    if (written_.empty()) return;
    std::error_code ignored;
    fs::remove(written_, ignored);
}

CheckedGeneratorRunner::Played CheckedGeneratorRunner::playAside(const fs::path& file, const TreeFor& tree,
                                                                 const std::function<void(std::size_t)>& pageBegins) {
    errors_.clear();
    warnings_.clear();
    file_ = file;
    pageBegins_ = pageBegins;
    fs::create_directories(file.has_parent_path() ? file.parent_path() : fs::path("."));
    // From here on, any throw destroys this object and with it the hidden file.
    Played played(makeFileBeside(file), file);
    // The name is reserved; the document wants to make the file itself.
    fs::remove(played.written_);
    const std::shared_ptr<tokens::Pdflib> root = tree(played.written_);
    {
        PdflibWrapper wrapper;
        try {
            run(wrapper, *root);
        } catch (...) {
            pageBegins_ = nullptr;
            wrapper.delete_();
            throw;
        }
        pageBegins_ = nullptr;
        wrapper.delete_();
    }
    // The player carries on after an error, so all of them are joined into one message afterwards.
    if (!errors_.empty()) {
        std::string message;
        for (const std::string& error : errors_) message += (message.empty() ? "" : "\n") + error;
        throw std::runtime_error(message);
    }
    return played;
}

void CheckedGeneratorRunner::putInPlace(Played& played) {
    if (!FileExtension::renameSyncSafe(played.written_, played.file_)) {
        throw std::runtime_error("No document was written for " + played.file_.string());
    }
    // Cleared only after the rename, so a failed one still leaves the destructor to clean up.
    played.written_.clear();
    onFileReplaced(played.file_);
}

void CheckedGeneratorRunner::play(const fs::path& file, const TreeFor& tree,
                                  const std::function<void(std::size_t)>& pageBegins) {
    Played played = playAside(file, tree, pageBegins);
    putInPlace(played);
}

void MyGeneratorRunner::onFileReplaced(const fs::path& file) {
    if (parameters_ && parameters_->messagePort) parameters_->messagePort->send(file.string());
}
