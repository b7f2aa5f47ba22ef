/*
 * Places images, SVG graphics and PDF pages in a box on the page. Each onBegin saves the graphics
 * state, locates the file, reads the token's values, moves the origin and fits the content; onEnd
 * restores the state. The save comes before the first early return, so the restore stays balanced
 * when a file is missing. Loaded handles are kept in dictData for reuse: images and graphics by
 * name, PDF documents by path.
 */
#include <pkg_core/logger.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/tokens/image_players.h>
#include <pkg_pdflib_tokens/border.h>

#include <cmath>

#include "drawing_support.h"

using drawing_support::num;
using drawing_support::r6;
using drawing_support::setFillOpacity;

namespace players {

namespace {

// The first Border child's sides, each falling back to its common thickness.
struct Insets {
    double left = 0, bottom = 0, top = 0, right = 0;
};

// Null means no border, and the callers then use the full box.
const tokens::Border* borderOf(IToken& token) {
    return drawing_support::firstChildOf<tokens::Border>(token, TokenType::Border);
}

Insets insetsOf(const tokens::Border& border, ScriptableVariable& values) {
    // Only an absent side takes the common thickness; a side that is present is used as it stands.
    const auto side = [&](const MapValue& own) {
        return values.getDouble(own.isAbsent() ? border.borderThickness() : own);
    };
    Insets insets;
    insets.left = side(border.borderThicknessLeft());
    insets.bottom = side(border.borderThicknessBottom());
    insets.top = side(border.borderThicknessTop());
    insets.right = side(border.borderThicknessRight());
    return insets;
}

std::string boxsize(double width, double height) {
    return "boxsize={" + num(width) + " " + num(height) + "}";
}

}  // namespace

std::string Image::_getImageFilename() const { return resolveResourceName(filename(), false); }

std::string Svg::_getSvgFilename() const { return resolveResourceName(filename(), false); }

// Unlike the other two, this asks the name resolution for a PDF.
std::string Pdf::_getPdfFilename() const { return resolveResourceName(filename(), true); }

void Image::onBegin() {
    PdflibWrapper& w = wrapper();
    w.save();
    const auto path = drawing_support::locate(*this, filename(), false);
    // locate has already reported the missing file; the play goes on without this image.
    if (!path) return;

    int handle;
    // The name alone is the key, so a second image with the same name reuses the first handle even
    // if its file differs. Unnamed images are loaded anew each time.
    if (StringExtension::isNotBlank(name())) {
        auto& images = dictData().images;
        const auto it = images.find(name());
        if (it != images.end()) {
            handle = it->second;
        } else {
            handle = w.load_image(*path);
            images[name()] = handle;
        }
    } else {
        handle = w.load_image(*path);
    }

    ScriptableVariable values(controller());
    std::string optionList =
        values.getOptions(options().isAbsent() ? MapValue("fitmethod=auto") : options());
    if (!name().empty()) {
        // The matchbox makes the placed image's rectangle available to the engine under the
        // token's name.
        optionList =
            StringExtension::trim(optionList + " matchbox={name=" + bracedOptionText(name()) + "}");
    }
    const double opacity = values.getDouble(alpha().isAbsent() ? MapValue(1.0) : alpha());
    const double angle = values.getDouble(rotate());
    const double factor = values.getDouble(scale());
    const double px = values.getDouble(x());
    const double py = values.getDouble(y());
    const double boxWidth = values.getDouble(width());
    const double boxHeight = values.getDouble(height());
    // Changes the state inside the save above, so the opacity ends with onEnd.
    setFillOpacity(w, opacity);

    if (const tokens::Border* border = borderOf(*this)) {
        const Insets in = insetsOf(*border, values);
        // The bottom inset must move the image up, which is minus y in a topdown system: with py
        // 500 and a bottom inset of 5 the origin goes to 495, otherwise to 505.
        const double s = controller().topdown ? -1 : 1;
        w.translate(px + in.left, py + s * in.bottom);
        w.rotate(angle);
        w.scale(factor, factor);
        // The box shrinks by the insets on both sides: 100 x 60 with 5 all round gives
        // boxsize={90.0 50.0}. The position was shifted already, so the image lands inside the
        // border.
        w.fit_image(handle, StringExtension::trim(optionList + " " +
                                                  boxsize(r6(boxWidth - in.left - in.right),
                                                          r6(boxHeight - in.top - in.bottom))));
        // Steps back by the insets for whatever is drawn before the restore. The step runs along
        // the rotated and scaled axes; with angle 0 and factor 1 the origin is at px, py again.
        w.translate(-in.left, -s * in.bottom);
    } else {
        w.translate(px, py);
        w.rotate(angle);
        w.scale(factor, factor);
        w.fit_image(handle, StringExtension::trim(optionList + " " + boxsize(boxWidth, boxHeight)));
    }
}

void Image::onEnd() { wrapper().restore(); }

void Svg::onBegin() {
    PdflibWrapper& w = wrapper();
    w.save();
    const auto path = drawing_support::locate(*this, filename(), false);
    if (!path) return;

    int handle;
    // Same reuse by name as for images, but in a map of its own, so an image and a graphic may
    // share a name.
    if (!name().empty()) {
        auto& graphics = dictData().graphics;
        const auto it = graphics.find(name());
        if (it != graphics.end()) {
            handle = it->second;
        } else {
            handle = w.load_graphics(*path);
            graphics[name()] = handle;
        }
    } else {
        handle = w.load_graphics(*path);
    }

    ScriptableVariable values(controller());
    const double px = values.getDouble(x());
    const double py = values.getDouble(y());
    const double boxWidth = values.getDouble(width());
    const double boxHeight = values.getDouble(height());
    const double opacity = values.getDouble(alpha());
    const double angle = values.getDouble(rotate());
    const std::string optionList = values.getOptions(options());

    if (const tokens::Border* border = borderOf(*this)) {
        const Insets in = insetsOf(*border, values);
        const double s = controller().topdown ? -1 : 1;
        setFillOpacity(w, opacity);
        w.translate(px + in.left, py + s * in.bottom);
        w.rotate(angle);
        // As for images, the insets reduce the box; there is no scale factor here, so sizes and
        // insets stay in the same units.
        w.fit_graphics(handle, optionList + " " +
                                   boxsize(r6(boxWidth - in.left - in.right),
                                           r6(boxHeight - in.top - in.bottom)));
        w.translate(-in.left, -s * in.bottom);
    } else {
        setFillOpacity(w, opacity);
        w.translate(px, py);
        w.rotate(angle);
        w.fit_graphics(handle, optionList + " " + boxsize(boxWidth, boxHeight));
    }
}

void Svg::onEnd() { wrapper().restore(); }

// Fits one page of an existing PDF. The document stays open for later tokens, while the page is
// closed as soon as it is placed.
void Pdf::onBegin() {
    PdflibWrapper& w = wrapper();
    w.save();
    const auto path = drawing_support::locate(*this, filename(), true);
    if (!path) return;

    ScriptableVariable values(controller());
    const double px = values.getDouble(x());
    const double py = values.getDouble(y());
    const double boxWidth = values.getDouble(width());
    const double boxHeight = values.getDouble(height());
    // An empty box is reported but does not stop the placement.
    if (DoubleExtension::equals(boxWidth, 0) || DoubleExtension::equals(boxHeight, 0)) {
        drawing_support::report(controller(), "Boxsize " + num(boxWidth) + " x " + num(boxHeight) +
                                                  " results in empty box: " + *path);
    }
    // A callback's option list is tested on its result.
    const std::string given =
        options().isText() ? options().asText() : values.getOptions(options());
    // The token's size is used only if the options name no boxsize themselves. For 100 x 50,
    // "fitmethod=meet" becomes "boxsize={100.0 50.0} fitmethod=meet".
    const std::string optionList =
        values.getOptions(given.find("boxsize") == std::string::npos
                              ? MapValue(boxsize(boxWidth, boxHeight) + " " + given)
                              : MapValue(given));

    const double angle = values.getDouble(rotate());
    const double opacity = values.getDouble(alpha());
    const double factor = values.getDouble(scale());
    setFillOpacity(w, opacity);
    // Translate, rotate, scale in this order makes the page turn and grow around px, py; scaling
    // first would scale the offset as well.
    w.translate(px, py);
    w.rotate(angle);
    w.scale(factor, factor);

    auto& documents = dictData().pdiDocuments;
    int document;
    if (const auto it = documents.find(*path); it != documents.end()) {
        document = it->second;
    } else {
        document = w.open_pdi_document(
            *path, drawing_support::answerFailureWithMinusOne(
                       std::string("inmemory=") + (controller().inmemory ? "true" : "false")));
        // A failed open is remembered as -1 too, so the error is reported once per path and later
        // tokens for that file skip quietly.
        documents[*path] = document;
        if (document == -1) drawing_support::reportDocumentNotOpened(controller(), *path);
    }
    if (document == -1) return;

    logging::Logger::get("Pdf").log(logging::Level::INFO, [&] {
        return "open_pdi_page(" + filename() + ", " + std::to_string(page()) + ")";
    });
    // An empty pdiusebox adds no option and leaves the choice of page box to the engine.
    const int pageHandle =
        w.open_pdi_page(document, static_cast<int>(page()),
                        drawing_support::answerFailureWithMinusOne(
                            pdiusebox().empty() ? "" : "pdiusebox=" + pdiusebox()));
    if (pageHandle == -1) {
        drawing_support::reportPageNotOpened(controller(), page(), *path);
        // Only this page is given up; the document remains available for other pages.
        return;
    }
    w.fit_pdi_page(pageHandle, optionList);
    w.close_pdi_page(pageHandle);
}

void Pdf::onEnd() { wrapper().restore(); }

}  // namespace players
