#include "pdi.h"

#include "engine_error.h"
#include "output_document.h"
#include "page_builder.h"
#include "pdf_number.h"

#include <qpdf/InputSource.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <string_view>
#include <stdexcept>
#include <vector>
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
        v[i] = numericValue(item);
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

// Passes ASCII85 text on as the bytes it stands for; throws on anything that is
// no ASCII85.
class Ascii85Decoder : public Pipeline {
public:
    explicit Ascii85Decoder(Pipeline* next) : Pipeline("ASCII85 layer", next) {}

    void write(unsigned char const* data, size_t len) override
    {
        for (size_t i = 0; i < len; ++i) {
            const unsigned char c = data[i];
            if (ended_)
                continue;
            if (tilde_) {
                if (c != '>')
                    throw std::runtime_error("ASCII85 data ends in '~' without '>'");
                ended_ = true;
                continue;
            }
            if (c >= '!' && c <= 'u') {
                tuple_ = tuple_ * 85 + (c - '!');
                if (++count_ == 5)
                    emit(4);
            } else if (c == 'z' && count_ == 0) {
                put(0), put(0), put(0), put(0);
            } else if (c == '~') {
                tilde_ = true;
            } else if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0')) {
                throw std::runtime_error("no ASCII85 character in ASCII85 data");
            }
        }
        if (used_ >= sizeof out_ / 2)
            flush();
    }

    void finish() override
    {
        if (count_ == 1)
            throw std::runtime_error("ASCII85 data ends in a single character");
        if (count_ > 1) {
            const int bytes = count_ - 1;
            while (count_ < 5)
                tuple_ = tuple_ * 85 + 84, ++count_;
            emit(bytes);
        }
        flush();
        getNext()->finish();
    }

private:
    void emit(int bytes)
    {
        if (tuple_ > 0xFFFFFFFFull)
            throw std::runtime_error("ASCII85 group out of range");
        for (int k = 0; k < bytes; ++k)
            put(static_cast<unsigned char>(tuple_ >> (24 - 8 * k)));
        tuple_ = 0;
        count_ = 0;
    }
    void put(unsigned char b)
    {
        if (used_ == sizeof out_)
            flush();
        out_[used_++] = b;
    }
    void flush()
    {
        if (used_ > 0)
            getNext()->write(out_, used_);
        used_ = 0;
    }

    unsigned long long tuple_ = 0;
    int count_ = 0;
    bool tilde_ = false;
    bool ended_ = false;
    size_t used_ = 0;
    unsigned char out_[64 * 1024];
};

// The stored data of a stream without its leading ASCII85 layer: what is
// under it (Flate data) is passed on as it is, never decoded.
class Ascii85LayerRemoved : public QPDFObjectHandle::StreamDataProvider {
public:
    explicit Ascii85LayerRemoved(QPDFObjectHandle source) : StreamDataProvider(false), source_(source) {}
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        Ascii85Decoder decoder(pipeline);
        source_.pipeStreamData(&decoder, 0, qpdf_dl_none, false, false);
    }

private:
    QPDFObjectHandle source_;
};

bool isName(QPDFObjectHandle obj, const char* name, const char* abbreviation)
{
    return obj.isName() && (obj.getName() == name || obj.getName() == abbreviation);
}

