/*
 * Hands an RGB colour to PDFlib as option list text such as "{rgb 1.0 0.5 0.0}" or directly
 * through setcolor.
 */
#include <pkg_core/double_extension.h>
#include <pkg_pdflib/generator/rgb_color.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/pdflib_wrapper.h>

std::string RgbColor::toPdflibColor(ScriptController&) const {
    return "{rgb " + doubleToString(r_) + " " + doubleToString(g_) + " " + doubleToString(b_) + "}";
}

void RgbColor::setColor(ScriptController& controller, const std::string& fillOrStroke) const {
    // setcolor takes four components whatever the colour space, so the last is filled with 0.
    controller.wrapper().setcolor(fillOrStroke, "rgb", r_, g_, b_, 0);
}

std::string RgbColor::toString() const {
    return "RgbColor(alpha=" + doubleToString(alpha_) + ", tint=" + doubleToString(tint_) +
           ", r=" + doubleToString(r_) + ", g=" + doubleToString(g_) + ", b=" + doubleToString(b_) +
           ")";
}
