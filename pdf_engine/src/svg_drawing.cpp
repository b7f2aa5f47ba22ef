/*
 * Reads an SVG made only of filled paths, plain rectangles and simply positioned text into a list
 * of drawing items, and returns nothing for any other file. readPlainSvg parses the XML, derives
 * the natural size and the matrix to form space, then walks the root's children in document order,
 * which becomes the order of the items. Item coordinates stay in SVG space with y downwards; only
 * the matrix turns them over. The helpers throw Unsupported at the first thing they do not handle,
 * and readPlainSvg catches it and drops the partly built drawing.
 */
#include "svg_drawing.h"

#include "text_util.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <map>

namespace pdfe {
namespace {

// Not derived from std::exception, so readPlainSvg needs a catch clause of its own for it.
struct Unsupported {};

[[noreturn]] void unsupported() { throw Unsupported{}; }

// Trims before parsing, so "10 mm" still works after rootLength has cut off the unit.
double number(std::string_view text)
{
    double v = 0;
    if (!parseNumber(trim(text), v))
        unsupported();
    return v;
}

// A length of the root element in points, as the full renderer sizes it
// (96 px to the inch).
double rootLength(std::string_view text)
{
    text = trim(text);
    // Factors to points: a px is 72/96 = 0.75, so 210mm gives 210 * 72 / 25.4, about 595.28.
    static const std::pair<const char*, double> units[] = {
        {"px", 0.75}, {"pt", 1}, {"mm", 72 / 25.4}, {"cm", 72 / 2.54}, {"in", 72}};
    for (const auto& [unit, factor] : units) {
        size_t n = std::strlen(unit);
        if (text.size() > n && text.substr(text.size() - n) == unit)
            return number(text.substr(0, text.size() - n)) * factor;
    }
    // A number without a unit counts as px: 100 becomes 75 points.
    return number(text) * 0.75;
}

// Blanks and commas separate alike, in runs of any length, so "0 0,200 , 100" gives four numbers.
// The caller checks the count.
std::vector<double> numberList(std::string_view text)
{
    std::vector<double> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (isBlank(text[i]) || text[i] == ','))
            ++i;
        size_t start = i;
        while (i < text.size() && !isBlank(text[i]) && text[i] != ',')
            ++i;
        if (i > start)
            out.push_back(number(text.substr(start, i - start)));
    }
    return out;
}

// For "none" the rgb values stay as they were and only the flag is set; any accepted colour clears
// the flag again, so a span can paint inside a text whose fill is none.
void readColor(std::string_view text, double rgb[3], bool& none)
{
    text = trim(text);
    none = false;
    if (text == "none") {
        none = true;
        return;
    }
    if (text == "black") {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    if (text == "white") {
        rgb[0] = rgb[1] = rgb[2] = 1;
        return;
    }
    if (text.empty() || text[0] != '#' || (text.size() != 4 && text.size() != 7))
        unsupported();
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        unsupported();
    };
    for (int i = 0; i < 3; ++i) {
        // A short digit is doubled by the factor 17: "8" becomes 136, the same as "88" (8 * 16 +
        // 8). Both forms thus cover 0 to 255.
        int v = text.size() == 4 ? hex(text[1 + i]) * 17 : hex(text[1 + 2 * i]) * 16 + hex(text[2 + 2 * i]);
        rgb[i] = v / 255.0;
    }
}

// The painting properties an element sets or inherits.
struct Style {
    // Black is the SVG default for an element that sets no fill.
    double fill[3] = {0, 0, 0};
    bool noFill = false;
    std::string family;
    double fontSize = 0; // 0: not given
    char anchor = 's';

    // Handles both presentation attributes and declarations from a style attribute. A property not
    // listed here, stroke for instance, gives up the whole drawing instead of being ignored, since
    // ignoring it would change the picture.
    void set(std::string_view key, std::string_view value)
    {
        value = trim(value);
        if (key == "fill") {
            readColor(value, fill, noFill);
        } else if (key == "font-family") {
            std::string f(value);
            // Strips one matching pair of quotes, so 'Open Sans' is taken as a single name; a
            // quote or comma left after that means more than one plain name.
            if (f.size() >= 2 && (f.front() == '"' || f.front() == '\'') && f.back() == f.front())
                f = f.substr(1, f.size() - 2);
            if (f.empty() || f.find_first_of(",\"'") != std::string::npos)
                unsupported(); // a list of families is the full renderer's business
            family = f;
        } else if (key == "font-size") {
            if (value.size() > 2 && value.substr(value.size() - 2) == "px")
                value.remove_suffix(2);
            fontSize = number(value);
            // Written as a negation so that a NaN is refused too.
            if (!(fontSize > 0))
                unsupported();
        } else if (key == "text-anchor") {
            if (value == "start")
                anchor = 's';
            else if (value == "middle")
                anchor = 'm';
            else if (value == "end")
                anchor = 'e';
            else
                unsupported();
        } else {
            unsupported();
        }
    }

