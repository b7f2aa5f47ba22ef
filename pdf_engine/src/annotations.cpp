// Annotations on the current page.
#include "instance.h"

#include "text_util.h"

#include <algorithm>
#include <array>

namespace pdfe {
namespace {

// What an annotation type needs beyond the common entries.
enum class Extra {
    None,
    QuadPoints, // text markup: the marked area
    LineEnds,   // Line: /L from the lower-left to the upper-right corner
    InkList,    // Ink: one stroke along the same diagonal
    Polygon,    // the rectangle's corners
    Polyline,   // the diagonal as a two-point line
    FreeText,   // /DA
    File,       // FileAttachment: /FS
    Movie,      // /Movie with the file
    ThreeD,     // /3DD stream of a U3D or PRC file
    RichMedia,  // /RichMediaContent with the file as asset
};

// The two names differ where the spelling accepted from callers is not the PDF one: "Polyline" is
// written as /PolyLine, and "ThreeD" as /3D.
struct AnnotationKind {
    const char* name;    // as callers write it
    const char* subtype; // the PDF name
    Extra extra;
};

// The size must match the list: a count above the number of rows would leave entries with a null
// name, which the lookup in createAnnotation would then compare.
constexpr std::array<AnnotationKind, 20> kinds{{
    {"Text", "Text", Extra::None},
    {"Popup", "Popup", Extra::None},
    {"Link", "Link", Extra::None},
    {"Square", "Square", Extra::None},
    {"Circle", "Circle", Extra::None},
    {"Stamp", "Stamp", Extra::None},
    {"FreeText", "FreeText", Extra::FreeText},
    {"Line", "Line", Extra::LineEnds},
    {"Ink", "Ink", Extra::InkList},
    {"Polygon", "Polygon", Extra::Polygon},
    {"Polyline", "PolyLine", Extra::Polyline},
    {"Highlight", "Highlight", Extra::QuadPoints},
    {"Underline", "Underline", Extra::QuadPoints},
    {"StrikeOut", "StrikeOut", Extra::QuadPoints},
    {"Squiggly", "Squiggly", Extra::QuadPoints},
    {"FileAttachment", "FileAttachment", Extra::File},
    {"Movie", "Movie", Extra::Movie},
    {"ThreeD", "3D", Extra::ThreeD},
    {"3D", "3D", Extra::ThreeD},
    {"RichMedia", "RichMedia", Extra::RichMedia},
}};

// Decides both whether createAnnotation accepts the filename option and whether it calls
// addFileEntries. A new file-carrying value has to be added here, and given its own branch there,
// because the last branch treats whatever is left as rich media.
bool needsFile(Extra e)
{
    return e == Extra::File || e == Extra::Movie || e == Extra::ThreeD || e == Extra::RichMedia;
}

// The rich media kind by the file's extension; "" when unknown.
std::string richMediaKind(const std::string& name)
{
    // The last dot counts and case does not: "clip.v2.MP4" gives "mp4" and so "Video". A name
    // without a dot has an empty extension, matches none of the lists and ends as "".
    auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : toLower(name.substr(dot + 1));
    for (const char* v : {"mp4", "m4v", "mov", "flv", "f4v"})
        if (ext == v)
            return "Video";
    for (const char* v : {"mp3", "m4a", "aac", "wav"})
        if (ext == v)
            return "Sound";
    if (ext == "swf")
        return "Flash";
    if (ext == "u3d" || ext == "prc")
        return "3D";
    return "";
}

// The corners of the rectangle (llx lly, urx lly, urx ury, llx ury) in default
// space, where annotations live; the rectangle is given in user space.
struct Corners {
    // All four corners are kept, since a rotated or skewed user space turns the rectangle into a
    // shape that two corners cannot describe.
    double x[4], y[4];
    // The upright box around the corners. With user space turned by 90 degrees, the rectangle 0 0
    // 100 50 has the corners (0,0), (0,100), (-50,100) and (-50,0), so the box is -50 0 0 100.
    Rect bounds() const
    {
        return Rect{*std::min_element(x, x + 4), *std::min_element(y, y + 4), *std::max_element(x, x + 4),
                    *std::max_element(y, y + 4)};
    }
};

// The index order set here, counter-clockwise from the lower-left, is what addShapeEntries relies
// on: 0 and 2 are the ends of the diagonal, 3 and 2 the upper edge.
Corners cornersInDefaultSpace(const Matrix& ctm, double llx, double lly, double urx, double ury)
{
    Corners c;
    ctm.apply(llx, lly, c.x[0], c.y[0]);
    ctm.apply(urx, lly, c.x[1], c.y[1]);
    ctm.apply(urx, ury, c.x[2], c.y[2]);
    ctm.apply(llx, ury, c.x[3], c.y[3]);
    return c;
}

// The entries every type may take from the option list.
void addCommonEntries(Instance& in, QPDFObjectHandle annot, const OptionList& opts)
{
    // Each entry is written only when its option was given; otherwise the key stays absent and the
    // PDF default for it applies.
    if (opts.has("contents"))
        annot.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(opts.getString("contents", "")));
    if (opts.has("name"))
        annot.replaceKey("/NM", QPDFObjectHandle::newUnicodeString(opts.getString("name", "")));
    if (opts.has("title"))
        annot.replaceKey("/T", QPDFObjectHandle::newUnicodeString(opts.getString("title", "")));
    // A PDF reader tells the colour space of /C by the array's length: one number is gray, three
    // are RGB and four are CMYK. A spot colour has no such form, so it is refused before the key
    // is set.
    if (opts.has("annotcolor")) {
        Color c = in.parseColorOption(opts, "annotcolor");
        auto arr = QPDFObjectHandle::newArray();
        switch (c.space) {
        case ColorSpaceKind::Gray:
            arr.appendItem(makeNumber(c.c[0]));
            break;
        case ColorSpaceKind::RGB:
            for (int i = 0; i < 3; ++i)
                arr.appendItem(makeNumber(c.c[static_cast<size_t>(i)]));
            break;
        case ColorSpaceKind::CMYK:
            for (int i = 0; i < 4; ++i)
                arr.appendItem(makeNumber(c.c[static_cast<size_t>(i)]));
            break;
        case ColorSpaceKind::Spot:
            fail("Spot colours are not allowed for option 'annotcolor' in " + std::string(in.function()));
        }
        annot.replaceKey("/C", arr);
    }
    if (opts.has("open"))
        annot.replaceKey("/Open", QPDFObjectHandle::newBool(opts.getBool("open", false)));
    // PDF names are case-sensitive and the standard icons start with a capital, so "comment"
    // becomes /Comment; the remaining letters are kept as given. The cast to unsigned char is
    // needed because toupper is undefined for negative char values.
    if (opts.has("iconname")) {
        std::string icon = opts.getString("iconname", "");
        if (!icon.empty())
            icon[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(icon[0])));
        annot.replaceKey("/Name", QPDFObjectHandle::newName("/" + icon));
    }
    // The bounds themselves are accepted: 0 is fully transparent and 1 opaque. The dereference of
    // find is valid because has was true.
    if (opts.has("opacity")) {
        double o = opts.getNumber("opacity", 1);
        if (o < 0 || o > 1)
            opts.badValue(*opts.find("opacity"), "must be between 0 and 1");
        annot.replaceKey("/CA", makeNumber(o));
    }
    opts.getString("popup", "");
}

