/*
 * Hands a CMYK colour to PDFlib either as option list text such as "{cmyk 0.0 0.5 1.0 0.0}" or
 * directly through setcolor.
 */
#include <pkg_core/double_extension.h>
#include <pkg_pdflib/generator/cmyk_color.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/pdflib_wrapper.h>

std::string CmykColor::toPdflibColor(ScriptController&) const {
    return "{cmyk " + doubleToString(c_) + " " + doubleToString(m_) + " " + doubleToString(y_) +
           " " + doubleToString(k_) + "}";
}

void CmykColor::setColor(ScriptController& controller, const std::string& fillOrStroke) const {
    // Alpha and tint are not passed on; in this class's output they appear just in toString.
    controller.wrapper().setcolor(fillOrStroke, "cmyk", c_, m_, y_, k_);
}

std::string CmykColor::toString() const {
    return "CmykColor(alpha=" + doubleToString(alpha_) + ", tint=" + doubleToString(tint_) +
           ", c=" + doubleToString(c_) + ", m=" + doubleToString(m_) + ", y=" + doubleToString(y_) +
           ", k=" + doubleToString(k_) + ")";
}
