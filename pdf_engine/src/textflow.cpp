// Text flows: inline option lists, macros, line breaking, fitting into boxes.
#include "textflow.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>

#include "instance.h"
#include "text_util.h"

namespace pdfe {
namespace {

// Turns text with inline option lists into a flow of words, tabs and breaks, and sets that flow
// into boxes on a page, box after box. createTextflow() runs the scanner, which feeds FlowBuilder;
// the result is a Textflow whose elements refer to their styles by index. fitTextflowIn() then
// breaks lines from `tf.next` on, aligns them, draws them, records what happened in `tf.info` and
// finally moves `tf.next` past what was shown. Lines hold pointers into the flow's glyphs, so the
// flow may be trimmed only after drawing and recording. infoTextflow() answers from the record of
// the last fit.
constexpr int maxMacroDepth = 16;

// Only U+0020 lets a line break after it. A no-break space (0xA0, also written `&nbsp;`) is an
// ordinary character here and keeps its neighbours in one word.
bool isBreakBlank(char32_t c) { return c == U' '; }

// Builds the elements of a text flow while the text is scanned.
class FlowBuilder {
public:
    FlowBuilder(Instance& in, Textflow& tf) : in_(in), tf_(tf) {}

    // The style as the option lists have built it up so far. Text does not refer to this object
    // but to a copy in `tf_.styles`, found by index.
    TextStyle current;
    // The instance's macro tables in the order given; a later one hides an
    // earlier one's macro of the same name.
    std::vector<const MacroTable*> macroTables;

    // `flowOptions`: the list given to create_textflow itself.
    void applyOptions(const OptionList& opts, int depth = 0, bool flowOptions = false) {
        styleChecked_ = false;
        for (const auto& item : opts.items()) {
            const std::string lowerKey = toLower(item.key);
            const std::string_view key = lowerKey;  // compared by length first
            // These keys concern the call as a whole; parseBeginChar() reads the first of them. In
            // an inline list or a macro body they are not passed over and end in the
            // unknown-option error below.
            if (flowOptions &&
                (key == "begoptlistchar" || key == "errorpolicy" || key == "textlen"))
                continue;
            // A key such as `&head` calls a macro. The name is taken from `item.key`, not from
            // `lowerKey`, so its case is kept for the lookup.
            if (!item.key.empty() && item.key[0] == '&') {
                std::string_view name = std::string_view(item.key).substr(1);
                const std::string_view* body = nullptr;
                for (auto t = macroTables.rbegin(); !body && t != macroTables.rend(); ++t)
                    if (auto it = (*t)->byName.find(name); it != (*t)->byName.end()) body = &it->second;
                if (!body)
                    fail("Macro '" + std::string(name) + "' not defined in " + opts.function());
                // Stops a macro that calls itself, directly or through others. The list in the
                // text has depth 0, so a chain of 16 nested macros passes and the 17th fails.
                if (depth >= maxMacroDepth)
                    fail("Macro '" + std::string(name) + "' nested too deeply in " + opts.function());
                applyOptions(in_.flowOptions(*body, opts.function()), depth + 1);
                continue;
            }
            if (key == "macro") {
                if (item.bare) opts.badValue(item, "expected {name {options} ...}");
                // The parts alternate between name and body, so an odd count means a name without
                // its body. The count is checked here at each use, because the table itself is
                // stored whatever the count.
                const MacroTable& table = in_.macroDefinitions(item.value);
                if (table.parts.size() % 2 != 0) opts.badValue(item, "expected {name {options} ...}");
                // Only the address is kept, so the table must stay where it is for as long as this
                // builder works.
                macroTables.push_back(&table);
            } else if (key == "fontname" || key == "encoding") {
                // Resolved together below, once both are known.
            } else if (key == "fontsize") {
                double v = opts.getNumber(item.key, 0);
                // Written as a negated comparison so that a NaN is refused too; `v <= 0` would let
                // it through. The other positive values below are checked the same way.
                if (!(v > 0)) opts.badValue(item, "must be positive");
                current.fontSize = v;
            } else if (key == "leading") {
                auto [v, pct] = opts.getNumberOrPercent(item.key, {100, true});
                if (!(v > 0)) opts.badValue(item, "must be positive");
                // Kept as given, with its unit: Layout::leadingOf() works out the distance later,
                // so a percentage follows a font size that is set after it.
                current.leading = v;
                current.leadingPercent = pct;
            } else if (key == "alignment") {
                current.alignment =
                    opts.getKeyword(item.key, "left", {"left", "center", "right", "justify"});
            } else if (key == "lastalignment") {
                current.lastAlignment = opts.getKeyword(
                    item.key, "auto", {"left", "center", "right", "justify", "auto"});
                // An empty string stands for "auto"; alignmentFor() then derives the last line's
                // alignment from `alignment`.
                if (current.lastAlignment == "auto") current.lastAlignment.clear();
            } else if (key == "leftindent") {
                auto [v, pct] = opts.getNumberOrPercent(item.key, {0, false});
                // A percentage refers to the width of the box, which is not known until the flow
                // is fitted, so number and unit are stored side by side.
                current.leftIndent = v;
                current.leftIndentPercent = pct;
            } else if (key == "rightindent") {
                auto [v, pct] = opts.getNumberOrPercent(item.key, {0, false});
                current.rightIndent = v;
                current.rightIndentPercent = pct;
            } else if (key == "avoidbreak") {
                // Layout::next() reads this from the style of a word's first part. Such a word is
                // neither moved to the next line nor split; a line it makes too long is marked as
                // overflowing instead.
                current.avoidBreak = opts.getBool(item.key, false);
            } else if (key == "charref") {
                current.charref = opts.getBool(item.key, false);
            } else if (key == "underline") {
                current.underline = opts.getBool(item.key, false);
            } else if (key == "fillcolor") {
                current.fill = in_.parseColorOption(opts, item.key);
            } else if (key == "strokecolor") {
                current.stroke = in_.parseColorOption(opts, item.key);
            } else if (key == "hortabsize") {
                double v = opts.getNumber(item.key, 36);
                if (!(v > 0)) opts.badValue(item, "must be positive");
                current.tabSize = v;
            } else if (key == "nextline") {
                // The break is added at once, in the middle of the list. A `mark` standing before
                // it in the same list goes to this break, one standing after it goes to the next
                // element.
                if (opts.getBool(item.key, true)) breakElement(TextElement::Kind::Line);
            } else if (key == "nextparagraph") {
                if (opts.getBool(item.key, true)) breakElement(TextElement::Kind::Paragraph);
            } else if (key == "nextpage") {
                if (opts.getBool(item.key, true)) breakElement(TextElement::Kind::Page);
            } else if (key == "mark") {
                int v = opts.getInt(item.key, 0);
                if (v < 0) opts.badValue(item, "must not be negative");
                // Waits for the next element that is pushed; a second mark before that replaces
                // it. Given inside a word it goes to the element after that word, since the open
                // word has been pushed already.
                pendingMark_ = v;
            } else if (key == "maxspacing") {
                auto [v, pct] = opts.getNumberOrPercent(item.key, {0, true});
                if (!(v > 0)) opts.badValue(item, "must be positive");
                // placeHorizontally() reads this as a percentage of the line's narrowest blank:
                // 150 lets a blank grow by half that width.
                current.maxSpacing = v;
            } else if (key == "minspacing") {
                opts.getNumberOrPercent(item.key, {0, false});  // blanks are never narrowed
            } else if (key == "leader") {
                OptionList leader = opts.getNested(item.key);
                leader.allowOnly({"text"});
                // An empty text means no leader: breakElement() then adds a bare tab with no
                // glyphs to repeat.
                current.leader = decodeUtf8(leader.getString("text", "."));
            } else if (key == "kerning" || key == "embedding") {
                // accepted, no effect
            } else {
                fail("Unknown option '" + item.key + "' in " + opts.function());
            }
        }
        // Done after the loop so that `fontname` and `encoding` may stand in either order and the
        // font is looked up once for both.
        if (opts.has("fontname") || opts.has("encoding")) {
            if (opts.has("fontname")) {
                std::string name = opts.getString("fontname", "");
                if (name.empty()) fail("Empty font name in " + opts.function());
                // Name and encoding are remembered from list to list, so a later list that gives
                // just one of them is combined with the other one's last value.
                fontName_ = name;
            }
            if (opts.has("encoding")) encoding_ = opts.getString("encoding", "unicode");
            // An encoding given before there is a font name is just remembered; the font is looked
            // up when a name arrives.
            if (!fontName_.empty()) {
                try {
                    current.font = in_.findOrLoadFont(fontName_, encoding_);
                } catch (const EngineError& e) {
                    // The lookup does not know which call the list came from, so its message is
                    // passed on with the function name added.
                    fail(std::string(e.what()) + " (in " + opts.function() + ")");
                }
            }
        }
    }

