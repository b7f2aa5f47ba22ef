/*
 * Turns a token tree into players and plays it, reports events to listeners, and resolves file
 * names against the engine's search paths. convert() writes the root into a ValueMap and rebuilds
 * it as players bound to this controller; doPlay() then runs them. Listeners and abort providers
 * are held as plain pointers, so they must outlive their use here. File lookups share searchPaths,
 * filled from the engine when empty, and locatedFiles, which remembers where a name was found.
 */
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/tokens/pdflib.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib_tokens/pdflib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

namespace {

// A missing path and a folder both answer false; a symbolic link is followed to its target.
bool fileExists(const std::string& path) {
    // A failing test of the file system passes up as a failure.
    return std::filesystem::is_regular_file(std::filesystem::path(path));
}

}  // namespace

std::unique_ptr<ScriptController> ScriptController::create(PdflibWrapper& wrapper,
                                                           const tokens::Pdflib& root) {
    std::lock_guard guard(IToken::lock());
    // Destroyed before guard, so the current factory is reset to null while the token lock is
    // still held, even when the constructor throws.
    struct Clear {
        ~Clear() { IToken::setCurrentFactory(nullptr); }
    } clear;
    return std::make_unique<ScriptController>(Key(), wrapper, root);
}

ScriptController::ScriptController(Key, PdflibWrapper& wrapper, const tokens::Pdflib& root)
    : root_(root), wrapper_(wrapper), tokenFactory_(*this) {}

// Destroying mapFreed_ waits for a freeing task that is still running on another thread.
ScriptController::~ScriptController() = default;

std::shared_ptr<players::Pdflib> ScriptController::convert() {
    std::lock_guard guard(IToken::lock());
    IToken::FactoryScope scope(tokenFactory_);
    ValueMap map = root_.toJson();
    auto playing = players::Pdflib::fromJson(*this, map);
    playing->doValidate();
    // The map form of a big document takes a while to free: that goes on beside the play.
    bool big = false;
    // The limit applies to each document alone, not to their sum: two documents just below
    // kManyChildren do not count as big.
    for (const TokenPtr& document : root_.children()) {
        big = big || document->children().size() >= IToken::kManyChildren;
    }
    if (big) {
        // The map is given away only after the players are built and validated. If the library
        // chooses to defer the task, it does not run unless waited for, and the map is then freed
        // together with the future's state. Assigning over an earlier future first waits for its
        // running task.
        mapFreed_ = std::async(std::launch::async | std::launch::deferred,
                               [freed = std::move(map)]() mutable {
                                   // Moving into a local frees the map at the end of the task;
                                   // left in the closure, it could live as long as the future.
                                   const ValueMap gone(std::move(freed));
                               });
    }
    return playing;
}

void ScriptController::doPlay() {
    const std::shared_ptr<players::Pdflib> playing = convert();
    // The token lock taken by convert() is already released here, so playing does not hold it.
    playing->doPlay();
}

template <class L, class F>
void ScriptController::dispatch(std::vector<L*>& listeners, F&& call) {
    const std::size_t length = listeners.size();
    for (std::size_t i = 0; i < length; ++i) {
        call(*listeners[i]);
        if (listeners.size() != length) {
            throw ConcurrentModificationError(
                "Concurrent modification during iteration: listeners changed while dispatching");
        }
    }
}

bool ScriptController::abort() {
    const std::size_t length = abortProviders_.size();
    for (std::size_t i = 0; i < length; ++i) {
        const bool answer = abortProviders_[i]->abort();
        // Tested before the answer is used, so a provider that changes the list causes the
        // exception even if it answered true. Otherwise the first true ends the asking, and no
        // providers means false.
        if (abortProviders_.size() != length) {
            throw ConcurrentModificationError(
                "Concurrent modification during iteration: abort providers changed while asking");
        }
        if (answer) return true;
    }
    return false;
}

void ScriptController::addAbortProvider(IAbortStatus& provider) {
    abortProviders_.push_back(&provider);
}

// Duplicates are not filtered: a listener added twice is notified twice.
void ScriptController::addControllerListener(IControllerListener& listener) {
    controllerListeners_.push_back(&listener);
}

void ScriptController::dispatchControllerStartDocument() {
    dispatch(controllerListeners_, [](IControllerListener& l) { l.onControllerStartDocument(); });
}

