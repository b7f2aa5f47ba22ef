#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/color_parser_mixin.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/xhtml_handler.h>

#include <pugixml.hpp>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace {

std::string flag(bool value) { return value ? "true" : "null"; }

std::string localName(const char* qualified) {
    const std::string name(qualified);
    const auto colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

[[noreturn]] void unhandled() { throw std::runtime_error("Unhandled"); }

// Each element costs a level of recursion and a style: deeper markup is refused rather
// than allowed to exhaust the stack.
constexpr std::size_t kMaxDepth = 256;

// Blank text nodes count, processing instructions are read, and comments, CDATA and
// declarations are read only so that they can be refused.
pugi::xml_parse_result parseMarkup(pugi::xml_document& document, const std::string& text) {
    const std::string markup = "<text>" + text + "</text>";
    const unsigned options = pugi::parse_escapes | pugi::parse_ws_pcdata | pugi::parse_pi |
                             pugi::parse_comments | pugi::parse_cdata | pugi::parse_declaration |
                             pugi::parse_doctype;
    return document.load_buffer(markup.data(), markup.size(), options, pugi::encoding_utf8);
}

// Character data in order; a "nextline" element or instruction and the end of a
// paragraph break the line. Nesting beyond what the converter accepts is not read.
void collectPlainText(const pugi::xml_node& node, std::string& output, std::size_t depth = 0) {
    if (depth > kMaxDepth) return;
    if (node.type() == pugi::node_pcdata) {
        output += node.value();
    } else if (node.type() == pugi::node_pi) {
        if (std::string(node.value()).find("nextline") != std::string::npos) output += "\n";
    } else {
        const std::string tag = localName(node.name());
        if (tag == "nextline") output += "\n";
        for (const pugi::xml_node& child : node.children()) {
            collectPlainText(child, output, depth + 1);
        }
        if (tag == "p") output += "\n";
    }
}

// The items of a style entry that are engine options (key=value or bare keys): items
// split at blanks and ";" outside braces, those with ":" but no "=" dropped.
std::string engineOptionsOnly(std::string_view body) {
    std::string kept, item;
    int depth = 0;
    const auto flush = [&] {
        const bool css = item.find(':') != std::string::npos && item.find('=') == std::string::npos;
        if (!item.empty() && !css) kept += (kept.empty() ? "" : " ") + item;
        item.clear();
    };
    for (const char c : body) {
        if (c == '{') ++depth;
        if (c == '}' && depth > 0) --depth;
        if (depth == 0 && (c == ' ' || c == ';' || c == '\t' || c == '\n' || c == '\r')) {
            flush();
        } else {
            item += c;
        }
    }
    flush();
    return kept;
}

}  // namespace

std::string XhtmlHandler::_StyleObject::toString() const {
    return "color=" + color + ", textAlign=" + textAlign + ", fontSize=" + fontSize +
           ", fontFamily=" + fontFamily + ", letterSpacing=" + letterSpacing +
           ", bold=" + flag(bold) + ", italic=" + flag(italic) + ", underline=" + flag(underline);
}

std::string XhtmlHandler::getPdflibText(const std::string& text, const std::string& flowtype) {
    beginCharInText = false;
    if (StringExtension::notEqualsIgnoreCase(flowtype, "xhtml")) return text;
    styles = _parseStyleSheet();

    pugi::xml_document document;
    const pugi::xml_parse_result parsed = parseMarkup(document, text);
    if (!parsed) {
        throw std::runtime_error(std::string("Malformed markup: ") + parsed.description() +
                                 " at offset " + std::to_string(parsed.offset));
    }

    std::string output;
    StyleStack stack{_StyleObject{}};
    _expand(document, stack, output);

    if (beginCharInText) {
        // Option lists must start with a character the text does not hold: take the
        // highest code below the current one that the output leaves free.
        for (int code = static_cast<unsigned char>(beginChar[0]) - 1; code >= 1; --code) {
            if (output.find(static_cast<char>(code)) == std::string::npos) {
                beginChar = std::string(1, static_cast<char>(code));
                return getPdflibText(text, flowtype);
            }
        }
    }
    while (output.ends_with("\n\n")) output.pop_back();
    return output;
}

std::string XhtmlHandler::plainText(const std::string& text, const std::string& flowtype) {
    std::string raw = text;
    pugi::xml_document document;
    if (StringExtension::equalsIgnoreCase(flowtype, "xhtml") && parseMarkup(document, text)) {
        raw.clear();
        collectPlainText(document, raw);
    }
    std::string joined;
    for (const std::string& line : StringExtension::split(raw, '\n')) {
        const std::string trimmed = StringExtension::trimAll(line);
        if (!trimmed.empty()) joined += (joined.empty() ? "" : " / ") + trimmed;
    }
    return joined;
}

