#include "pdi.h"

#include "engine_error.h"
#include "output_document.h"
#include "page_builder.h"

#include <qpdf/BufferInputSource.hh>
#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cerrno>
#include <fstream>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfe {
namespace {

std::optional<Rect> readRect(QPDFObjectHandle obj)
{
    if (!obj.isArray() || obj.getArrayNItems() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        auto item = obj.getArrayItem(i);
        if (!item.isNumber())
            return std::nullopt;
        v[i] = item.getNumericValue();
    }
    return Rect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

// Copies the raw (still encoded) bytes of a content stream, so placing a
// page does not decode and compress its content again.
class RawStreamCopy : public QPDFObjectHandle::StreamDataProvider {
public:
    explicit RawStreamCopy(QPDFObjectHandle source) : StreamDataProvider(false), source_(source) {}
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        source_.pipeStreamData(pipeline, 0, qpdf_dl_none, false, false);
    }

private:
    QPDFObjectHandle source_;
};

// Files up to this size are read whole into memory when opened.
constexpr off_t maxInMemorySize = 4 << 20;

} // namespace

PageBoxes readPageBoxes(QPDFObjectHandle page)
{
    PageBoxes boxes;
    auto media = readRect(inheritedKey(page, "/MediaBox"));
    boxes.media = media.value_or(Rect{0, 0, 612, 792});
    boxes.crop = readRect(inheritedKey(page, "/CropBox"));
    boxes.bleed = readRect(page.getKey("/BleedBox"));
    boxes.trim = readRect(page.getKey("/TrimBox"));
    boxes.art = readRect(page.getKey("/ArtBox"));
    auto rotate = inheritedKey(page, "/Rotate");
    // Reduced before rounding, so that a huge value from a hostile file cannot overflow;
    // a value that is no number at all is ignored.
    if (rotate.isNumber() && std::isfinite(rotate.getNumericValue())) {
        long long r = std::llround(std::fmod(rotate.getNumericValue(), 360.0) / 90.0) * 90;
        boxes.rotate = static_cast<int>(((r % 360) + 360) % 360);
    }
    return boxes;
}

void useStoredPageContent(QPDFObjectHandle form, QPDFObjectHandle page)
{
    auto contents = page.getKey("/Contents");
    if (contents.isArray() && contents.getArrayNItems() == 1)
        contents = contents.getArrayItem(0);
    if (contents.isStream()) {
        auto dict = contents.getDict();
        form.replaceStreamData(std::make_shared<RawStreamCopy>(contents), dict.getKey("/Filter"),
                               dict.getKey("/DecodeParms"));
    }
}