// The geometry entries a type requires. Points follow the user space like the rectangle.
void addShapeEntries(QPDFObjectHandle annot, Extra extra, const Corners& c)
{
    switch (extra) {
    // With corners numbered counter-clockwise, this row-by-row order is 3, 2, 0, 1. An unrotated
    // rectangle 0 0 100 20 gives 0 20 100 20 0 0 100 0.
    case Extra::QuadPoints:
        // Upper-left, upper-right, lower-left, lower-right: the order viewers draw by.
        annot.replaceKey("/QuadPoints",
                         numberArray({c.x[3], c.y[3], c.x[2], c.y[2], c.x[0], c.y[0], c.x[1], c.y[1]}));
        break;
    case Extra::LineEnds:
        annot.replaceKey("/L", numberArray({c.x[0], c.y[0], c.x[2], c.y[2]}));
        break;
    // /InkList is an array of strokes, each an array of coordinates, so even a single stroke needs
    // the outer array.
    case Extra::InkList: {
        auto list = QPDFObjectHandle::newArray();
        list.appendItem(numberArray({c.x[0], c.y[0], c.x[2], c.y[2]}));
        annot.replaceKey("/InkList", list);
        break;
    }
    case Extra::Polygon:
        annot.replaceKey("/Vertices",
                         numberArray({c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2], c.x[3], c.y[3]}));
        break;
    case Extra::Polyline:
        annot.replaceKey("/Vertices", numberArray({c.x[0], c.y[0], c.x[2], c.y[2]}));
        break;
    // /DA is required for this type. The text is set to the font resource /Helv at 12 points in
    // black, and no option changes it.
    case Extra::FreeText:
        annot.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 12 Tf 0 g"));
        break;
    // Types without geometry of their own end here, and so do the file types, whose entries come
    // from addFileEntries.
    default:
        break;
    }
}