std::shared_ptr<const std::map<std::string, std::string>> XhtmlHandler::_parseStyleSheet() const {
    DictData& dict = controller_.dictData();
    const std::string& sheet = dict.styleSheet;
    if (dict.styleSheetEntries && dict.styleSheetEntries->sheet == sheet) return dict.styleSheetEntries->entries;
    std::map<std::string, std::string> result;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        if (sheet[i] == '{') {
            ++depth;
        } else if (sheet[i] == '}') {
            if (--depth != 0) continue;
            const std::string segment = StringExtension::trim(sheet.substr(start, i - start));
            const auto brace = segment.find('{');
            if (brace == std::string::npos) {
                result[segment] = "";
            } else {
                result[StringExtension::trim(segment.substr(0, brace))] =
                    StringExtension::trim(segment.substr(brace + 1));
            }
            start = i + 1;
        }
    }
    auto entries = std::make_shared<const std::map<std::string, std::string>>(std::move(result));
    dict.styleSheetEntries = DictData::StyleSheetEntries{sheet, entries};
    return entries;
}

std::string XhtmlHandler::engineStyleSheet() {
    DictData& dict = controller_.dictData();
    const std::string& sheet = dict.styleSheet;
    // Every text of a document asks again; a sheet without CSS entries stays as it is.
    if (sheet.starts_with("<macro") || (!sheet.empty() && sheet == dict.engineReadySheet)) return sheet;
    std::string out;
    int depth = 0;
    std::size_t bodyStart = 0;
    bool rewritten = false;
    for (const char c : sheet) {
        if (c == '}' && depth == 1) {
            const std::string_view body = std::string_view(out).substr(bodyStart);
            if (body.find(':') != std::string::npos && body.find('=') == std::string::npos) {
                const StyleStack base(1);
                const _StyleObject style = _parseStyle(base, std::string(body));
                out.resize(bodyStart);
                out += StringExtension::trim(_resolveStyle("p", style, base.back()));
                rewritten = true;
            } else if (body.find(':') != std::string::npos) {
                // Engine options mixed with CSS items: the markup writes what it reads
                // from the CSS items itself, the engine gets the options alone.
                std::string options = engineOptionsOnly(body);
                if (options != body) {
                    out.resize(bodyStart);
                    out += options;
                    rewritten = true;
                }
            }
        }
        out += c;
        if (c == '{' && ++depth == 1) bodyStart = out.size();
        if (c == '}' && depth > 0) --depth;
    }
    if (!rewritten) dict.engineReadySheet = sheet;
    return out;
}

void XhtmlHandler::_expand(const pugi::xml_node& node, StyleStack& stack, std::string& output) {
    switch (node.type()) {
        case pugi::node_document:
            for (const pugi::xml_node& child : node.children()) _expand(child, stack, output);
            return;
        case pugi::node_pcdata: {
            const std::string value = node.value();
            if (value.find(beginChar) != std::string::npos) beginCharInText = true;
            output += value;
            return;
        }
        case pugi::node_pi: {
            if (StringExtension::notEqualsIgnoreCase(node.name(), "pdflib")) unhandled();
            const std::string content = node.value();
            if (content.find("nextline") != std::string::npos &&
                StringExtension::equalsIgnoreCase(stack.back().textAlign, "justify")) {
                output += beginChar + "lastalignment=justify>" + std::string(1, '\x13');
            } else if (content.find("leader=") != std::string::npos) {
                output += " " + beginChar + content + ">\t";
            } else {
                output += beginChar + content + ">";
            }
            return;
        }
        case pugi::node_element:
            break;
        default:
            unhandled();
    }

    if (stack.size() > kMaxDepth) {
        throw std::runtime_error("Markup nested deeper than " + std::to_string(kMaxDepth) +
                                 " elements");
    }
    const std::string tag = localName(node.name());
    const pugi::xml_attribute styleAttribute = node.attribute("style");
    const std::string key = styleAttribute ? styleAttribute.value() : tag;

    if (tag == "text") {
        // the wrapper element of the whole text
    } else if (tag == "p" || tag == "font") {
        stack.push_back(_sheetStyle(stack, key));
        output += _applyStartStyle(key, stack);
    } else if (tag == "em" || tag == "i" || tag == "strong" || tag == "b" || tag == "u") {
        _StyleObject style = _copyStyle(stack);
        if (tag == "em" || tag == "i") style.italic = true;
        if (tag == "strong" || tag == "b") style.bold = true;
        if (tag == "u") style.underline = true;
        stack.push_back(style);
        output += _applyStartStyle(tag, stack);
    } else {
        stack.push_back(_sheetStyle(stack, key));
        output += _applyStartStyle(tag, stack);
    }

    for (const pugi::xml_node& child : node.children()) _expand(child, stack, output);

    if (tag == "text") return;
    if (tag == "p") {
        if (StringExtension::equalsIgnoreCase(stack.back().textAlign, "justify")) {
            output += beginChar + "lastalignment=left>";
        }
        output += _applyEndStyle(tag, stack);
        stack.pop_back();
        output += "\n";
    } else {
        output += _applyEndStyle(tag, stack);
        stack.pop_back();
    }
}

XhtmlHandler::_StyleObject XhtmlHandler::_copyStyle(const StyleStack& stack) {
    return stack.back();
}

