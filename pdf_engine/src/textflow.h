#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "color.h"
#include "font.h"
#include "option_list.h"

namespace pdfe {

// The macros one `macro` option defines, read once per document: the parts
// as listed (name, options, name, options, ...) and, for each name, its last
// definition (views into `parts`, so a table never moves once made).
struct MacroTable {
    std::vector<std::string> parts;
    std::map<std::string_view, std::string_view, std::less<>> byName;
};

// The option lists inside text flows (style macros and their uses) repeat from
// flow to flow: each is parsed once per document, by calling function and text.
// Label flows all start with the same long style sheet: the last long list is
// also kept apart, so that it is compared once instead of copied into a key.
class FlowOptionCache {
public:
    const OptionList& get(std::string_view text, std::string_view function);
    void clear();

    // The last long option list the scanner found closed in a flow text: the
    // next text that holds it followed by '>' is known to close it there.
    const std::string& scannedList() const { return scanned_; }
    void setScannedList(std::string_view text) { scanned_ = text; }
    static constexpr size_t longList = 64;

private:
    // By function, then by text: looked up without building a key.
    std::map<std::string, std::map<std::string, OptionList, std::less<>>, std::less<>> lists_;
    std::string lastText_, lastFunction_;
    const OptionList* last_ = nullptr;
    std::string scanned_;
};

// Text attributes in effect at a point of a text flow.
struct TextStyle {
    int font = -1;
    double fontSize = 12;
    double leading = 100;
    bool leadingPercent = true;
    std::string alignment = "left";
    std::string lastAlignment;  // "" = follow alignment (justify -> left)
    double leftIndent = 0, rightIndent = 0;
    bool leftIndentPercent = false, rightIndentPercent = false;
    bool avoidBreak = false;
    bool charref = false;
    bool underline = false;
    Color fill;    // gray 0
    Color stroke;  // kept for stroking render modes
    double tabSize = 36;
    double maxSpacing = 0;    // justify: widest blank in % of its own width; 0 = no limit
    std::u32string leader;    // repeated over the gap of a tab; empty = none
};

// A run of glyphs in one style, part of a breakable unit (a word with its
// trailing blanks).
struct TextFragment {
    int style = 0;
    std::vector<ShapedGlyph> glyphs;
    double width = 0;          // at scale 1 (points)
    double trailingWidth = 0;  // width of the trailing blanks included in `width`
    int spaces = 0;            // blank glyphs, trailing ones included
    int trailingSpaces = 0;
};

struct TextElement {
    // Page: an inline nextpage; the fit stops after it with "_nextpage".
    enum class Kind { Word, Line, Paragraph, Tab, Page } kind = Kind::Word;
    int style = 0;                    // for breaks and tabs: the style in effect
    int mark = -1;                    // the latest mark set just before this element
    std::vector<TextFragment> parts;  // Word; Tab: its leader, once
    std::u32string text;              // Word only: what it stands for (fittext)
    // A word ending in a soft hyphen shows a hyphen when the line breaks there.
    std::vector<TextFragment> hyphen;
};

// Results of the latest fit, for info_textflow.
struct TextflowInfo {
    int lines = 0, firstParaLines = 0, lastParaLines = 0;
    double firstLineDist = 0, lastLineDist = 0, leading = 0, fontScale = 1;
    int lastFont = -1;
    double lastFontSize = 0;
    int lastMark = -1;
    double leftLineX = 0, leftLineY = 0, rightLineX = 0, rightLineY = 0, textEndX = 0, textEndY = 0;
    double maxLineLength = 0, minLineLength = 0, maxLineY = 0, minLineY = 0;
    double textWidth = 0, textHeight = 0;
    bool split = false;
    double used = 0;
    double x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    std::u32string fitText;
    std::string result;
};

struct Textflow {
    std::vector<TextStyle> styles;
    std::vector<TextElement> elements;
    size_t next = 0;  // first element not yet placed
    size_t totalChars = 0;
    int endMark = -1;   // a mark after the last element
    int lastMark = -1;  // the latest mark reached by the fits so far
    std::u32string missingChars;  // characters no font at hand has, each once
    TextflowInfo info;
};

}  // namespace pdfe