// An image stored as /ASCII85Decode /FlateDecode (as PDF libraries write by
// default) is written with its Flate data as it is: the writer would otherwise
// decode both layers and compress the pixels again, once for every pass of a
// linearized write. `copy` is the copy of `source` in the output document.
bool keepFlateData(QPDFObjectHandle source, QPDFObjectHandle copy)
{
    auto filter = copy.getDict().getKey("/Filter");
    if (!filter.isArray() || filter.getArrayNItems() != 2 ||
        !isName(filter.getArrayItem(0), "/ASCII85Decode", "/A85") ||
        !isName(filter.getArrayItem(1), "/FlateDecode", "/Fl"))
        return false;
    auto parms = copy.getDict().getKey("/DecodeParms");
    if (!parms.isNull() && !(parms.isArray() && parms.getArrayNItems() == 2 && parms.getArrayItem(0).isNull()))
        return false;
    // Damaged ASCII85 data is left to the writer, which copies what it cannot decode.
    try {
        Pl_Discard discard;
        Ascii85Decoder decoder(&discard);
        bool filtered = false;
        if (!source.pipeStreamData(&decoder, &filtered, 0, qpdf_dl_none, true, false))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    auto flateParms = parms.isArray() ? parms.getArrayItem(1) : QPDFObjectHandle::newNull();
    copy.replaceStreamData(std::make_shared<Ascii85LayerRemoved>(source), QPDFObjectHandle::newName("/FlateDecode"),
                           flateParms);
    copy.setFilterOnWrite(false);
    return true;
}

// The stored bytes of an imported stream, handed on in one write. qpdf's own
// copy reads them in small pieces into a growing buffer, and a linearized
// write asks for them three times.
class StoredBytesCopy : public QPDFObjectHandle::StreamDataProvider {
public:
    StoredBytesCopy(std::shared_ptr<PdiDocument> doc, StoredSpan span)
        : StreamDataProvider(false), doc_(std::move(doc)), span_(span)
    {
    }
    void provideStreamData(QPDFObjGen const&, Pipeline* pipeline) override
    {
        doc_->pipeSpan(span_, pipeline);
        pipeline->finish();
    }

private:
    std::shared_ptr<PdiDocument> doc_;
    StoredSpan span_;
};

// Smaller streams gain nothing from being looked up.
constexpr long long storedBytesMinimum = 16 << 10;

void passStoredBytes(const std::shared_ptr<PdiDocument>& doc, QPDFObjectHandle source, QPDFObjectHandle copy)
{
    auto length = source.getDict().getKey("/Length");
    if (!length.isInteger() || length.getIntValue() < storedBytesMinimum)
        return;
    auto span = doc->storedSpan(source);
    if (!span)
        return;
    auto dict = copy.getDict();
    copy.replaceStreamData(std::make_shared<StoredBytesCopy>(doc, *span), dict.getKey("/Filter"),
                           dict.getKey("/DecodeParms"));
}

// The images of a placed page (through its forms and soft masks), each once:
// Flate data under an ASCII85 layer loses the layer, other large images are
// handed on as stored.
void passImagesOn(const std::shared_ptr<PdiDocument>& doc, QPDFObjectHandle source, QPDFObjectHandle copy,
                  std::set<QPDFObjGen>& seen)
{
    if (!source.isStream() || !copy.isStream() || !seen.insert(copy.getObjGen()).second)
        return;
    auto dict = source.getDict();
    auto copyDict = copy.getDict();
    if (dict.getKey("/Subtype").isNameAndEquals("/Image")) {
        if (!keepFlateData(source, copy))
            passStoredBytes(doc, source, copy);
        for (const char* key : {"/SMask", "/Mask"})
            passImagesOn(doc, dict.getKey(key), copyDict.getKey(key), seen);
        return;
    }
    auto xobjects = dict.getKey("/Resources").getKeyIfDict("/XObject");
    auto copyXobjects = copyDict.getKey("/Resources").getKeyIfDict("/XObject");
    if (!xobjects.isDictionary() || !copyXobjects.isDictionary())
        return;
    for (const auto& key : xobjects.getKeys())
        passImagesOn(doc, xobjects.getKey(key), copyXobjects.getKey(key), seen);
}

// Ends qpdf's read of a stream at its first piece: where that piece was read
// from is all that is wanted. The signal is no std::exception, so that qpdf
// lets it pass untouched.
class FirstPieceOnly : public Pipeline {
public:
    struct Enough {};
    FirstPieceOnly() : Pipeline("first piece", nullptr) {}
    void write(unsigned char const*, size_t len) override
    {
        if (len > 0)
            throw Enough{};
    }
    void finish() override {}
};

} // namespace

