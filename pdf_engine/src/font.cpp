/*
 * Loads OpenType fonts through harfbuzz, shapes text into glyphs, and embeds the glyphs a document
 * used as a subset font. A Font takes its file from a process-wide cache and reads its metrics on
 * construction. While pages are built, shape gives glyphs, use records them in the document and
 * returns the font dictionary, and ShownGlyphs writes them as hex strings. finish comes last,
 * since it needs the full glyph set to make the subset, widths and CMap and fill that dictionary.
 * Glyph ids stay unchanged from shaping to the embedded file, which keeps strings already written
 * valid.
 */
#include "font.h"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <new>
#include <tuple>
#include <sstream>

#include "content_stream.h"
#include "engine_error.h"
#include "output_document.h"
#include "page_builder.h"
#include "text_util.h"

namespace pdfe {
namespace {

// Font files by path, size and modification time, so a file replaced on disk is
// read again. The few files a process uses stay loaded; the cache is never
// destroyed (the library registers no exit handlers).
class FontFileCache {
public:
    // The object is built in static storage by placement new, so its destructor doesn't run at
    // exit. The language makes the initialisation of the local static thread-safe, so two threads
    // can't build it twice.
    static FontFileCache& instance() {
        alignas(FontFileCache) static unsigned char storage[sizeof(FontFileCache)];
        static FontFileCache* cache = ::new (storage) FontFileCache();
        return *cache;
    }

    // Null when the file cannot be read.
    std::shared_ptr<const FontFile> get(const std::string& path) {
        struct stat st {};
        // Directories, devices and the like are turned away here, before anything tries to read
        // them.
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
        const Key key{path, static_cast<long long>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        {
            // The lock covers just the lookup, so a slow read doesn't hold up other threads. Two
            // threads may therefore load the same file at once; the emplace below keeps the first
            // copy and hands it to both.
            std::lock_guard<std::mutex> lock(mutex_);
            if (auto it = files_.find(key); it != files_.end()) return it->second;
        }
        auto file = std::make_shared<FontFile>();
        file->path = path;
        file->size = std::get<1>(key);
        file->mtimeSec = std::get<2>(key);
        file->mtimeNsec = std::get<3>(key);
        if (!readWholeFile(path, file->data)) return nullptr;
        // Harfbuzz doesn't copy the bytes in this mode. The blob points into file->data, so that
        // string must not be changed or moved for as long as the blob and face exist.
        file->blob = hb_blob_create(file->data.data(), static_cast<unsigned>(file->data.size()),
                                    HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        // Index 0 picks the first face when the file is a collection.
        file->face = hb_face_create(file->blob, 0);
        // An immutable face can be read from several threads at once, which sharing it through
        // this cache depends on.
        hb_face_make_immutable(file->face);
        std::lock_guard<std::mutex> lock(mutex_);
        if (files_.size() >= maxFiles) files_.clear();  // in-use files live on in their fonts
        return files_.emplace(key, std::move(file)).first->second;
    }

private:
    using Key = std::tuple<std::string, long long, long long, long long>;
    static constexpr size_t maxFiles = 32;
    std::mutex mutex_;
    std::map<Key, std::shared_ptr<const FontFile>> files_;
};

// A subset as embedded: its Flate-compressed bytes and its plain length.
struct EmbeddedSubset {
    // Kept compressed because finish writes these bytes straight into a stream; the plain length
    // is still needed for /Length1.
    std::string compressed;
    size_t length = 0;
    std::string toUnicode, toUnicodeCompressed;  // the CMap made with it
};

// Subsets already made, by font file and glyph set. Stack after stack uses the
// same two fonts for much the same text, and subsetting plus compressing is
// most of the cost of writing a small document. Bounded; never destroyed.
class SubsetCache {
public:
    static SubsetCache& instance() {
        alignas(SubsetCache) static unsigned char storage[sizeof(SubsetCache)];
        static SubsetCache* cache = ::new (storage) SubsetCache();
        return *cache;
    }

    // The key compares glyph ids in order, so callers must pass them sorted; finish takes them
    // from a map, which is already ascending.
    std::shared_ptr<const EmbeddedSubset> find(const FontFile& file, const std::vector<unsigned>& gids) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = subsets_.find(keyOf(file, gids));
        return it == subsets_.end() ? nullptr : it->second;
    }

    // Returns the stored entry, which may not be the one passed in: if another thread added the
    // same key first, its subset wins and this one is dropped. Callers must go on with the
    // returned pointer.
    std::shared_ptr<const EmbeddedSubset> add(const FontFile& file, const std::vector<unsigned>& gids,
                                              std::shared_ptr<const EmbeddedSubset> subset) {
        std::lock_guard<std::mutex> lock(mutex_);
        // A full cache is emptied as a whole. Subsets still in use live on through their shared
        // pointers.
        if (subsets_.size() >= maxSubsets) subsets_.clear();
        return subsets_.emplace(keyOf(file, gids), std::move(subset)).first->second;
    }

private:
    // The file by name and version, so no font file is kept loaded for it.
    using Key = std::tuple<std::string, long long, long long, long long, std::vector<unsigned>>;
    static Key keyOf(const FontFile& f, const std::vector<unsigned>& gids) {
        return Key{f.path, f.size, f.mtimeSec, f.mtimeNsec, gids};
    }
    static constexpr size_t maxSubsets = 256;
    std::mutex mutex_;
    std::map<Key, std::shared_ptr<const EmbeddedSubset>> subsets_;
};

// Asks harfbuzz twice: first for the length alone, then for the text. The size passed in must
// include room for a terminating null, while the size handed back doesn't count it, hence the
// resize. A missing entry gives an empty string.
std::string nameEntry(hb_face_t* face, hb_ot_name_id_t id) {
    unsigned len = 0;
    len = hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, nullptr, nullptr);
    if (len == 0) return {};
    std::string out(len + 1, '\0');
    unsigned size = len + 1;
    hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &size, out.data());
    out.resize(size);
    return out;
}

// Font tables are big-endian. The casts to unsigned char matter where char is signed: without them
// a byte such as 0xFF would be extended to a negative number and spoil the high bits.
unsigned readU16(const char* p) {
    return (static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1]);
}
int readS16(const char* p) { return static_cast<int16_t>(readU16(p)); }

