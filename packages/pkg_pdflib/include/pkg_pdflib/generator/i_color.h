#pragma once

#include <string>

class ScriptController;

// An engine colour made from a colour text: sets itself as the engine's fill or stroke
// colour, or writes itself into an option list. Its alpha is for the caller to apply.
class IColor {
public:
    virtual ~IColor() = default;
    virtual double alpha() const = 0;
    virtual std::string toPdflibColor(ScriptController& controller) const = 0;
    // fillOrStroke is "fill" or "stroke".
    virtual void setColor(ScriptController& controller, const std::string& fillOrStroke) const = 0;
    // The diagnostic text form.
    virtual std::string toString() const = 0;
};