    // Adds a character to the open word, or starts a word with it. A word is closed when something
    // other than a blank follows a blank, a hyphen or a soft hyphen, so blanks stay with the word
    // before them: "a  b" becomes "a  " and "b", and "co-op" becomes "co-" and "op". Lines can
    // break between these words.
    void addChar(char32_t c) {
        if (c == U'\t') {
            breakElement(TextElement::Kind::Tab);
            return;
        }
        // Other control characters vanish. Line ends in the text are handled by scanFlowText()
        // before they get here, but a reference such as `&#10;` arrives directly and is dropped,
        // while `&#9;` has become a tab above.
        if (c < 0x20 || c == 0x7F) return;
        if (current.font < 0)
            fail("No font specified for the text in " + std::string(in_.function()));
        // Taken before closeWord(), which may append styles for fallback fonts. The index stays
        // right because the builder appends to the styles and does not remove or reorder them.
        int style = styleIndex();
        if (wordOpen_ && afterBreak_ && !isBreakBlank(c)) closeWord();
        if (!wordOpen_) {
            // An element in its default state serves as the word. It has text but no glyphs until
            // closeWord() shapes it.
            pushElement({});
            wordOpen_ = true;
        }
        auto& word = tf_.elements.back();
        // A change of style starts a new run but does not end the word, so a word whose second
        // half is larger still has no break point at the change.
        if (runs_.empty() || runs_.back().first != style)
            runs_.emplace_back(style, std::u32string());
        runs_.back().second += c;
        word.text += c;
        // Counted in the same units as in recordFitInfo(): one for each character of a word, soft
        // hyphens included, and one for each tab or break.
        ++tf_.totalChars;
        afterBreak_ = isBreakBlank(c) || c == U'-' || c == 0xAD;
    }

    void breakElement(TextElement::Kind kind) {
        // The word has to be closed while it is still the last element, because closeWord() fills
        // in `elements.back()`.
        closeWord();
        TextElement e;
        e.kind = kind;
        e.style = styleIndex();
        if (kind == TextElement::Kind::Tab && !current.leader.empty()) {
            // One copy of the leader; the layout repeats it over the gap.
            if (current.font < 0)
                fail("No font specified for the tab leader in " + std::string(in_.function()));
            TextFragment frag;
            frag.style = e.style;
            frag.glyphs = in_.font(current.font).shape(current.leader);
            // Widths in the flow are those at the style's own font size; Layout multiplies them by
            // the scale of the attempt.
            for (const auto& g : frag.glyphs) frag.width += g.advance * current.fontSize;
            e.parts.push_back(std::move(frag));
        }
        pushElement(std::move(e));
        ++tf_.totalChars;
    }

    // A mark after the last element is reached when the text is done.
    void finish() {
        closeWord();
        if (!tf_.elements.empty() && tf_.elements.back().kind == TextElement::Kind::Paragraph) {
            // A line break at the very end of the text adds no line.
            if (pendingMark_ < 0) pendingMark_ = tf_.elements.back().mark;
            tf_.elements.pop_back();
        }
        // Reported once the whole flow has been placed, as there is no element to carry it.
        tf_.endMark = pendingMark_;
    }

    // Shapes the collected runs of the open word into fragments, in two passes: first the runs are
    // cut up by the font that can show them, then each piece is shaped and measured. Does nothing
    // when no word is open, so it may be called before any break.
    void closeWord() {
        if (!wordOpen_) return;
        auto& word = tf_.elements.back();
        std::vector<std::pair<int, std::u32string>> pieces;
        for (auto& [style, text] : runs_) {
            // A soft hyphen is only a break point; it is not drawn.
            std::u32string visible;
            for (char32_t c : text)
                if (c != 0xAD) visible += c;
            splitByFont(style, visible, pieces);
        }
        // A separate pass, because splitByFont() may append to `tf_.styles`. In this loop `st`
        // refers into that vector, so nothing here may add a style.
        for (auto& [style, visible] : pieces) {
            TextFragment frag;
            frag.style = style;
            const TextStyle& st = tf_.styles[static_cast<size_t>(style)];
            Font& font = in_.font(st.font);
            int missing = 0;
            frag.glyphs = font.shape(visible, &missing);
            if (missing)
                in_.log().line("[warning] " + std::to_string(missing) +
                               " characters not in font '" + font.requestedName() + "'");
            for (const auto& g : frag.glyphs) frag.width += g.advance * st.fontSize;
            // Trailing blanks do not count at the end of a line.
            for (auto it = frag.glyphs.rbegin(); it != frag.glyphs.rend() && it->text == U" ";
                 ++it) {
                // Layout subtracts this when it tests whether a word fits, so a blank after the
                // last word of a line cannot push that word to the next one.
                frag.trailingWidth += it->advance * st.fontSize;
                ++frag.trailingSpaces;
            }
            for (const auto& g : frag.glyphs)
                if (g.text == U" ") ++frag.spaces;
            word.parts.push_back(std::move(frag));
        }
        // Only the blanks at the very end of the word trail it.
        for (size_t i = 0; i + 1 < word.parts.size(); ++i)
            if (word.parts[i].trailingSpaces != static_cast<int>(word.parts[i].glyphs.size()) ||
                !std::all_of(word.parts.begin() + static_cast<long>(i) + 1, word.parts.end(),
                             [](const TextFragment& f) {
                                 return f.trailingSpaces == static_cast<int>(f.glyphs.size());
                             })) {
                word.parts[i].trailingWidth = 0;
                word.parts[i].trailingSpaces = 0;
            }
        // The word ends at a soft hyphen, so a hyphen is shaped now in the style of its last run.
        // It stays apart from `parts`, and Layout::next() shows it only if the line breaks after
        // this word.
        if (!word.text.empty() && word.text.back() == 0xAD && !runs_.empty()) {
            TextFragment frag;
            frag.style = runs_.back().first;
            const TextStyle& st = tf_.styles[static_cast<size_t>(frag.style)];
            frag.glyphs = in_.font(st.font).shape(U"-");
            for (const auto& g : frag.glyphs) frag.width += g.advance * st.fontSize;
            word.hyphen.push_back(std::move(frag));
        }
        // The next word must start with no runs, or it would repeat this word's text.
        runs_.clear();
        wordOpen_ = false;
        afterBreak_ = false;
    }

private:
    // The run in pieces by the font that shows them: characters the style's font lacks
    // go to a fallback font that has them, in a copy of the style; those no font has
    // stay with the style's font (shown as its stand-in) and are recorded.
    void splitByFont(int style, const std::u32string& text,
                     std::vector<std::pair<int, std::u32string>>& out) {
        const int primary = tf_.styles[static_cast<size_t>(style)].font;
        Font& font = in_.font(primary);
        for (char32_t c : text) {
            int pieceStyle = style;
            // U+FFFD stands for malformed input: it keeps the font's stand-in.
            if (!font.hasGlyph(c) && c >= 0x20 && c != 0xFFFD) {
                const int other = in_.fallbackFont(primary, c);
                if (other < 0) {
                    // Recorded once, however often the character occurs; infoTextflow() returns
                    // the collected characters for "missingchars".
                    if (tf_.missingChars.find(c) == std::u32string::npos) tf_.missingChars += c;
                } else {
                    pieceStyle = styleWithFont(style, other);
                }
            }
            // `out` goes on from run to run of a word, and neighbours with the same style index
            // share a piece, so they are shaped together.
            if (out.empty() || out.back().first != pieceStyle)
                out.emplace_back(pieceStyle, std::u32string());
            out.back().second += c;
        }
    }

    int styleWithFont(int style, int font) {
        // A copy rather than a reference: push_back() below may move the vector's contents.
        TextStyle copy = tf_.styles[static_cast<size_t>(style)];
        copy.font = font;
        // Searches the full list, so a text that changes between two fonts again and again reuses
        // one copy of the style instead of adding one for each change.
        for (size_t i = 0; i < tf_.styles.size(); ++i)
            if (sameStyle(tf_.styles[i], copy)) return static_cast<int>(i);
        tf_.styles.push_back(copy);
        styleChecked_ = false;  // the last style is no longer the one in effect
        return static_cast<int>(tf_.styles.size() - 1);
    }

    // The one place where elements enter the flow. It hands over the waiting mark and clears it,
    // so that a mark belongs to a single element.
    void pushElement(TextElement e) {
        e.mark = pendingMark_;
        pendingMark_ = -1;
        tf_.elements.push_back(std::move(e));
    }

