#pragma once

// Entry point of the script player: plays a model script rooted in a Pdflib token into
// the given engine instance. Subclass it and override the callbacks you need.

#include <pkg_pdflib/generator/i_abort_status.h>
#include <pkg_pdflib/generator/i_controller_listener.h>
#include <pkg_pdflib/generator/i_task_listener.h>

#include <map>
#include <string>

class PdflibWrapper;
namespace tokens {
class Pdflib;
}

class GeneratorRunner : public IControllerListener, public ITaskListener, public IAbortStatus {
public:
    ~GeneratorRunner() override = default;

    // Plays the whole script synchronously; any failure of creation, conversion or
    // playing reaches the caller unchanged. The caller keeps owning root and wrapper.
    void run(PdflibWrapper& wrapper, const tokens::Pdflib& root);
    void run(const tokens::Pdflib& root, PdflibWrapper& wrapper) { run(wrapper, root); }

    // Error and warning messages go to standard error, one per line.
    void onControllerError(const std::string& message) override;
    void onControllerWarning(const std::string& message) override;
    void onTaskError(const std::string& message) override;

    void onControllerEndDocument(const std::string& fileName) override {}
    void onControllerStartDocument() override {}
    void onControllerStartPage() override {}
    void onControllerEndPage() override {}
    void onTaskFileCreated(int index) override {}
    void onTaskBatchProgression(const std::map<int, int>& progression) override {}
    void onTaskProgressValue(int percent) override {}
    bool abort() override { return false; }
};