std::string hex4(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFFu);
    return buf;
}

// CMap targets are UTF-16, so code points from 0x10000 up become a surrogate pair. For U+1F600, v
// is 0xF600; its upper bits give D83D and its low ten bits DE00, written as D83DDE00.
std::string utf16Hex(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c >= 0x10000) {
            char32_t v = c - 0x10000;
            out += hex4(0xD800 + (v >> 10));
            out += hex4(0xDC00 + (v & 0x3FF));
        } else {
            out += hex4(c);
        }
    }
    return out;
}

// From the glyphs alone: documents built side by side come out the same whatever their order.
std::string subsetTag(const std::map<unsigned, std::u32string>& used) {
    // The map is walked in ascending glyph order, so the order of use has no effect. The hash is
    // then read as base 26 digits, lowest first: glyph 0 alone gives 5381 * 33 = 177573, whose
    // remainders 19, 17, 2, 10, 0, 0 spell TRCKAA.
    unsigned long h = 5381u;
    for (const auto& [gid, text] : used) h = h * 33u + gid;
    std::string tag(6, 'A');
    for (char& c : tag) {
        c = static_cast<char>('A' + h % 26);
        h /= 26;
    }
    return tag;
}

std::string toUnicodeCMap(const std::map<unsigned, std::u32string>& used) {
    std::ostringstream s;
    s << "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
         "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Glyphs without text are left out, such as the later glyphs of a cluster, whose characters
    // are already credited to its first glyph. Filtering comes first because each block must state
    // its exact number of entries.
    std::vector<std::pair<unsigned, std::u32string>> entries;
    for (const auto& [gid, text] : used)
        if (!text.empty()) entries.emplace_back(gid, text);
    // A bfchar block may hold at most 100 entries, so 250 glyphs are written as blocks of 100, 100
    // and 50.
    for (size_t i = 0; i < entries.size(); i += 100) {
        size_t n = std::min<size_t>(100, entries.size() - i);
        s << n << " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k)
            s << '<' << hex4(entries[k].first) << "> <" << utf16Hex(entries[k].second) << ">\n";
        s << "endbfchar\n";
    }
    s << "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return s.str();
}

}  // namespace

