#pragma once

#include <pkg_pdflib_interfaces/i_token.h>

class ScriptController;

namespace players {

// The playing token for the drawing, text, placement, template, block and annotation
// types; nullptr for any other type.
TokenPtr drawingPlayerFromJson(ScriptController& controller, const ValueMap& map);

}  // namespace players
