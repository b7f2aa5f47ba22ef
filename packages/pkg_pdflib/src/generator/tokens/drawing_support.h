#pragma once

// Small helpers shared by the drawing, text, placement and block players.

#include <pkg_core/double_extension.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/scriptable_variable.h>
#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib/option_text.h>
#include <pkg_pdflib/pdflib_wrapper.h>

#include <optional>
#include <string>
#include <utility>

namespace drawing_support {

inline double r6(double value) { return DoubleExtension::toPrecisionV1(value); }

// Numbers in option lists: shortest form, whole values with ".0".
inline std::string num(double value) { return doubleToString(value); }

// A fill opacity other than exactly 1 (NaN included) as a graphics state.
inline void setFillOpacity(PdflibWrapper& w, double alpha) {
    if (!(alpha == 1)) w.set_gstate(w.create_gstate("opacityfill=" + num(alpha)));
}

// The error pair every player reports a problem with.
inline void report(ScriptController& controller, const std::string& message) {
    controller.dispatchControllerError(message);
    controller.dispatchTaskError(message);
}

// The file-name rule of the placement players: the located path, or nothing after
// reporting "File does not exist: ".
inline std::optional<std::string> locate(const TokenPlayer& player, const std::string& filename,
                                         bool forcePdf) {
    const std::string name = player.resolveResourceName(filename, forcePdf);
    ScriptController& controller = player.controller();
    if (!controller.canLocateFileResource(name)) {
        report(controller, "File does not exist: " + name);
        return std::nullopt;
    }
    return controller.locateFileResource(name);
}

// An imported document or page that cannot be opened answers -1 instead of ending the
// play, so the placement players place nothing, report it and go on.
inline std::string answerFailureWithMinusOne(const std::string& optlist) {
    return optlist.empty() ? "errorpolicy=return" : optlist + " errorpolicy=return";
}

inline void reportDocumentNotOpened(ScriptController& controller, const std::string& path) {
    report(controller,
           "Could not open pdi document " + path + " (" + controller.wrapper().get_errmsg() + ")");
}

inline void reportPageNotOpened(ScriptController& controller, long long page,
                                const std::string& path) {
    report(controller, "Could not open pdi page " + std::to_string(page) + ", " + path + " (" +
                           controller.wrapper().get_errmsg() + ")");
}

// Opens page `page` of the located PDF with failures answered by -1; a failure is
// reported and leaves nothing open. Gives the document and page handles.
inline std::optional<std::pair<int, int>> openPdiPage(ScriptController& controller, const std::string& path,
                                                      long long page, const std::string& documentOptions) {
    PdflibWrapper& w = controller.wrapper();
    const int document = w.open_pdi_document(path, answerFailureWithMinusOne(documentOptions));
    if (document == -1) {
        reportDocumentNotOpened(controller, path);
        return std::nullopt;
    }
    const int pageHandle = w.open_pdi_page(document, static_cast<int>(page), answerFailureWithMinusOne(""));
    if (pageHandle == -1) {
        reportPageNotOpened(controller, page, path);
        w.close_pdi_document(document);
        return std::nullopt;
    }
    return std::pair{document, pageHandle};
}

// The first child of the given type, or nullptr.
template <class T>
T* firstChildOf(IToken& token, TokenType type) {
    for (const TokenPtr& child : token.children()) {
        if (child->type() == type) return dynamic_cast<T*>(child.get());
    }
    return nullptr;
}

}  // namespace drawing_support
