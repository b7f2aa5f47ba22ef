/*
 * Gathers one page's content, resources, boxes and annotations and turns them into a page
 * dictionary of the document. Content operators refer to resources by the names resourceName()
 * gives, and finish() files the objects under those same names. save() and restore() stack copies
 * of the graphics state. finish() comes last, since it takes the content and hands the page over.
 */
#include "page_builder.h"

#include "output_document.h"
#include "text_util.h"

#include <cmath>
#include <stdexcept>

namespace pdfe {

QPDFObjectHandle makeNumber(double v)
{
    // PDF has no notation for infinities or NaN, so they must not reach the file.
    if (!std::isfinite(v))
        throw std::domain_error("a number of the page objects is out of range");
    // Whole values below 2e9 in size fit a 32-bit integer: 612.0 becomes 612, while 0.5 and 3e9
    // are written as reals.
    if (std::fabs(v) < 2e9 && v == std::floor(v))
        return QPDFObjectHandle::newInteger(static_cast<long long>(v));
    return QPDFObjectHandle::newReal(formatNumber(v));
}

QPDFObjectHandle makeRectArray(const Rect& r)
{
    return QPDFObjectHandle::newArray(
        std::vector<QPDFObjectHandle>{makeNumber(r.llx), makeNumber(r.lly), makeNumber(r.urx), makeNumber(r.ury)});
}

QPDFObjectHandle numberArray(std::initializer_list<double> values)
{
    auto a = QPDFObjectHandle::newArray();
    for (double v : values)
        a.appendItem(makeNumber(v));
    return a;
}

PageBuilder::PageBuilder(OutputDocument& doc, Rect mediaBox, bool topdown) : doc_(doc), topdown_(topdown)
{
    boxes_["MediaBox"] = mediaBox;
    if (topdown_) {
        // Origin at the top-left, y growing downward.
        topdownHeight_ = mediaBox.ury;
        // With ury 842, y = 100 lands at 842 - 100 = 742. State and content get the same matrix,
        // or they would disagree on positions.
        state_.ctm = Matrix{1, 0, 0, -1, 0, topdownHeight_};
        content_.matrix(state_.ctm);
    }
}

std::optional<Rect> PageBuilder::box(const std::string& name) const
{
    auto it = boxes_.find(name);
    if (it == boxes_.end())
        return std::nullopt;
    return it->second;
}

std::string PageBuilder::resourceName(const std::string& category, QPDFObjectHandle obj)
{
    auto& list = resources_[category];
    // Only indirect objects can be recognised, by object and generation number; a direct one gets
    // a new name at each call.
    if (obj.isIndirect())
        for (const auto& r : list)
            if (r.obj.isIndirect() && r.obj.getObjGen() == obj.getObjGen())
                return r.name;
    static const std::map<std::string, std::string> prefixes{
        {"XObject", "X"}, {"ExtGState", "GS"}, {"ColorSpace", "CS"}, {"Properties", "OC"}, {"Font", "F"}};
    auto it = prefixes.find(category);
    // Entries are never removed, so the list size is a free number: X0, then X1.
    std::string name = (it == prefixes.end() ? "R" : it->second) + std::to_string(list.size());
    list.push_back({name, obj});
    return name;
}

void PageBuilder::save()
{
    saved_.push_back(state_);
}

bool PageBuilder::restore()
{
    if (saved_.empty())
        return false;
    state_ = saved_.back();
    saved_.pop_back();
    return true;
}

void PageBuilder::finish()
{
    QPDF& pdf = doc_.pdf();
    auto page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    if (rotate_ != 0)
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(rotate_));
    auto res = QPDFObjectHandle::newDictionary();
    for (const auto& [category, list] : resources_) {
        auto dict = QPDFObjectHandle::newDictionary();
        for (const auto& r : list)
            dict.replaceKey("/" + r.name, r.obj);
        res.replaceKey("/" + category, dict);
    }
    page.replaceKey("/Resources", doc_.sharedResources(res));
    page.replaceKey("/Contents", newFlateStream(pdf, content_.take()));
    if (pieceInfo_)
        page.replaceKey("/PieceInfo", *pieceInfo_);
    // Made indirect before the annotations are filled in, because their /P must refer to the page
    // rather than contain it.
    auto pageObj = pdf.makeIndirectObject(page);
    for (const char* name : {"MediaBox", "CropBox", "BleedBox", "TrimBox", "ArtBox"})
        if (auto b = box(name))
            doc_.setPageBox(pageObj, std::string("/") + name, makeRectArray(*b));
    if (!annotations_.empty()) {
        auto annots = QPDFObjectHandle::newArray();
        for (auto& a : annotations_) {
            a.replaceKey("/P", pageObj);
            annots.appendItem(a);
        }
        pageObj.replaceKey("/Annots", annots);
    }
    doc_.addPage(pageObj);
}

} // namespace pdfe
