#pragma once

// Resolves the dynamic values of tokens while a hook plays: numbers, numeric texts,
// arithmetic expressions over what the engine knows (page size, fonts, images,
// matchboxes, master and template page, text flows) and callbacks.

#include <pkg_core/logger.h>
#include <pkg_pdflib_interfaces/map_value.h>

#include <optional>
#include <string>
#include <string_view>

class ScriptController;

class ScriptableVariable {
public:
    explicit ScriptableVariable(ScriptController& controller, ValueMap context = {})
        : context(std::move(context)), controller(controller) {}

    // An option-list text: absent gives "", a text is trimAll'ed, a callback's text
    // result is taken as it is. Anything else is a TokenTypeError.
    std::string getOptions(const MapValue& value);

    // A double rounded to six decimals (see the class comment for the kinds of value).
    double getDouble(const MapValue& value);

    // The variable map, filled on first need.
    const ValueMap& getContext();

    ValueMap context;
    ScriptController& controller;

    // Exposed for the players of text that fill the map themselves.
    std::optional<double> _tryDoubleExpression(const std::string& text);
    void _queryPage(ValueMap& into);
    void _queryFonts(ValueMap& into);
    void _queryImages(ValueMap& into);
    void _queryMatchboxes(ValueMap& into);
    void _queryMasterpage(ValueMap& into);
    void _queryTemplatepage(ValueMap& into);
    void _queryTextflows(ValueMap& into);

private:
    double resolveText(const std::string& text);
    void fillWithPageLast();
    // The fixed values, then the engine's, the page's first or last.
    void fillContext(bool pageFirst);
    static logging::Logger& _logger();
};

// "Absent" for a text that is not a plain decimal number (optional sign, digits,
// optional fraction and exponent, white space at both ends allowed; also NaN and
// Infinity as the number reader of the original accepts them).
std::optional<double> parseDecimal(std::string_view text);
