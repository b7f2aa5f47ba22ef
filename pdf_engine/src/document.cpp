// Output documents and pages.
#include "instance.h"

#include "pcos.h"
#include "placed_objects.h"
#include "textflow.h"
#include "text_util.h"

namespace pdfe {
namespace {

Rect rectOption(const OptionList& opts, std::string_view key)
{
    auto v = opts.getNumberList(key, 4, 4);
    return Rect{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
}

} // namespace

int Instance::beginDocument(std::string_view filename, std::string_view optlist)
{
    requireScope(InObject);
    auto opts = parseOptions(optlist);
    opts.allowOnly({"compatibility", "optimize", "linearize", "objectstreams", "openmode",
                    "tempdirname", "errorpolicy"});
    if (opts.has("errorpolicy"))
        returnPolicyOverride(opts);
    DocumentOptions d;
    d.compatibility = opts.getKeyword("compatibility", "1.7",
                                      {"1.3", "1.4", "1.5", "1.6", "1.7", "2.0"});
    // Checked but without effect: every document is written without duplicate or
    // unused objects, and nothing goes through temporary files.
    opts.getBool("optimize", false);
    opts.getString("tempdirname", "");
    d.linearize = opts.getBool("linearize", false);
    std::string streams = opts.getKeyword("objectstreams", "none", {"none", "other", "all"});
    d.objectStreams = streams != "none";
    // Object streams exist from PDF 1.5 on. The asked version wins: the document
    // players add objectstreams={other} to every list, also to one asking for 1.4.
    if (d.objectStreams && d.compatibility < "1.5") {
        d.objectStreams = false;
        log_.line("[warning] " + std::string(function_) + ": compatibility=" + d.compatibility +
                  " has no object streams; writing without them");
    }
    d.openMode = opts.getKeyword("openmode", "",
                                 {"none", "layers", "outlines", "thumbnails", "fullscreen", "attachments"});
    std::string file(filename);
    if (!file.empty())
        probeWritable(file);
    doc_ = std::make_unique<OutputDocument>(file, std::move(d));
    documentFill_ = Color{};
    scope_ = Scope::Document;
    return 1;
}

void Instance::endDocument(std::string_view optlist)
{
    requireScope(InDocument);
    parseOptions(optlist).allowOnly({});
    // Whatever happens while writing, the document is over afterwards.
    std::unique_ptr<OutputDocument> doc = std::move(doc_);
    scope_ = Scope::Object;
    gstates_.clear();
    spots_.clear();
    layers_.clear();
    textflows_.clear();
    flowOptions_.clear();
    macroLists_.clear();
    images_.clear();
    graphics_.clear();
    finishFonts(*doc);
    doc->write();
}

void Instance::setInfo(std::string_view key, std::string_view value)
{
    requireScope(InDocument | InPage);
    if (key.empty())
        fail(std::string("Empty key in ") + function_);
    // These entries are always the engine's own; a caller's value is dropped.
    for (std::string_view reserved : {"Producer", "CreationDate", "ModDate"})
        if (key == reserved) {
            log_.line("[info] " + std::string(function_) + ": key '" + std::string(key) + "' is set by the engine");
            return;
        }
    document().setInfo(std::string(key), std::string(value));
}

void Instance::beginPage(double width, double height, std::string_view optlist)
{
    requireScope(InDocument);
    auto opts = parseOptions(optlist);
    opts.allowOnly({"topdown", "mediabox", "cropbox", "bleedbox", "trimbox", "artbox"});
    Rect media{0, 0, width, height};
    if (opts.has("mediabox"))
        media = rectOption(opts, "mediabox");
    else if (width <= 0 || height <= 0)
        fail("Page size " + formatNumber(width) + " x " + formatNumber(height) + " is not positive in " +
             function_);
    if (media.width() <= 0 || media.height() <= 0)
        fail(std::string("Empty MediaBox in ") + function_);
    auto page = std::make_unique<PageBuilder>(document(), media, opts.getBool("topdown", false));
    for (const char* name : {"cropbox", "bleedbox", "trimbox", "artbox"})
        if (opts.has(name)) {
            std::string boxName = std::string(1, static_cast<char>(name[0] - 'a' + 'A')) + (name + 1);
            boxName.replace(boxName.size() - 3, 3, "Box");
            page->setBox(boxName, rectOption(opts, name));
        }
    page_ = std::move(page);
    scope_ = Scope::Page;
}

void Instance::endPage(std::string_view optlist)
{
    requireScope(InPage);
    auto opts = parseOptions(optlist);
    opts.allowOnly({"blocks"});
    PageBuilder& pg = page();
    if (pg.saveDepth() != 0)
        fail(std::to_string(pg.saveDepth()) + " unmatched PDF_save on the page at " + function_);
    if (opts.has("blocks")) {
        int handle = opts.getInt("blocks", -1);
        auto& container = pocas_.get(handle);
        if (!container.isDict)
            fail("The blocks container of " + std::string(function_) + " must be a dictionary");
        QPDF& pdf = document().pdf();
        auto priv = QPDFObjectHandle::newDictionary();
        priv.replaceKey("/Blocks", pocaToObject(handle, pdf));
        auto data = QPDFObjectHandle::newDictionary();
        data.replaceKey("/LastModified", QPDFObjectHandle::newString(pdfDateNow()));
        data.replaceKey("/Private", priv);
        auto pieceInfo = QPDFObjectHandle::newDictionary();
        pieceInfo.replaceKey(blocksPieceKey, data);
        pg.setPieceInfo(pieceInfo);
    }
    endLayersOnPage();
    std::unique_ptr<PageBuilder> finished = std::move(page_);
    scope_ = Scope::Document;
    finished->finish();
}

} // namespace pdfe
