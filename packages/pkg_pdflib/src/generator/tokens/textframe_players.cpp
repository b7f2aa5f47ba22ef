/*
 * Draws text in rectangular frames, with an optional border and background. Textframe and Textflow
 * move the origin to the frame's corner, rotate there, create a textflow and fit it into a box
 * given in those local coordinates. A Border works together with its parent: Textframe first asks
 * it to paint the background, then writes the text, and the border's own onBegin strokes the
 * sides, skipping the fill that fillPainted_ marks as done. The three classes save the graphics
 * state in onBegin and restore it in onEnd, so the calls must stay paired.
 */
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/text_preparation.h>
#include <pkg_pdflib/generator/tokens/textframe_players.h>
#include <pkg_pdflib/generator/xhtml_handler.h>

#include <array>
#include <stdexcept>

#include "drawing_support.h"

using drawing_support::num;
using drawing_support::r6;
namespace tp = text_preparation;

namespace players {

namespace {

// Shared by the frame's own size check and by the engine's "_boxempty" answer, so both failures
// read the same.
const char* const kBoxEmpty = "Textframe without dimensions (or frame too small?)";

// A side's own value wins whenever it is present; the common one only fills a gap. With a common
// thickness of 2 and a top of 5, the top gets 5 and the other sides 2. The result refers to one of
// the arguments, so it must not outlive them.
const MapValue& either(const MapValue& own, const MapValue& common) {
    return own.isAbsent() ? common : own;
}

// Turns a negative handle into an exception, so callers can use the result without testing it.
int createTextflow(PdflibWrapper& wrapper, const std::string& text, const std::string& options) {
    const int handle = wrapper.create_textflow(text, options);
    if (handle < 0) throw std::runtime_error("Could not create textflow from " + text);
    return handle;
}

}  // namespace

// The order matters: origin and rotation first, so that background and text share them, then the
// background, then the text on top of it.
void Textframe::onBegin() {
    PdflibWrapper& w = wrapper();
    w.save();
    ScriptableVariable values(controller());

    auto [source, text, textOptions] = tp::prepareText(*this, controller(), values, flowtype(), textoptions());

    auto* border = drawing_support::firstChildOf<Border>(*this, TokenType::Border);
    // Each side insets the text by its own thickness, so a thicker side never covers it.
    double top = 0, bottom = 0, left = 0, right = 0;
    if (border != nullptr) {
        const MapValue& common = border->borderThickness();
        top = values.getDouble(either(border->borderThicknessTop(), common));
        left = values.getDouble(either(border->borderThicknessLeft(), common));
        bottom = values.getDouble(either(border->borderThicknessBottom(), common));
        right = values.getDouble(either(border->borderThicknessRight(), common));
    }

    const double px = values.getDouble(x());
    const double py = values.getDouble(y());
    const double w0 = values.getDouble(width());
    const double h0 = values.getDouble(height());
    const double angle = values.getDouble(rotate());
    const std::string fitOptions = values.getOptions(options());

    // Moving before rotating makes the frame turn around its own corner (x, y) instead of the
    // page's origin.
    w.translate(px, py);
    w.rotate(angle);
    // Has to happen before the text is fitted, or the fill would cover it.
    if (border != nullptr) border->paintFillBeneath(*this);
    const int handle = createTextflow(w, text, textOptions);

    double llx, lly, urx, ury;
    // From here on the frame's corner is 0,0. A width of 200 with indents of 5 and side
    // thicknesses of 2 gives llx = 7 and urx = 193. The top inset goes into lly because y counts
    // from the frame's top edge, as it does in Border.
    if (border != nullptr) {
        llx = r6(indentLeft() + left);
        lly = r6(indentTop() + top);
        urx = r6(w0 - (indentRight() + right));
        ury = r6(h0 - (indentBottom() + bottom));
    } else {
        llx = indentLeft();
        lly = indentTop();
        urx = r6(w0 - indentRight());
        ury = r6(h0 - indentBottom());
    }
    // A frame with no room (a negative width or height, or indents and borders that
    // take it all) cannot hold its text: the engine would take the corners either way.
    if (!(urx > llx) || !(ury > lly)) throw std::runtime_error(kBoxEmpty);
    const std::string result = w.fit_textflow(handle, llx, lly, urx, ury, fitOptions);
    if (result == "_boxempty") throw std::runtime_error(kBoxEmpty);
    tp::warnWhenLeftOver(controller(), result, name(), source, flowtype());
    tp::warnMissingCharacters(controller(), handle, name());
    // The latest flow with a given name wins; unnamed ones are not recorded.
    if (!name().empty()) dictData().textflows[name()] = handle;
}

void Textframe::onEnd() { wrapper().restore(); }

// Takes its box as two corners instead of a position and size, and prepares the text itself, with
// one handler serving the conversion, the begin character and the style sheet.
void Textflow::onBegin() {
    PdflibWrapper& w = wrapper();
    w.save();
    ScriptableVariable values(controller());

    XhtmlHandler handler(controller());
    std::string source, converted;
    if (flowtype() == "text") {
        converted = tp::joinCdata(*this, " ");
        // Joining with blanks can leave one behind a line feed or soft hyphen, where it would
        // indent the line or split the word: "one\n two" becomes "one\ntwo".
        StringExtension::replaceAll(converted, "\n ", "\n");
        StringExtension::replaceAll(converted, "\u00AD ", "\u00AD");
        source = converted;
    } else {
        // For marked-up text, source keeps the form before conversion, which the leftover warning
        // receives; converted is what goes to the engine.
        source = tp::joinCdata(*this, "\n");
        converted = handler.getPdflibText(source, flowtype());
    }
    const std::string beginChar = tp::beginCharFor(flowtype(), handler, converted);
    std::string text = tp::dropTrailingLineFeed(converted);

    const double x1 = values.getDouble(llx());
    const double y1 = values.getDouble(lly());
    const double x2 = values.getDouble(urx());
    const double y2 = values.getDouble(ury());
    // The box is fitted at 0,0 after the translation, so only its extent matters: corners at x 50
    // and 250 give a width of 200.
    const double boxWidth = r6(x2 - x1);
    const double boxHeight = r6(y2 - y1);
    const double angle = values.getDouble(rotate());
    const std::string fitOptions = values.getOptions(options());

    const std::string textOptions = tp::textOptionList(values, textoptions(), beginChar);
    text = tp::withStyleSheetMacros(handler.engineStyleSheet(), text, beginChar);

    w.translate(x1, y1);
    w.rotate(angle);
    const int handle = createTextflow(w, text, textOptions);
    const std::string result = w.fit_textflow(handle, 0, 0, boxWidth, boxHeight, fitOptions);
    // Up to major version 8 an empty box is no error here, and the result just goes on to the
    // leftover check.
    if (result == "_boxempty" && w.get_majorversion() > 8) throw std::runtime_error(kBoxEmpty);
    tp::warnWhenLeftOver(controller(), result, name(), source, flowtype());
    tp::warnMissingCharacters(controller(), handle, name());
    if (!name().empty()) dictData().textflows[name()] = handle;
}

void Textflow::onEnd() { wrapper().restore(); }

// Strokes the four sides inside the parent's rectangle, after filling the area between them unless
// that was done earlier.
void Border::onBegin() {
    PdflibWrapper& w = wrapper();
    w.save();
    w.setlinejoin(0);
    // Cap style 0 ends a line exactly at its end point, which the corner layout of the sides below
    // relies on.
    w.setlinecap(0);

    auto* frame = dynamic_cast<ITokenWithBorder*>(parent());
    if (frame == nullptr) throw std::runtime_error("Border needs a parent with a width and height");
    ScriptableVariable values(controller());
    const double W = values.getDouble(frame->width());
    const double H = values.getDouble(frame->height());
    const double t = values.getDouble(either(borderThicknessTop(), borderThickness()));
    const double b = values.getDouble(either(borderThicknessBottom(), borderThickness()));
    const double l = values.getDouble(either(borderThicknessLeft(), borderThickness()));
    const double r = values.getDouble(either(borderThicknessRight(), borderThickness()));
    // The arrays for alphas, colours and sides share one order, top, bottom, left, right, and are
    // matched by index alone.
    const std::array<double, 4> alphas = {
        values.getDouble(either(borderAlphaTop(), borderAlpha())),
        values.getDouble(either(borderAlphaBottom(), borderAlpha())),
        values.getDouble(either(borderAlphaLeft(), borderAlpha())),
        values.getDouble(either(borderAlphaRight(), borderAlpha())),
    };
    const std::array<std::string, 4> sideTexts = {borderColorTop(), borderColorBottom(),
                                                  borderColorLeft(), borderColorRight()};
    std::array<std::unique_ptr<IColor>, 4> colours;
    for (std::size_t i = 0; i < 4; ++i) {
        // The precedence is the reverse of either(): a common colour, when set, overrides the
        // colours of the single sides.
        colours[i] = parseColor(borderColor().empty() ? sideTexts[i] : borderColor(), alphas[i], 1);
    }

    const TokenType parentType = parent()->type();
    if (controller().topdown && parentType != TokenType::Textframe &&
        parentType != TokenType::Textflow && parentType != TokenType::Templatetext) {
        // Shifts the origin by the height, so the range 0 to H used below covers -H to 0 in the
        // parent's coordinates. The three text tokens named in the condition keep their origin.
        w.translate(0, -H);
    }

    if (!fillPainted_) fillArea(values, W, H);

    struct Side {
        double thickness, x1, y1, x2, y2;
    };
    // Lines are centred on their path, so half the thickness keeps them inside the frame. Top and
    // bottom take the full width, while left and right run between them, so corners are not
    // painted twice. With H = 50, t = 4 and b = 2, the top line lies at y = 2, the bottom at 49,
    // and the left and right run from 4 to 48.
    const std::array<Side, 4> sides = {
        Side{t, 0, r6(t / 2), W, r6(t / 2)},
        Side{b, 0, r6(H - b / 2), W, r6(H - b / 2)},
        Side{l, r6(l / 2), t, r6(l / 2), r6(H - b)},
        Side{r, r6(W - r / 2), t, r6(W - r / 2), r6(H - b)},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const Side& side = sides[i];
        // Skipped because PDF renders a line of width 0 as the thinnest line the device can draw,
        // not as nothing.
        if (side.thickness == 0) continue;
        const double alpha = colours[i]->alpha();
        if (alpha != 0) w.set_gstate(w.create_gstate("opacitystroke=" + num(alpha)));
        colours[i]->setColor(controller(), "stroke");
        w.setlinewidth(side.thickness);
        w.moveto(side.x1, side.y1);
        w.lineto(side.x2, side.y2);
        w.stroke();
    }
}

void Border::onEnd() { wrapper().restore(); }

// Expects the caller to have set up the frame's origin and rotation already.
void Border::paintFillBeneath(ITokenWithBorder& frame) {
    PdflibWrapper& w = wrapper();
    ScriptableVariable values(controller());
    const double W = values.getDouble(frame.width());
    const double H = values.getDouble(frame.height());
    // Set before the early return as well, so onBegin leaves the fill alone even when there was
    // nothing to paint.
    fillPainted_ = true;
    if (fillColor().empty() || values.getDouble(fillAlpha()) == 0) return;
    // Keeps the fill's colour and opacity from carrying over into the text that follows.
    w.save();
    fillArea(values, W, H);
    w.restore();
}

// Leaves colour and opacity changed, so callers need a save and restore around it.
void Border::fillArea(ScriptableVariable& values, double W, double H) {
    const double fillOpacity = values.getDouble(fillAlpha());
    if (fillColor().empty() || fillOpacity == 0) return;
    const double t = values.getDouble(either(borderThicknessTop(), borderThickness()));
    const double b = values.getDouble(either(borderThicknessBottom(), borderThickness()));
    const double l = values.getDouble(either(borderThicknessLeft(), borderThickness()));
    const double r = values.getDouble(either(borderThicknessRight(), borderThickness()));
    PdflibWrapper& w = wrapper();
    const auto colour = parseColor(fillColor(), fillOpacity, 1);
    w.set_gstate(w.create_gstate("opacityfill=" + num(fillOpacity)));
    colour->setColor(controller(), "fill");
    // The fill stops at the inner edges of the sides, so it does not show through a translucent
    // border. A 100 by 50 frame with t = 4 and the other sides 2 is filled from (2, 4) to (98,
    // 48).
    w.moveto(l, t);
    w.lineto(r6(W - r), t);
    w.lineto(r6(W - r), r6(H - b));
    w.lineto(l, r6(H - b));
    w.lineto(l, t);
    w.fill();
}

}  // namespace players