// Both conversions write through a pointer into room made beforehand: text
// flows carry long option lists that pass through them on every call.
std::u32string decodeUtf8(std::string_view text) {
    // Room for one code point per byte is enough, since each one written, U+FFFD included, uses up
    // at least one byte of input. The resize at the end trims the rest.
    std::u32string out(text.size(), U'\0');
    char32_t* o = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    const size_t size = text.size();
    while (i < size) {
        unsigned char b = p[i];
        if (b < 0x80) {
            *o++ = b;
            ++i;
            continue;
        }
        char32_t cp;
        size_t n;
        if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            n = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            n = 4;
        } else {
            *o++ = U'\uFFFD';
            ++i;
            continue;
        }
        // Checked before the continuation bytes are read, which would otherwise run past the end.
        // A sequence cut off by the end of the text gives one U+FFFD and ends the decoding.
        if (i + n > size) {
            *o++ = U'\uFFFD';
            break;
        }
        bool ok = true;
        for (size_t k = 1; k < n; ++k) {
            unsigned char c = p[i + k];
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is given up, and decoding resumes at the byte after it. The bytes C3
        // 41 thus give U+FFFD followed by the letter A.
        if (!ok) {
            *o++ = U'\uFFFD';
            ++i;
            continue;
        }
        *o++ = cp;
        i += n;
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

std::string encodeUtf8(std::u32string_view text) {
    // Four bytes is the longest form written below, so the pointer can't run past this buffer.
    std::string out(text.size() * 4, '\0');
    char* o = out.data();
    for (char32_t c : text) {
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *o++ = static_cast<char>(0xC0 | (c >> 6));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (c >> 12));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (c >> 18));
            *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

// Throws before font_ is created, so a failed load leaves nothing to release by hand; the
// destructor doesn't run for a constructor that throws.
Font::Font(std::string path, std::string requestedName, std::string encoding)
    : path_(std::move(path)),
      requestedName_(std::move(requestedName)),
      encoding_(std::move(encoding)) {
    file_ = FontFileCache::instance().get(path_);
    if (!file_)
        failReturnable("Couldn't load font '" + requestedName_ + "': file '" + path_ +
                       "' not found or unreadable");
    face_ = file_->face;
    // Harfbuzz returns a face object even for bytes that aren't a font, so a glyph count of zero
    // is what tells a bad file apart.
    if (hb_face_get_glyph_count(face_) == 0) {
        face_ = nullptr;
        file_.reset();
        failReturnable("Couldn't load font '" + requestedName_ + "': file '" + path_ +
                       "' is not a TrueType or OpenType font");
    }
    font_ = hb_font_create(face_);
    upem_ = hb_face_get_upem(face_);
    // upem_ divides each metric and advance, so it must not be zero.
    if (upem_ == 0) upem_ = 1000;
    // The font's scale is left at harfbuzz's default, the units per em, so positions arrive in
    // font units. Dividing gives values per 1 pt: 512 units in a 2048 unit font become 0.25. The
    // fallbacks are already in that form and apply when the font lacks the metric.
    auto metric = [&](hb_ot_metrics_tag_t tag, double fallback) {
        hb_position_t v = 0;
        return hb_ot_metrics_get_position(font_, tag, &v) ? static_cast<double>(v) / upem_
                                                          : fallback;
    };
    ascender_ = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, 0.8);
    descender_ = metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, -0.2);
    lineGap_ = metric(HB_OT_METRICS_TAG_HORIZONTAL_LINE_GAP, 0);
    capHeight_ = metric(HB_OT_METRICS_TAG_CAP_HEIGHT, 0.7);
    xHeight_ = metric(HB_OT_METRICS_TAG_X_HEIGHT, 0.5);
    underlinePosition_ = metric(HB_OT_METRICS_TAG_UNDERLINE_OFFSET, -0.1);
    underlineThickness_ = metric(HB_OT_METRICS_TAG_UNDERLINE_SIZE, 0.05);
    italicAngle_ = -hb_style_get_value(font_, HB_STYLE_TAG_SLANT_ANGLE);
    weight_ = hb_style_get_value(font_, HB_STYLE_TAG_WEIGHT);
    familyName_ = nameEntry(face_, HB_OT_NAME_ID_FONT_FAMILY);
    styleName_ = nameEntry(face_, HB_OT_NAME_ID_FONT_SUBFAMILY);
    postscriptName_ = nameEntry(face_, HB_OT_NAME_ID_POSTSCRIPT_NAME);
    if (postscriptName_.empty()) postscriptName_ = familyName_.empty() ? "Font" : familyName_;
    // The name goes into /FontName and /BaseFont, where spaces, delimiters and # can't stand as
    // plain characters of a PDF name.
    for (char& c : postscriptName_)
        if (c == ' ' || c == '/' || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' ||
            c == ']' || c == '{' || c == '}' || c == '%' || c == '#')
            c = '-';
    // A missing table comes back as an empty blob, not null, so its length answers the question.
    // cff_ later decides how finish embeds the file and which CIDFont subtype it names. Each
    // referenced table must be released with hb_blob_destroy.
    hb_blob_t* cff = hb_face_reference_table(face_, HB_TAG('C', 'F', 'F', ' '));
    cff_ = hb_blob_get_length(cff) > 0;
    hb_blob_destroy(cff);
    hb_blob_t* head = hb_face_reference_table(face_, HB_TAG('h', 'e', 'a', 'd'));
    unsigned len = 0;
    const char* h = hb_blob_get_data(head, &len);
    // The box is four signed 16-bit values at offset 36 of head, so 44 bytes must be present; a
    // shorter table leaves the default box. Values are scaled to thousandths of an em: -512 at
    // 2048 units becomes -250.
    if (len >= 44)
        for (int i = 0; i < 4; ++i)
            bbox_[i] = static_cast<int>(readS16(h + 36 + 2 * i) * 1000.0 / upem_);
    hb_blob_destroy(head);
    hb_blob_t* post = hb_face_reference_table(face_, HB_TAG('p', 'o', 's', 't'));
    const char* p = hb_blob_get_data(post, &len);
    // The fixed pitch field is 32 bits wide at offset 12, read here as two halves; a nonzero value
    // in either marks the font as fixed pitch.
    if (len >= 16) fixedPitch_ = readU16(p + 12) != 0 || readU16(p + 14) != 0;
    hb_blob_destroy(post);
    hb_codepoint_t q = 0;
    // If the font has no question mark, questionGlyph_ stays 0 and shapeText leaves missing
    // characters as they are, so they come out as .notdef.
    if (hb_font_get_nominal_glyph(font_, '?', &q)) questionGlyph_ = q;
}

