#pragma once

#include <map>
#include <memory>
#include <qpdf/QPDFObjectHandle.hh>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace pdfe {

class OutputDocument;

// The bytes and harfbuzz face of one font file. Faces are immutable once made,
// so one copy serves every engine instance in the process (and every thread).
struct FontFile {
    std::string path;
    long long size = 0, mtimeSec = 0, mtimeNsec = 0;  // which version of the file
    std::string data;
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile();
};

// One shaped glyph: advance in text space units per 1 pt of font size.
struct ShapedGlyph {
    unsigned gid = 0;
    double advance = 0;
    std::u32string text;  // the characters this glyph stands for (may be empty)
};

// A TrueType/OpenType font file opened with harfbuzz. It is written into each
// output document that uses it as a Type0/Identity-H font whose embedded file
// is a subset holding only the glyphs used there (glyph ids kept as CIDs).
class Font {
public:
    // Throws a returnable error naming the file when it is missing or not a font.
    Font(std::string path, std::string requestedName, std::string encoding);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    const std::string& requestedName() const { return requestedName_; }
    const std::string& encoding() const { return encoding_; }

    // Shapes `text` with kerning and ligatures off. Characters the font lacks
    // become '?' (or .notdef); `missing` counts them.
    std::vector<ShapedGlyph> shape(std::u32string_view text, int* missing = nullptr) const;
    double textWidth(std::u32string_view text) const;  // per 1 pt
    bool hasGlyph(char32_t c) const;

    // Metrics per 1 pt of font size; descender is negative.
    double ascender() const { return ascender_; }
    double descender() const { return descender_; }
    double capHeight() const { return capHeight_; }
    double xHeight() const { return xHeight_; }
    double lineGap() const { return lineGap_; }
    double italicAngle() const { return italicAngle_; }
    double weight() const { return weight_; }
    double underlinePosition() const { return underlinePosition_; }
    double underlineThickness() const { return underlineThickness_; }
    const std::string& familyName() const { return familyName_; }
    const std::string& styleName() const { return styleName_; }
    const std::string& postscriptName() const { return postscriptName_; }
    bool isCff() const { return cff_; }

    // The font dictionary in `doc`; the glyphs are recorded for the subset.
    // Fonts of the same file share one dictionary and subset.
    QPDFObjectHandle use(OutputDocument& doc, const std::vector<ShapedGlyph>& glyphs);
    // Fills the dictionary of a font file used in `doc` before it is written.
    void finish(OutputDocument& doc, const struct UsedFont& used) const;

    // Glyph ids as a hex string for Tj/TJ.
    static std::string hexGlyphs(const std::vector<ShapedGlyph>& glyphs, size_t from, size_t to);

private:
    std::string path_, requestedName_, encoding_;
    std::shared_ptr<const FontFile> file_;  // shared by every instance that loads the file
    hb_face_t* face_ = nullptr;             // file_'s face
    hb_font_t* font_ = nullptr;
    unsigned upem_ = 1000;
    double ascender_ = 0, descender_ = 0, capHeight_ = 0, xHeight_ = 0, lineGap_ = 0;
    double italicAngle_ = 0, weight_ = 400, underlinePosition_ = -0.1, underlineThickness_ = 0.05;
    int bbox_[4] = {0, 0, 1000, 1000};
    std::string familyName_, styleName_, postscriptName_;
    bool cff_ = false;
    bool fixedPitch_ = false;
    unsigned questionGlyph_ = 0;
    // Words and digits recur from label to label: each text is shaped once.
    struct Shaped {
        std::vector<ShapedGlyph> glyphs;
        int missing = 0;
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::u32string_view s) const { return std::hash<std::u32string_view>{}(s); }
    };
    mutable std::unordered_map<std::u32string, Shaped, TextHash, std::equal_to<>> shaped_;
    std::vector<ShapedGlyph> shapeText(std::u32string_view text, int* missing) const;
};

// The glyphs of one text line as they are written: runs joined into one
// string, moves along the line as TJ numbers, all of it one Tj or TJ.
class ShownGlyphs {
public:
    void add(const std::vector<ShapedGlyph>& glyphs, size_t from, size_t to);
    // A TJ number after the glyphs so far: thousandths of the font size, to the left.
    void kern(double amount);
    // Writes what was gathered, if anything, and starts afresh.
    void writeTo(class ContentStream& cs);

private:
    std::string items_, open_;  // TJ items before the open string; its hex digits
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

}  // namespace pdfe
