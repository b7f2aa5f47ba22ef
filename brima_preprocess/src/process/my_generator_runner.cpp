#include "process/my_generator_runner.h"

#include <stdexcept>

#include <pkg_core/file_extension.h>
#include <pkg_pdflib/pdflib_wrapper.h>

void CheckedGeneratorRunner::play(const tokens::Pdflib& root, const std::filesystem::path& file) {
    errors_.clear();
    {
        PdflibWrapper wrapper;
        try {
            run(wrapper, root);
        } catch (...) {
            wrapper.delete_();
            FileExtension::deleteSyncIfExists(file);
            throw;
        }
        wrapper.delete_();
    }
    if (!errors_.empty()) {
        FileExtension::deleteSyncIfExists(file);
        std::string message;
        for (const std::string& error : errors_) message += (message.empty() ? "" : "\n") + error;
        throw std::runtime_error(message);
    }
}

void MyGeneratorRunner::onControllerEndDocument(const std::string& fileName) {
    CheckedGeneratorRunner::onControllerEndDocument(fileName);
    // A document that lost a resource is removed again; its name is not announced.
    if (!hasErrors() && parameters_ && parameters_->messagePort) parameters_->messagePort->send(fileName);
}