// A file read with pread through a buffer of its own: qpdf's file sources go
// through stdio and seek before most reads, which drops the stdio buffer, and
// a linearized write reads every copied stream twice. Large reads (stream
// data) go straight into the caller's buffer. Without `stayOpen` the file is
// opened for each read, so hundreds of imported files hold no descriptors.
// A small file is read whole at once and served from memory until released.
// qpdf turns read errors into warnings and empty objects, so the first one is
// also kept for the caller to ask about.
class ReadAtInputSource : public InputSource {
public:
    ReadAtInputSource(std::string path, qpdf_offset_t size) : path_(std::move(path)), size_(size) {}
    ~ReadAtInputSource() override { closeFile(); }

    void stayOpen(bool open)
    {
        stayOpen_ = open;
        if (!open)
            closeFile();
    }

    // Reads the whole file into memory; later reads are served from there.
    void readWhole()
    {
        std::vector<char> whole(static_cast<size_t>(size_));
        readSpan(whole.data(), StoredSpan{0, whole.size()});
        buf_ = std::move(whole);
        bufStart_ = 0;
    }
    // Lets go of the whole file read into memory: later reads go to the file.
    void releaseWhole()
    {
        if (!holdsWhole())
            return;
        std::vector<char>().swap(buf_);
        bufStart_ = 0;
    }
    // The first read error met, or "".
    const std::string& failure() const { return failure_; }

    // Notes where the first read from here to `endTrace` starts.
    void startTrace()
    {
        tracing_ = true;
        traceStart_ = -1;
    }
    std::optional<qpdf_offset_t> endTrace()
    {
        tracing_ = false;
        if (traceStart_ < 0)
            return std::nullopt;
        return traceStart_;
    }
    // True when `span` holds the data of a stream object as written: right
    // after "stream" and its end of line, and followed by "endstream" (after
    // blanks only). qpdf takes /Length as the data's length on the same check.
    bool framedAsStream(const StoredSpan& span)
    {
        if (span.start < 9 || span.start > size_ || span.length == 0 ||
            span.length > static_cast<size_t>(size_ - span.start))
            return false;
        char before[9];
        if (peek(before, sizeof before, span.start - 9) < sizeof before)
            return false;
        const std::string_view lead(before, sizeof before);
        size_t keyword; // where "stream" begins in `lead`
        if (lead.ends_with("stream\r\n"))
            keyword = 1;
        else if (lead.ends_with("stream\n"))
            keyword = 2;
        else
            return false;
        if (!isBlank(lead[keyword - 1]) && lead[keyword - 1] != '>')
            return false;
        char after[48];
        const size_t got = peek(after, sizeof after, span.start + static_cast<qpdf_offset_t>(span.length));
        size_t i = 0;
        while (i < got && isBlank(after[i]))
            ++i;
        const std::string_view rest(after + i, got - i);
        if (!rest.starts_with("endstream"))
            return false;
        return rest.size() == 9 ? span.start + static_cast<qpdf_offset_t>(span.length + i + 9) == size_
                                : isBlank(rest[9]) || std::strchr("()<>[]{}/%", rest[9]) != nullptr;
    }
    // The bytes of `span` when the whole file is held in memory, else null.
    const char* heldBytes(const StoredSpan& span) const
    {
        if (!holdsWhole() || span.start < 0 || span.start > size_ ||
            span.length > static_cast<size_t>(size_ - span.start))
            return nullptr;
        return buf_.data() + span.start;
    }
    // Reads `span` of the file; throws when the file has become shorter.
    void readSpan(char* to, const StoredSpan& span)
    {
        if (readAt(to, span.length, span.start) < span.length)
            endsEarly();
    }

