#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/scriptable_variable.h>
#include <pkg_pdflib/generator/text_preparation.h>
#include <pkg_pdflib/generator/xhtml_handler.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/cdata.h>

#include <algorithm>
#include <cstdio>

namespace text_preparation {

namespace {

// The code point of a UTF-8 character.
unsigned codePoint(const std::string& character) {
    const auto byte = [&](std::size_t i) {
        return i < character.size() ? static_cast<unsigned char>(character[i]) & 0x3Fu : 0u;
    };
    const auto lead = static_cast<unsigned char>(character[0]);
    if ((lead & 0xE0) == 0xC0) return ((lead & 0x1Fu) << 6) | byte(1);
    if ((lead & 0xF0) == 0xE0) return ((lead & 0x0Fu) << 12) | (byte(1) << 6) | byte(2);
    if ((lead & 0xF8) == 0xF0)
        return ((lead & 0x07u) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
    return lead;
}

// The first UTF-16 code unit of a UTF-8 character.
unsigned firstCodeUnit(const std::string& character) {
    const unsigned code = codePoint(character);
    return code > 0xFFFF ? 0xD800 + ((code - 0x10000) >> 10) : code;
}

std::size_t characterLength(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

std::string joinCdata(const IToken& token, const std::string& separator) {
    std::string text;
    bool first = true;
    for (const TokenPtr& child : token.children()) {
        const auto* cdata = dynamic_cast<const tokens::Cdata*>(child.get());
        if (cdata == nullptr) continue;
        if (!first) text += separator;
        text += cdata->text();
        first = false;
    }
    return text;
}

std::string beginCharFor(const std::string& flowtype, const XhtmlHandler& handler,
                         const std::string& converted) {
    if (StringExtension::equalsIgnoreCase(flowtype, "xhtml")) return handler.beginChar;
    // Nothing to take a character from: the engine's usual begin character.
    if (converted.empty()) return "<";
    return converted.substr(0, characterLength(static_cast<unsigned char>(converted[0])));
}

std::string dropTrailingLineFeed(std::string text) {
    if (text.ends_with('\n')) text.pop_back();
    return text;
}

std::string textOptionList(ScriptableVariable& values, const MapValue& textoptions,
                           const std::string& beginChar) {
    const std::string resolved = values.getOptions(textoptions);
    if (resolved.find("begoptlistchar") != std::string::npos) return resolved;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", firstCodeUnit(beginChar));
    return "begoptlistchar=0x" + std::string(hex) + " " + resolved;
}

std::string withStyleSheetMacros(const std::string& styleSheet, const std::string& text,
                                 const std::string& beginChar) {
    if (text.find(beginChar + "macro") != std::string::npos || styleSheet.empty()) return text;
    if (styleSheet.starts_with("<macro")) return styleSheet + text;
    return beginChar + "macro {\n" + styleSheet + "\n}>" + text;
}

void warnWhenLeftOver(ScriptController& controller, const std::string& result,
                      const std::string& name, const std::string& text,
                      const std::string& flowtype) {
    if (result != "_boxfull") return;
    const std::string where = name.empty() ? "" : " in frame \"" + name + "\"";
    controller.dispatchControllerWarning("Text does not fit" + where + ": " +
                                         XhtmlHandler::plainText(text, flowtype));
}

void warnMissingCharacters(ScriptController& controller, int textflow, const std::string& name) {
    PdflibWrapper& wrapper = controller.wrapper();
    const double index = wrapper.info_textflow(textflow, "missingchars");
    if (!(index >= 8)) return;  // no such text (the indexes below 8 name scopes)
    const std::string characters = wrapper.get_string(static_cast<int>(index));
    if (characters.empty()) return;
    std::string listed;
    for (std::size_t at = 0; at < characters.size();) {
        const std::size_t length = std::min(
            characterLength(static_cast<unsigned char>(characters[at])), characters.size() - at);
        const std::string character = characters.substr(at, length);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", codePoint(character));
        listed += (listed.empty() ? "" : ", ") + character + " (" + code + ")";
        at += length;
    }
    const std::string where = name.empty() ? "" : " in frame \"" + name + "\"";
    controller.dispatchControllerWarning("Text has characters no font can show" + where + ": " +
                                         listed);
}

PreparedText prepareText(const IToken& token, ScriptController& controller, ScriptableVariable& values,
                         const std::string& flowtype, const MapValue& textoptions) {
    XhtmlHandler handler(controller);
    PreparedText prepared;
    prepared.source = joinCdata(token, "\n");
    const std::string converted = handler.getPdflibText(prepared.source, flowtype);
    const std::string beginChar = beginCharFor(flowtype, handler, converted);
    prepared.textOptions = textOptionList(values, textoptions, beginChar);
    prepared.text = withStyleSheetMacros(handler.engineStyleSheet(), dropTrailingLineFeed(converted), beginChar);
    return prepared;
}

}  // namespace text_preparation