    // Presentation attributes first, then the style attribute over them.
    void read(const pugi::xml_node& node, std::initializer_list<const char*> allowed)
    {
        std::string_view style;
        for (const auto& attr : node.attributes()) {
            std::string_view name = attr.name();
            if (name == "style") {
                // Held back until the loop ends, so the style attribute wins wherever it stands
                // among the attributes: fill="#000" with style="fill:#fff" ends up white.
                style = attr.value();
                continue;
            }
            if (name == "fill" || name == "font-family" || name == "font-size" || name == "text-anchor") {
                set(name, attr.value());
                continue;
            }
            // An id can be skipped because nothing that could refer to it, such as a use or style
            // element, is accepted.
            if (name == "id")
                continue;
            // `allowed` lists the geometry attributes the caller reads itself. Anything else, such
            // as transform or rx, would alter the result and is refused.
            if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return name == a; }) ==
                allowed.end())
                unsupported();
        }
        while (!style.empty()) {
            // The last declaration may lack its semicolon; find then returns npos and the minimum
            // takes the rest of the text.
            size_t end = std::min(style.find(';'), style.size());
            std::string_view decl = trim(style.substr(0, end));
            // Clamped because end + 1 lies past the end after the last declaration, and removing
            // more than the view holds is undefined.
            style.remove_prefix(std::min(end + 1, style.size()));
            if (decl.empty())
                continue;
            size_t colon = decl.find(':');
            if (colon == std::string_view::npos)
                unsupported();
            set(trim(decl.substr(0, colon)), decl.substr(colon + 1));
        }
    }
};

// The fallback serves only an absent attribute; one that is present has to parse.
double attrNumber(const pugi::xml_node& node, const char* name, double fallback)
{
    pugi::xml_attribute a = node.attribute(name);
    return a ? number(a.value()) : fallback;
}

// Text as the renderer would lay it out with default white-space handling;
// only text that handling leaves unchanged is taken.
std::string plainText(const pugi::xml_node& node)
{
    std::string text;
    for (const auto& child : node.children()) {
        if (child.type() != pugi::node_pcdata)
            unsupported();
        // A comment inside the text is dropped by the parser but leaves two text nodes, so the
        // pieces are joined before the blanks are checked.
        text += child.value();
    }
    if (text.empty() || text.front() == ' ' || text.back() == ' ' || text.find("  ") != std::string::npos ||
        text.find_first_of("\t\r\n") != std::string::npos)
        unsupported();
    return text;
}

void addText(SvgDrawing& out, const Style& style, double x, double y, std::string text)
{
    // Family and size have no default here, as a guess could differ from the full renderer. The
    // check comes before the noFill return, so even invisible text needs both.
    if (style.family.empty() || style.fontSize <= 0)
        unsupported();
    if (style.noFill)
        return;
    SvgText t;
    t.family = style.family;
    t.size = style.fontSize;
    std::copy(std::begin(style.fill), std::end(style.fill), t.rgb);
    t.anchor = style.anchor;
    t.x = x;
    t.y = y;
    t.text = std::move(text);
    out.items.push_back({std::nullopt, std::move(t)});
}

// A shape without fill would paint nothing, strokes being refused earlier, so no item is made for
// it.
void addShape(SvgDrawing& out, const Style& style, std::vector<PathSegment> segments)
{
    if (style.noFill || segments.empty())
        return;
    SvgShape s;
    s.segments = std::move(segments);
    std::copy(std::begin(style.fill), std::end(style.fill), s.rgb);
    out.items.push_back({std::move(s), std::nullopt});
}