namespace {

constexpr std::string XhtmlHandler::_StyleObject::* kStyleFields[] = {
    &XhtmlHandler::_StyleObject::color, &XhtmlHandler::_StyleObject::fontFamily,
    &XhtmlHandler::_StyleObject::fontSize, &XhtmlHandler::_StyleObject::letterSpacing,
    &XhtmlHandler::_StyleObject::textAlign};

XhtmlHandler::_StyleObject withSettings(XhtmlHandler::_StyleObject style,
                                        const XhtmlHandler::_StyleSettings& settings) {
    for (const auto& [field, value] : settings) style.*kStyleFields[field] = value;
    return style;
}

}  // namespace

XhtmlHandler::_StyleObject XhtmlHandler::_parseStyle(const StyleStack& stack,
                                                     const std::optional<std::string>& entry) {
    if (!entry) return _copyStyle(stack);
    return withSettings(_copyStyle(stack), _styleSettings(*entry));
}

XhtmlHandler::_StyleSettings XhtmlHandler::_styleSettings(const std::string& entry) {
    _StyleSettings settings;
    std::string text = entry;
    if (text.find('=') != std::string::npos && text.find(' ') != std::string::npos) {
        // An engine option list: key=value pairs separated by blanks.
        std::replace(text.begin(), text.end(), '=', ':');
        std::replace(text.begin(), text.end(), ' ', ';');
    }
    for (const std::string& part : StringExtension::split(text, ';')) {
        const std::vector<std::string> pieces = StringExtension::split(StringExtension::trim(part), ':');
        const std::string& name = pieces[0];
        const auto value = [&]() -> const std::string& { return pieces.at(1); };
        if (name == "color") {
            settings.emplace_back(0, value());
        } else if (name == "font-family" || name == "fontname") {
            settings.emplace_back(1, value());
        } else if (name == "font-size" || name == "fontsize") {
            std::string size = value();
            for (auto at = size.find("px"); at != std::string::npos; at = size.find("px")) {
                size.erase(at, 2);
            }
            settings.emplace_back(2, size);
        } else if (name == "letter-spacing") {
            settings.emplace_back(3, value());
        } else if (name == "text-align") {
            settings.emplace_back(4, value());
        }
    }
    return settings;
}

XhtmlHandler::_StyleObject XhtmlHandler::_sheetStyle(const StyleStack& stack, const std::string& key) {
    const auto entry = styles->find(key);
    if (entry == styles->end()) return _copyStyle(stack);
    auto& known = controller_.dictData().styleSettings;
    auto settings = known.find(entry->second);
    if (settings == known.end()) settings = known.emplace(entry->second, _styleSettings(entry->second)).first;
    return withSettings(_copyStyle(stack), settings->second);
}

std::string XhtmlHandler::_applyStartStyle(const std::string& name, const StyleStack& stack) {
    const _StyleObject& style = stack.back();
    const _StyleObject& previous = stack[stack.size() - 2];
    std::string options = _resolveStyle(name, style, previous);
    if (!options.empty()) options = beginChar + StringExtension::trim(options) + ">";
    if (styles->contains(name)) return beginChar + "&" + name + ">" + options;
    return options;
}

std::string XhtmlHandler::_applyEndStyle(const std::string& name, const StyleStack& stack) {
    const _StyleObject& closing = stack.back();
    const _StyleObject& restored = stack[stack.size() - 2];
    const std::string options = _resolveStyle(name, restored, closing);
    if (options.empty()) return "";
    return beginChar + StringExtension::trim(options) + ">";
}

std::string XhtmlHandler::_resolveStyle(const std::string& name, const _StyleObject& style,
                                        const _StyleObject& previous) {
    std::string options;
    if (!style.textAlign.empty() && name == "p") {
        options +=
            "alignment=" + StringExtension::toLowerCase(style.textAlign) + " maxspacing=5000 ";
    }
    if ((!style.fontFamily.empty() && style.fontFamily != previous.fontFamily) ||
        style.bold != previous.bold || style.italic != previous.italic) {
        const std::string suffix = style.bold ? "Bold" : style.italic ? "Italic" : "";
        std::string encoding = "unicode";
        const DictData& data = controller_.dictData();
        if (data.fonts.contains(style.fontFamily)) {
            const auto it = data.fontEncodings.find(style.fontFamily);
            if (it != data.fontEncodings.end()) encoding = it->second;
        }
        options += "fontname=" + style.fontFamily + suffix + " encoding=" + encoding + " ";
    }
    if (!style.fontSize.empty() && style.fontSize != previous.fontSize) {
        options += "fontsize=" + style.fontSize + " ";
    }
    if (style.underline != previous.underline) {
        options += style.underline ? "underline=true " : "underline=false ";
    }
    if (style.color != previous.color && !style.color.empty() && style.color.starts_with('#')) {
        const std::string color =
            ColorParserMixin::parseColor(style.color, 1, 1)->toPdflibColor(controller_);
        options += "fillcolor=" + color + " strokecolor=" + color + " ";
    }
    return options;
}
