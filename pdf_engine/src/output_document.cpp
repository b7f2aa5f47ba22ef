/*
 * Collects the document-wide parts of a PDF under construction and writes the finished file
 * through qpdf. While pages are built, graphics states, resources, fonts, page boxes and layers
 * are registered here, and equal ones are found by their text or path so that they can share an
 * object. write then adds the info dictionary, layers and page mode, and stops there for an
 * in-memory document. Otherwise it shares repeated boxes, writes a temporary file next to the
 * target, patches the file ID into it and renames it into place. Compression uses a pool of
 * compressors common to all documents in the process.
 */
#include "output_document.h"

#include "engine_error.h"
#include "pdi.h"
#include "text_util.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFWriter.hh>

#include <libdeflate.h>
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfe {
namespace {

// Shared by all documents and atomic, because several threads may create documents at once. Each
// document takes one number, so no two have the same serial until the counter wraps.
std::atomic<int> nextSerial{1};

// Gives "out" for "out/a.pdf", "/" for "/a.pdf" and "." for a plain "a.pdf", so that a file name
// can always be joined to the result.
std::string directoryOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

const char* producerText = "pdfe 1.0 (10.0.0-compatible)";

// qpdf's static-ID mode writes this in place of each half of the file ID,
// as one write right after the trailer's key.
const std::string staticIdText = "<31415926535897932384626433832795>";
// The comparison in write is with a whole write, so this must match the piece qpdf hands over
// exactly, leading blank included.
const std::string idKeyText = " /ID [";

// Writes the document to its file and makes the file's ID from every byte that
// passes (XXH3: hashing a heavy stack costs a fraction of copying it). The ID
// goes where qpdf put its static one in a trailer; a string in the document
// that reads the same is left as it is.
class IdentifyingFile : public Pipeline {
public:
    // There is no next pipeline stage: this one ends at the file. If the constructor throws, the
    // state pointer already owns what was allocated and frees it.
    explicit IdentifyingFile(FILE* file)
        : Pipeline("identifying file", nullptr), file_(file), state_(XXH3_createState())
    {
        if (!state_ || XXH3_128bits_reset(state_.get()) != XXH_OK)
            throw std::bad_alloc();
    }

    void write(unsigned char const* data, size_t len) override
    {
        if (len > 0 && std::fwrite(data, 1, len, file_) != len)
            throw std::runtime_error(std::strerror(errno));
        std::string_view text(reinterpret_cast<const char*>(data), len);
        // The key arms the counter for two halves, and any other write disarms it. With the key at
        // offset 1000, its 6 bytes put the first half at 1006 and the second, 34 bytes on, at
        // 1040.
        if (idHalvesDue_ > 0 && text == staticIdText) {
            idOffsets_.push_back(offset_);
            --idHalvesDue_;
        } else {
            idHalvesDue_ = text == idKeyText ? 2 : 0;
        }
        // The static ID is hashed along with the rest. It is the same in every file, so it does
        // not make equal documents differ.
        XXH3_128bits_update(state_.get(), data, len);
        offset_ += static_cast<long long>(len);
    }
    // Nothing is closed here, since writeId still has to patch the file after qpdf has finished.
    void finish() override {}

    // Puts the ID in place of qpdf's static one; false when that was not seen.
    bool writeId()
    {
        if (idOffsets_.empty())
            return false;
        // pwrite goes past the stdio buffer. Bytes still waiting there would later be written over
        // the patched ID.
        if (std::fflush(file_) != 0)
            throw std::runtime_error(std::strerror(errno));
        XXH128_hash_t h = XXH3_128bits_digest(state_.get());
        static const char digits[] = "0123456789ABCDEF";
        std::string id = "<";
        // Two 64-bit halves give 16 digits each, highest first. With the angle brackets that is 34
        // characters, exactly the length of the static text, so no offset in the file moves.
        for (uint64_t half : {h.high64, h.low64})
            for (int shift = 60; shift >= 0; shift -= 4)
                id += digits[(half >> shift) & 0xF];
        id += '>';
        // Both halves of the ID get the same value, at every place that was noted. The offsets
        // count from the first byte written, so the stream must have started at the beginning of
        // the file.
        for (long long at : idOffsets_)
            if (::pwrite(::fileno(file_), id.data(), id.size(), at) != static_cast<ssize_t>(id.size()))
                throw std::runtime_error(std::strerror(errno));
        return true;
    }

private:
    // The hash state has its own release function, which the default deleter would not call.
    struct FreeState {
        void operator()(XXH3_state_t* s) const { XXH3_freeState(s); }
    };
    // Borrowed: the caller opens it and closes it.
    FILE* file_;
    std::unique_ptr<XXH3_state_t, FreeState> state_;
    long long offset_ = 0;
    int idHalvesDue_ = 0;
    std::vector<long long> idOffsets_;
};

} // namespace

// A logger of its own is made, so discarding messages here does not silence qpdf's default logger
// for other users in the process.
std::shared_ptr<QPDFLogger> silentLogger()
{
    auto logger = QPDFLogger::create();
    logger->setInfo(logger->discard());
    logger->setWarn(logger->discard());
    logger->setError(logger->discard());
    return logger;
}

namespace {

// Compressors are lent from a pool shared by the threads that build documents
// at once. The pool lives as long as the process (the library is never
// unloaded, being linked with -z nodelete) and is never destroyed, so it
// registers no exit handler.
class CompressorPool {
public:
    libdeflate_compressor* take()
    {
        {
            // The lock covers just the list. Allocating a new compressor happens outside it, so
            // other threads need not wait; a null from a failed allocation is passed on to the
            // caller.
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                libdeflate_compressor* c = free_.back();
                free_.pop_back();
                return c;
            }
        }
        return libdeflate_alloc_compressor(9);
    }
    // Compressors given back are kept for reuse and not freed, so the pool grows to the largest
    // number that were out at the same time.
    void give(libdeflate_compressor* c)
    {
        std::lock_guard lock(mutex_);
        free_.push_back(c);
    }

private:
    std::mutex mutex_;
    std::vector<libdeflate_compressor*> free_;
};

CompressorPool& compressors()
{
    alignas(CompressorPool) static unsigned char storage[sizeof(CompressorPool)];
    // Initialization of a local static runs once even when several threads get here first
    // together, so there is a single pool.
    static CompressorPool* pool = ::new (storage) CompressorPool();
    return *pool;
}

} // namespace

