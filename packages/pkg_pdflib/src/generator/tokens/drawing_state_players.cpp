/*
 * Maps state tokens straight onto engine calls. Save and Layer bracket their content with a begin
 * and an end call. The transformations and Graphicsstate save nothing first, so their effect lasts
 * until an enclosing restore.
 */
#include <pkg_pdflib/generator/tokens/drawing_state_players.h>

#include <stdexcept>

#include "drawing_support.h"

namespace players {

void Save::onBegin() { wrapper().save(); }

void Save::onEnd() { wrapper().restore(); }

void Rotate::onBegin() {
    ScriptableVariable values(controller());
    const double degrees = values.getDouble(angle());
    // A zero angle writes nothing to the page.
    if (degrees != 0) wrapper().rotate(degrees);
}

void Scale::onBegin() {
    ScriptableVariable values(controller());
    // Locals fix the reading order; as call arguments it would be unspecified.
    const double x = values.getDouble(sx());
    const double y = values.getDouble(sy());
    wrapper().scale(x, y);
}

void Skew::onBegin() {
    ScriptableVariable values(controller());
    const double x = values.getDouble(sx());
    const double y = values.getDouble(sy());
    // The token's angles reach the engine swapped: its y angle first.
    wrapper().skew(y, x);
}

void Translate::onBegin() {
    ScriptableVariable values(controller());
    const double x = values.getDouble(tx());
    const double y = values.getDouble(ty());
    wrapper().translate(x, y);
}

void Graphicsstate::onBegin() {
    const auto& states = dictData().graphicsStates;
    const auto it = states.find(name());
    // The lookup never creates an entry, so the state must be defined earlier in the same
    // document; Document::onEnd clears dictData.
    if (it == states.end()) throw std::runtime_error("Graphicsstate '" + name() + "' not defined");
    wrapper().set_gstate(it->second);
}

void Layer::onBegin() {
    const auto& layers = dictData().layers;
    const auto it = layers.find(name());
    if (it == layers.end()) throw std::runtime_error("Layer '" + name() + "' not defined");
    wrapper().begin_layer(it->second);
}

void Layer::onEnd() { wrapper().end_layer(); }

}  // namespace players
