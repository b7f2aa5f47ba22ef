/*
 * Plays one output document, from creating the PDF to moving it to its final name. onBegin refuses
 * an existing target, opens the engine's document on an intermediate file and sets the info
 * fields. onEnd closes it, releases the handles collected in dictData, renames the file and sends
 * the notifications. doPlay wraps the run and uses begun_ to decide whether a failure must clean
 * up the intermediate file.
 */
#include <pkg_core/file_extension.h>
#include <pkg_core/logger.h>
#include <pkg_core/qv_paths.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/scriptable_variable.h>
#include <pkg_pdflib/generator/tokens/document.h>
#include <pkg_pdflib/option_text.h>
#include <pkg_pdflib/pdflib_wrapper.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace players {

namespace {

constexpr const char* kCreator = "pkg_pdflib script player";
constexpr const char* kKeywords = "Generated with the pkg_pdflib script player";

fs::path absoluteOf(const std::string& name) {
    const fs::path path(name);
    return path.is_absolute() ? path : fs::current_path() / path;
}

}  // namespace

// Three cases: a leading dot is resolved by applyLeadingDot, a bare "a.pdf" is placed under a
// non-empty base path, and a name with a slash such as "sub/a.pdf" is returned unchanged.
std::string Document::_applyBasePath(const std::string& name) const {
    const std::string& base = dictData().basePath;
    if (!name.starts_with('.')) {
        if (name.find('/') == std::string::npos && !base.empty()) {
            return FileExtension::resolvedPath(FileExtension::withParent(name, base));
        }
        return name;
    }
    return applyLeadingDot(name, base);
}

std::string Document::_getDocumentFilename() const {
    return doCleanFilename(_applyBasePath(filename()));
}

std::string Document::_getIntermediateFilename() const {
    if (!intermediate().empty()) return doCleanFilename(_applyBasePath(intermediate()));
    const fs::path final(_getDocumentFilename());
    // "/out/a.pdf" becomes "/out/.a.pdf.part". Staying in the same directory keeps the final
    // rename within one directory.
    return (final.parent_path() / ("." + final.filename().string() + ".part")).string();
}

std::string Document::_getTempDirname() const {
    if (StringExtension::isNotBlank(tempdirname())) return tempdirname();
    return QVPaths::instance().tmp().string();
}

void Document::doPlay() {
    begun_ = false;
    try {
        PlayingToken::doPlay();
    } catch (...) {
        // Leave no half-written intermediate file behind.
        if (begun_) {
            // The error_code overload keeps a failed removal from throwing and replacing the
            // exception being passed on.
            std::error_code ec;
            const fs::path intermediateFile = absoluteOf(_getIntermediateFilename());
            // An explicit intermediate name may equal the final one; that file is left alone.
            if (intermediateFile != absoluteOf(_getDocumentFilename())) {
                fs::remove(intermediateFile, ec);
            }
        }
        throw;
    }
}

void Document::onBegin() {
    const fs::path finalPath = absoluteOf(_getDocumentFilename());
    const fs::path intermediatePath = absoluteOf(_getIntermediateFilename());
    // Checked before directories are made or the start is announced, and while begun_ is still
    // false, so this failure deletes nothing.
    if (fs::exists(finalPath)) {
        throw std::runtime_error("File " + FileExtension::resolvedPath(finalPath) +
                                 " should not exist.");
    }
    fs::create_directories(finalPath.parent_path());
    fs::create_directories(intermediatePath.parent_path());
    controller().dispatchControllerStartDocument();

    ScriptableVariable variable(controller());
    std::string optlist = StringExtension::trim(
        variable.getOptions(options()) + " tempdirname=" + bracedOptionText(_getTempDirname()));
    // Defaults are added only where the caller's text lacks the key, so "optimize=false" stays in
    // force.
    if (optlist.find("optimize=") == std::string::npos) optlist += " optimize=true";
    if (optlist.find("linearize=") == std::string::npos) optlist += " linearize=true";
    if (optlist.find("objectstreams=") == std::string::npos) optlist += " objectstreams={other}";

    // A stale part file of an earlier, interrupted run is not ours to keep.
    if (intermediate().empty()) fs::remove(intermediatePath);
    // Set before the call, so a failure inside begin_document already counts as begun.
    begun_ = true;
    dictData().documentHandle = wrapper().begin_document(intermediatePath.string(), optlist);
    PdflibWrapper& engine = wrapper();
    engine.set_info("Subject", subject());
    engine.set_info("Title", title());
    engine.set_info("Creator", kCreator);
    engine.set_info("Author", author());
    engine.set_info("Keywords", kKeywords);
    engine.set_info("Imposition", imposition());
    engine.set_info("Metadata", metadata());
    engine.set_info("FilenameComposer", filenamecomposer());
}

void Document::onEnd() {
    PdflibWrapper& engine = wrapper();
    DictData& dict = dictData();
    // The document is ended first; the objects and imported files it used are released only
    // afterwards.
    engine.end_document();
    dict.documentHandle = -1;
    const std::string finalName = _getDocumentFilename();
    const std::string intermediateName = _getIntermediateFilename();

    if (engine.get_majorversion() > 8) {
        for (int handle : dict.pocaObjects) engine.poca_delete(handle);
    }
    dict.pocaObjects.clear();
    for (const auto& [name, handle] : dict.masterPages) engine.close_pdi_document(handle);
    dict.masterPages.clear();
    for (const auto& [name, handle] : dict.templates) engine.close_pdi_document(handle);
    dict.templates.clear();
    for (const auto& [name, handle] : dict.pdiDocuments) engine.close_pdi_document(handle);

    if (finalName != intermediateName && fs::exists(intermediateName)) {
        logging::Logger::get("Document").info("Move " + intermediateName + " -> " + finalName);
        FileExtension::renameSyncSafe(intermediateName, finalName);
    }
    // Cleared only after the move, so a failed rename still removes the intermediate file, while
    // an exception from a notification below does not trigger the cleanup.
    begun_ = false;

    // Counts the Document siblings in front of this one. As the third child after a Document and
    // some other token, the position is 1; without a parent it stays -1.
    int index = 0;
    int position = -1;
    if (IToken* parentToken = parent()) {
        for (const TokenPtr& sibling : parentToken->children()) {
            if (sibling.get() == this) {
                position = index;
                break;
            }
            if (sibling->type() == TokenType::Document) ++index;
        }
    }
    controller().dispatchTaskFileCreated(position);
    controller().dispatchTaskBatchProgression({});
    controller().dispatchControllerEndDocument(finalName);
    // Handles and definitions belong to the document just closed and must not reach the next one.
    dict.clear();
}

}  // namespace players
