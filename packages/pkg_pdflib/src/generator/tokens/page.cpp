/*
 * Opens an output page with its size and boxes, lays imported master and template pages on it, and
 * later finishes it. Both imports happen in onBegin straight after the page is begun, so whatever
 * is drawn before onEnd lies on top of them. The handles of the imported pages and of the block
 * dictionary are shared through the dictionary, where -1 means none; onEnd uses them and sets them
 * back to -1. The optional grid is drawn last, over the content, and onEnd also reports progress
 * from the page's place among its siblings.
 */
#include <pkg_core/double_extension.h>
#include <pkg_core/int_extension.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/scriptable_variable.h>
#include <pkg_pdflib/generator/tokens/page.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib_tokens/pdflib.h>

#include <cmath>

namespace players {

namespace {

constexpr double kGridGray = 0.7529411764705882;

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

void Page::onBegin() {
    controller().dispatchControllerStartPage();
    ScriptableVariable variable(controller());
    std::string optlist = variable.getOptions(options());
    double w = variable.getDouble(width());
    double h = variable.getDouble(height());
    DictData& dict = dictData();

    // A mediabox already in the option list wins, then the token's own mediabox, then a box from 0
    // 0 to width and height. In the first case the stored page box is not changed here. The
    // token's mediabox also replaces the width and height given to begin_page_ext.
    if (!mediabox().empty() && !contains(optlist, "mediabox=")) {
        optlist += " mediabox={" + mediabox() + "}";
        dict.pageMediaBox = MediaBox::fromString(mediabox());
        w = dict.pageMediaBox.size.width;
        h = dict.pageMediaBox.size.height;
    } else if (!contains(optlist, "mediabox=")) {
        optlist += " mediabox={0.0 0.0 " + doubleToString(w) + " " + doubleToString(h) + "}";
        dict.pageMediaBox = MediaBox(0, 0, w, h);
    }
    const std::pair<const char*, const std::string*> boxes[] = {{"cropbox", &cropbox()},
                                                                {"trimbox", &trimbox()},
                                                                {"bleedbox", &bleedbox()},
                                                                {"artbox", &artbox()}};
    // Each further box is added only when it is set and the option list does not name it already,
    // so an explicit option is never doubled.
    for (const auto& [key, value] : boxes) {
        if (!value->empty() && !contains(optlist, std::string(key) + "=")) {
            optlist += " " + std::string(key) + "={" + *value + "}";
        }
    }
    // Set anew for every page from the finished option list, so a page without the option switches
    // the flag back off.
    controller().topdown = StringExtension::containsIgnoreCase(optlist, "topdown=true");
    PdflibWrapper& engine = wrapper();
    engine.begin_page_ext(w, h, optlist);

    if (!master().empty()) {
        // The prefix must match the key under which Loadmasterpage stores the document. An unknown
        // name or a handle of -1 leaves the page without a master.
        const auto it = dict.masterPages.find("masterpage_" + master());
        if (it != dict.masterPages.end() && it->second != -1) {
            const std::string list =
                !masterpages().empty() ? masterpages() : std::to_string(masterpage());
            for (const std::string& item : StringExtension::split(list, ',')) {
                // A page number that is no whole number reads as 0.
                const int number = IntExtension::tryParseInt(item).value_or(0);
                dict.masterPage = engine.open_pdi_page(it->second, number, "");
                // The output page is resized to the master only with major version 9 or later and
                // without top-down coordinates.
                const std::string fit = engine.get_majorversion() < 9       ? ""
                                        : contains(optlist, "topdown=true") ? ""
                                                                            : "adjustpage";
                engine.fit_pdi_page(dict.masterPage, fit);
            }
        }
    }

    if (!template_().empty()) {
        const auto it = dict.templates.find(template_());
        if (it != dict.templates.end() && it->second != -1) {
            dict.templatePage =
                engine.open_pdi_page(it->second, static_cast<int>(templatepage()),
                                     contains(optlist, "trimbox") ? "" : "cloneboxes=true");
            // Records which document the page handle came from, keyed by that handle.
            dict.templatePageDocuments[dict.templatePage] = it->second;
            if (dict.templatePage != -1) {
                const bool newer = engine.get_majorversion() >= 9;
                std::string fit;
                // Three cases choose the fit: top-down pages get no options, pages with a trimbox
                // of their own do not take over the template's boxes, and the rest clone them. In
                // the last two, major versions below 9 also get "adjustpage".
                if (contains(optlist, "topdown=true")) {
                    fit = "";
                } else if (contains(optlist, "trimbox")) {
                    fit = newer ? "" : "adjustpage";
                } else {
                    fit = newer ? "cloneboxes=true" : "cloneboxes=true adjustpage";
                }
                engine.fit_pdi_page(dict.templatePage, fit);
            }
        }
    }
}

void Page::onEnd() {
    controller().dispatchControllerEndPage();
    // The grid needs an open page, so it has to be drawn before end_page_ext.
    if (controller().root().showgrid()) _doDrawGrid();
    DictData& dict = dictData();
    PdflibWrapper& engine = wrapper();
    if (dict.masterPage != -1) {
        engine.close_pdi_page(dict.masterPage);
        dict.masterPage = -1;
    }
    std::string endOptions;
    // The block dictionary belongs to this page only; resetting the handle keeps the next page
    // from attaching it again.
    if (dict.blockDictionary != -1) {
        endOptions = "blocks=" + std::to_string(dict.blockDictionary);
        dict.blockDictionary = -1;
    }
    if (dict.templatePage != -1) {
        engine.close_pdi_page(dict.templatePage);
        dict.templatePage = -1;
    }
    engine.end_page_ext(endOptions);

    int count = 0;
    int position = -1;
    if (IToken* parentToken = parent()) {
        // While counting, position takes the number of Page siblings that come before this one,
        // and count ends as their total.
        for (const TokenPtr& sibling : parentToken->children()) {
            if (sibling.get() == this) position = count;
            if (sibling->type() == TokenType::Page) ++count;
        }
    }
    // Adding 0.5 makes the later cut to int round to the nearest. The second of three pages gives
    // 66.67 + 0.5 = 67.17, so 67, and the last gives 100. A page without a parent reports 0, and
    // the max avoids a division by zero.
    const double value = 100.0 / std::max(count, 1) * (position + 1) + 0.5;
    controller().dispatchTaskProgressValue(position < 0 ? 0 : static_cast<int>(value));
}

// Draws lines over the whole page in one stroke. The save and restore around it keep the opacity,
// line width and colour from reaching anything else. The direction comes from the token's own
// options, which must be a text, or the method throws.
void Page::_doDrawGrid() {
    const MapValue& own = options();
    if (!own.isText()) throw TokenTypeError("Page options: expected a text for the grid");
    const bool topdownGrid = contains(own.asText(), "topdown=true");
    PdflibWrapper& engine = wrapper();
    engine.save();
    engine.set_gstate(engine.create_gstate("opacitystroke=0.5"));
    engine.setlinewidth(0.2);
    engine.setcolor("stroke", "rgb", kGridGray, kGridGray, kGridGray, 0);
    double step = controller().root().gridsize();
    // A step of 0 or less would keep the loops below from ending, so values outside the range
    // above 0 up to 256 become 10. With step 10 and width 25, lines stand at 0, 10 and 20.
    if (step <= 0 || step > 256) step = 10;
    ScriptableVariable variable(controller());
    const double w = variable.getDouble(width());
    const double h = variable.getDouble(height());
    for (int i = 0; i * step < w; ++i) {
        const double x = i * step;
        engine.moveto(x, 0);
        engine.lineto(x, h);
    }
    // Rows are counted from the top edge in both coordinate systems: with height 25 and step 10, a
    // bottom-up page gets lines at 25, 15 and 5.
    for (int i = 0; i * step < h; ++i) {
        const double y = i * step;
        engine.moveto(0, topdownGrid ? y : h - y);
        engine.lineto(w, topdownGrid ? y : h - y);
    }
    engine.stroke();
    engine.restore();
}

}  // namespace players
