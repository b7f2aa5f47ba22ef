#pragma once

// The run state of one script: the engine wrapper, the per-document store, the
// listener and abort lists with their dispatchers, and the lookup of resource files
// through the engine's search paths.

#include <pkg_pdflib/generator/dict_data.h>
#include <pkg_pdflib/generator/i_abort_status.h>
#include <pkg_pdflib/generator/i_dispatchers.h>
#include <pkg_pdflib/generator/token_factory.h>
#include <pkg_pdflib_interfaces/map_value.h>

#include <future>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class PdflibWrapper;
namespace tokens {
class Pdflib;
}
namespace players {
class Pdflib;
}

// A listener or abort provider was added while a dispatch walked the list.
class ConcurrentModificationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptController : public IScriptContext,
                         public IControllerDispatcher,
                         public ITaskDispatcher,
                         public IAbortStatusProvider,
                         public IAbortStatus {
public:
    // Constructs the controller under IToken::lock. The caller keeps the root and the
    // wrapper alive for the controller's life.
    static std::unique_ptr<ScriptController> create(PdflibWrapper& wrapper,
                                                    const tokens::Pdflib& root);

    ScriptController(const ScriptController&) = delete;
    ScriptController& operator=(const ScriptController&) = delete;
    ~ScriptController() override;

    // Converts the model tree into playing tokens through the map form and validates
    // it (under IToken::lock), then plays it. Failures pass through unchanged.
    void doPlay();

    // The conversion step alone: the validated playing root (takes IToken::lock).
    std::shared_ptr<players::Pdflib> convert();

    // IAbortStatus: true as soon as one provider answers true.
    bool abort() override;
    void addAbortProvider(IAbortStatus& provider) override;

    void addControllerListener(IControllerListener& listener) override;
    void dispatchControllerStartDocument() override;
    void dispatchControllerEndDocument(const std::string& fileName) override;
    void dispatchControllerStartPage() override;
    void dispatchControllerEndPage() override;
    void dispatchControllerError(const std::string& message) override;
    void dispatchControllerWarning(const std::string& message) override;

    void addTaskListener(ITaskListener& listener) override;
    void dispatchTaskError(const std::string& message) override;
    void dispatchTaskFileCreated(int index) override;
    void dispatchTaskBatchProgression(const std::map<int, int>& progression) override;
    void dispatchTaskProgressValue(int percent) override;

    // The engine's search paths, read once (as soon as there is one), without repeats.
    std::vector<std::string> getSearchPaths();
    // True when the name exists as given or under one of the search paths.
    bool canLocateFileResource(const std::string& name);
    // The name as given when it exists (or nowhere); else the first search path that
    // holds it, remembered for the rest of the script.
    std::string locateFileResource(const std::string& name);

    const tokens::Pdflib& root() const { return root_; }
    PdflibWrapper& wrapper() const { return wrapper_; }
    DictData& dictData() { return dictData_; }
    TokenFactory& tokenFactory() { return tokenFactory_; }

    const std::vector<IControllerListener*>& controllerListeners() const {
        return controllerListeners_;
    }
    const std::vector<ITaskListener*>& taskListeners() const { return taskListeners_; }
    const std::vector<IAbortStatus*>& abortProviders() const { return abortProviders_; }

    int graphicsDepth = 0;
    bool topdown = true;
    bool inmemory = false;
    std::vector<std::string> searchPaths;
    std::map<std::string, std::string> locatedFiles;

    // Only create() can make the key: controllers are built under the lock.
    class Key {
        friend class ScriptController;
        Key() = default;
    };
    ScriptController(Key, PdflibWrapper& wrapper, const tokens::Pdflib& root);

private:
    template <class L, class F>
    void dispatch(std::vector<L*>& listeners, F&& call);

    const tokens::Pdflib& root_;
    PdflibWrapper& wrapper_;
    DictData dictData_;
    std::vector<IControllerListener*> controllerListeners_;
    std::vector<IAbortStatus*> abortProviders_;
    std::vector<ITaskListener*> taskListeners_;
    TokenFactory tokenFactory_;
    // Frees the map form of the converted tree; waited for when the controller goes.
    std::future<void> mapFreed_;
};

// The search paths the engine reports, numbered from 1, in its order with repeats.
std::vector<std::string> engineSearchPaths(PdflibWrapper& engine);
// Each path at its first place only.
std::vector<std::string> distinctPaths(const std::vector<std::string>& paths);