std::string flateCompress(std::string_view data)
{
    // libdeflate at level 9, above zlib's default of 6: the smaller streams are worth the time.
    struct Lease {
        // A compressor may serve one thread at a time. The destructor gives it back on every way
        // out, including the exceptions below.
        libdeflate_compressor* c = compressors().take();
        ~Lease()
        {
            if (c)
                compressors().give(c);
        }
    } lease;
    if (!lease.c)
        throw std::bad_alloc();
    // The bound is the largest size the output can have, so the buffer always suffices; the string
    // is cut to the real size afterwards. The zlib wrapper is needed because that is the format
    // FlateDecode expects.
    std::string out(libdeflate_zlib_compress_bound(lease.c, data.size()), '\0');
    size_t n = libdeflate_zlib_compress(lease.c, data.data(), data.size(), out.data(), out.size());
    if (n == 0)
        throw std::runtime_error("compression failed");
    out.resize(n);
    return out;
}

// The data must already be in zlib format: the filter is only named in the dictionary, nothing is
// compressed here.
QPDFObjectHandle newCompressedStream(QPDF& pdf, const std::string& compressed)
{
    auto stream = QPDFObjectHandle::newStream(&pdf, compressed);
    stream.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
    return stream;
}

QPDFObjectHandle newFlateStream(QPDF& pdf, std::string_view data)
{
    if (data.size() < 64) {
        // Too short to gain from compression (a placed page is "q /Fm0 Do Q").
        auto stream = QPDFObjectHandle::newStream(&pdf, std::string(data));
        // Without this the writer would compress the stream itself, as it does by default with
        // unfiltered data.
        stream.setFilterOnWrite(false);
        return stream;
    }
    return newCompressedStream(pdf, flateCompress(data));
}