// A file dictionary (/Filespec) that embeds `data` under the file's name.
QPDFObjectHandle embeddedFileSpec(QPDF& pdf, const std::string& name, const std::string& data)
{
    // newStream already yields an indirect object, so /F and /UF below refer to the same stream
    // and the data is stored once.
    auto embedded = QPDFObjectHandle::newStream(&pdf, data);
    auto params = QPDFObjectHandle::newDictionary();
    // /Size is the length of the file's own bytes, before any compression of the stream.
    params.replaceKey("/Size", QPDFObjectHandle::newInteger(static_cast<long long>(data.size())));
    embedded.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/EmbeddedFile"));
    embedded.getDict().replaceKey("/Params", params);
    auto ef = QPDFObjectHandle::newDictionary();
    ef.replaceKey("/F", embedded);
    ef.replaceKey("/UF", embedded);
    auto fileSpecDict = QPDFObjectHandle::newDictionary();
    fileSpecDict.replaceKey("/Type", QPDFObjectHandle::newName("/Filespec"));
    fileSpecDict.replaceKey("/F", QPDFObjectHandle::newUnicodeString(name));
    fileSpecDict.replaceKey("/UF", QPDFObjectHandle::newUnicodeString(name));
    fileSpecDict.replaceKey("/EF", ef);
    // Made indirect so that the dictionary can be referred to from several places;
    // richMediaContent uses it twice.
    return pdf.makeIndirectObject(fileSpecDict);
}

// /RichMediaContent naming the file as its one asset.
QPDFObjectHandle richMediaContent(const std::string& media, const std::string& name, QPDFObjectHandle fileSpec)
{
    // Built from the inside out: the instance goes into the configuration, and the configuration
    // into the content. The instance's /Asset and the entry in the /Names tree have to be the same
    // file dictionary, which is why fileSpec is passed in rather than built here.
    auto instance = QPDFObjectHandle::newDictionary();
    instance.replaceKey("/Type", QPDFObjectHandle::newName("/RichMediaInstance"));
    instance.replaceKey("/Subtype", QPDFObjectHandle::newName("/" + media));
    instance.replaceKey("/Asset", fileSpec);
    auto configuration = QPDFObjectHandle::newDictionary();
    configuration.replaceKey("/Type", QPDFObjectHandle::newName("/RichMediaConfiguration"));
    configuration.replaceKey("/Subtype", QPDFObjectHandle::newName("/" + media));
    configuration.replaceKey("/Instances", QPDFObjectHandle::newArray(std::vector{instance}));
    // A name tree's /Names array is flat, with each key followed by its value, so the name must be
    // appended before the file dictionary.
    auto names = QPDFObjectHandle::newArray();
    names.appendItem(QPDFObjectHandle::newUnicodeString(name));
    names.appendItem(fileSpec);
    auto assets = QPDFObjectHandle::newDictionary();
    assets.replaceKey("/Names", names);
    auto content = QPDFObjectHandle::newDictionary();
    content.replaceKey("/Assets", assets);
    content.replaceKey("/Configurations", QPDFObjectHandle::newArray(std::vector{configuration}));
    return content;
}