    qpdf_offset_t findAndSkipNextEOL() override
    {
        char buf[4096];
        for (;;) {
            qpdf_offset_t at = pos_;
            size_t len = read(buf, sizeof buf);
            if (len == 0)
                return pos_;
            auto* cr = static_cast<char*>(std::memchr(buf, '\r', len));
            auto* lf = static_cast<char*>(std::memchr(buf, '\n', len));
            char* eol = cr && lf ? std::min(cr, lf) : cr ? cr : lf;
            if (!eol)
                continue;
            qpdf_offset_t result = at + (eol - buf);
            pos_ = result + 1;
            char ch;
            while (read(&ch, 1) == 1) {
                if (ch != '\r' && ch != '\n') {
                    unreadCh(ch);
                    break;
                }
            }
            return result;
        }
    }
    std::string const& getName() const override { return path_; }
    qpdf_offset_t tell() override { return pos_; }
    void seek(qpdf_offset_t offset, int whence) override
    {
        qpdf_offset_t base = whence == SEEK_END ? size_ : whence == SEEK_CUR ? pos_ : 0;
        if (base + offset < 0)
            throw std::runtime_error(path_ + ": seek before the start of the file");
        pos_ = base + offset;
    }
    void rewind() override { pos_ = 0; }
    size_t read(char* buffer, size_t length) override
    {
        last_offset = pos_;
        if (pos_ >= size_ || length == 0)
            return 0;
        length = static_cast<size_t>(std::min<qpdf_offset_t>(static_cast<qpdf_offset_t>(length), size_ - pos_));
        if (tracing_ && traceStart_ < 0)
            traceStart_ = pos_;
        size_t done = 0;
        if (pos_ >= bufStart_ && pos_ < bufStart_ + static_cast<qpdf_offset_t>(buf_.size())) {
            done = std::min(length, static_cast<size_t>(bufStart_ + static_cast<qpdf_offset_t>(buf_.size()) - pos_));
            std::memcpy(buffer, buf_.data() + (pos_ - bufStart_), done);
        }
        if (done < length) {
            size_t rest = length - done;
            if (rest >= bufferSize) {
                if (readAt(buffer + done, rest, pos_ + static_cast<qpdf_offset_t>(done)) < rest)
                    endsEarly();
            } else {
                buf_.resize(bufferSize);
                bufStart_ = pos_ + static_cast<qpdf_offset_t>(done);
                buf_.resize(readAt(buf_.data(), bufferSize, bufStart_));
                if (buf_.size() < rest)
                    endsEarly();
                std::memcpy(buffer + done, buf_.data(), rest);
            }
        }
        pos_ += static_cast<qpdf_offset_t>(length);
        return length;
    }
    void unreadCh(char) override
    {
        if (pos_ > 0)
            --pos_;
    }

private:
    static constexpr size_t bufferSize = 64 << 10;

    bool holdsWhole() const { return bufStart_ == 0 && static_cast<qpdf_offset_t>(buf_.size()) >= size_; }
    static bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
    // Up to `length` bytes at `offset`, from memory when held there.
    size_t peek(char* to, size_t length, qpdf_offset_t offset)
    {
        if (offset >= size_)
            return 0;
        length = static_cast<size_t>(std::min<qpdf_offset_t>(static_cast<qpdf_offset_t>(length), size_ - offset));
        if (const char* held = heldBytes(StoredSpan{offset, length})) {
            std::memcpy(to, held, length);
            return length;
        }
        return readAt(to, length, offset);
    }

    [[noreturn]] void failRead(const std::string& why)
    {
        if (failure_.empty())
            failure_ = why;
        throw std::runtime_error(why);
    }
    // The file is shorter than when it was opened: cut while it is read.
    [[noreturn]] void endsEarly() { failRead(path_ + ": the file ends early"); }

