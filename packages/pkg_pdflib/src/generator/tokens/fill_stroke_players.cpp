/*
 * Sets colour, opacity and line style for fills and strokes, then flags the enclosing shape.
 * Nothing is painted here; the shape only learns that it must fill or stroke.
 */
#include <pkg_pdflib/generator/tokens/fill_stroke_players.h>

#include <iostream>

#include "drawing_support.h"

using drawing_support::num;
using drawing_support::r6;

namespace players {

// Accepts the parent or, failing that, the grandparent, so one wrapping token may stand in
// between. Returns null if neither is a shape.
ITokenGraphics* paintTarget(const IToken& paint) {
    IToken* parent = paint.parent();
    if (parent == nullptr) return nullptr;
    if (auto* shape = dynamic_cast<ITokenGraphics*>(parent)) return shape;
    return dynamic_cast<ITokenGraphics*>(parent->parent());
}

void Fill::onBegin() {
    const auto colour = parseColor(color(), alpha(), tint());
    PdflibWrapper& w = wrapper();
    const int state = w.create_gstate("opacityfill=" + num(r6(colour->alpha())));
    w.set_gstate(state);
    colour->setColor(controller(), "fill");
    if (ITokenGraphics* target = paintTarget(*this)) target->setMustFill(true);
}

void Stroke::onBegin() {
    ScriptableVariable values(controller());
    PdflibWrapper& w = wrapper();
    w.setlinewidth(values.getDouble(weight()));
    const auto colour = parseColor(color(), alpha(), tint());
    const int state = w.create_gstate("opacitystroke=" + num(colour->alpha()));
    w.set_gstate(state);
    colour->setColor(controller(), "stroke");
    // The enum's position is the engine's code, so reordering the enumerators changes the output.
    w.setlinecap(static_cast<int>(enumIndex(linecap())));
    w.setlinejoin(static_cast<int>(enumIndex(linejoin())));
    w.setmiterlimit(miterLimit());
    const std::string& dash = dashArray();
    // Only a dash with exactly one space is applied: "3 2" gives dasharray={3 2}, while "3" or "3
    // 2 1" leaves the current dash unchanged.
    const auto blank = dash.find(' ');
    if (!dash.empty() && blank != std::string::npos &&
        dash.find(' ', blank + 1) == std::string::npos) {
        w.set_graphics_option("dasharray={" + dash + "}");
    }
    if (ITokenGraphics* target = paintTarget(*this)) {
        target->setMustStroke(true);
    } else {
        std::cerr << "no stroke context" << std::endl;
    }
}

}  // namespace players