    int styleIndex() {
        auto& styles = tf_.styles;
        // Only option lists change the style: between them every character has the last one.
        if (styleChecked_ && !styles.empty()) return static_cast<int>(styles.size() - 1);
        // Compared with the last style alone: going back to an earlier style stores it a second
        // time. Indices handed out before are not affected.
        if (styles.empty() || !sameStyle(styles.back(), current)) styles.push_back(current);
        styleChecked_ = true;
        return static_cast<int>(styles.size() - 1);
    }
    // A field added to TextStyle has to be compared here as well. Otherwise a change in that field
    // alone would go unnoticed, and the text after it would keep the old style.
    static bool sameStyle(const TextStyle& a, const TextStyle& b) {
        return a.font == b.font && a.fontSize == b.fontSize && a.leading == b.leading &&
               a.leadingPercent == b.leadingPercent && a.alignment == b.alignment &&
               a.lastAlignment == b.lastAlignment && a.leftIndent == b.leftIndent &&
               a.rightIndent == b.rightIndent && a.leftIndentPercent == b.leftIndentPercent &&
               a.rightIndentPercent == b.rightIndentPercent && a.avoidBreak == b.avoidBreak &&
               a.charref == b.charref && a.underline == b.underline && a.fill == b.fill &&
               a.stroke == b.stroke && a.tabSize == b.tabSize && a.maxSpacing == b.maxSpacing &&
               a.leader == b.leader;
    }

    Instance& in_;
    Textflow& tf_;
    // The last font name given, empty until there is one.
    std::string fontName_;
    std::string encoding_ = "unicode";
    // While this is true, the last element of `tf_.elements` is the word being collected and its
    // text is also in `runs_`.
    bool wordOpen_ = false;
    // The open word ends in a break point, so the next character that is not a blank starts a new
    // word.
    bool afterBreak_ = false;
    bool styleChecked_ = false;  // the last style is `current`
    // The mark for the next element; -1 when none is waiting, as marks themselves are not
    // negative.
    int pendingMark_ = -1;
    // The open word's text, cut where the style changes: style index and characters.
    std::vector<std::pair<int, std::u32string>> runs_;
};

// A text is scanned as bytes when it is plain ASCII (as the label texts and
// their style sheets are), else as decoded code points.
template <class C>
char32_t codePoint(C c) {
    // The step through the unsigned type matters where char is signed: the byte 0xE9 would
    // otherwise be widened with its sign and come out as 0xFFFFFFE9.
    return static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(c));
}

// "&#NNN;", "&#xHHHH;" and the five XML names plus nbsp/shy; 0 when none.
template <class C>
size_t decodeCharref(std::basic_string_view<C> s, size_t i, char32_t& out) {
    // `i` is the position of the '&', and the result is the length from there through the ';'. For
    // "&#x41;" the body is "#x41", the digits give 4 * 16 + 1 = 65, and the length is 6. With 0
    // the caller keeps the '&' as plain text.
    size_t semi = s.find(C(';'), i);
    // An ampersand in running text may have a semicolon somewhere far behind it; beyond this
    // distance it is not taken for a reference.
    if (semi == std::basic_string_view<C>::npos || semi - i > 12) return 0;
    std::basic_string_view<C> body = s.substr(i + 1, semi - i - 1);
    if (body.size() >= 2 && body[0] == C('#')) {
        bool hex = body[1] == C('x') || body[1] == C('X');
        size_t start = hex ? 2 : 1;
        // "&#x;" has no digits and is no reference.
        if (start >= body.size()) return 0;
        unsigned long v = 0;
        for (size_t k = start; k < body.size(); ++k) {
            char32_t c = codePoint(body[k]);
            int d;
            if (c >= U'0' && c <= U'9')
                d = static_cast<int>(c - U'0');
            else if (hex && c >= U'a' && c <= U'f')
                d = static_cast<int>(c - U'a' + 10);
            else if (hex && c >= U'A' && c <= U'F')
                d = static_cast<int>(c - U'A' + 10);
            else
                return 0;
            v = v * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            // Tested after each digit, so `v` cannot overflow however many digits follow.
            if (v > 0x10FFFF) return 0;
        }
        out = static_cast<char32_t>(v);
        return semi - i + 1;
    }
    static const std::pair<std::string_view, char32_t> names[] = {
        {"amp", U'&'},   {"lt", U'<'},   {"gt", U'>'}, {"quot", U'"'},
        {"apos", U'\''}, {"nbsp", 0xA0}, {"shy", 0xAD}};
    // The names are compared with their case: "&amp;" is known, "&AMP;" is not. The comparison
    // goes through codePoint() because the text may be bytes or code points while the names are
    // bytes.
    for (const auto& [name, c] : names)
        if (std::equal(body.begin(), body.end(), name.begin(), name.end(),
                       [](C a, char b) { return codePoint(a) == codePoint(b); })) {
            out = c;
            return semi - i + 1;
        }
    return 0;
}

// The character that opens an inline option list, '<' unless the option says otherwise. It may be
// written as itself or as a hexadecimal number: "0x3C" gives 3 * 16 + 12 = 60, which is '<'. A
// result of 0 means that the text has no inline lists.
char32_t parseBeginChar(const OptionList& opts) {
    const OptionItem* item = opts.find("begoptlistchar");
    if (!item) return U'<';
    std::string v(stripBraces(item->value));
    if (item->bare || v.empty()) opts.badValue(*item);
    if (equalsIgnoreCase(v, "none")) return 0;
    // Needs at least one digit after the prefix. A bare "0x" falls through to the last test and is
    // refused there for having two characters, while a single "0" is the digit itself.
    if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        unsigned long code = 0;
        for (size_t i = 2; i < v.size(); ++i) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(v[i])));
            if (!std::isxdigit(static_cast<unsigned char>(c))) opts.badValue(*item);
            code = code * 16 +
                   static_cast<unsigned long>(
                       std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
            if (code > 0x10FFFF) opts.badValue(*item);
        }
        return static_cast<char32_t>(code);
    }
    // Counted in code points, so a character that takes several bytes in UTF-8 is accepted.
    std::u32string chars = decodeUtf8(v);
    if (chars.size() != 1) opts.badValue(*item);
    return chars[0];
}

// Feeds the characters of a flow's text to the builder; inline option lists
// (from `begin` to the first '>' outside braces) are applied where they stand.
template <class C>
void scanFlowText(Instance& in, FlowBuilder& builder, std::basic_string_view<C> chars, char32_t begin) {
    const size_t n = chars.size();
    for (size_t i = 0; i < n; ++i) {
        char32_t c = codePoint(chars[i]);
        // With `begin` 0 no character opens a list, not even a 0 in the text itself.
        if (begin != 0 && c == begin) {
            FlowOptionCache& cache = in.flowOptionCache();
            size_t j = i + 1;
            bool known = false;
            if constexpr (std::is_same_v<C, char>) {
                // The same characters end the same way: a long list scanned before is not scanned again.
                const std::string& list = cache.scannedList();
                // The '>' right after the remembered list has to be there: a longer list that
                // merely begins the same way would otherwise be cut short.
                known = !list.empty() && chars.substr(i + 1).starts_with(list) && i + 1 + list.size() < n &&
                        chars[i + 1 + list.size()] == '>';
                // Puts `j` on the closing '>', where the scan below would have left it.
                if (known) j += list.size();
            }
            if (!known) {
                // Escaped braces do not count.
                int depth = 0;
                // A '>' inside braces belongs to a value: in "<fontname={a>b}>" the second one
                // ends the list. A surplus '}' takes `depth` below zero, and the next '>' still
                // ends the list.
                for (; j < n; ++j) {
                    if (depth > 0 && chars[j] == C('\\') && j + 1 < n &&
                        (chars[j + 1] == C('{') || chars[j + 1] == C('}') || chars[j + 1] == C('\\')))
                        ++j;
                    else if (chars[j] == C('{'))
                        ++depth;
                    else if (chars[j] == C('}'))
                        --depth;
                    else if (chars[j] == C('>') && depth <= 0)
                        break;
                }
                if (j >= n)
                    fail("Option list not closed with '>' in the text of " + std::string(in.function()));
                // Only a long list replaces the remembered one, so short lists standing between
                // two uses of it do not push it out.
                if constexpr (std::is_same_v<C, char>)
                    if (j - i - 1 > FlowOptionCache::longList) cache.setScannedList(chars.substr(i + 1, j - i - 1));
            }
            std::basic_string_view<C> inner = chars.substr(i + 1, j - i - 1);
            if constexpr (std::is_same_v<C, char>)
                builder.applyOptions(in.flowOptions(inner, in.function()));
            else
                builder.applyOptions(in.flowOptions(encodeUtf8(inner), in.function()));
            // Leaves `i` on the '>', and the loop steps past it.
            i = j;
            continue;
        }
        if (c == U'&' && builder.current.charref) {
            char32_t decoded = 0;
            if (size_t len = decodeCharref(chars, i, decoded)) {
                // Goes straight to the builder and is not looked at again, so "&lt;" puts a '<'
                // into the text and does not open an option list.
                builder.addChar(decoded);
                i += len - 1;
                continue;
            }
        }
        if (c == U'\r') {
            // A carriage return and the line feed after it make one break, not two.
            if (i + 1 < n && chars[i + 1] == C('\n')) ++i;
            builder.breakElement(TextElement::Kind::Paragraph);
        } else if (c == U'\n' || c == 0x2029) {
            // Paragraph and Line both end the line and let the last-line alignment apply; only
            // Paragraph also sets `paragraphEnd`, by which recordFitInfo() counts paragraphs.
            builder.breakElement(TextElement::Kind::Paragraph);
        } else if (c == 0x0B || c == 0x2028 || c == 0x13) {
            builder.breakElement(TextElement::Kind::Line);
        } else {
            builder.addChar(c);
        }
    }
}

