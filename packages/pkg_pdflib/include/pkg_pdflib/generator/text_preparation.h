#pragma once

// The steps the text players share to turn their CDATA text into engine text-flow text
// and its text option list.

#include <pkg_pdflib_interfaces/map_value.h>

#include <string>

class ScriptController;
class ScriptableVariable;
class XhtmlHandler;
class IToken;

namespace text_preparation {

// The CDATA children's texts joined with the separator.
std::string joinCdata(const IToken& token, const std::string& separator);

// The option-list begin character of a converted text: the handler's for flow type
// "xhtml" (any case), else the text's first character ("<" for an empty text).
std::string beginCharFor(const std::string& flowtype, const XhtmlHandler& handler,
                         const std::string& converted);

// Drops one trailing line feed.
std::string dropTrailingLineFeed(std::string text);

// "begoptlistchar=0x<hex> " + the resolved text options, unless they name
// begoptlistchar themselves.
std::string textOptionList(ScriptableVariable& values, const MapValue& textoptions,
                           const std::string& beginChar);

// The style sheet as a macro definition in front of the text, unless the text defines
// its macros itself or there is no style sheet.
std::string withStyleSheetMacros(const std::string& styleSheet, const std::string& text,
                                 const std::string& beginChar);

// A text player's CDATA as engine text (style-sheet macros in front) and its text
// option list: the steps above in their order.
struct PreparedText {
    std::string source;  // the joined CDATA as written, for messages
    std::string text;
    std::string textOptions;
};
PreparedText prepareText(const IToken& token, ScriptController& controller, ScriptableVariable& values,
                         const std::string& flowtype, const MapValue& textoptions);

// Text left over after the fit (at the smallest size the options allow) is not on the
// page; the document is still written, so the listeners are told what is missing.
void warnWhenLeftOver(ScriptController& controller, const std::string& result,
                      const std::string& name, const std::string& text,
                      const std::string& flowtype);

// Characters of the fitted text that no font at hand could show are drawn as the
// font's stand-in; the listeners are told which, and in which frame.
void warnMissingCharacters(ScriptController& controller, int textflow, const std::string& name);

}  // namespace text_preparation
