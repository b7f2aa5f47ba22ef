/*
 * Places an imported PDF template page and fills its blocks with a page of another PDF, an image
 * or flowing text. The fillers share dictData(): templatePage is the handle they draw into and
 * must already refer to an open page, while templateBlocks and templateFields tell which blocks a
 * template has. The work is done in onBegin; the image, PDF and text fillers save the graphics
 * state there and restore it in onEnd, so the two calls have to stay paired. Failed PDF and image
 * fills are reported to the controller and generation goes on.
 */
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/text_preparation.h>
#include <pkg_pdflib/generator/tokens/template_players.h>
#include <pkg_pdflib/generator/xhtml_handler.h>
#include <pkg_pdflib/pdi_block.h>
#include <pkg_pdflib_tokens/page.h>

#include <stdexcept>

#include "drawing_support.h"

using drawing_support::num;
using drawing_support::r6;
using drawing_support::setFillOpacity;
using drawing_support::report;
namespace tp = text_preparation;

namespace players {

namespace {

// The template name of the Page these fillers must stand in.
const std::string& pageTemplate(const IToken& filler, const char* what) {
    // Only the direct parent counts. A missing parent and a parent of another type both give a
    // null pointer here, so both end in the same error.
    const auto* page = dynamic_cast<const tokens::Page*>(filler.parent());
    if (page == nullptr) throw std::runtime_error(std::string(what) + " must be placed on a Page");
    return page->template_();
}

// Runs a block fill: a negative result or an error raised by it is reported.
template <class F>
void fillBlock(ScriptController& controller, const std::string& failure, F&& fill) {
    // The error is swallowed after reporting, so callers get control back and can close the
    // handles they opened. A throwing fill gives two reports, the cause and then the caller's
    // text; a negative result gives just the second.
    int result;
    try {
        result = fill();
    } catch (const std::exception& e) {
        report(controller, e.what());
        report(controller, failure);
        return;
    }
    if (result < 0) report(controller, failure);
}

// Returns null when either the template or the block is unknown. The pointer is borrowed: the
// block stays owned by templateBlocks.
PdiBlock* blockOf(DictData& data, const std::string& templateName, const std::string& name) {
    const auto map = data.templateBlocks.find(templateName);
    if (map == data.templateBlocks.end()) return nullptr;
    const auto it = map->second.find(name);
    return it == map->second.end() ? nullptr : it->second.get();
}

}  // namespace

void Templatepage::onBegin() {
    // Called for its check alone; the returned name is not needed here.
    pageTemplate(*this, "Templatepage");
    // Older engines clone the boxes in the same way; the page's own size stays.
    wrapper().fit_pdi_page(dictData().templatePage, "cloneboxes=true");
}

// The flag has to match the one onBegin passes to locate: true for this class, false for the image
// and PDF fillers.
std::string Templateblock::_getTemplateFilename() const {
    return resolveResourceName(filename(), true);
}

// Takes name() as a field name and translates it to a block name through templateFields, unlike
// the image and PDF fillers, which use name() as the block name itself. It changes no graphics
// state, so it needs no save.
void Templateblock::onBegin() {
    const std::string& templateName = pageTemplate(*this, "Templateblock");
    const auto path = drawing_support::locate(*this, filename(), true);
    if (!path) return;
    ScriptableVariable values(controller());
    const std::string optionList = values.getOptions(options());

    std::string blockName;
    if (const auto fields = dictData().templateFields.find(templateName);
        fields != dictData().templateFields.end()) {
        if (const auto it = fields->second.find(name()); it != fields->second.end()) {
            blockName = it->second;
        }
    }
    // Stays empty when the template has no field table, the field is not in it, or the field maps
    // to an empty name. The three cases are reported alike, before any file is opened.
    if (blockName.empty()) {
        report(controller(), "Block does not exist: " + name());
        return;
    }

    PdflibWrapper& w = wrapper();
    const auto opened = drawing_support::openPdiPage(controller(), *path, page(),
                                                     std::string("inmemory=") + (controller().inmemory ? "true" : "false"));
    if (!opened) return;
    const auto [document, pageHandle] = *opened;
    fillBlock(controller(), "Could not place " + *path + " (block type wrong?)", [&] {
        return w.fill_pdfblock(dictData().templatePage, blockName, pageHandle, optionList);
    });
    // Reached after a failed fill too, because fillBlock does not let standard exceptions through.
    // The page goes first, as it belongs to the document.
    w.close_pdi_page(pageHandle);
    w.close_pdi_document(document);
}

std::string Templateimage::_getImageFilename() const {
    return resolveResourceName(filename(), false);
}

void Templateimage::onBegin() {
    PdflibWrapper& w = wrapper();
    // Saved before the first early return, because onEnd restores without knowing how far this
    // method came.
    w.save();
    const std::string& templateName = pageTemplate(*this, "Templateimage");
    const auto path = drawing_support::locate(*this, filename(), false);
    if (!path) return;
    const int image = w.load_image(*path);
    ScriptableVariable values(controller());
    const std::string optionList = values.getOptions(fitoptions());
    // Checked up front so that a wrong name stops with a clear error instead of the vaguer report
    // from fillBlock.
    if (blockOf(dictData(), templateName, name()) == nullptr) {
        throw std::runtime_error("templateimage::block '" + name() + "' does not exist");
    }
    // Must come before the fill to affect it; the restore in onEnd takes the opacity back so later
    // tokens do not inherit it.
    setFillOpacity(w, values.getDouble(alpha()));
    fillBlock(controller(), "Could not place " + *path + " (block type wrong?)", [&] {
        return w.fill_imageblock(dictData().templatePage, name(), image, optionList);
    });
}

void Templateimage::onEnd() { wrapper().restore(); }

std::string Templatepdf::_getPdfFilename() const { return resolveResourceName(filename(), false); }

// Follows the same steps as the image filler, but handles the fill result itself, since the report
// has to include the library's own error text.
void Templatepdf::onBegin() {
    PdflibWrapper& w = wrapper();
    w.save();
    const std::string& templateName = pageTemplate(*this, "Templatepdf");
    const auto path = drawing_support::locate(*this, filename(), false);
    if (!path) return;
    const auto opened = drawing_support::openPdiPage(controller(), *path, page(), "");
    if (!opened) return;
    const auto [document, pageHandle] = *opened;
    ScriptableVariable values(controller());
    const std::string optionList = values.getOptions(fitoptions());
    if (blockOf(dictData(), templateName, name()) == nullptr) {
        throw std::runtime_error("templatepdf::block '" + name() + "' does not exist");
    }
    setFillOpacity(w, values.getDouble(alpha()));
    int result;
    try {
        result = w.fill_pdfblock(dictData().templatePage, name(), pageHandle, optionList);
    } catch (const std::exception& e) {
        report(controller(), e.what());
        // Turns an exception into the same negative result as an ordinary failure, so both reach
        // the report and the closing calls below.
        result = -1;
    }
    if (result < 0) report(controller(), "Could not place " + *path + " (" + w.get_errmsg() + ")");
    w.close_pdi_page(pageHandle);
    w.close_pdi_document(document);
}

void Templatepdf::onEnd() { wrapper().restore(); }

// Works in one of two ways: useBlock() hands the text to the library's block filling, otherwise
// the block only lends its rectangle and a textflow is fitted into it. Only the second way checks
// for leftover text and records a handle.
void Templatetext::onBegin() {
    PdflibWrapper& w = wrapper();
    w.save();
    ScriptableVariable values(controller());

    auto [source, text, textOptions] = tp::prepareText(*this, controller(), values, flowtype(), textoptions());
    const std::string optionList = values.getOptions(options());

    if (useBlock()) {
        // The text options travel inline, in angle brackets before the text: options "fontsize=10"
        // and text "Hello" give "<fontsize=10>Hello". Trimming keeps stray blanks out of the
        // brackets.
        w.fill_textblock(dictData().templatePage, name(),
                         "<" + StringExtension::trim(textOptions) + ">" + text, optionList);
        return;
    }

    const auto& all = dictData().templateBlocks;
    std::string templateUsed = templateName();
    // Without a template name the first entry of the map is used, so with several templates loaded
    // the choice depends on the map's order.
    if (templateUsed.empty()) {
        if (all.empty()) throw std::runtime_error("No template loaded for " + name());
        templateUsed = all.begin()->first;
    }
    const auto map = all.find(templateUsed);
    if (map == all.end()) throw std::runtime_error("Block for " + templateName() + " not found.");
    const auto it = map->second.find(name());
    if (it == map->second.end()) {
        // Collects the known names so the error shows what could have been meant, for example
        // "(address, title)".
        std::string available;
        for (const auto& [field, block] : map->second) {
            available += (available.empty() ? "" : ", ") + field;
        }
        throw std::runtime_error("Block " + name() + " from " + templateName() +
                                 " not found. Available blocks: (" + available + ")");
    }
    PdiBlock& block = *it->second;
    const double llx = r6(block.getLLX());
    const double lly = r6(block.getLLY());
    const double urx = r6(block.getURX());
    const double ury = r6(block.getURY());

    const int handle = w.create_textflow(text, textOptions);
    if (handle < 0) throw std::runtime_error("Could not create textflow from " + text);
    const std::string result = w.fit_textflow(handle, llx, lly, urx, ury, optionList);
    if (result == "_boxempty") {
        throw std::runtime_error("Textframe without dimensions (or frame too small?)");
    }
    // The untouched source goes along with the result, since text has already been prepared for
    // the engine.
    tp::warnWhenLeftOver(controller(), result, name(), source, flowtype());
    tp::warnMissingCharacters(controller(), handle, name());
    // Keeps the handle under the token's name for later use; a second flow with the same name
    // replaces the first, and an unnamed one is not kept.
    if (!name().empty()) dictData().textflows[name()] = handle;
}

void Templatetext::onEnd() { wrapper().restore(); }

}  // namespace players