std::string pdfDateNow()
{
    std::time_t t = std::time(nullptr);
    // SOURCE_DATE_EPOCH is the usual way to get reproducible output: with it set, two runs write
    // the same dates. The value counts only if it is a number to its last character; an empty or
    // malformed one falls back to the clock.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        long long v = std::strtoll(epoch, &end, 10);
        if (end && *end == '\0' && end != epoch)
            t = static_cast<std::time_t>(v);
    }
    std::tm tm{};
    // UTC matches the "Z" at the end of the text, and gmtime_r fills a caller's buffer, so threads
    // do not share one. An epoch of 0 gives "D:19700101000000Z".
    gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

void probeWritable(const std::string& filename)
{
    struct stat st{};
    if (::stat(filename.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            failReturnable("Couldn't open file '" + filename + "' for writing: it is a folder");
        // The folder must be writable even when the file exists, because write creates a temporary
        // file beside it and renames that over it.
        if (::access(filename.c_str(), W_OK) != 0 ||
            ::access(directoryOf(filename).c_str(), W_OK) != 0)
            failReturnable("Couldn't open file '" + filename +
                           "' for writing: " + std::strerror(errno));
        return;
    }
    // For a new name the one sure test is to create it. O_EXCL keeps the probe from opening a file
    // that has appeared since the stat, so the unlink below removes only what was made here.
    int fd = ::open(filename.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        failReturnable("Couldn't open file '" + filename + "' for writing: " + std::strerror(errno));
    ::close(fd);
    ::unlink(filename.c_str());
}

OutputDocument::OutputDocument(std::string filename, DocumentOptions options)
    : filename_(std::move(filename)), options_(std::move(options)), pdf_(std::make_unique<QPDF>()),
      serial_(nextSerial++)
{
    // The logger is replaced before qpdf does any work. emptyPDF then sets up a document without
    // pages, which gives the later calls a root and a trailer to work on.
    pdf_->setLogger(silentLogger());
    pdf_->setSuppressWarnings(true);
    pdf_->emptyPDF();
}

OutputDocument::~OutputDocument() = default;

void OutputDocument::setInfo(const std::string& key, const std::string& value)
{
    for (auto& entry : info_)
        if (entry.first == key) {
            // A repeated key takes the new value but keeps its first position. Setting an empty
            // value removes the entry from the output, as addInfo passes over it.
            entry.second = value;
            return;
        }
    info_.emplace_back(key, value);
}

void OutputDocument::addPage(QPDFObjectHandle page)
{
    // The false means append: pages come out in the order in which they are added.
    QPDFPageDocumentHelper(*pdf_).addPage(page, false);
}

void OutputDocument::setPageBox(QPDFObjectHandle page, const std::string& key, QPDFObjectHandle box)
{
    page.replaceKey(key, box);
    // The box is written into the page at once and also noted under its text form. Equal boxes
    // from different pages thus meet in one entry, which shareRepeatedBoxes works through at the
    // end.
    BoxUses& uses = pageBoxes_[box.unparse()];
    if (uses.pages.empty())
        uses.box = box;
    uses.pages.emplace_back(page, key);
}

QPDFObjectHandle OutputDocument::extGState(const std::map<std::string, double>& entries)
{
    std::string key;
    // The map is sorted, so equal entries give the same key in whatever order they were set. The
    // numbers are formatted as in the dictionary below, so values that differ only beyond that
    // precision share one object.
    for (const auto& [k, v] : entries)
        key += k + "=" + formatNumber(v) + ";";
    auto it = extGStates_.find(key);
    if (it != extGStates_.end())
        return it->second;
    auto dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
    for (const auto& [k, v] : entries)
        dict.replaceKey("/" + k, QPDFObjectHandle::newReal(formatNumber(v)));
    auto obj = pdf_->makeIndirectObject(dict);
    extGStates_.emplace(key, obj);
    return obj;
}

QPDFObjectHandle OutputDocument::sharedResources(QPDFObjectHandle dict)
{
    // References inside the dictionary appear in this text as object numbers, so two dictionaries
    // match when they point to the same objects, without their contents being compared.
    auto [it, added] = resources_.try_emplace(dict.unparse());
    if (added)
        it->second = pdf_->makeIndirectObject(dict);
    return it->second;
}

UsedFont& OutputDocument::usedFont(const std::string& path, bool& added)
{
    auto [it, inserted] = usedFonts_.try_emplace(path);
    added = inserted;
    if (inserted) {
        usedFontOrder_.push_back(path);
        // The dictionary starts empty but is already an indirect object, so pages can refer to it
        // before its contents are known. `added` tells the caller that this is the first use of
        // the path, and the separate list keeps the order of first use.
        it->second.dict = pdf_->makeIndirectObject(QPDFObjectHandle::newDictionary());
    }
    return it->second;
}

QPDFObjectHandle OutputDocument::addLayer(const std::string& name, bool visible,
                                          const std::string& intent)
{
    auto dict = QPDFObjectHandle::newDictionary();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/OCG"));
    dict.replaceKey("/Name", QPDFObjectHandle::newUnicodeString(name));
    if (!intent.empty())
        dict.replaceKey("/Intent", QPDFObjectHandle::newName("/" + intent));
    // Whether a layer is visible at first is not a property of the group itself, so it is kept
    // aside until addLayersAndPageMode writes the configuration.
    Layer layer{pdf_->makeIndirectObject(dict), visible};
    layers_.push_back(layer);
    return layer.ocg;
}

void OutputDocument::addInfo()
{
    auto info = QPDFObjectHandle::newDictionary();
    for (const auto& [key, value] : info_)
        if (!value.empty())
            info.replaceKey("/" + key, QPDFObjectHandle::newUnicodeString(value));
    std::string date = pdfDateNow();
    // These three come after the caller's entries and replace any of the same name. Both dates
    // come from one reading of the clock, so they cannot differ.
    info.replaceKey("/Producer", QPDFObjectHandle::newString(producerText));
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(date));
    info.replaceKey("/ModDate", QPDFObjectHandle::newString(date));
    pdf_->getTrailer().replaceKey("/Info", pdf_->makeIndirectObject(info));
}

void OutputDocument::addLayersAndPageMode()
{
    auto root = pdf_->getRoot();
    if (!layers_.empty()) {
        auto all = QPDFObjectHandle::newArray();
        auto order = QPDFObjectHandle::newArray();
        auto off = QPDFObjectHandle::newArray();
        for (const auto& layer : layers_) {
            all.appendItem(layer.ocg);
            order.appendItem(layer.ocg);
            // Groups are on by default in PDF, so just the hidden ones are listed, and the /OFF
            // key is left out when there are none.
            if (!layer.initiallyVisible)
                off.appendItem(layer.ocg);
        }
        auto config = QPDFObjectHandle::newDictionary();
        config.replaceKey("/Order", order);
        if (off.getArrayNItems() > 0)
            config.replaceKey("/OFF", off);
        auto props = QPDFObjectHandle::newDictionary();
        props.replaceKey("/OCGs", all);
        props.replaceKey("/D", config);
        root.replaceKey("/OCProperties", props);
    }
    static const std::map<std::string, std::string> pageModes{
        {"layers", "/UseOC"},          {"none", "/UseNone"},          {"outlines", "/UseOutlines"},
        {"thumbnails", "/UseThumbs"},  {"fullscreen", "/FullScreen"}, {"attachments", "/UseAttachments"}};
    // An open mode that is not in the table leaves /PageMode unset, and the viewer decides.
    if (auto it = pageModes.find(options_.openMode); it != pageModes.end())
        root.replaceKey("/PageMode", QPDFObjectHandle::newName(it->second));
}

// This has to wait until the pages are complete, as only then is the number of uses known. A box
// used by three pages becomes one object and three references to it.
void OutputDocument::shareRepeatedBoxes()
{
    // A box named by one page stays in its dictionary, where it is shorter
    // than an object of its own.
    for (auto& [text, uses] : pageBoxes_)
        if (uses.pages.size() > 1) {
            auto shared = pdf_->makeIndirectObject(uses.box);
            for (auto& [page, key] : uses.pages)
                page.replaceKey(key, shared);
        }
}

// Streams whose filters qpdf does not decode at its default level (JPEG, JPEG
// 2000, JBIG2, CCITT), wherever they came from, are marked to be written as
// they are: the writer would find that out only after asking for the data,
// and then ask for it again, in every pass of a linearized write. Any other
// stream is left to the writer: raw data gets compressed.
void OutputDocument::markStreamsWrittenAsStored()
{
    auto unfilterable = [](QPDFObjectHandle filter) {
        for (const char* name : {"/DCTDecode", "/DCT", "/JPXDecode", "/JBIG2Decode", "/CCITTFaxDecode", "/CCF"})
            if (filter.isNameAndEquals(name))
                return true;
        return false;
    };
    for (auto& object : pdf_->getAllObjects()) {
        if (!object.isStream())
            continue;
        auto filter = object.getDict().getKey("/Filter");
        auto chain = filter.isArray() ? filter.getArrayAsVector() : std::vector<QPDFObjectHandle>{filter};
        // One such filter anywhere in the chain is enough: [/FlateDecode /DCTDecode] is kept as
        // stored too. A stream without a filter gives a chain of one null, which matches no name.
        if (std::any_of(chain.begin(), chain.end(), unfilterable))
            object.setFilterOnWrite(false);
    }
}

void OutputDocument::writeTo(FILE* file)
{
    // Declared before the writer, so that it outlives the writer that holds a pointer to it.
    IdentifyingFile output(file);
    QPDFWriter writer(*pdf_);
    writer.setOutputPipeline(&output);
    writer.setMinimumPDFVersion(options_.compatibility);
    // IdentifyingFile recognizes the ID by this fixed text. With any other ID mode it would find
    // nothing to replace, and writeId would answer false.
    writer.setStaticID(true);
    writer.setObjectStreamMode(options_.objectStreams ? qpdf_o_generate : qpdf_o_disable);
    writer.setLinearization(options_.linearize);
    writer.write();
    // qpdf only warns when an imported file cannot be read.
    for (const auto& [key, source] : sources_)
        if (!source->readFailure().empty())
            throw std::runtime_error(source->readFailure());
    if (!output.writeId())
        throw std::runtime_error("the file ID was not written");
}

void OutputDocument::write()
{
    addInfo();
    addLayersAndPageMode();
    // An in-memory document is now complete inside the QPDF object and needs no file.
    if (inMemory())
        return;
    shareRepeatedBoxes();
    markStreamsWrittenAsStored();

    std::string dir = directoryOf(filename_);
    // The temporary file sits in the target's own folder, because rename works only within one
    // file system. "out/a.pdf" gives "out/.a.pdf.XXXXXX". Until the rename, an existing file of
    // that name stays as it was.
    std::string tmpl = dir + "/." + baseName(filename_) + ".XXXXXX";
    // mkstemp writes the chosen name over the X characters, so it needs a modifiable buffer with a
    // terminating zero.
    std::vector<char> tmpName(tmpl.begin(), tmpl.end());
    tmpName.push_back('\0');
    int fd = ::mkstemp(tmpName.data());
    if (fd < 0)
        fail("Couldn't open file '" + filename_ + "' for writing: " + std::strerror(errno));
    std::string tmpPath(tmpName.data());
    ::fchmod(fd, 0644); // mkstemp makes 0600; the output is an ordinary file
    FILE* file = ::fdopen(fd, "wb");
    // Only a successful fdopen takes over the descriptor; here it still has to be closed by hand.
    if (!file) {
        ::close(fd);
        ::unlink(tmpPath.c_str());
        fail("Couldn't open file '" + filename_ + "' for writing: " + std::strerror(errno));
    }
    try {
        writeTo(file);
        // Buffered data may meet a full disk as late as this, so the flush and the close are both
        // checked before the rename.
        if (std::fflush(file) != 0 || std::ferror(file))
            throw std::runtime_error(std::strerror(errno));
        if (std::fclose(file) != 0) {
            // After fclose the stream is gone even if it reported an error. Clearing the pointer
            // keeps the handler below from closing it a second time.
            file = nullptr;
            throw std::runtime_error(std::strerror(errno));
        }
        file = nullptr;
        if (::rename(tmpPath.c_str(), filename_.c_str()) != 0)
            throw std::runtime_error(std::strerror(errno));
    } catch (const std::exception& e) {
        // Whatever failed, the temporary file is removed and the error is reported again with the
        // name of the target file.
        if (file)
            std::fclose(file);
        ::unlink(tmpPath.c_str());
        fail("Couldn't write PDF file '" + filename_ + "': " + e.what());
    }
}

} // namespace pdfe
