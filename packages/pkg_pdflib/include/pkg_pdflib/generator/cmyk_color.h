/*
 * Carries four CMYK components with an alpha and a tint behind the IColor interface, so that
 * painting code can use it without knowing the colour model.
 */
#pragma once

#include <pkg_pdflib/generator/i_color.h>

// A CMYK engine colour, components as written (meant as 0..1).
class CmykColor : public IColor {
public:
    CmykColor(double alpha, double tint, double c, double m, double y, double k)
        : alpha_(alpha), tint_(tint), c_(c), m_(m), y_(y), k_(k) {}

    double alpha() const override { return alpha_; }
    double tint() const { return tint_; }
    double c() const { return c_; }
    double m() const { return m_; }
    double y() const { return y_; }
    double k() const { return k_; }

    // The controller comes in with each call, so the colour itself holds no engine state.
    std::string toPdflibColor(ScriptController& controller) const override;
    void setColor(ScriptController& controller, const std::string& fillOrStroke) const override;
    std::string toString() const override;

private:
    double alpha_, tint_, c_, m_, y_, k_;
};
