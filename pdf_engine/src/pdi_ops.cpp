// Imported PDF documents and pages.
#include "instance.h"

#include "fitting.h"
#include "pcos.h"
#include "text_util.h"

#include <algorithm>

namespace pdfe {
namespace {

// Above this many imported files the rest are read with the file closed
// between reads, so a large batch does not run out of file descriptors.
constexpr int maxOpenPdiFiles = 200;
// qpdf reads a file in many small seeks and reads; for the usual artwork file
// one read into memory is much cheaper. Up to this size a file is read whole,
// as long as the files so held stay under the total below: a heavy stack of
// hundreds of large files is read from disk.
constexpr long long maxInMemoryFile = 4 << 20;
constexpr long long maxInMemoryTotal = 48 << 20;

} // namespace

int Instance::openPdiDocument(std::string_view filename, std::string_view optlist)
{
    auto opts = parseOptions(optlist);
    opts.allowOnly({"inmemory", "errorpolicy"});
    if (opts.has("errorpolicy"))
        returnPolicyOverride(opts);
    opts.getBool("inmemory", false); // validated only: qpdf reads what it needs
    std::string path = resolveFile(std::string(filename));
    bool keepOpen = openPdiFiles_ < maxOpenPdiFiles;
    auto handle = std::make_unique<PdiDocumentHandle>();
    handle->doc = std::make_shared<PdiDocument>(path, keepOpen,
                                                std::min(maxInMemoryFile, maxInMemoryTotal - pdiMemory_));
    pdiMemory_ += handle->doc->memoryHeld();
    keepOpen = handle->doc->holdsFile();
    if (keepOpen)
        ++openPdiFiles_;
    keptOpen_.push_back(keepOpen);
    int h = pdiDocs_.add(std::move(handle));
    return h;
}

void Instance::closePdiDocument(int doc)
{
    pdiDocs_.get(doc);
    pdiPages_.forEach([&](int h, const PdiPage& page) {
        if (page.docHandle() == doc)
            pdiPages_.remove(h);
    });
    // An output not yet written may still need the document: it reads the
    // rest from the file, so the memory cap holds for documents closed early.
    PdiDocument& closed = *pdiDocs_.get(doc).doc;
    pdiMemory_ -= closed.memoryHeld();
    closed.release();
    pdiDocs_.remove(doc);
    if (static_cast<size_t>(doc) < keptOpen_.size() && keptOpen_[static_cast<size_t>(doc)])
        --openPdiFiles_;
}

int Instance::openPdiPage(int doc, int pageNumber, std::string_view optlist)
{
    auto opts = parseOptions(optlist);
    opts.allowOnly({"cloneboxes", "pdiusebox", "errorpolicy"});
    if (opts.has("errorpolicy"))
        returnPolicyOverride(opts);
    auto& d = pdiDocs_.get(doc);
    bool clone = opts.getBool("cloneboxes", false);
    std::string useBox = opts.getKeyword("pdiusebox", "crop", {"media", "crop", "bleed", "trim", "art"});
    int count = static_cast<int>(d.doc->pages().size());
    if (pageNumber < 1 || pageNumber > count)
        failReturnable("Couldn't open page " + std::to_string(pageNumber) + " of PDF file '" + d.doc->path() +
                       "': the file has " + std::to_string(count) + (count == 1 ? " page" : " pages"));
    try {
        return pdiPages_.add(std::make_unique<PdiPage>(d.doc, doc, pageNumber, clone, useBox));
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception& e) {
        failReturnable("Couldn't open page " + std::to_string(pageNumber) + " of PDF file '" + d.doc->path() +
                       "': " + e.what());
    }
}

void Instance::closePdiPage(int page)
{
    pdiPages_.get(page);
    pdiPages_.remove(page);
}

void Instance::fitPdiPage(int handle, double x, double y, std::string_view optlist)
{
    requireScope(InPage);
    auto opts = parseOptions(optlist);
    opts.allowOnly({"adjustpage", "cloneboxes", "boxsize", "fitmethod", "position", "orientate", "scale",
                    "showborder", "matchbox"});
    PdiPage& pg = pdiPages_.get(handle);
    bool clone = opts.getBool("cloneboxes", false);
    bool adjust = opts.getBool("adjustpage", false);
    FitOptions fit = readFitOptions(opts);
    if (clone && !pg.cloneBoxes())
        fail("Option 'cloneboxes' in " + std::string(function_) +
             " needs a page opened with cloneboxes=true");
    PageBuilder& out = page();
    QPDFObjectHandle form;
    try {
        form = pg.formFor(document());
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception& e) {
        fail("Couldn't import page " + std::to_string(pg.pageNumber()) + " of PDF file '" +
             pdiDocs_.get(pg.docHandle()).doc->path() + "': " + e.what());
    }
    std::string name = out.resourceName("XObject", form);
    auto& cs = out.content();
    if (clone) {
        // The output page takes the imported page's boxes and rotation, and the
        // content goes on unchanged so it lines up with them.
        cs.op("q");
        const PageBoxes& b = pg.boxes();
        out.setBox("MediaBox", b.media);
        auto setOrRemove = [&](const char* key, const std::optional<Rect>& r) {
            if (r)
                out.setBox(key, *r);
            else
                out.removeBox(key);
        };
        setOrRemove("CropBox", b.crop);
        setOrRemove("BleedBox", b.bleed);
        setOrRemove("TrimBox", b.trim);
        setOrRemove("ArtBox", b.art);
        out.setRotate(b.rotate);
        if (Matrix toPage = out.state().ctm.inverted(); !toPage.isIdentity())
            cs.matrix(toPage);
        cs.nameOp(name, "Do");
        cs.op("Q");
        out.pdiPlacements[handle] = Matrix{};
        return;
    }
    FitResult r = computeFit(pg.width(), pg.height(), fit);
    writePlacement(cs, name, x, y, out.topdown(), r, fit.showBorder, std::nullopt);
    Matrix placed = pg.formMatrix() * r.objectToUser;
    if (out.topdown())
        placed = placed * Matrix{1, 0, 0, -1, 0, 0};
    out.pdiPlacements[handle] = placed * Matrix::translation(x, y) * out.state().ctm;
    if (adjust) {
        // The page becomes the area the placed page covers, so none of it is cut
        // off wherever it landed (on a topdown page it extends above the origin).
        Matrix toPage = r.objectToUser;
        if (out.topdown())
            toPage = toPage * Matrix{1, 0, 0, -1, 0, 0};
        toPage = toPage * Matrix::translation(x, y) * out.state().ctm;
        double xs[4], ys[4];
        toPage.apply(0, 0, xs[0], ys[0]);
        toPage.apply(pg.width(), 0, xs[1], ys[1]);
        toPage.apply(pg.width(), pg.height(), xs[2], ys[2]);
        toPage.apply(0, pg.height(), xs[3], ys[3]);
        out.setBox("MediaBox", Rect{*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4),
                                    *std::max_element(xs, xs + 4), *std::max_element(ys, ys + 4)});
    }
}

