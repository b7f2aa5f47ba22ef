#pragma once

#include <pkg_pdflib/generator/i_color.h>

#include <string>

// A spot colour by name at a tint (0..1): one defined by a Makespotcolor token of the
// document, else one the engine makes from the current fill colour.
class SpotColor : public IColor {
public:
    SpotColor(double alpha, double tint, std::string name)
        : alpha_(alpha), tint_(tint), name_(std::move(name)) {}

    double alpha() const override { return alpha_; }
    double tint() const { return tint_; }
    const std::string& name() const { return name_; }

    std::string toPdflibColor(ScriptController& controller) const override;
    void setColor(ScriptController& controller, const std::string& fillOrStroke) const override;
    std::string toString() const override;

private:
    double alpha_, tint_;
    std::string name_;
};