// --- layout ---

struct PlacedRun {
    int style;
    // Points into an element of the flow. It is good until advancePastPlaced() removes shown
    // glyphs or empties the flow.
    const std::vector<ShapedGlyph>* glyphs;
    // The glyphs shown, `to` not included. A range is needed because a split word is spread over
    // several lines, and because clipping trims runs at both ends.
    size_t from, to;
    double x = 0;      // offset from the line start (before alignment)
    double width = 0;  // scaled
};

// A line in three stages: Layout::next() fills in runs, width and font measures, tryLayout() sets
// the baseline, and the alignment steps add `startX` and `spaceExtra` and may still move the
// baseline.
struct Line {
    std::vector<PlacedRun> runs;
    double width = 0;    // without trailing blanks, scaled
    double leading = 0;  // scaled
    double maxAscender = 0, maxCap = 0, maxXHeight = 0, minDescender = 0;
    // Blanks at the end of the line are not counted, since justified text must not widen them.
    int spaces = 0;     // blanks between words
    int style = 0;      // style for indents and alignment
    bool last = false;  // ends its paragraph or is forced
    bool paragraphEnd = false;
    bool overflow = false;
    bool pageBreak = false;  // ends at an inline nextpage
    double minSpace = 0;     // narrowest blank, for maxspacing
    double baseline = 0;
    double startX = 0;
    double spaceExtra = 0;
};

// Breaks a flow into lines for one width and one scale. It reads the flow without changing it, so
// the same text can be laid out again at another scale. The position is an element index plus, for
// a split word, the number of its glyphs already used.
class Layout {
public:
    Layout(Instance& in, Textflow& tf, double scale, double boxWidth)
        : in_(in), tf_(tf), scale_(scale), boxWidth_(boxWidth), pos_(tf.next) {}

    // A leading of 120 percent at font size 10 and scale 0.5 gives 1.2 * 10 * 0.5 = 6; a plain
    // number is just multiplied by the scale.
    double leadingOf(const TextStyle& st) const {
        return st.leadingPercent ? st.leading / 100 * st.fontSize * scale_ : st.leading * scale_;
    }
    // Not multiplied by the scale: when text shrinks to fit, its indents stay as wide as they
    // were.
    double indent(double v, bool pct) const { return pct ? v / 100 * boxWidth_ : v; }
    double available(const TextStyle& st) const {
        return boxWidth_ - indent(st.leftIndent, st.leftIndentPercent) -
               indent(st.rightIndent, st.rightIndentPercent);
    }

    bool atEnd() const { return pos_ >= tf_.elements.size(); }
    size_t position() const { return pos_; }
    bool split() const { return split_; }

    // The next line from the current position; `consumed` false leaves the
    // position unchanged (used when the line does not fit vertically).
    Line next() {
        Line line;
        bool started = false;
        // The pen position from the line's start, blanks included. `line.width` follows it but
        // leaves out the blanks of the last word.
        double x = 0;
        size_t p = pos_;
        // Glyphs of the first word that earlier lines have shown; set back to 0 once that word is
        // placed.
        size_t partSkip = partOffset_;
        auto& els = tf_.elements;
        while (p < els.size()) {
            TextElement& e = els[p];
            if (e.kind == TextElement::Kind::Page && !started && line.runs.empty()) {
                // Nothing before it on this line: the page break takes no room.
                line.style = e.style;
                line.pageBreak = true;
                line.last = true;
                pos_ = p + 1;
                partOffset_ = 0;
                return line;
            }
            if (e.kind == TextElement::Kind::Line || e.kind == TextElement::Kind::Paragraph ||
                e.kind == TextElement::Kind::Page) {
                if (!started) line.style = e.style;
                // A line with nothing on it gets its height from the break's own style. Otherwise
                // the break adds nothing and finishLine() takes the height from the runs.
                line.leading =
                    std::max(line.leading,
                             started ? 0.0 : leadingOf(tf_.styles[static_cast<size_t>(e.style)]));
                line.last = true;
                line.paragraphEnd = e.kind == TextElement::Kind::Paragraph;
                line.pageBreak = e.kind == TextElement::Kind::Page;
                ++p;
                break;
            }
            if (e.kind == TextElement::Kind::Tab) {
                const TextStyle& st = tf_.styles[static_cast<size_t>(e.style)];
                if (!started) {
                    line.style = e.style;
                    started = true;
                }
                double tab = st.tabSize * scale_;
                double gapStart = x;
                // The next tab stop strictly to the right: with stops every 36 units, 40 goes to
                // 72, and so does 36 itself. The small addition treats a position that rounding
                // left just short of a stop as being on it.
                x = (std::floor(x / tab + 1e-9) + 1) * tab;
                if (!e.parts.empty() && e.parts.front().width > 0) {
                    // Leader copies on a grid of their own width from the line start,
                    // so leaders of several lines line up.
                    const TextFragment& leader = e.parts.front();
                    double w = leader.width * scale_;
                    // Copies start at multiples of their width and stay inside the gap. For a gap
                    // from 10 to 36 and a leader 3 wide, `k` runs from 4 to 11, giving copies from
                    // 12 up to 36.
                    for (double k = std::ceil(gapStart / w - 1e-9); (k + 1) * w <= x + 1e-6; ++k)
                        line.runs.push_back(
                            PlacedRun{leader.style, &leader.glyphs, 0, leader.glyphs.size(), k * w, w});
                }
                line.width = x;
                ++p;
                continue;
            }
            // A word, measured from `partSkip` glyphs on (the rest of a split word).
            double w = 0, trailing = 0;
            measure(e, partSkip, w, trailing);
            const TextStyle& first = tf_.styles[static_cast<size_t>(e.parts.front().style)];
            if (!started) line.style = e.parts.front().style;
            // The style at the start of the line sets the indents for the whole line, whatever
            // styles follow.
            double avail = available(tf_.styles[static_cast<size_t>(line.style)]);
            // Tested without the word's trailing blanks. The tolerance keeps rounding in the
            // summed widths from moving a word that fits exactly.
            if (started && x + w - trailing > avail + 1e-6 && !first.avoidBreak) {
                // Breaking at a soft hyphen shows it.
                if (p > 0 && els[p - 1].kind == TextElement::Kind::Word &&
                    !els[p - 1].hyphen.empty()) {
                    const TextFragment& h = els[p - 1].hyphen.front();
                    double hw = h.width * scale_;
                    line.runs.push_back(PlacedRun{h.style, &h.glyphs, 0, h.glyphs.size(), x, hw});
                    x += hw;
                    line.width = x;
                }
                // `p` still stands on the word that did not fit, so it becomes the first of the
                // next line.
                break;
            }
            if (!started && w - trailing > avail + 1e-6 && !first.avoidBreak) {
                // A word wider than the line is split by characters.
                size_t taken = splitWord(e, partSkip, avail, line, x);
                split_ = true;
                partSkip += taken;
                started = true;
                // The position stays on the same element; the next line goes on behind the glyphs
                // counted here.
                partOffset_ = partSkip;
                pos_ = p;
                finishLine(line);
                return line;
            }
            place(e, partSkip, line, x);
            started = true;
            // If a word takes 15 with its blank and the blank is 3, `x` moves on by 15 for the
            // next word, but the line counts as 12 wide should this be its last one.
            line.width = x - trailing;
            partSkip = 0;
            ++p;
        }
        pos_ = p;
        partOffset_ = 0;
        if (p >= els.size()) {
            // The end of the text ends its last paragraph.
            line.last = true;
            line.paragraphEnd = true;
        }
        finishLine(line);
        return line;
    }

