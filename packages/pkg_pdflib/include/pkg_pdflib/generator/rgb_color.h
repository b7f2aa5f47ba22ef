/*
 * Carries three RGB channels with an alpha and a tint behind the IColor interface; the values are
 * fixed by the constructor and only read afterwards.
 */
#pragma once

#include <pkg_pdflib/generator/i_color.h>

// An RGB engine colour, channels 0..1.
class RgbColor : public IColor {
public:
    RgbColor(double alpha, double tint, double r, double g, double b)
        : alpha_(alpha), tint_(tint), r_(r), g_(g), b_(b) {}

    double alpha() const override { return alpha_; }
    // Not part of IColor, so it needs the concrete type, unlike alpha().
    double tint() const { return tint_; }
    double r() const { return r_; }
    double g() const { return g_; }
    double b() const { return b_; }

    std::string toPdflibColor(ScriptController& controller) const override;
    void setColor(ScriptController& controller, const std::string& fillOrStroke) const override;
    std::string toString() const override;

private:
    double alpha_, tint_, r_, g_, b_;
};
