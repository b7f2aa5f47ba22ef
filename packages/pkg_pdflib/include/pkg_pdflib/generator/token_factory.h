#pragma once

#include <pkg_pdflib_interfaces/i_token_factory.h>

class ScriptController;

// Builds the playing token of a map's "type", linked to its controller.
class TokenFactory : public ITokenFactory {
public:
    explicit TokenFactory(ScriptController& controller) : controller_(controller) {}

    // A "type" that is no text is a TokenTypeError, a name that is no token type a
    // TokenArgumentError ("No enum value with that name: ...").
    TokenPtr fromJson(const ValueMap& map) override;

    ScriptController& controller() const { return controller_; }

private:
    ScriptController& controller_;
};