    // Goes back to a place read earlier with position() and partOffset(). tryLayout() uses it to
    // give back a line for which the box has no room.
    void restore(size_t pos, size_t partOffset) {
        pos_ = pos;
        partOffset_ = partOffset;
    }
    size_t partOffset() const { return partOffset_; }

private:
    // Glyph index `skip` counts across all parts of the word.
    void measure(const TextElement& e, size_t skip, double& w, double& trailing) const {
        w = 0;
        trailing = 0;
        size_t index = 0;
        for (const auto& part : e.parts) {
            const TextStyle& st = tf_.styles[static_cast<size_t>(part.style)];
            for (const auto& g : part.glyphs) {
                if (index++ < skip) continue;
                w += g.advance * st.fontSize * scale_;
            }
            trailing += part.trailingWidth * scale_;
        }
    }

    void place(const TextElement& e, size_t skip, Line& line, double& x) {
        // Adds what is left of the word as one run per part, since each part has its own style.
        // `x` moves by the full width, trailing blanks included.
        size_t index = 0;
        for (const auto& part : e.parts) {
            const TextStyle& st = tf_.styles[static_cast<size_t>(part.style)];
            size_t from = 0;
            while (from < part.glyphs.size() && index < skip) {
                ++from;
                ++index;
            }
            if (from >= part.glyphs.size()) continue;
            PlacedRun run{part.style, &part.glyphs, from, part.glyphs.size(), x, 0};
            for (size_t k = from; k < part.glyphs.size(); ++k)
                run.width += part.glyphs[k].advance * st.fontSize * scale_;
            x += run.width;
            line.runs.push_back(run);
        }
    }

    size_t splitWord(const TextElement& e, size_t skip, double avail, Line& line, double& x) {
        // Takes glyphs while they fit and returns how many it took. With 25 available and glyphs
        // 10 wide it takes two, as a third would reach 30, and the line is 20 wide.
        size_t index = 0, taken = 0;
        for (const auto& part : e.parts) {
            const TextStyle& st = tf_.styles[static_cast<size_t>(part.style)];
            PlacedRun run{part.style, &part.glyphs, 0, 0, x, 0};
            bool any = false;
            for (size_t k = 0; k < part.glyphs.size(); ++k, ++index) {
                if (index < skip) continue;
                double gw = part.glyphs[k].advance * st.fontSize * scale_;
                if (taken > 0 && x + gw > avail + 1e-6) {
                    // A part from which nothing was taken leaves no empty run behind.
                    if (any) {
                        line.runs.push_back(run);
                    }
                    line.width = x;
                    return taken;
                }
                if (!any) {
                    run.from = k;
                    run.x = x;
                    any = true;
                }
                run.to = k + 1;
                run.width += gw;
                x += gw;
                ++taken;
            }
            if (any) line.runs.push_back(run);
        }
        line.width = x;
        return taken;
    }

    void finishLine(Line& line) {
        // The tallest run decides the line's height, so one large word moves the whole line down.
        // Descenders are negative values, hence the minimum.
        for (const auto& run : line.runs) {
            const TextStyle& st = tf_.styles[static_cast<size_t>(run.style)];
            Font& f = in_.font(st.font);
            double size = st.fontSize * scale_;
            line.leading = std::max(line.leading, leadingOf(st));
            line.maxAscender = std::max(line.maxAscender, f.ascender() * size);
            line.maxCap = std::max(line.maxCap, f.capHeight() * size);
            line.maxXHeight = std::max(line.maxXHeight, f.xHeight() * size);
            line.minDescender = std::min(line.minDescender, f.descender() * size);
        }
        if (line.runs.empty() && line.leading == 0)
            line.leading = leadingOf(
                tf_.styles.empty() ? TextStyle{} : tf_.styles[static_cast<size_t>(line.style)]);
        // Blanks inside the line (not the trailing ones) take the extra space of justify.
        int spaces = 0;
        double end = line.width;
        for (const auto& run : line.runs)
            for (size_t k = run.from; k < run.to; ++k)
                if ((*run.glyphs)[k].text == U" ") {
                    ++spaces;
                    double w = (*run.glyphs)[k].advance *
                               tf_.styles[static_cast<size_t>(run.style)].fontSize * scale_;
                    line.minSpace = line.minSpace == 0 ? w : std::min(line.minSpace, w);
                }
        int trailing = 0;
        // Walks back from the end, through runs that hold nothing but blanks, to the first other
        // glyph. "a b " has two blanks, one of them trailing, so `spaces` becomes 1.
        for (auto r = line.runs.rbegin(); r != line.runs.rend(); ++r) {
            bool allBlank = true;
            for (size_t k = r->to; k > r->from; --k) {
                if ((*r->glyphs)[k - 1].text == U" ")
                    ++trailing;
                else {
                    allBlank = false;
                    break;
                }
            }
            if (!allBlank) break;
        }
        line.spaces = spaces - trailing;
        double avail = available(tf_.styles.empty() ? TextStyle{}
                                                    : tf_.styles[static_cast<size_t>(line.style)]);
        // Can be true after a word with `avoidbreak` or a tab near the edge. With fitmethod=auto
        // it makes the text shrink further, even if its height fits.
        line.overflow = end > avail + 1e-6;
    }

    Instance& in_;
    Textflow& tf_;
    // Multiplies font sizes, leading and tab stops; the box and the indents keep their size.
    double scale_;
    double boxWidth_;
    size_t pos_;
    size_t partOffset_ = 0;
    bool split_ = false;
};

struct FitSettings {
    std::string method = "nofit";
    double minFontSize = 0.1;
    std::string verticalAlign = "top";
    std::string firstLineDist = "leading";
    // Used when `firstLineDist` is "number".
    double firstLineDistValue = 0;
    // When set, it takes the place of `lastLineDist`.
    bool lastLineDescender = false;
    double lastLineDist = 0;
    bool showBorder = false;
    // 0 or less means no limit.
    int maxLines = 0;
};

// The outcome of laying out the flow once, before anything is drawn or moved. `endPos` and
// `endPart` name the first text not placed, which is where the next box goes on.
struct Attempt {
    std::vector<Line> lines;
    size_t endPos = 0;
    size_t endPart = 0;
    bool complete = false;
    bool pageBreak = false;
    bool overflow = false;
    bool split = false;
    // From the box's top to the first baseline, and the room kept below the last one.
    double firstDist = 0, lastDist = 0;
};

Attempt tryLayout(Instance& in, Textflow& tf, double scale, double x0, double y0, double x1,
                  double y1, const FitSettings& fs, size_t startPart) {
    // Stacks lines from the top edge `y1` downward until the text ends, a page break comes or the
    // next baseline would be too low. The flow itself stays unchanged, so this can be run for
    // several scales.
    Attempt a;
    Layout layout(in, tf, scale, x1 - x0);
    layout.restore(tf.next, startPart);
    double baseline = y1;
    bool first = true;
    while (!layout.atEnd()) {
        size_t pos = layout.position(), part = layout.partOffset();
        Line line = layout.next();
        // A page break with nothing before it: it has been consumed, but it adds no line.
        if (line.pageBreak && line.runs.empty() && line.width == 0) {
            a.pageBreak = true;
            break;
        }
        double step;
        if (first) {
            if (fs.firstLineDist == "leading")
                step = line.leading;
            else if (fs.firstLineDist == "ascender")
                step = line.maxAscender;
            else if (fs.firstLineDist == "capheight")
                step = line.maxCap;
            else if (fs.firstLineDist == "xheight")
                step = line.maxXHeight;
            else
                step = fs.firstLineDistValue;
        } else {
            step = line.leading;
        }
        // Worked out for every line, since any of them may turn out to be the last. The descender
        // is zero or negative, so the sign is turned to get a distance.
        double lastDist = fs.lastLineDescender ? -line.minDescender : fs.lastLineDist;
        double b = baseline - step;
        bool maxed = fs.maxLines > 0 && static_cast<int>(a.lines.size()) >= fs.maxLines;
        // With a box from 60 to 100 and a leading of 12 the baselines are 88, 76 and 64. The next
        // would be 52, so that line is given back and opens the next box.
        if (b < y0 + lastDist - 1e-6 || maxed) {
            layout.restore(pos, part);
            break;
        }
        if (first) a.firstDist = step;
        a.lastDist = lastDist;
        baseline = b;
        line.baseline = b;
        a.overflow = a.overflow || line.overflow;
        bool pageBreak = line.pageBreak;
        a.lines.push_back(std::move(line));
        first = false;
        if (pageBreak) {
            a.pageBreak = true;
            break;
        }
    }
    // A final paragraph break adds no line of its own.
    a.complete = layout.atEnd();
    a.endPos = layout.position();
    a.endPart = layout.partOffset();
    a.split = layout.split();
    return a;
}

std::string alignmentFor(const TextStyle& st, const Line& line) {
    // A last line is one that ends at a break or at the end of the text. Without an alignment of
    // its own it follows the paragraph, except that justified text ends flush left.
    if (!line.last) return st.alignment;
    if (!st.lastAlignment.empty()) return st.lastAlignment;
    return st.alignment == "justify" ? "left" : st.alignment;
}

