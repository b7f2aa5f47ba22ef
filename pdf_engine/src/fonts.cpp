// Fonts and single text lines (load_font, setfont, info_font, show_xy).
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>

#include "instance.h"
#include "text_util.h"

namespace pdfe {
namespace {

// Follows symbolic links, so a link to a regular file counts as a file. A directory, a missing
// path and a path that can't be examined all give false.
bool isFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Makes family names comparable whatever their case and separators: "DejaVu Sans-Mono" and
// "dejavu_sans mono" both become "dejavusansmono". The cast to unsigned char matters for UTF-8
// names, because std::tolower is undefined for negative values.
std::string normalizedFamily(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '-' && c != '_')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isGenericFamily(const std::string& f) {
    static const char* const generic[] = {"sans-serif", "serif", "monospace", "sans",    "mono",
                                          "system-ui",  "emoji", "math",      "fantasy", "cursive"};
    for (const char* g : generic)
        if (equalsIgnoreCase(f, g)) return true;
    return false;
}

// fontconfig lookup of a family (and style). Only a face of that family, or of
// a family the configuration names as its stand-in, counts as found; with
// `anyFace` whatever face fontconfig offers does (what the full SVG renderer
// draws with).
std::string fontconfigLookup(const std::string& family, const std::string& style, bool anyFace = false) {
    if (family.empty()) return {};
    FcConfig* config = FcConfigGetCurrent();
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    // Both substitutions have to run before FcFontMatch, and this one before the loop below: it is
    // what adds the configured families, with their bindings, to the pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    std::vector<std::string> accepted;
    // The name itself and its configured stand-ins are bound strongly; the
    // general fallbacks the configuration adds are weak and do not count.
    FcValue v;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern, FC_FAMILY, i, &v, &binding) == FcResultMatch;
         ++i) {
        // Entries that aren't strings have no name to compare and are passed over.
        if (v.type != FcTypeString) continue;
        std::string f = reinterpret_cast<const char*>(v.u.s);
        // Collection ends at the first generic name, so whatever follows it is not accepted, even
        // if bound strongly. When the list starts with a generic name, `accepted` stays empty and
        // only `anyFace` can give a result.
        if (isGenericFamily(f)) break;
        if (binding != FcValueBindingWeak) accepted.push_back(normalizedFamily(f));
    }
    FcChar8* value = nullptr;
    FcResult result = FcResultNoMatch;
    // FcFontMatch returns the nearest face it has, even when that face has nothing to do with the
    // request, which is why its family is checked below.
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string file;
    if (match) {
        bool familyOk = anyFace;
        // A face can carry several family names, for instance in different languages, so they are
        // tried in turn until one is accepted.
        for (int i = 0; !familyOk && FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
            if (std::find(accepted.begin(), accepted.end(),
                          normalizedFamily(reinterpret_cast<const char*>(value))) != accepted.end())
                familyOk = true;
        // `value` points into `match`. The path is therefore copied into `file` before the pattern
        // is destroyed.
        if (familyOk && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
            file = reinterpret_cast<const char*>(value);
        FcPatternDestroy(match);
    }
    return file;
}

// The string must be longer than the suffix: "Bold" does not end with "Bold" here. Cutting the
// suffix off a font name thus always leaves some family name to look up.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() > suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// Returns the handle of a font, loading it on first use. The sources are tried in a fixed order:
// fonts already loaded, the configured outline files, font files by name, and last fontconfig. A
// font that can't be found is reported through failReturnable, while an empty name or an
// unsupported encoding goes to fail.
int Instance::findOrLoadFont(const std::string& name, const std::string& encoding) {
    if (name.empty()) fail(std::string("Empty font name in ") + function_);
    // The lower-case form goes into the cache key, so "WinAnsi" and "winansi" share one entry, and
    // an empty encoding shares the entry of "unicode".
    std::string enc = toLower(encoding.empty() ? "unicode" : encoding);
    if (enc != "unicode" && enc != "auto" && enc != "winansi" && enc != "builtin")
        fail("Unsupported encoding '" + encoding + "' for font '" + name + "' in " + function_);
    auto key = std::make_pair(name, enc);
    if (auto it = fontsByName_.find(key); it != fontsByName_.end()) return it->second;
    // A font loaded under the same name with another encoding is the same face.
    for (const auto& [k, handle] : fontsByName_)
        if (k.first == name) {
            // The extra key makes the next request with this encoding hit the map directly.
            // Inserting during the loop does no harm, because the function returns before the
            // iterator is used again.
            fontsByName_[key] = handle;
            return handle;
        }

    std::string file;
    // A configured outline is binding: if its file is missing the load fails here, and neither the
    // search paths nor fontconfig are asked for a substitute.
    if (auto it = fontOutlines_.find(name); it != fontOutlines_.end()) {
        file = resolveFile(it->second);
        if (!isFile(file))
            failReturnable("Couldn't load font '" + name + "': font file '" + it->second +
                           "' not found");
    }
    if (file.empty()) {
        // A name that already ends in a font extension is taken as the file name.
        std::string lower = toLower(name);
        bool hasExtension = endsWith(lower, ".ttf") || endsWith(lower, ".otf") || endsWith(lower, ".ttc");
        for (const char* ext : {"", ".ttf", ".otf", ".ttc", ".TTF", ".OTF"}) {
            // The empty extension is tried only for names that have one, and the others only for
            // names that have none. "Arial.ttf" is looked up just as it is, "Arial" as
            // "Arial.ttf", then "Arial.otf" and so on.
            if (hasExtension != (*ext == '\0'))
                continue;
            std::string candidate = name + ext;
            // The candidate as it stands comes before the search paths, so absolute paths and
            // files relative to the working directory win.
            if (isFile(candidate)) {
                file = candidate;
                break;
            }
            // Directories are searched in order within one extension. A .ttf in the last directory
            // is therefore preferred to a .otf in the first.
            for (const auto& dir : searchPaths_)
                if (isFile(dir + "/" + candidate)) {
                    file = dir + "/" + candidate;
                    break;
                }
            if (!file.empty()) break;
        }
    }
    if (file.empty()) {
        std::string family = name, style;
        // A comma separates family and style: "Helvetica, Bold" asks for family "Helvetica" with
        // style "Bold". Without a comma the style stays empty.
        if (auto comma = name.find(','); comma != std::string::npos) {
            family = std::string(trim(std::string_view(name).substr(0, comma)));
            style = std::string(trim(std::string_view(name).substr(comma + 1)));
        }
        file = fontconfigLookup(family, style);
        // A style may also be glued to the name, but this is tried only if the whole name was not
        // found as a family and no style was given explicitly.
        if (file.empty() && style.empty()) {
            // "BoldItalic" has to come first, since a name with that ending also ends with
            // "Italic" and would be cut in the wrong place. "ArialBoldItalic" becomes family
            // "Arial" with style "Bold Italic". The comparison is case-sensitive.
            for (const char* suffix : {"BoldItalic", "Bold", "Italic"})
                if (endsWith(name, suffix)) {
                    std::string s = suffix;
                    if (s == "BoldItalic") s = "Bold Italic";
                    file = fontconfigLookup(
                        name.substr(0, name.size() - std::string(suffix).size()), s);
                    break;
                }
        }
    }
    if (file.empty()) failReturnable("Couldn't load font '" + name + "': font file not found");
    // The map is written after the Font has been built, so an exception from the constructor
    // leaves no entry for this key.
    int handle = fonts_.add(std::make_unique<Font>(file, name, enc));
    fontsByName_[key] = handle;
    return handle;
}

// Finds another font that has a glyph for `c` and returns its handle, or -1 if there is none.
// Loaded fonts are asked first, then fontconfig, whose choice is loaded like any other font.
int Instance::fallbackFont(int font, char32_t c) {
    int found = -1;
    // The callback can't stop the iteration. The test of `found` keeps the first hit and spares
    // the later fonts the glyph lookup.
    fonts_.forEach([&](int handle, const Font& f) {
        if (found < 0 && handle != font && f.hasGlyph(c)) found = handle;
    });
    if (found >= 0) return found;
    // Remembers failures as well, as -1, so an unavailable character costs one fontconfig query.
    // Because loaded fonts are checked before this, a font loaded later can still supply a
    // character recorded as -1.
    if (auto known = fallbackFonts_.find(c); known != fallbackFonts_.end()) return known->second;
    std::string file;
    if (FcConfig* config = FcConfigGetCurrent()) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, static_cast<FcChar32>(c));
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcCharSet* has = nullptr;
            FcChar8* value = nullptr;
            // The best match need not contain the character, so its character set is checked
            // before its file is taken.
            if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch &&
                FcCharSetHasChar(has, static_cast<FcChar32>(c)) &&
                FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
                file = reinterpret_cast<const char*>(value);
            FcPatternDestroy(match);
        }
        // The pattern keeps its own reference to the set; this one has to be released separately.
        FcCharSetDestroy(chars);
        FcPatternDestroy(pattern);
    }
    if (!file.empty()) {
        try {
            // The path serves as the font name. Once loaded, the font takes part in the first
            // search above, so other characters it has need no fontconfig query.
            found = findOrLoadFont(file, "unicode");
            // The loaded face has the last word: if it has no glyph for the character, the font
            // stays loaded but is not offered as the fallback.
            if (!fonts_.get(found).hasGlyph(c)) found = -1;
        } catch (const EngineError&) {
            found = -1;
        }
    }
    fallbackFonts_[c] = found;
    return found;
}