// The entries of the types that carry a file: the file read from the search
// path and embedded.
void addFileEntries(Instance& in, QPDF& pdf, QPDFObjectHandle annot, const AnnotationKind& kind,
                    const OptionList& opts)
{
    const std::string function = in.function();
    if (!opts.has("filename"))
        fail("Annotation type '" + std::string(kind.name) + "' needs option 'filename' in " + function);
    std::string given = opts.getString("filename", "");
    std::string path = in.resolveFile(given);
    std::string data;
    // An empty filename fails here without an attempt to read, whatever path it was resolved to.
    // The message quotes the name as the caller gave it, not the resolved path.
    if (given.empty() || !readWholeFile(path, data))
        fail("Couldn't open file '" + given + "' for the annotation in " + function + ": file not found");
    // Only the base name of the resolved path goes into the PDF, so directories of the local
    // machine do not end up in it.
    std::string name = baseName(path);
    auto fileSpec = embeddedFileSpec(pdf, name, data);
    if (kind.extra == Extra::File) {
        annot.replaceKey("/FS", fileSpec);
    } else if (kind.extra == Extra::Movie) {
        auto movie = QPDFObjectHandle::newDictionary();
        movie.replaceKey("/F", fileSpec);
        annot.replaceKey("/Movie", movie);
    } else if (kind.extra == Extra::ThreeD) {
        // The format is taken from the first bytes, not from the extension. The length 4 is passed
        // explicitly because the signature ends in a zero byte, at which a plain literal would be
        // cut off. For data shorter than the signature, compare uses what is there, so an empty
        // file simply matches neither.
        std::string format = data.compare(0, 4, std::string("U3D\0", 4)) == 0 ? "/U3D"
                             : data.compare(0, 3, "PRC") == 0              ? "/PRC"
                                                                           : "";
        if (format.empty())
            fail("File '" + given + "' of the 3D annotation is neither U3D nor PRC in " + function);
        // /3DD takes the model data as a stream of its own, with the format as its subtype, rather
        // than a file dictionary.
        auto stream = QPDFObjectHandle::newStream(&pdf, data);
        stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/3D"));
        stream.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName(format));
        annot.replaceKey("/3DD", stream);
    } else {
        // Only RichMedia gets this far, as needsFile guards the call. Here the extension decides
        // the kind, and the content is not examined.
        std::string media = richMediaKind(name);
        if (media.empty())
            fail("File '" + given + "' of the rich media annotation is no known video, sound, Flash or 3D "
                 "file in " + function);
        annot.replaceKey("/RichMediaContent", richMediaContent(media, name, fileSpec));
    }
}

} // namespace

// Checks the scope, type and options first, then fills the dictionary, and hands it to the page in
// the last statement. A failure on the way therefore leaves the page without a half-built
// annotation, though an embedded file may already have been added to the document.
void Instance::createAnnotation(double llx, double lly, double urx, double ury, std::string_view type,
                                std::string_view optlist)
{
    requireScope(InPage);
    const AnnotationKind* kind = nullptr;
    // Case is ignored, so "highlight" finds Highlight. The loop runs to the end, so a later
    // duplicate name would win over an earlier one.
    for (const auto& k : kinds)
        if (equalsIgnoreCase(type, k.name))
            kind = &k;
    if (!kind)
        fail("Unknown annotation type '" + std::string(type) + "' in " + function_);
    auto opts = parseOptions(optlist);
    // The filename option is accepted only where it has an effect; giving it for a type such as
    // Square is an error instead of being ignored.
    if (needsFile(kind->extra))
        opts.allowOnly(
            {"contents", "name", "title", "annotcolor", "open", "iconname", "popup", "opacity", "filename"});
    else
        opts.allowOnly({"contents", "name", "title", "annotcolor", "open", "iconname", "popup", "opacity"});

    // Uses the transformation in force at this moment. Annotations are not part of the content
    // stream, so later changes of the user space do not move them.
    Corners corners = cornersInDefaultSpace(page().state().ctm, llx, lly, urx, ury);
    QPDF& pdf = document().pdf();
    auto annot = QPDFObjectHandle::newDictionary();
    annot.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    annot.replaceKey("/Subtype", QPDFObjectHandle::newName(std::string("/") + kind->subtype));
    // The bounds are sorted by minimum and maximum, so /Rect comes out in order even when the
    // caller swaps corners or the user space is mirrored.
    annot.replaceKey("/Rect", makeRectArray(corners.bounds()));
    addCommonEntries(*this, annot, opts);
    addShapeEntries(annot, kind->extra, corners);
    if (needsFile(kind->extra))
        addFileEntries(*this, pdf, annot, *kind, opts);
    // In an annotation /F holds flags, not a file; 4 is the Print flag, so everything but a popup
    // appears on paper. The string_view is needed because == on two char pointers would compare
    // addresses, not text.
    annot.replaceKey("/F", QPDFObjectHandle::newInteger(std::string_view(kind->subtype) == "Popup" ? 0 : 4));
    page().addAnnotation(pdf.makeIndirectObject(annot));
}

} // namespace pdfe