// Under a clip, glyphs that do not lie wholly between x0 and x1 are left out
// rather than drawn and hidden, so that the page holds only the text it shows.
void dropGlyphsOutside(Line& line, const Textflow& tf, double scale, double x0, double x1) {
    for (auto& run : line.runs) {
        const double size = tf.styles[static_cast<size_t>(run.style)].fontSize * scale;
        double x = line.startX + run.x, skipped = 0, kept = 0;
        // Both start at `run.to`, which also means that no glyph has been kept yet. If that is
        // still so at the end, the run becomes empty and drawLines() passes over it.
        size_t first = run.to, last = run.to;
        for (size_t k = run.from; k < run.to; ++k) {
            const double w = (*run.glyphs)[k].advance * size;
            if (x >= x0 - 1e-6 && x + w <= x1 + 1e-6) {
                if (first == run.to) first = k;
                last = k + 1;
                kept += w;
            } else if (first == run.to) {
                skipped += w;
            }
            x += w;
        }
        // The run now starts at its first kept glyph, so it moves right by the width left out
        // before that glyph. Glyphs dropped behind it need no shift.
        run.x += skipped;
        run.from = first;
        run.to = last;
        run.width = kept;
    }
}

FitSettings readFitSettings(const OptionList& opts) {
    opts.allowOnly({"fitmethod", "minfontsize", "verticalalign", "firstlinedist", "lastlinedist",
                    "showborder", "maxlines"});
    FitSettings fs;
    fs.method = opts.getKeyword("fitmethod", "nofit", {"nofit", "clip", "auto"});
    fs.minFontSize = opts.getNumber("minfontsize", 0.1);
    // The default passes this test, so when it fails the option was given and find() has something
    // to return.
    if (!(fs.minFontSize > 0)) opts.badValue(*opts.find("minfontsize"), "must be positive");
    fs.verticalAlign =
        opts.getKeyword("verticalalign", "top", {"top", "center", "bottom", "justify"});
    if (const OptionItem* item = opts.find("firstlinedist")) {
        double v = 0;
        std::string kw = toLower(stripBraces(item->value));
        if (kw == "leading" || kw == "ascender" || kw == "capheight" || kw == "xheight")
            fs.firstLineDist = kw;
        else if (parseNumber(kw, v)) {
            fs.firstLineDist = "number";
            fs.firstLineDistValue = v;
        } else
            opts.badValue(*item);
    }
    if (const OptionItem* item = opts.find("lastlinedist")) {
        std::string kw = toLower(stripBraces(item->value));
        if (kw == "descender")
            fs.lastLineDescender = true;
        else if (!parseNumber(kw, fs.lastLineDist))
            opts.badValue(*item);
    }
    fs.showBorder = opts.getBool("showborder", false);
    fs.maxLines = opts.getInt("maxlines", 0);
    return fs;
}

// x0 <= x1 and y0 <= y1 hold here: fitTextflowIn() sorts the corners the caller gave.
struct Box {
    double x0, y0, x1, y1;
};

// The lines at the size that fits: with fitmethod=auto the text shrinks, by
// halving the interval between the smallest allowed size and its own, as far
// as it must; when even the smallest does not fit, that one is taken.
struct ScaledLayout {
    Attempt best;
    double scale = 1;
    // Not even the smallest size fitted. The lines are then drawn at that size under a clip, and
    // the fit returns "_boxfull".
    bool shrinkFailed = false;
};

ScaledLayout layoutAtFittingSize(Instance& in, Textflow& tf, const Box& b, const FitSettings& fs) {
    // Stopping at a page break counts as fitting, as the rest is meant for the next page.
    auto fits = [](const Attempt& a) { return (a.complete || a.pageBreak) && !a.overflow; };
    ScaledLayout r;
    // The start offset is 0 even in the middle of a split word, because advancePastPlaced() has
    // already removed the glyphs shown before.
    r.best = tryLayout(in, tf, 1, b.x0, b.y0, b.x1, b.y1, fs, 0);
    if (fs.method == "auto" && !fits(r.best)) {
        double smallest = 0;
        for (size_t i = tf.next; i < tf.elements.size(); ++i)
            for (const auto& part : tf.elements[i].parts) {
                double size = tf.styles[static_cast<size_t>(part.style)].fontSize;
                smallest = smallest == 0 ? size : std::min(smallest, size);
            }
        // One factor shrinks all sizes, and it is limited by the smallest: with sizes 8 and 12 and
        // a minimum of 4 it is 0.5, giving 4 and 6. Text already below the minimum is not
        // enlarged.
        double lo = smallest > 0 ? std::min(1.0, fs.minFontSize / smallest) : 1.0;
        Attempt atMin = tryLayout(in, tf, lo, b.x0, b.y0, b.x1, b.y1, fs, 0);
        if (!fits(atMin)) {
            r.scale = lo;
            r.best = std::move(atMin);
            r.shrinkFailed = true;
        } else {
            double hi = 1;
            r.best = std::move(atMin);
            r.scale = lo;
            // Throughout the search the text fits at `lo` and not at `hi`, and `r.best` holds the
            // lines for `lo`. It stops when the two are within half a percent; starting from 0.5
            // that takes seven or eight layouts.
            while (hi - lo > 0.005 * hi) {
                double mid = (lo + hi) / 2;
                Attempt a = tryLayout(in, tf, mid, b.x0, b.y0, b.x1, b.y1, fs, 0);
                if (fits(a)) {
                    lo = mid;
                    r.best = std::move(a);
                    r.scale = mid;
                } else {
                    hi = mid;
                }
            }
        }
    }
    return r;
}

// Vertical alignment of the block of lines.
void alignVertically(Attempt& best, const FitSettings& fs, const Box& b) {
    double shift = 0;
    if (!best.lines.empty()) {
        // Height of the block from the box's top to the room under the last baseline. With a first
        // distance of 12, baselines 88 and 64 and nothing below, it is 12 + 24 = 36, which leaves
        // 4 free in a box 40 high.
        double span = best.firstDist + (best.lines.front().baseline - best.lines.back().baseline) +
                      best.lastDist;
        double free = (b.y1 - b.y0) - span;
        if (free > 0) {
            if (fs.verticalAlign == "center")
                shift = free / 2;
            else if (fs.verticalAlign == "bottom")
                shift = free;
            else if (fs.verticalAlign == "justify" && best.lines.size() > 1) {
                // The first line stays and each further one moves down by one more share: three
                // lines with 20 to spare move by 0, 10 and 20.
                double extra = free / static_cast<double>(best.lines.size() - 1);
                for (size_t i = 0; i < best.lines.size(); ++i)
                    best.lines[i].baseline -= extra * static_cast<double>(i);
            }
        }
    }
    for (auto& line : best.lines) line.baseline -= shift;
}

// Horizontal placement: indents, alignment, and the room justify adds after blanks.
void placeHorizontally(Attempt& best, const Textflow& tf, const Box& b) {
    for (auto& line : best.lines) {
        if (tf.styles.empty()) break;
        const TextStyle& st = tf.styles[static_cast<size_t>(line.style)];
        double boxW = b.x1 - b.x0;
        // Has to give the same indents as Layout::available(), by which the lines were broken;
        // otherwise the free space below would be wrong.
        double left = st.leftIndentPercent ? st.leftIndent / 100 * boxW : st.leftIndent;
        double right = st.rightIndentPercent ? st.rightIndent / 100 * boxW : st.rightIndent;
        double avail = boxW - left - right;
        // Negative for a line that is too long. Centred and right-aligned lines then start to the
        // left of their indent.
        double free = avail - line.width;
        std::string align = alignmentFor(st, line);
        line.startX = b.x0 + left;
        if (align == "center")
            line.startX += free / 2;
        else if (align == "right")
            line.startX += free;
        else if (align == "justify" && free > 0 && line.spaces > 0) {
            // With 12 units free and 4 inner blanks each grows by 3. If the narrowest blank is 2.5
            // and maxspacing is 150, the growth is held at 1.25.
            line.spaceExtra = free / line.spaces;
            // A blank grows to maxspacing at most; the rest stays at the line's end.
            if (st.maxSpacing > 0)
                line.spaceExtra =
                    std::min(line.spaceExtra, std::max(0.0, st.maxSpacing / 100 - 1) * line.minSpace);
        }
    }
}