// Runs before the data member is destroyed, so the face and blob are let go while the bytes they
// point into still exist.
FontFile::~FontFile() {
    if (face) hb_face_destroy(face);
    if (blob) hb_blob_destroy(blob);
}

Font::~Font() {
    if (font_) hb_font_destroy(font_);
}

// Texts of up to 64 code points are shaped once and then copied from shaped_; longer ones are
// shaped anew each time. The cache has no lock even though the method is const, so calls on one
// Font must not overlap between threads.
std::vector<ShapedGlyph> Font::shape(std::u32string_view text, int* missing) const {
    constexpr size_t maxShaped = 4096, maxShapedLength = 64;
    if (text.size() > maxShapedLength) return shapeText(text, missing);
    // The transparent hash lets the view be looked up without building a string first.
    auto it = shaped_.find(text);
    if (it == shaped_.end()) {
        if (shaped_.size() >= maxShaped) shaped_.clear();
        Shaped s;
        s.glyphs = shapeText(text, &s.missing);
        it = shaped_.emplace(text, std::move(s)).first;
    }
    // The count is stored with the glyphs so that a cached text reports its missing characters
    // just like a fresh one. It is added to the caller's value, which must therefore be
    // initialised.
    if (missing) *missing += it->second.missing;
    return it->second.glyphs;
}