void Instance::finishFonts(OutputDocument& doc) {
    doc.forEachUsedFont([&](const UsedFont& used) { used.font->finish(doc, used); });
}

// Works with two caches: family to file, then file to Font. Families that resolve to the same file
// share one Font, which keeps the family name it was first requested with. These fonts live
// outside `fonts_` and so have no handle.
Font& Instance::svgFont(const std::string& family) {
    auto known = svgFontFiles_.find(family);
    if (known == svgFontFiles_.end()) {
        std::string file = fontconfigLookup(family, "", true);
        if (file.empty()) fail("Couldn't find a font for the SVG font family '" + family + "'");
        known = svgFontFiles_.emplace(family, file).first;
    }
    const std::string& file = known->second;
    // Creates an empty slot for a new file. If building the Font throws, the slot stays empty and
    // the next call tries again.
    auto& font = svgFonts_[file];
    if (!font) font = std::make_unique<Font>(file, family, "unicode");
    return *font;
}

int Instance::loadFont(std::string_view name, std::string_view encoding, std::string_view optlist) {
    auto opts = parseOptions(optlist);
    opts.allowOnly({"embedding", "subsetting", "errorpolicy", "kerning"});
    if (opts.has("errorpolicy")) returnPolicyOverride(opts);
    opts.getBool("embedding", true);  // always embedded as a subset
    opts.getBool("subsetting", true);
    opts.getBool("kerning", false);
    return findOrLoadFont(std::string(name), std::string(encoding));
}