double Instance::infoPdiPage(int handle, std::string_view keyword, std::string_view optlist)
{
    parseOptions(optlist).allowOnly({});
    PdiPage& pg = pdiPages_.get(handle);
    const Rect& box = pg.objectBox();
    bool turned = pg.boxes().rotate == 90 || pg.boxes().rotate == 270;
    double w = turned ? box.height() : box.width();
    double h = turned ? box.width() : box.height();
    std::string k = toLower(keyword);
    if (k == "width" || k == "objectwidth")
        return w;
    if (k == "height" || k == "objectheight")
        return h;
    if (k == "fitscalex" || k == "fitscaley")
        return 1;
    if (k == "boundingbox")
        return -1;
    if (k == "x1" || k == "y1" || k == "y2" || k == "x4")
        return 0;
    if (k == "x2" || k == "x3")
        return w;
    if (k == "y3" || k == "y4")
        return h;
    fail("Unknown keyword '" + std::string(keyword) + "' in " + function_);
}

double Instance::pcosGetNumber(int doc, std::string_view path)
{
    auto& d = pdiDocs_.get(doc);
    return pcosNumber(*d.doc->pdf(), d.doc->pages(), std::string(path));
}

const char* Instance::pcosGetString(int doc, std::string_view path)
{
    auto& d = pdiDocs_.get(doc);
    returned_ = pcosString(*d.doc->pdf(), d.doc->pages(), std::string(path));
    return returned_.c_str();
}

} // namespace pdfe
