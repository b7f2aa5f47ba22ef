#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/scriptable_variable.h>
#include <pkg_pdflib/generator/text_preparation.h>
#include <pkg_pdflib/generator/xhtml_handler.h>
#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/cdata.h>

#include <cstdio>

namespace text_preparation {

namespace {

// The first UTF-16 code unit of a UTF-8 character.
unsigned firstCodeUnit(const std::string& character) {
    const auto byte = [&](std::size_t i) {
        return i < character.size() ? static_cast<unsigned char>(character[i]) & 0x3Fu : 0u;
    };
    const auto lead = static_cast<unsigned char>(character[0]);
    unsigned code = lead;
    if ((lead & 0xE0) == 0xC0) {
        code = ((lead & 0x1Fu) << 6) | byte(1);
    } else if ((lead & 0xF0) == 0xE0) {
        code = ((lead & 0x0Fu) << 12) | (byte(1) << 6) | byte(2);
    } else if ((lead & 0xF8) == 0xF0) {
        code = ((lead & 0x07u) << 18) | (byte(1) << 12) | (byte(2) << 6) | byte(3);
    }
    if (code > 0xFFFF) code = 0xD800 + ((code - 0x10000) >> 10);
    return code;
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