void Instance::setFont(int font, double size) {
    requireScope(InPage);
    fonts_.get(font);
    // Written as a negation so that NaN is rejected along with zero and negative sizes.
    if (!(size > 0)) fail("Font size " + formatNumber(size) + " is not positive in " + function_);
    // Only the tracked state changes here. No operator is written until showXY draws text with
    // this font and size.
    page().state().font = font;
    page().state().fontSize = size;
}

// The result is a plain number for metrics and flags. Textual answers are passed through
// makeString, and the number it returns stands for the string.
double Instance::infoFont(int handle, std::string_view keyword, std::string_view optlist) {
    auto opts = parseOptions(optlist);
    opts.allowOnly({"api", "actual", "full", "acrobat"});
    Font& f = fonts_.get(handle);
    std::string k = toLower(keyword);
    if (k == "ascender") return f.ascender();
    if (k == "descender") return f.descender();
    if (k == "capheight") return f.capHeight();
    if (k == "xheight") return f.xHeight();
    if (k == "linegap") return f.lineGap();
    if (k == "italicangle") return f.italicAngle();
    if (k == "weight") return f.weight();
    if (k == "cid" || k == "cidfont" || k == "unicodefont" || k == "willembed" || k == "willsubset")
        return 1;
    if (k == "fallbackfont" || k == "standardfont" || k == "symbolfont") return 0;
    if (k == "replacementchar") return '?';
    if (k == "codepagelist") return -1;
    if (k == "familyname") return makeString(f.familyName());
    if (k == "fontfile") return makeString(f.path());
    if (k == "fontstyle") {
        // Weights from 600 up count as bold, so a semibold face of weight 600 is reported as
        // "bold". Any slant other than zero counts as italic.
        bool bold = f.weight() >= 600, italic = f.italicAngle() != 0;
        return makeString(bold && italic ? "bolditalic"
                          : bold         ? "bold"
                          : italic       ? "italic"
                                         : "normal");
    }
    if (k == "fonttype") return makeString(f.isCff() ? "Type 0 (OpenType)" : "Type 0 (TrueType)");
    if (k == "outlineformat") return makeString(f.isCff() ? "CFF" : "TrueType");
    if (k == "encoding") return makeString(opts.has("actual") ? "Identity-H" : f.encoding());
    if (k == "fontname") {
        if (opts.has("full") || opts.has("acrobat")) return makeString(f.postscriptName());
        return makeString(f.requestedName());
    }
    fail("Unknown keyword '" + std::string(keyword) + "' in " + function_);
}

void Instance::showXY(std::string_view text, double x, double y) {
    requireScope(InPage);
    PageBuilder& pg = page();
    // A negative handle means that no font has been set in the current graphics state.
    if (pg.state().font < 0) fail(std::string("No font set for ") + function_);
    Font& f = fonts_.get(pg.state().font);
    double size = pg.state().fontSize;
    int missing = 0;
    // Characters the font lacks lead to a warning, not to an error: the glyphs that shaping
    // returned are still drawn.
    auto glyphs = f.shape(decodeUtf8(text), &missing);
    if (missing)
        log_.line("[warning] " + std::to_string(missing) + " characters not in font '" +
                  f.requestedName() + "'");
    if (glyphs.empty()) return;
    // Hands the glyphs to the document's record of this font and enters the font in the page
    // resources, which yields the name for Tf.
    std::string name = pg.resourceName("Font", f.use(document(), glyphs));
    auto& cs = pg.content();
    cs.op("q");
    // On a topdown page y grows downwards, and glyphs would appear upside down. With -1 as the
    // fourth entry, a glyph point 10 units above the baseline lands at y - 10, which is further up
    // on such a page.
    if (pg.topdown())
        cs.op({1, 0, 0, -1, x, y}, "cm");  // text stays upright
    else
        cs.op({1, 0, 0, 1, x, y}, "cm");
    cs.op("BT");
    cs.raw("/" + name + " " + formatNumber(size) + " Tf\n");
    cs.raw(Font::hexGlyphs(glyphs, 0, glyphs.size()) + " Tj\n");
    cs.op("ET");
    // Undoes both the matrix and the Tf, so the text leaves nothing behind in the page's graphics
    // state. That is why font and size are written anew for each call.
    cs.op("Q");
}

}  // namespace pdfe