std::vector<ShapedGlyph> Font::shapeText(std::u32string_view text, int* missing) const {
    std::vector<ShapedGlyph> out;
    if (text.empty()) return out;
    std::u32string chars(text);
    // Each substitution swaps one character for one, so indexes into chars and text stay aligned
    // and the cluster numbers below fit both.
    for (char32_t& c : chars) {
        hb_codepoint_t g = 0;
        if (!hb_font_get_nominal_glyph(font_, c, &g)) {
            if (missing) ++*missing;
            if (questionGlyph_) c = U'?';
        }
    }
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf32(buf, reinterpret_cast<const uint32_t*>(chars.data()),
                        static_cast<int>(chars.size()), 0, static_cast<int>(chars.size()));
    hb_buffer_guess_segment_properties(buf);
    // Overrides the direction just guessed from the script. Left to right also keeps cluster
    // numbers rising along the buffer, which the search for a cluster's end relies on.
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    // Kerning and ligatures off, over the whole text.
    static const hb_feature_t features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('d', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('h', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_shape(font_, buf, features, static_cast<unsigned>(std::size(features)));
    unsigned count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        // After shaping, codepoint holds a glyph id, no longer a character.
        g.gid = info[i].codepoint;
        g.advance = static_cast<double>(pos[i].x_advance) / upem_;
        unsigned start = info[i].cluster;
        bool firstOfCluster = i == 0 || info[i - 1].cluster != start;
        // A cluster runs from its number to that of the next one, or to the end of the text. If e
        // and a combining accent merge into one glyph at cluster 0 and the next cluster is 2, that
        // glyph gets both characters. If one character becomes several glyphs, the first carries
        // the text and the others stay empty, so copied text isn't doubled.
        if (firstOfCluster) {
            unsigned end = static_cast<unsigned>(text.size());
            for (unsigned k = i + 1; k < count; ++k)
                if (info[k].cluster != start) {
                    end = info[k].cluster;
                    break;
                }
            // The characters actually shown: a missing one reads as its stand-in.
            if (end > start) g.text = chars.substr(start, end - start);
        }
        out.push_back(std::move(g));
    }
    hb_buffer_destroy(buf);
    return out;
}

bool Font::hasGlyph(char32_t c) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(font_, c, &g);
}

double Font::textWidth(std::u32string_view text) const {
    double w = 0;
    for (const auto& g : shape(text)) w += g.advance;
    return w;
}

// Entries are keyed by path, so Fonts with the same path add to one glyph set. The entry points to
// the first Font that used the file, which must therefore outlive the entry's use of it.
QPDFObjectHandle Font::use(OutputDocument& doc, const std::vector<ShapedGlyph>& glyphs) {
    bool added = false;
    UsedFont& used = doc.usedFont(path_, added);
    if (added) used.font = this;
    for (const auto& g : glyphs) {
        // The first text seen for a glyph stays, except that an empty one is filled in when the
        // glyph later turns up with characters.
        auto [it, inserted] = used.glyphs.emplace(g.gid, g.text);
        if (!inserted && it->second.empty() && !g.text.empty()) it->second = g.text;
    }
    return used.dict;
}

