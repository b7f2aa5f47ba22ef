#pragma once

// Turns the XHTML markup of text tokens into engine text-flow text: style-sheet entries
// become macro references, tags and style entries become inline option lists.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ScriptController;

namespace pugi {
class xml_node;
}

class XhtmlHandler {
public:
    // One text style of the style stack; never changed once pushed.
    struct _StyleObject {
        std::string color, textAlign, fontSize, fontFamily, letterSpacing;
        bool bold = false, italic = false, underline = false;
        std::string toString() const;
    };
    using StyleStack = std::vector<_StyleObject>;

    explicit XhtmlHandler(ScriptController& controller) : controller_(controller) {}

    // For flow type "xhtml" (any case) the converted text, else the text unchanged.
    // Afterwards beginChar holds the option-list begin character the result uses.
    // Malformed markup, an unsupported node ("Unhandled") or a style entry without a
    // value throw.
    std::string getPdflibText(const std::string& text, const std::string& flowtype);

    // The document's style sheet with every entry in CSS form ("text-align:justify;
    // color:#FF0000") turned into the engine options the markup writes for it, so that
    // the engine can take the entries as macros; other entries stay as written.
    std::string engineStyleSheet();

    // The text as a reader sees it, on one line for messages: markup left out, each
    // paragraph and forced line break ("nextline") a " / ". Text of another flow type,
    // or markup that does not parse, is taken as it is.
    static std::string plainText(const std::string& text, const std::string& flowtype);

    bool beginCharInText = false;
    std::string beginChar = "<";
    // The style sheet's entries by name, shared with the document's other texts.
    std::shared_ptr<const std::map<std::string, std::string>> styles =
        std::make_shared<const std::map<std::string, std::string>>();

    std::shared_ptr<const std::map<std::string, std::string>> _parseStyleSheet() const;
    void _expand(const pugi::xml_node& node, StyleStack& stack, std::string& output);
    std::string _applyStartStyle(const std::string& name, const StyleStack& stack);
    std::string _applyEndStyle(const std::string& name, const StyleStack& stack);
    std::string _resolveStyle(const std::string& name, const _StyleObject& style,
                              const _StyleObject& previous);
    static _StyleObject _copyStyle(const StyleStack& stack);
    static _StyleObject _parseStyle(const StyleStack& stack,
                                    const std::optional<std::string>& entry);
    // What a style entry sets, in order: the field (color, fontFamily, fontSize,
    // letterSpacing, textAlign as 0 to 4) and its value. Throws as _parseStyle does.
    using _StyleSettings = std::vector<std::pair<int, std::string>>;
    static _StyleSettings _styleSettings(const std::string& entry);

private:
    // _parseStyle of the style sheet's entry `key`, each entry read once per document.
    _StyleObject _sheetStyle(const StyleStack& stack, const std::string& key);

    ScriptController& controller_;
};