void ScriptController::dispatchControllerEndDocument(const std::string& fileName) {
    dispatch(controllerListeners_,
             [&](IControllerListener& l) { l.onControllerEndDocument(fileName); });
}

void ScriptController::dispatchControllerStartPage() {
    dispatch(controllerListeners_, [](IControllerListener& l) { l.onControllerStartPage(); });
}

void ScriptController::dispatchControllerEndPage() {
    dispatch(controllerListeners_, [](IControllerListener& l) { l.onControllerEndPage(); });
}

void ScriptController::dispatchControllerError(const std::string& message) {
    dispatch(controllerListeners_, [&](IControllerListener& l) { l.onControllerError(message); });
}

void ScriptController::dispatchControllerWarning(const std::string& message) {
    dispatch(controllerListeners_, [&](IControllerListener& l) { l.onControllerWarning(message); });
}

// Kept in a separate list, so an object that implements both listener interfaces must be added to
// both.
void ScriptController::addTaskListener(ITaskListener& listener) {
    taskListeners_.push_back(&listener);
}

void ScriptController::dispatchTaskError(const std::string& message) {
    dispatch(taskListeners_, [&](ITaskListener& l) { l.onTaskError(message); });
}

void ScriptController::dispatchTaskFileCreated(int index) {
    dispatch(taskListeners_, [&](ITaskListener& l) { l.onTaskFileCreated(index); });
}

void ScriptController::dispatchTaskBatchProgression(const std::map<int, int>& progression) {
    dispatch(taskListeners_, [&](ITaskListener& l) { l.onTaskBatchProgression(progression); });
}

void ScriptController::dispatchTaskProgressValue(int percent) {
    dispatch(taskListeners_, [&](ITaskListener& l) { l.onTaskProgressValue(percent); });
}

std::vector<std::string> engineSearchPaths(PdflibWrapper& engine) {
    const bool older = engine.get_majorversion() < 10;
    std::vector<std::string> paths;
    // Resource numbers start at 1. The first empty answer ends the list, and at most 255 paths are
    // read.
    for (int i = 1; i <= 255; ++i) {
        std::string path;
        if (older) {
            path = engine.get_parameter("searchpath", i);
        } else {
            // From version 10 the option yields a string index, not the text: an answer of 4.0
            // leads to get_string(4), while -1 leaves path empty and ends the loop.
            const double index = engine.get_option("searchpath", "resourcenumber=" + std::to_string(i));
            if (index != -1) path = engine.get_string(static_cast<int>(std::trunc(index)));
        }
        if (path.empty()) break;
        paths.push_back(path);
    }
    return paths;
}

// Keeps the first occurrence and the order, so {a, b, a} becomes {a, b}. Paths are compared as
// plain text, so "/a" and "/a/" both stay.
std::vector<std::string> distinctPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> unique;
    for (const std::string& path : paths) {
        if (std::find(unique.begin(), unique.end(), path) == unique.end()) unique.push_back(path);
    }
    return unique;
}

std::vector<std::string> ScriptController::getSearchPaths() {
    // An engine without search paths is asked again on every call, since an empty list counts as
    // not yet read.
    if (searchPaths.empty()) searchPaths = engineSearchPaths(wrapper_);
    return distinctPaths(searchPaths);
}

bool ScriptController::canLocateFileResource(const std::string& name) {
    const std::vector<std::string> paths = getSearchPaths();
    if (fileExists(name)) return true;
    for (const std::string& path : paths) {
        if (fileExists(path + "/" + name)) return true;
    }
    return false;
}

std::string ScriptController::locateFileResource(const std::string& name) {
    // A remembered hit is returned without checking that the file still exists.
    if (auto it = locatedFiles.find(name); it != locatedFiles.end()) return it->second;
    if (!fileExists(name)) {
        for (const std::string& path : getSearchPaths()) {
            const std::string candidate = path + "/" + name;
            if (fileExists(candidate)) {
                locatedFiles[name] = candidate;
                break;
            }
        }
    }
    if (auto it = locatedFiles.find(name); it != locatedFiles.end()) return it->second;
    // Reached when the name exists as given or was found nowhere; the result alone does not tell
    // which, but canLocateFileResource does. Neither case is remembered, so the next call tests
    // again.
    return name;
}