// Must run after the last use for this document, because glyphs recorded later would be missing
// from the subset and its widths. A file with no recorded glyphs leaves its dictionary unfilled.
void Font::finish(OutputDocument& doc, const UsedFont& used) const {
    const auto& used_ = used.glyphs;
    if (used_.empty()) return;
    QPDF& pdf = doc.pdf();
    std::vector<unsigned> gids;
    gids.reserve(used_.size());
    for (const auto& [gid, text] : used_) gids.push_back(gid);
    // Looked up by file version and glyph ids, so a repeated glyph set skips both subsetting and
    // compression.
    std::shared_ptr<const EmbeddedSubset> embedded = SubsetCache::instance().find(*file_, gids);
    if (!embedded) {
        hb_subset_input_t* input = hb_subset_input_create_or_fail();
        if (!input) fail("Out of memory while subsetting font '" + requestedName_ + "'");
        hb_set_t* glyphs = hb_subset_input_glyph_set(input);
        // Glyph 0 is .notdef, which a font is expected to have even if no text used it.
        hb_set_add(glyphs, 0);
        for (unsigned gid : gids) hb_set_add(glyphs, gid);
        // Hinting (glyph instructions and the cvt, fpgm and prep tables) fits
        // outlines to the pixels of small screen text; labels and stacks are
        // printed far above that, and it is over half of a subset's bytes.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
        // A PDF reader draws glyphs by id and takes widths from /W: the layout
        // and device-metrics tables are dead weight, and the layout closure is
        // most of the cost of subsetting.
        hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (hb_tag_t tag : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
                             HB_TAG('k', 'e', 'r', 'n'), HB_TAG('h', 'd', 'm', 'x'), HB_TAG('m', 'e', 't', 'a')})
            hb_set_add(dropped, tag);
        // Gives null on failure. fontData then stays empty and the whole file is embedded below,
        // which still matches the strings already written because glyph ids are the same in both.
        hb_face_t* subset = hb_subset_or_fail(face_, input);
        hb_subset_input_destroy(input);
        std::string fontData;
        if (subset) {
            hb_blob_t* blob = hb_face_reference_blob(subset);
            unsigned len = 0;
            const char* d = hb_blob_get_data(blob, &len);
            fontData.assign(d, len);
            hb_blob_destroy(blob);
            hb_face_destroy(subset);
        }
        if (fontData.empty()) fontData = file_->data;  // whole file rather than no font at all
        auto made = std::make_shared<EmbeddedSubset>();
        made->length = fontData.size();
        made->compressed = flateCompress(fontData);
        made->toUnicode = toUnicodeCMap(used_);
        made->toUnicodeCompressed = flateCompress(made->toUnicode);
        embedded = SubsetCache::instance().add(*file_, gids, std::move(made));
    }
    // The same glyphs nearly always stand for the same text.
    std::string cmap = toUnicodeCMap(used_);
    auto toUnicode = cmap == embedded->toUnicode ? newCompressedStream(pdf, embedded->toUnicodeCompressed)
                                                 : newFlateStream(pdf, cmap);

    std::string baseName = subsetTag(used_) + "+" + postscriptName_;
    auto fontFile = newCompressedStream(pdf, embedded->compressed);
    // CFF outlines are embedded as a complete OpenType file under /FontFile3, which needs this
    // subtype. TrueType goes under /FontFile2 and must give its uncompressed length as /Length1.
    if (cff_) {
        fontFile.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/OpenType"));
    } else {
        fontFile.getDict().replaceKey(
            "/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(embedded->length)));
    }

    auto descriptor = QPDFObjectHandle::newDictionary();
    descriptor.replaceKey("/Type", QPDFObjectHandle::newName("/FontDescriptor"));
    descriptor.replaceKey("/FontName", QPDFObjectHandle::newName("/" + baseName));
    // The flags add up as bits: a fixed pitch italic font gets 32 + 1 + 64 = 97.
    int flags = 32;  // non-symbolic
    if (fixedPitch_) flags |= 1;
    if (italicAngle_ != 0) flags |= 64;
    descriptor.replaceKey("/Flags", QPDFObjectHandle::newInteger(flags));
    descriptor.replaceKey(
        "/FontBBox",
        makeRectArray(Rect{static_cast<double>(bbox_[0]), static_cast<double>(bbox_[1]),
                           static_cast<double>(bbox_[2]), static_cast<double>(bbox_[3])}));
    descriptor.replaceKey("/ItalicAngle", makeNumber(italicAngle_));
    // Metrics are kept per 1 pt, while the descriptor wants thousandths of an em, so 0.8 is
    // written as 800.
    descriptor.replaceKey("/Ascent", makeNumber(std::round(ascender_ * 1000)));
    descriptor.replaceKey("/Descent", makeNumber(std::round(descender_ * 1000)));
    descriptor.replaceKey("/CapHeight", makeNumber(std::round(capHeight_ * 1000)));
    // Stem thickness is estimated from the weight: 400 gives 80 and 700 gives 120.
    descriptor.replaceKey("/StemV", QPDFObjectHandle::newInteger(weight_ >= 600 ? 120 : 80));
    descriptor.replaceKey(cff_ ? "/FontFile3" : "/FontFile2", fontFile);

    // Widths of the glyphs used, each run of consecutive ids in one entry.
    auto widths = QPDFObjectHandle::newArray();
    // Widths are thousandths of an em rounded to three decimals: 1139 units of 2048 become
    // 556.152.
    std::vector<std::pair<unsigned, double>> w;
    for (const auto& [gid, text] : used_)
        w.emplace_back(
            gid, std::round(static_cast<double>(hb_font_get_glyph_h_advance(font_, gid)) * 1000.0 /
                            upem_ * 1000) /
                     1000);
    // Relies on ascending ids. Glyphs 3, 4, 5 and 9 give two entries: 3 with a list of three
    // widths, then 9 with a list of one.
    for (size_t i = 0; i < w.size();) {
        size_t j = i + 1;
        while (j < w.size() && w[j].first == w[j - 1].first + 1) ++j;
        auto list = QPDFObjectHandle::newArray();
        for (size_t k = i; k < j; ++k) list.appendItem(makeNumber(w[k].second));
        widths.appendItem(QPDFObjectHandle::newInteger(w[i].first));
        widths.appendItem(list);
        i = j;
    }

    auto sysInfo = QPDFObjectHandle::newDictionary();
    sysInfo.replaceKey("/Registry", QPDFObjectHandle::newString("Adobe"));
    sysInfo.replaceKey("/Ordering", QPDFObjectHandle::newString("Identity"));
    sysInfo.replaceKey("/Supplement", QPDFObjectHandle::newInteger(0));

    auto cid = QPDFObjectHandle::newDictionary();
    cid.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    cid.replaceKey("/Subtype", QPDFObjectHandle::newName(cff_ ? "/CIDFontType0" : "/CIDFontType2"));
    cid.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + baseName));
    cid.replaceKey("/CIDSystemInfo", sysInfo);
    cid.replaceKey("/FontDescriptor", pdf.makeIndirectObject(descriptor));
    cid.replaceKey("/W", widths);
    // This key belongs to TrueType based CIDFonts only. Identity works because the subset kept its
    // glyph ids, so a CID is the glyph id itself.
    if (!cff_) cid.replaceKey("/CIDToGIDMap", QPDFObjectHandle::newName("/Identity"));

    // Copies of a QPDFObjectHandle refer to the same object, so filling this one completes the
    // dictionary that use already handed out.
    QPDFObjectHandle dict = used.dict;
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/Font"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Type0"));
    dict.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + baseName));
    // Identity-H reads two-byte codes as CIDs, matching the four hex digits per glyph from
    // hexGlyphs.
    dict.replaceKey("/Encoding", QPDFObjectHandle::newName("/Identity-H"));
    auto descendants = QPDFObjectHandle::newArray();
    descendants.appendItem(pdf.makeIndirectObject(cid));
    dict.replaceKey("/DescendantFonts", descendants);
    dict.replaceKey("/ToUnicode", toUnicode);
}