// Draws the lines: the box is clipped when asked, and when even the smallest
// size did not fit, so no text ever lands outside it.
void drawLines(Instance& in, Textflow& tf, ScaledLayout& fitted, const FitSettings& fs, const Box& b,
               bool topdown) {
    Attempt& best = fitted.best;
    const double scale = fitted.scale;
    TextflowInfo& info = tf.info;
    PageBuilder& pg = in.page();
    auto& cs = pg.content();
    pg.save();
    // Matched by the "Q" and restore() at the end, so the flip, the clip and the colours do not
    // reach what is drawn next.
    cs.op("q");
    // Mirrors y about the middle of the box: y becomes y0 + y1 - y, so for a box from 100 to 200
    // the top line at 200 lands at 100.
    if (topdown)
        cs.op({1, 0, 0, -1, 0, b.y0 + b.y1}, "cm");  // text upright, first line at the visual top
    // Drawn before the clip is set, which would cut off the outer half of the border line.
    if (fs.showBorder) {
        in.setLineWidth(0.5);
        in.applyColor(Color{ColorSpaceKind::RGB, {0, 0, 0, 0}}, true);
        cs.op({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}, "re S");
    }
    if (fs.method == "clip" || fitted.shrinkFailed) {
        cs.op({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}, "re W n");
        for (auto& line : best.lines) dropGlyphsOutside(line, tf, scale, b.x0, b.x1);
    }
    struct Underline {
        double x, y, w, t;
        Color color;
    };
    // Collected while the text is written and drawn after "ET", since PDF allows no path operators
    // inside a text object.
    std::vector<Underline> underlines;
    if (!best.lines.empty()) {
        cs.op("BT");
        // Values that match no run, so the first one writes its font; the empty `curFill` does the
        // same for the colour.
        int curFont = -1;
        double curSize = -1;
        std::optional<Color> curFill;
        // Td moves from the start of the current text line; a run that starts
        // where the glyphs before it ended (the next word of a line) needs no
        // move at all, and joins their string when nothing else changes.
        double lineX = 0, lineY = 0;
        bool penKnown = false;
        double penX = 0, penY = 0;
        ShownGlyphs shown;
        for (const auto& line : best.lines) {
            // The layout placed the runs without justification, so each run also moves by the room
            // added before it on the same line.
            double extraSoFar = 0;  // room added after blanks by justify
            for (const auto& run : line.runs) {
                double x = line.startX + run.x + extraSoFar;
                const TextStyle& st = tf.styles[static_cast<size_t>(run.style)];
                Font& f = in.font(st.font);
                double size = st.fontSize * scale;
                std::vector<ShapedGlyph> glyphs(run.glyphs->begin() + static_cast<long>(run.from),
                                                run.glyphs->begin() + static_cast<long>(run.to));
                // Clipping can leave a run without glyphs. It is passed over before its font is
                // looked at or its size recorded.
                if (glyphs.empty()) continue;
                std::string name = pg.resourceName("Font", f.use(in.document(), glyphs));
                bool newFont = curFont != st.font || curSize != size;
                bool newFill = !curFill || !(*curFill == st.fill);
                // The tolerance is half of the 1e-6 step to which moves are rounded below.
                bool atPen = penKnown && line.baseline == penY && std::fabs(x - penX) < 5e-7;
                // Glyphs collected so far belong to the old font, colour and position, so they
                // have to be written before any of these changes.
                if (newFont || newFill || !atPen) shown.writeTo(cs);
                if (newFont) {
                    cs.raw("/" + name + " " + formatNumber(size) + " Tf\n");
                    curFont = st.font;
                    curSize = size;
                }
                if (newFill) {
                    in.applyColor(st.fill, false);
                    curFill = st.fill;
                }
                if (!atPen) {
                    // Moved by what is written, so the rounding never adds up.
                    double dx = std::round((x - lineX) * 1e6) / 1e6;
                    double dy = std::round((line.baseline - lineY) * 1e6) / 1e6;
                    cs.op({dx, dy}, "Td");
                    lineX += dx;
                    lineY += dy;
                }
                double runWidth = run.width;
                if (line.spaceExtra > 0) {
                    // Extra room after each inner blank, in thousandths of the size.
                    size_t start = 0;
                    for (size_t k = 0; k < glyphs.size(); ++k)
                        if (glyphs[k].text == U" ") {
                            shown.add(glyphs, start, k + 1);
                            // PDF subtracts these numbers from the position, so a negative one
                            // widens the gap: 3 units at size 12 become -3 / 12 * 1000 = -250.
                            shown.kern(-line.spaceExtra / size * 1000);
                            runWidth += line.spaceExtra;
                            start = k + 1;
                        }
                    shown.add(glyphs, start, glyphs.size());
                } else {
                    shown.add(glyphs, 0, glyphs.size());
                }
                penKnown = true;
                // Where the pen stands after this run, justification included. A following run
                // that starts here needs no move.
                penX = x + runWidth;
                penY = line.baseline;
                if (st.underline)
                    underlines.push_back({x, line.baseline + f.underlinePosition() * size, runWidth,
                                          f.underlineThickness() * size, st.fill});
                extraSoFar += runWidth - run.width;
                info.lastFont = st.font;
                info.lastFontSize = size;
            }
        }
        // The last glyphs are still held back and have to be written while the text object is
        // open.
        shown.writeTo(cs);
        cs.op("ET");
    }
    for (const auto& u : underlines) {
        in.applyColor(u.color, false);
        cs.op({u.x, u.y - u.t / 2, u.w, u.t}, "re f");
    }
    cs.op("Q");
    pg.restore();
}

// What the caller may ask for afterwards (info_textflow), and the marks reached.
void recordFitInfo(Textflow& tf, const Attempt& best, double scale) {
    TextflowInfo& info = tf.info;
    // Has to run before advancePastPlaced(), which changes `tf.next` and may empty the elements
    // read below.
    size_t startPos = tf.next;
    info.fontScale = scale;
    info.lines = static_cast<int>(best.lines.size());
    info.split = best.split;
    info.firstLineDist = best.firstDist;
    info.lastLineDist = best.lastDist;
    bool firstPara = true;
    for (const auto& line : best.lines) {
        if (firstPara) ++info.firstParaLines;
        if (line.paragraphEnd) {
            firstPara = false;
            info.lastParaLines = 0;
        } else {
            ++info.lastParaLines;
        }
        // The width as seen, with the room justification added.
        double len = line.width + line.spaceExtra * line.spaces;
        info.maxLineLength = std::max(info.maxLineLength, len);
        info.minLineLength = info.minLineLength == 0 ? len : std::min(info.minLineLength, len);
    }
    if (!best.lines.empty()) {
        const Line& last = best.lines.back();
        info.leading = last.leading;
        info.leftLineX = last.startX;
        info.leftLineY = last.baseline;
        info.rightLineX = last.startX + last.width + last.spaceExtra * last.spaces;
        info.rightLineY = last.baseline;
        info.textEndX = info.rightLineX;
        info.textEndY = last.baseline;
        info.maxLineY = best.lines.front().baseline;
        info.minLineY = last.baseline;
        info.textWidth = info.maxLineLength;
        info.textHeight = best.firstDist + (best.lines.front().baseline - last.baseline);
    }
    // Elements before `endPos` are finished. A word split between boxes is therefore reported
    // whole, in the fit that shows its end.
    for (size_t i = startPos; i < best.endPos && i < tf.elements.size(); ++i) {
        const auto& e = tf.elements[i];
        if (e.kind == TextElement::Kind::Word)
            info.fitText += e.text;
        else if (e.kind == TextElement::Kind::Tab)
            info.fitText += U'\t';
        else if (e.kind != TextElement::Kind::Page)
            info.fitText += U'\n';
    }
    // A mark is reached with the element after it; a split word counts as reached.
    size_t reachedEnd = std::min(best.endPos + (best.endPart > 0 ? 1 : 0), tf.elements.size());
    // The last mark in the range wins. If there is none, the value from earlier fits stays.
    for (size_t i = startPos; i < reachedEnd; ++i)
        if (tf.elements[i].mark >= 0) tf.lastMark = tf.elements[i].mark;
    if (best.complete && tf.endMark >= 0) tf.lastMark = tf.endMark;
    info.lastMark = tf.lastMark;
    size_t consumed = 0;
    // Counts from the start of the flow and not from `tf.next`, so "used" is the share placed by
    // all fits so far.
    for (size_t i = 0; i < best.endPos && i < tf.elements.size(); ++i)
        consumed += tf.elements[i].kind == TextElement::Kind::Word ? tf.elements[i].text.size() : 1;
    info.used =
        tf.totalChars ? static_cast<double>(consumed) / static_cast<double>(tf.totalChars) : 1;
}

