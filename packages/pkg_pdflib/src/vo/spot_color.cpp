/*
 * Hands a named spot colour and its tint to PDFlib, as option list text by name or through
 * setcolor by numeric handle.
 */
#include <pkg_core/double_extension.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/spot_color.h>
#include <pkg_pdflib/option_text.h>
#include <pkg_pdflib/pdflib_wrapper.h>

std::string SpotColor::toPdflibColor(ScriptController&) const {
    return "{spotname " + bracedOptionText(name_) + " " + doubleToString(tint_) + "}";
}

void SpotColor::setColor(ScriptController& controller, const std::string& fillOrStroke) const {
    const auto& spots = controller.dictData().spotColors;
    const auto it = spots.find(name_);
    // A colour no Makespotcolor defined is made from the current fill colour each time.
    const int handle = it != spots.end() ? it->second : controller.wrapper().makespotcolor(name_);
    // For "spot" the first component is the colour handle and the second the tint; the remaining
    // two are filled with 0.
    controller.wrapper().setcolor(fillOrStroke, "spot", handle, tint_, 0, 0);
}

std::string SpotColor::toString() const {
    return "SpotColor(alpha=" + doubleToString(alpha_) + ", tint=" + doubleToString(tint_) +
           ", name=" + name_ + ")";
}