// Covers the range from up to but not including to, with to cut back to the number of glyphs; an
// empty range gives <>. Glyph 36 is written as 0024.
std::string Font::hexGlyphs(const std::vector<ShapedGlyph>& glyphs, size_t from, size_t to) {
    static const char digits[] = "0123456789ABCDEF";
    to = std::min(to, glyphs.size());
    std::string out;
    out.reserve(2 + 4 * (to > from ? to - from : 0));
    out += '<';
    for (size_t i = from; i < to; ++i) {
        unsigned gid = glyphs[i].gid & 0xFFFFu;
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(gid >> shift) & 0xF];
    }
    out += '>';
    return out;
}

void ShownGlyphs::add(const std::vector<ShapedGlyph>& glyphs, size_t from, size_t to) {
    std::string hex = Font::hexGlyphs(glyphs, from, to);
    // Drops the angle brackets so that successive runs join into one string; for an empty range
    // nothing is appended.
    open_.append(hex, 1, hex.size() - 2);
}

// Closes the open string into items_ before adding the number, because order within the array is
// what places the move. Adding glyph 36, a kern of -250 and glyph 37 ends up as [<0024> -250
// <0025>] TJ.
void ShownGlyphs::kern(double amount) {
    if (!open_.empty()) items_ += "<" + open_ + "> ";
    items_ += formatNumber(amount) + " ";
    open_.clear();
}

void ShownGlyphs::writeTo(ContentStream& cs) {
    // Without a kern, items_ is empty and the plain Tj is enough. After one, TJ is needed even if
    // no glyphs followed it. Clearing both strings afterwards keeps this line's glyphs out of the
    // next.
    if (items_.empty()) {
        if (!open_.empty()) cs.raw("<" + open_ + "> Tj\n");
    } else {
        cs.raw("[" + items_ + (open_.empty() ? "" : "<" + open_ + ">") + "] TJ\n");
    }
    items_.clear();
    open_.clear();
}

}  // namespace pdfe
