// Annotations on the current page.
#include "instance.h"

#include "text_util.h"

#include <algorithm>

namespace pdfe {

void Instance::createAnnotation(double llx, double lly, double urx, double ury, std::string_view type,
                                std::string_view optlist)
{
    requireScope(InPage);
    static const char* const known[] = {"Text",      "Popup",     "Square", "Circle", "FreeText", "Line",
                                        "Highlight", "Underline", "StrikeOut", "Squiggly", "Stamp", "Ink"};
    std::string subtype;
    for (const char* k : known)
        if (equalsIgnoreCase(type, k))
            subtype = k;
    if (subtype.empty())
        fail("Unknown annotation type '" + std::string(type) + "' in " + function_);
    auto opts = parseOptions(optlist);
    opts.allowOnly({"contents", "name", "title", "annotcolor", "open", "iconname", "popup", "opacity"});

    // The rectangle is given in user space; annotations live in default space.
    const Matrix& ctm = page().state().ctm;
    double xs[4], ys[4];
    ctm.apply(llx, lly, xs[0], ys[0]);
    ctm.apply(urx, lly, xs[1], ys[1]);
    ctm.apply(urx, ury, xs[2], ys[2]);
    ctm.apply(llx, ury, xs[3], ys[3]);
    Rect rect{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
              *std::max_element(ys, ys + 4)};

    auto annot = QPDFObjectHandle::newDictionary();
    annot.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    annot.replaceKey("/Subtype", QPDFObjectHandle::newName("/" + subtype));
    annot.replaceKey("/Rect", makeRectArray(rect));
    if (opts.has("contents"))
        annot.replaceKey("/Contents", QPDFObjectHandle::newUnicodeString(opts.getString("contents", "")));
    if (opts.has("name"))
        annot.replaceKey("/NM", QPDFObjectHandle::newUnicodeString(opts.getString("name", "")));
    if (opts.has("title"))
        annot.replaceKey("/T", QPDFObjectHandle::newUnicodeString(opts.getString("title", "")));
    if (opts.has("annotcolor")) {
        Color c = parseColorOption(opts, "annotcolor");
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
            fail("Spot colours are not allowed for option 'annotcolor' in " + std::string(function_));
        }
        annot.replaceKey("/C", arr);
    }
    if (opts.has("open"))
        annot.replaceKey("/Open", QPDFObjectHandle::newBool(opts.getBool("open", false)));
    if (opts.has("iconname")) {
        std::string icon = opts.getString("iconname", "");
        if (!icon.empty())
            icon[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(icon[0])));
        annot.replaceKey("/Name", QPDFObjectHandle::newName("/" + icon));
    }
    if (opts.has("opacity")) {
        double o = opts.getNumber("opacity", 1);
        if (o < 0 || o > 1)
            opts.badValue(*opts.find("opacity"), "must be between 0 and 1");
        annot.replaceKey("/CA", makeNumber(o));
    }
    opts.getString("popup", "");
    annot.replaceKey("/F", QPDFObjectHandle::newInteger(subtype == "Popup" ? 0 : 4));
    page().addAnnotation(document().pdf().makeIndirectObject(annot));
}

} // namespace pdfe