// Moves the flow past what was placed.
void advancePastPlaced(Textflow& tf, const Attempt& best) {
    tf.next = best.endPos;
    if (best.endPart > 0) {
        // The rest of a split word goes on in the next box: drop what was shown.
        auto& e = tf.elements[best.endPos];
        // Removes that many glyphs across the parts: with parts of 4 and 5 glyphs and 6 shown, the
        // first is emptied and the second keeps 3. The next fit can then start the word at glyph
        // 0.
        size_t skip = best.endPart;
        for (auto& part : e.parts) {
            size_t n = std::min(skip, part.glyphs.size());
            part.glyphs.erase(part.glyphs.begin(), part.glyphs.begin() + static_cast<long>(n));
            skip -= n;
            part.trailingSpaces =
                std::min(part.trailingSpaces, static_cast<int>(part.glyphs.size()));
        }
        // Layout takes a word's style from its first part, so an emptied part must not stay in
        // front.
        std::erase_if(e.parts, [](const TextFragment& f) { return f.glyphs.empty(); });
    }
    if (tf.next >= tf.elements.size()) {
        // All placed: what is left to ask about is in `info`, and the words and
        // their glyphs would otherwise be held until the document ends.
        tf.elements = {};
        tf.styles = {};
        // Together with the empty list this still reads as finished, so a further fit returns
        // "_stop".
        tf.next = 0;
    }
}

}  // namespace

// Parses a list once for each pair of function and text. The function is part of the key because
// the parsed list carries its name, which error messages quote. The last long list is also kept at
// hand and tried first.
const OptionList& FlowOptionCache::get(std::string_view text, std::string_view function) {
    if (last_ && text == lastText_ && function == lastFunction_) return *last_;
    auto byText = lists_.find(function);
    if (byText == lists_.end()) byText = lists_.try_emplace(std::string(function)).first;
    auto it = byText->second.find(text);
    if (it == byText->second.end())
        it = byText->second.emplace(std::string(text), OptionList::parse(text, function)).first;
    if (text.size() > longList) {
        lastText_ = text;
        lastFunction_ = function;
        // Points into `lists_`, so code that removes entries has to reset it, as clear() does.
        last_ = &it->second;
    }
    return it->second;
}

// Ends the life of the lists that get() returned by reference, so none of them may still be in
// use.
void FlowOptionCache::clear() {
    lists_.clear();
    last_ = nullptr;
}

// Splits a macro list into names and bodies the first time it is seen and then returns the stored
// table for the same text.
const MacroTable& Instance::macroDefinitions(const std::string& value) {
    auto [it, added] = macroLists_.try_emplace(value);
    MacroTable& table = it->second;
    if (added) {
        try {
            table.parts = splitListItems(value);
        } catch (...) {
            // Without this the next call with the same text would find an empty table and take it
            // for a good one.
            macroLists_.erase(it);
            throw;
        }
        // Pairs each name with the body after it; a name given twice keeps the last body. A name
        // left over at the end is not entered, and applyOptions() refuses such a list by its
        // count.
        for (size_t i = 0; i + 1 < table.parts.size(); i += 2)
            table.byName.insert_or_assign(table.parts[i], table.parts[i + 1]);
    }
    return table;
}

// Builds the whole flow before it gets a handle, so a text that fails leaves none behind. The
// options of the call are applied first and give the style in which the text begins.
int Instance::createTextflow(std::string_view text, std::string_view optlist) {
    auto opts = parseOptions(optlist);
    char32_t begin = parseBeginChar(opts);
    auto tf = std::make_unique<Textflow>();
    FlowBuilder builder(*this, *tf);
    builder.applyOptions(opts, 0, true);
    // In plain ASCII a byte is a code point, so the text can be scanned as it stands, without a
    // decoded copy.
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) {
        scanFlowText(*this, builder, text, begin);
    } else {
        std::u32string chars = decodeUtf8(text);
        scanFlowText(*this, builder, std::u32string_view(chars), begin);
    }
    // Comes before the flow is handed over, as it shapes the last word.
    builder.finish();
    return textflows_.add(std::move(tf));
}

const char* Instance::fitTextflow(int handle, double llx, double lly, double urx, double ury,
                                  std::string_view optlist) {
    requireScope(InPage);
    return fitTextflowIn(handle, llx, lly, urx, ury, parseOptions(optlist), page().topdown());
}

const char* Instance::fitTextflowIn(int handle, double llx, double lly, double urx, double ury,
                                    const OptionList& opts, bool topdown) {
    Textflow& tf = textflows_.get(handle);
    FitSettings fs = readFitSettings(opts);
    page(); // fails without one, before anything else is looked at

    // The corners may come in any order. `info` below keeps them as they were given.
    Box box{std::min(llx, urx), std::min(lly, ury), std::max(llx, urx), std::max(lly, ury)};
    TextflowInfo& info = tf.info;
    // Starts each fit with a fresh record; the last mark is carried over, as it belongs to the
    // flow.
    info = TextflowInfo{};
    info.lastMark = tf.lastMark;
    info.x[0] = llx;
    info.y[0] = lly;
    info.x[1] = urx;
    info.y[1] = lly;
    info.x[2] = urx;
    info.y[2] = ury;
    info.x[3] = llx;
    info.y[3] = ury;
    auto finishWith = [&](const char* result) {
        info.result = result;
        // The caller gets a pointer into this member, so it holds until the next fit stores its
        // own result.
        fitResult_ = result;
        return fitResult_.c_str();
    };
    double w = box.x1 - box.x0, h = box.y1 - box.y0;
    // The negated comparisons also catch NaN. The finite test is needed besides, since an infinite
    // width is greater than 0.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h)) return finishWith("_boxempty");
    if (tf.next >= tf.elements.size()) return finishWith("_stop");

    ScaledLayout fitted = layoutAtFittingSize(*this, tf, box, fs);
    Attempt& best = fitted.best;
    // The order of these steps matters: drawing needs the final baselines and line starts, the
    // record needs `lastFont` and the old position, and advancePastPlaced() comes last because it
    // invalidates the glyph pointers in `best`.
    alignVertically(best, fs, box);
    placeHorizontally(best, tf, box);
    drawLines(*this, tf, fitted, fs, box, topdown);
    recordFitInfo(tf, best, fitted.scale);
    advancePastPlaced(tf, best);

    // Not even one line had room. The position has not moved, so the same text can be tried in a
    // larger box.
    if (best.lines.empty() && !best.pageBreak) return finishWith("_boxempty");
    // Comes before the tests below because lines that are too wide can fail to fit even though all
    // the text was placed.
    if (fitted.shrinkFailed) return finishWith("_boxfull");
    // Tested before completeness: a page break at the very end of the text returns "_nextpage",
    // and the fit after that returns "_stop".
    if (best.pageBreak) return finishWith("_nextpage");
    if (!best.complete) return finishWith("_boxfull");
    return finishWith("_stop");
}

// Answers from the record of the latest fit. As the result is a number, text answers are passed
// through makeString() and come back as the number it returns.
double Instance::infoTextflow(int handle, std::string_view keyword) {
    Textflow& tf = textflows_.get(handle);
    const TextflowInfo& i = tf.info;
    std::string k = toLower(keyword);
    if (k == "boxlinecount") return i.lines;
    if (k == "firstparalinecount") return i.firstParaLines;
    if (k == "lastparalinecount") return i.lastParaLines;
    if (k == "firstlinedist") return i.firstLineDist;
    if (k == "lastlinedist") return i.lastLineDist;
    if (k == "leading") return i.leading;
    if (k == "fontscale") return i.fontScale;
    if (k == "lastfont") return i.lastFont;
    if (k == "lastfontsize") return i.lastFontSize;
    if (k == "lastmark") return i.lastMark;
    if (k == "leftlinex") return i.leftLineX;
    if (k == "leftliney") return i.leftLineY;
    if (k == "rightlinex") return i.rightLineX;
    if (k == "rightliney") return i.rightLineY;
    if (k == "textendx") return i.textEndX;
    if (k == "textendy") return i.textEndY;
    if (k == "maxlinelength") return i.maxLineLength;
    if (k == "minlinelength") return i.minLineLength;
    if (k == "maxliney") return i.maxLineY;
    if (k == "minliney") return i.minLineY;
    if (k == "textwidth") return i.textWidth;
    if (k == "textheight") return i.textHeight;
    if (k == "split") return i.split ? 1 : 0;
    if (k == "used") return i.used;
    if (k == "boundingbox") return -1;
    // The corners as given to the fit, starting at the first one and going along the lower edge:
    // "x1" is llx, "x2" is urx and "y3" is ury.
    if (k.size() == 2 && (k[0] == 'x' || k[0] == 'y') && k[1] >= '1' && k[1] <= '4')
        return k[0] == 'x' ? i.x[k[1] - '1'] : i.y[k[1] - '1'];
    if (k == "fittext") return makeString(encodeUtf8(i.fitText));
    if (k == "returnreason") return makeString(i.result);
    // Characters of the text that no font at hand could show.
    if (k == "missingchars")
        return tf.missingChars.empty() ? -1 : makeString(encodeUtf8(tf.missingChars));
    fail("Unknown keyword '" + std::string(keyword) + "' in " + function_);
}

}  // namespace pdfe
