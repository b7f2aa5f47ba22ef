/*
 * Sets up the engine and then plays the child tokens in order. Before the first child it
 * configures optional logging, the base path and the directories in which the engine searches for
 * files. An abort request stops the loop after the current child, and onEnd still runs.
 */
#include <pkg_core/file_extension.h>
#include <pkg_core/logger.h>
#include <pkg_core/qv_paths.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/tokens/pdflib.h>
#include <pkg_pdflib/option_text.h>
#include <pkg_pdflib/pdflib_wrapper.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace players {

// The parent is set only while a child plays. Tokens that look upward need it then, as Page does
// when it counts its siblings for progress.
void Pdflib::doPlay() {
    onBegin();
    for (std::size_t i = 0; i < children().size(); ++i) {
        const TokenPtr child = children()[i];
        child->setParent(this);
        playChild(*child);
        child->setParent(nullptr);
        // Only between documents: a document that has begun is always finished.
        if (controller().abort()) break;
    }
    onEnd();
}

void Pdflib::onBegin() {
    _initLogging();
    _initBasePath();
    _initSearchPath();
}

void Pdflib::_initLogging() {
    if (!logging()) return;
    const std::filesystem::path file =
        FileExtension::withParent("pdflib.log", QVPaths::instance().downloads());
    wrapper().set_option("logging={filename=" + bracedOptionText(file.string()) + " remove}");
}

// Without a base path the working directory is stored in the dictionary, but _initSearchPath adds
// only an explicit one to the search path.
void Pdflib::_initBasePath() {
    dictData().basePath =
        !basepath().empty() ? basepath() : std::filesystem::current_path().string();
}

void Pdflib::_initSearchPath() {
    if (!searchpath().empty()) {
        for (const std::string& path : StringExtension::split(searchpath(), ',')) {
            wrapper().set_option("searchpath={" + bracedOptionText(path) + "}");
        }
    }
    if (!basepath().empty()) {
        wrapper().set_option("searchpath={" + bracedOptionText(basepath()) + "}");
    }
    if (verbose()) {
        std::string text = "SearchPaths=[";
        const std::vector<std::string> paths = _getSearchPaths();
        for (std::size_t i = 0; i < paths.size(); ++i) text += (i ? ", " : "") + paths[i];
        logging::Logger::get("Pdflib").info(text + "]");
    }
}

std::vector<std::string> Pdflib::_getSearchPaths() { return distinctPaths(engineSearchPaths(wrapper())); }

}  // namespace players