    // Reads up to `length` bytes at `offset`; fewer only at the end of the file.
    size_t readAt(char* to, size_t length, qpdf_offset_t offset)
    {
        if (fd_ < 0) {
            fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd_ < 0)
                failRead(path_ + ": " + std::strerror(errno));
        }
        size_t done = 0;
        while (done < length) {
            ssize_t n = ::pread(fd_, to + done, length - done, offset + static_cast<qpdf_offset_t>(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                failRead(path_ + ": " + std::strerror(errno));
            if (n == 0)
                break;
            done += static_cast<size_t>(n);
        }
        if (!stayOpen_)
            closeFile();
        return done;
    }
    void closeFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    std::string path_;
    qpdf_offset_t size_;
    qpdf_offset_t pos_ = 0;
    std::vector<char> buf_;
    qpdf_offset_t bufStart_ = 0;
    int fd_ = -1;
    bool stayOpen_ = true;
    std::string failure_;
    bool tracing_ = false;
    qpdf_offset_t traceStart_ = -1;
};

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
    if (rotate.isNumber() && std::isfinite(numericValue(rotate))) {
        long long r = std::llround(std::fmod(numericValue(rotate), 360.0) / 90.0) * 90;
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

PdiDocument::PdiDocument(const std::string& path, bool keepOpen, long long memoryLimit) : path_(path)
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
        input_ = std::make_shared<ReadAtInputSource>(path, static_cast<qpdf_offset_t>(st.st_size));
        if (st.st_size <= memoryLimit) {
            // qpdf reads a file in many small seeks and reads; for the usual
            // artwork file one read is much cheaper.
            input_->stayOpen(false);
            input_->readWhole();
            memoryHeld_ = st.st_size;
        }
        pdf_ = std::make_shared<QPDF>();
        pdf_->setLogger(silentLogger());
        pdf_->setSuppressWarnings(true);
        pdf_->processInputSource(input_, "");
        for (auto& page : QPDFPageDocumentHelper(*pdf_).getAllPages())
            pages_.push_back(page.getObjectHandle());
        if (memoryHeld_ == 0) {
            holdsFile_ = keepOpen;
            if (!keepOpen)
                input_->stayOpen(false);
        }
        if (!input_->failure().empty())
            throw std::runtime_error(input_->failure());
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

void PdiDocument::release()
{
    input_->releaseWhole();
    input_->stayOpen(false);
    memoryHeld_ = 0;
    holdsFile_ = false;
}

const std::string& PdiDocument::readFailure() const
{
    return input_->failure();
}

std::optional<StoredSpan> PdiDocument::storedSpan(QPDFObjectHandle stream)
{
    auto [at, added] = spans_.try_emplace(stream.getObjGen());
    if (!added)
        return at->second;
    auto length = stream.getDict().getKey("/Length");
    // Encrypted data differs from what qpdf hands on.
    if (pdf_->isEncrypted() || !length.isInteger() || length.getIntValue() <= 0)
        return std::nullopt;
    FirstPieceOnly first;
    input_->startTrace();
    try {
        bool filtered = false;
        stream.pipeStreamData(&first, &filtered, 0, qpdf_dl_none, true, false);
    } catch (const FirstPieceOnly::Enough&) {
    } catch (const std::exception&) {
    }
    auto start = input_->endTrace();
    // Data qpdf repaired, or keeps in memory, is left to qpdf.
    if (start) {
        StoredSpan span{*start, static_cast<size_t>(length.getIntValue())};
        if (input_->framedAsStream(span))
            at->second = span;
    }
    return at->second;
}

void PdiDocument::pipeSpan(const StoredSpan& span, Pipeline* pipeline) const
{
    if (const char* held = input_->heldBytes(span)) {
        pipeline->write(reinterpret_cast<const unsigned char*>(held), span.length);
        return;
    }
    auto bytes = std::make_unique_for_overwrite<char[]>(span.length);
    input_->readSpan(bytes.get(), span);
    pipeline->write(reinterpret_cast<const unsigned char*>(bytes.get()), span.length);
}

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
    if (!doc_->readFailure().empty())
        throw std::runtime_error(doc_->readFailure());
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
        std::set<QPDFObjGen> seen;
        passImagesOn(doc_, form_, copied_, seen);
        out.keepSource(doc_);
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
