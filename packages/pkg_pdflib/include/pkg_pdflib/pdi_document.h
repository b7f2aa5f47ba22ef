#pragma once

#include <filesystem>

class PdflibWrapper;

// An imported PDF document.
class PdiDocument {
public:
    explicit PdiDocument(PdflibWrapper& wrapper) : wrapper_(&wrapper) {}

    // Throws "File not found: <path>" for a missing file and the invalid
    // scope message when the engine has no context; false when the engine
    // refuses the file.
    bool doOpen(const std::filesystem::path& file);
    void doClose();
    int getPageCount();

    PdflibWrapper& wrapper() const { return *wrapper_; }
    int handle() const { return handle_; }

private:
    PdflibWrapper* wrapper_;
    int handle_ = -1;
};
