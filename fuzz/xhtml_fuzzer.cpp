// XHTML text markup as the text players convert it. The first line of the input is the
// document's style sheet, the rest the text.
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/xhtml_handler.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib_tokens/pdflib.h>

#include "engine_bundle.h"
#include "fuzz_input.h"

namespace {

struct Run {
    PdflibWrapper wrapper;
    std::shared_ptr<tokens::Pdflib> root = tokens::Pdflib::make({});
    std::unique_ptr<ScriptController> controller = ScriptController::create(wrapper, *root);
};

Run* run = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useEngineBundle();
    static Run once;
    once.controller->dictData().fonts["Arial"] = 1;
    once.controller->dictData().fontEncodings["Arial"] = "unicode";
    run = &once;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::text(data, size);
    const size_t lineEnd = input.find('\n');
    run->controller->dictData().styleSheet = std::string(input.substr(0, lineEnd));
    const std::string text(lineEnd == std::string_view::npos ? "" : input.substr(lineEnd + 1));
    try {
        XhtmlHandler handler(*run->controller);
        (void)handler.getPdflibText(text, "xhtml");
    } catch (const std::exception&) {
    }
    return 0;
}