PdiDocument::PdiDocument(const std::string& path, bool keepOpen) : path_(path)
{
    auto failOpen = [&](const std::string& why) -> void {
        failReturnable("Couldn't open PDF file '" + path + "': " + why);
    };
    struct stat st{};
    if (path.empty())
        failOpen("empty file name");
    if (::stat(path.c_str(), &st) != 0)
        failOpen(errno == ENOENT ? "file not found" : std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        failOpen("it is a folder");
    if (::access(path.c_str(), R_OK) != 0)
        failOpen(std::strerror(errno));
    if (st.st_size == 0)
        failOpen("the file is empty");
    try {
        std::shared_ptr<ClosedFileInputSource> fileInput;
        if (st.st_size <= maxInMemorySize) {
            // qpdf reads a file in many small seeks and reads; for the usual
            // artwork file one read is much cheaper.
            std::string contents(static_cast<size_t>(st.st_size), '\0');
            std::ifstream in(path, std::ios::binary);
            if (!in || !in.read(contents.data(), st.st_size))
                failOpen("the file could not be read");
            input_ = std::make_shared<BufferInputSource>(path, contents);
        } else {
            fileInput = std::make_shared<ClosedFileInputSource>(path.c_str());
            fileInput->stayOpen(true);
            input_ = fileInput;
        }
        pdf_ = std::make_shared<QPDF>();
        pdf_->setLogger(silentLogger());
        pdf_->setSuppressWarnings(true);
        pdf_->processInputSource(input_, "");
        for (auto& page : QPDFPageDocumentHelper(*pdf_).getAllPages())
            pages_.push_back(page.getObjectHandle());
        if (fileInput) {
            holdsFile_ = keepOpen;
            if (!keepOpen)
                fileInput->stayOpen(false);
        }
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception& e) {
        std::string why = e.what();
        if (why.find("password") != std::string::npos)
            why = "the file is encrypted and needs a password";
        else if (why.find("not a PDF") != std::string::npos || why.find("header") != std::string::npos ||
                 why.find("trailer") != std::string::npos)
            why = "not a PDF file or damaged beyond repair (" + why + ")";
        failOpen(why);
    }
}

PdiDocument::~PdiDocument() = default;

PdiPage::PdiPage(std::shared_ptr<PdiDocument> doc, int docHandle, int pageNumber, bool cloneBoxes,
                 const std::string& useBox)
    : doc_(std::move(doc)), docHandle_(docHandle), pageNumber_(pageNumber), cloneBoxes_(cloneBoxes)
{
    QPDFObjectHandle page = doc_->pages().at(static_cast<size_t>(pageNumber - 1));
    boxes_ = readPageBoxes(page);
    if (cloneBoxes_) {
        objectBox_ = boxes_.media;
    } else {
        std::optional<Rect> chosen;
        if (useBox == "media")
            chosen = boxes_.media;
        else if (useBox == "bleed")
            chosen = boxes_.bleed;
        else if (useBox == "trim")
            chosen = boxes_.trim;
        else if (useBox == "art")
            chosen = boxes_.art;
        objectBox_ = chosen.value_or(boxes_.crop.value_or(boxes_.media));
    }
    QPDFPageObjectHelper helper(page);
    form_ = helper.getFormXObjectForPage(false);
    form_.getDict().replaceKey("/BBox", makeRectArray(objectBox_));
    const Rect& b = objectBox_;
    Matrix m;
    if (cloneBoxes_)
        m = {};
    else if (boxes_.rotate == 90)
        m = {0, -1, 1, 0, -b.lly, b.urx};
    else if (boxes_.rotate == 180)
        m = {-1, 0, 0, -1, b.urx, b.ury};
    else if (boxes_.rotate == 270)
        m = {0, 1, -1, 0, b.ury, -b.llx};
    else
        m = Matrix::translation(-b.llx, -b.lly);
    formMatrix_ = m;
    if (m.isIdentity())
        form_.getDict().removeKey("/Matrix");
    else
        form_.getDict().replaceKey("/Matrix", QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
                                        makeNumber(m.a), makeNumber(m.b), makeNumber(m.c), makeNumber(m.d),
                                        makeNumber(m.e), makeNumber(m.f)}));
    useStoredPageContent(form_, page);
}

double PdiPage::width() const
{
    bool turned = !cloneBoxes_ && (boxes_.rotate == 90 || boxes_.rotate == 270);
    return turned ? objectBox_.height() : objectBox_.width();
}

double PdiPage::height() const
{
    bool turned = !cloneBoxes_ && (boxes_.rotate == 90 || boxes_.rotate == 270);
    return turned ? objectBox_.width() : objectBox_.height();
}

QPDFObjectHandle PdiPage::formFor(OutputDocument& out)
{
    if (copiedSerial_ != out.serial()) {
        copied_ = out.pdf().copyForeignObject(form_);
        copiedSerial_ = out.serial();
        out.keepSource(doc_->pdf());
    }
    return copied_;
}

QPDFObjectHandle inheritedKey(QPDFObjectHandle page, const std::string& key)
{
    QPDFObjectHandle node = page;
    // Bounded: a page tree whose /Parent links loop must not hang the lookup.
    for (int depth = 0; depth < 64 && node.isDictionary(); ++depth) {
        if (node.hasKey(key))
            return node.getKey(key);
        node = node.getKey("/Parent");
    }
    return QPDFObjectHandle::newNull();
}

} // namespace pdfe