// Takes either direct text or a series of tspan elements, not a mixture, because the position of
// mixed pieces would depend on measured text widths. An element with no content adds nothing.
void readText(SvgDrawing& out, const pugi::xml_node& text)
{
    Style style;
    style.read(text, {"x", "y"});
    double x = attrNumber(text, "x", 0), y = attrNumber(text, "y", 0);
    bool spans = false, direct = false;
    // pugixml drops text nodes of white space alone by default, so indentation between spans does
    // not count as direct text.
    for (const auto& child : text.children())
        (child.type() == pugi::node_element ? spans : direct) = true;
    if (spans && direct)
        unsupported();
    if (direct) {
        addText(out, style, x, y, plainText(text));
        return;
    }
    for (const auto& span : text.children()) {
        // Each span needs both coordinates, otherwise its start would depend on where the previous
        // one ended.
        if (std::strcmp(span.name(), "tspan") != 0 || !span.attribute("x") || !span.attribute("y"))
            unsupported();
        // Starting from a copy gives the span the inherited properties without passing its own on
        // to the next span.
        Style spanStyle = style;
        spanStyle.read(span, {"x", "y"});
        addText(out, spanStyle, attrNumber(span, "x", 0), attrNumber(span, "y", 0), plainText(span));
    }
}

} // namespace

// The returned drawing has positive width and height in points. An empty result means the file has
// to take the other route, whether it is malformed or just uses more of SVG.
std::optional<SvgDrawing> readPlainSvg(std::string_view data)
{
    // Must outlive the walk below: the string views for names, sizes and styles point into its
    // memory.
    pugi::xml_document doc;
    // No DOCTYPE: entities it might define are the full renderer's business.
    if (data.find("<!DOCTYPE") != std::string_view::npos || data.find("<!ENTITY") != std::string_view::npos)
        return std::nullopt;
    if (!doc.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_utf8))
        return std::nullopt;
    pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "svg") != 0)
        return std::nullopt;
    try {
        SvgDrawing out;
        std::vector<double> viewBox;
        std::string_view width, height;
        for (const auto& attr : root.attributes()) {
            std::string_view name = attr.name();
            if (name == "viewBox")
                viewBox = numberList(attr.value());
            else if (name == "width")
                width = attr.value();
            else if (name == "height")
                height = attr.value();
            else if (name != "xmlns" && name != "version" && name.substr(0, 6) != "xmlns:")
                unsupported();
        }
        // The viewBox is required, and width and height must come together, since deriving one
        // from the other is not attempted.
        if (viewBox.size() != 4 || !(viewBox[2] > 0 && viewBox[3] > 0) || width.empty() != height.empty())
            unsupported();
        // Natural size: width and height, else the viewBox taken in points.
        out.width = width.empty() ? viewBox[2] : rootLength(width);
        out.height = height.empty() ? viewBox[3] : rootLength(height);
        if (!(out.width > 0 && out.height > 0))
            unsupported();
        // The viewBox centred in that size (xMidYMid meet), y turned upwards.
        double s = std::min(out.width / viewBox[2], out.height / viewBox[3]);
        // The first term centres the drawing, the second moves the viewBox origin to zero. For a
        // size of 200 x 100 points and viewBox "0 0 100 100", the scale is min(2, 1) = 1, tx is 50
        // and ty is 0.
        double tx = (out.width - viewBox[2] * s) / 2 - viewBox[0] * s;
        double ty = (out.height - viewBox[3] * s) / 2 - viewBox[1] * s;
        // In that example the matrix is {1, 0, 0, -1, 50, 100}: the SVG's top left (0, 0) lands at
        // (50, 100) and its bottom right (100, 100) at (150, 0).
        out.toForm = Matrix{s, 0, 0, -s, tx, out.height - ty};

        for (const auto& node : root.children()) {
            if (node.type() != pugi::node_element)
                unsupported();
            std::string_view name = node.name();
            if (name == "title" || name == "desc")
                continue;
            // Each child starts from the defaults, as the root is not allowed any painting
            // attribute that could be inherited.
            Style style;
            if (name == "path") {
                style.read(node, {"d"});
                addShape(out, style, parseSvgPath(node.attribute("d").value(), false));
            } else if (name == "rect") {
                style.read(node, {"x", "y", "width", "height"});
                double x = attrNumber(node, "x", 0), y = attrNumber(node, "y", 0);
                double w = attrNumber(node, "width", 0), h = attrNumber(node, "height", 0);
                if (w < 0 || h < 0)
                    unsupported();
                // A rectangle with a zero side paints nothing and is left out, though its
                // attributes have been checked by then.
                if (w > 0 && h > 0)
                    addShape(out, style,
                             {{'m', {x, y}}, {'l', {x + w, y}}, {'l', {x + w, y + h}}, {'l', {x, y + h}}, {'h', {}}});
            } else if (name == "text") {
                readText(out, node);
            } else {
                // Groups end up here too, so the drawing is always a flat list of the root's
                // children.
                unsupported();
            }
        }
        return out;
    } catch (const Unsupported&) {
        return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt; // bad path data: the full renderer reports it its own way
    }
}

} // namespace pdfe
