/*
 * Turns resource tokens into entries of the shared dictionary, mostly engine handles stored under
 * the token's name, which other tokens look up later. A resource must therefore be played before
 * the token that uses it, as Page does with master pages and templates. Tokens that need a file
 * locate it first; when it is missing they report that and return without adding an entry. Loading
 * a template also scans its pages for blocks, so that these can be found by field name.
 */
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/scriptable_variable.h>
#include <pkg_pdflib/generator/tokens/resources.h>
#include <pkg_pdflib/option_text.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/pdi_block.h>
#include <pkg_pdflib/pdi_document.h>
#include <pkg_pdflib/pdi_page.h>
#include <pkg_pdflib/pdi_scope.h>
#include <pkg_pdflib_tokens/cdata.h>

#include <memory>
#include <optional>

namespace players {

namespace {

// The located path of a resource file, or absent after reporting it missing to both
// kinds of error listener.
std::optional<std::string> locate(ScriptController& controller, const std::string& name) {
    if (!controller.canLocateFileResource(name)) {
        const std::string message = "File does not exist: " + name;
        controller.dispatchControllerError(message);
        controller.dispatchTaskError(message);
        return std::nullopt;
    }
    return controller.locateFileResource(name);
}

}  // namespace

std::string Loadfont::_getFontFilename() const { return resolveResourceName(filename(), false); }

void Loadfont::onBegin() {
    ScriptableVariable variable(controller());
    const std::string optlist = variable.getOptions(options());
    const std::optional<std::string> path = locate(controller(), _getFontFilename());
    if (!path) return;
    PdflibWrapper& engine = wrapper();
    // The font name has to be tied to its file before load_font asks for it by name. Major
    // versions up to 9 take the pair as a parameter, later ones as an option with an extra pair of
    // braces.
    if (engine.get_majorversion() <= 9) {
        engine.set_parameter("fontoutline",
                             bracedOptionText(name()) + "=" + bracedOptionText(*path));
    } else {
        engine.set_option("fontoutline={" + bracedOptionText(name()) + "=" +
                          bracedOptionText(*path) + "}");
    }
    const int handle = engine.load_font(name(), encoding(), optlist);
    dictData().fonts[name()] = handle;
    dictData().fontEncodings[name()] = encoding();
}

void Makespotcolor::onBegin() {
    PdflibWrapper& engine = wrapper();
    DictData& dict = dictData();
    // makespotcolor defines the new colour from the current fill colour, so one of the two
    // setcolor calls must come first. With a base spot colour, alpha is passed as its tint; a base
    // name not in the dictionary is passed to the engine as handle -1.
    if (!spot().empty()) {
        const auto it = dict.spotColors.find(spot());
        const int handle = it == dict.spotColors.end() ? -1 : it->second;
        engine.setcolor("fill", "spot", handle, alpha(), 0, 0);
    } else {
        ScriptableVariable variable(controller());
        const double cc = variable.getDouble(MapValue(c()));
        const double mm = variable.getDouble(MapValue(m()));
        const double yy = variable.getDouble(MapValue(y()));
        const double kk = variable.getDouble(MapValue(k()));
        engine.setcolor("fill", "cmyk", cc, mm, yy, kk);
    }
    dict.spotColors[name()] = engine.makespotcolor(name());
}

void Makegraphicsstate::onBegin() {
    ScriptableVariable variable(controller());
    const std::string optlist = variable.getOptions(options());
    dictData().graphicsStates[name()] = wrapper().create_gstate(optlist);
}

void Makelayer::onBegin() {
    ScriptableVariable variable(controller());
    const std::string optlist = variable.getOptions(options());
    dictData().layers[name()] = wrapper().define_layer(name(), optlist);
}

std::string Loadmasterpage::_getMasterFilename() const {
    return resolveResourceName(filename(), true);
}

void Loadmasterpage::onBegin() {
    const std::optional<std::string> path = locate(controller(), _getMasterFilename());
    if (!path) return;
    ScriptableVariable variable(controller());
    const std::string optlist = variable.getOptions(options());
    // Page::onBegin looks the document up with the same "masterpage_" prefix, so both places must
    // change together.
    dictData().masterPages["masterpage_" + name()] = wrapper().open_pdi_document(*path, optlist);
}

std::string Loadtemplate::_getTemplateFilename() const {
    return resolveResourceName(filename(), false);
}

// Opens the file twice: once as the document whose pages Page places, and once for a scan that
// collects the blocks of all its pages. The scan is closed before the method ends, while the first
// handle stays in the dictionary.
void Loadtemplate::onBegin() {
    const std::optional<std::string> path = locate(controller(), _getTemplateFilename());
    if (!path) return;
    ScriptableVariable variable(controller());
    const std::string optlist = variable.getOptions(options());
    PdflibWrapper& engine = wrapper();
    DictData& dict = dictData();
    dict.templates[name()] = engine.open_pdi_document(*path, optlist);

    std::unique_ptr<PdiScope> scope;
    std::shared_ptr<PdiDocument> scan;
    // With no output document open, the scan runs in a temporary scope. If that cannot be opened,
    // the template stays registered but gets no fields or blocks.
    if (dict.documentHandle == -1) {
        scope = std::make_unique<PdiScope>(engine);
        if (!scope->doOpen()) return;
        scan = std::make_shared<PdiDocument>(scope->getDocument());
    } else {
        scan = std::make_shared<PdiDocument>(engine);
    }
    scan->doOpen(*path);
    InsertionOrderedMap<std::string, std::string> fields;
    InsertionOrderedMap<std::string, std::shared_ptr<PdiBlock>> blocks;
    const auto pageCount =
        static_cast<long long>(engine.pcos_get_number(scan->handle(), "length:pages"));
    for (long long i = 0; i < pageCount; ++i) {
        auto pdiPage = std::make_shared<PdiPage>(*scan, static_cast<int>(i));
        // The blocks are built from this page, and the page from the scan document. Both go into
        // keepAlive so that they outlive this method, as the stored blocks do.
        dict.keepAlive.push_back(pdiPage);
        const auto blockCount = static_cast<long long>(engine.pcos_get_number(
            scan->handle(), "length:pages[" + std::to_string(i) + "]/blocks"));
        for (long long j = 0; j < blockCount; ++j) {
            auto block = std::make_shared<PdiBlock>(j, *pdiPage);
            // Both calls, whose results are not used here, have to run before the scan document is
            // closed below.
            block->getBlockDim();
            block->getBlockProps();
            // A block is filed under its custom field, or under its own name when it has none.
            // Block "Block1" with field "city" gives the entry city to Block1. If two blocks share
            // a key, the later one replaces the earlier, across pages too.
            std::string key = block->_pcos_get_string("/Custom/field");
            const std::string blockName = block->getName();
            if (key.empty()) key = blockName;
            fields[key] = blockName;
            blocks[key] = block;
        }
    }
    dict.templateFields[name()] = std::move(fields);
    dict.templateBlocks[name()] = std::move(blocks);
    dict.keepAlive.push_back(scan);
    // The document is closed before the scope in which it was opened.
    scan->doClose();
    if (scope) scope->doClose();
}

// Joins the text of the Cdata children with single spaces and ignores other children. When nothing
// is joined, the style sheet already in the dictionary stays as it is.
void Stylesheet::onBegin() {
    std::string joined;
    bool first = true;
    for (const TokenPtr& child : children()) {
        const auto* cdata = dynamic_cast<const tokens::Cdata*>(child.get());
        if (cdata == nullptr) continue;
        if (!first) joined += ' ';
        joined += cdata->text();
        first = false;
    }
    if (joined.empty()) return;
    // Each character is replaced one for one, so a Windows line end becomes two spaces before
    // trimAll runs.
    for (char& ch : joined) {
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
    }
    dictData().styleSheet = StringExtension::trimAll(joined);
}

}  // namespace players
