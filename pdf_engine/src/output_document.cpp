#include "output_document.h"

#include "engine_error.h"
#include "text_util.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFWriter.hh>

#include <libdeflate.h>

#include <malloc.h>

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

std::atomic<int> nextSerial{1};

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

// The file ID qpdf writes in its static-ID mode, as it appears in the file.
const std::string staticIdText = "<31415926535897932384626433832795>";

// Writes the document to its file and makes the file's ID from what passes:
// all of the objects' text, and of every large stream its length and ends.
// Hashing every byte (qpdf's deterministic ID) costs as much as copying a
// heavy stack. The ID is written where qpdf put its static one.
class IdentifyingFile : public Pipeline {
public:
    explicit IdentifyingFile(FILE* file) : Pipeline("identifying file", nullptr), file_(file) {}

    void write(unsigned char const* data, size_t len) override
    {
        if (len > 0 && std::fwrite(data, 1, len, file_) != len)
            throw std::runtime_error(std::strerror(errno));
        if (len == staticIdText.size() && std::memcmp(data, staticIdText.data(), len) == 0)
            idOffsets_.push_back(offset_);
        constexpr size_t whole = 4096, ends = 512;
        if (len <= whole) {
            hash(data, len);
        } else {
            unsigned char size[sizeof len];
            std::memcpy(size, &len, sizeof len);
            hash(size, sizeof size);
            hash(data, ends);
            hash(data + len - ends, ends);
        }
        offset_ += static_cast<long long>(len);
    }
    void finish() override {}

    // Puts the ID in place of qpdf's static one; false when that was not seen.
    bool writeId()
    {
        if (idOffsets_.empty())
            return false;
        if (std::fflush(file_) != 0)
            throw std::runtime_error(std::strerror(errno));
        static const char digits[] = "0123456789ABCDEF";
        std::string id = "<";
        for (uint64_t h : {h1_, h2_})
            for (int shift = 60; shift >= 0; shift -= 4)
                id += digits[(h >> shift) & 0xF];
        id += '>';
        for (long long at : idOffsets_)
            if (::pwrite(::fileno(file_), id.data(), id.size(), at) != static_cast<ssize_t>(id.size()))
                throw std::runtime_error(std::strerror(errno));
        return true;
    }

private:
    // Two 64-bit FNV-1a hashes with different starts: an ID needs to be
    // unlikely to repeat, not to resist forgery.
    void hash(unsigned char const* data, size_t len)
    {
        for (size_t i = 0; i < len; ++i) {
            h1_ = (h1_ ^ data[i]) * 0x100000001b3ULL;
            h2_ = (h2_ ^ data[i]) * 0x100000001b3ULL + 0x9e3779b97f4a7c15ULL;
        }
    }

    FILE* file_;
    long long offset_ = 0;
    std::vector<long long> idOffsets_;
    uint64_t h1_ = 0xcbf29ce484222325ULL, h2_ = 0x84222325cbf29ce4ULL;
};

// qpdf writes the main cross-reference stream of a linearized file
// uncompressed in its first pass, and pads the compressed one of the second
// pass to that size so that the file length given in the linearization
// dictionary holds: about four bytes of blanks for each object. The blanks
// go, and the dictionary gets the new length (in the room of the old one).
void dropXrefPadding(int fd)
{
    auto readAt = [fd](std::string& buf, off_t at, size_t n) {
        buf.resize(n);
        if (::pread(fd, buf.data(), n, at) != static_cast<ssize_t>(n))
            throw std::runtime_error(std::strerror(errno));
    };
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        throw std::runtime_error(std::strerror(errno));
    const off_t size = st.st_size;
    std::string buf;
    const off_t endLength = std::min<off_t>(size, 64);
    readAt(buf, size - endLength, static_cast<size_t>(endLength));
    size_t mark = buf.rfind("\nstartxref\n");
    if (mark == std::string::npos)
        return;
    const off_t tail = size - endLength + static_cast<off_t>(mark);
    off_t padStart = tail;
    for (bool blanks = true; blanks && padStart > 0;) {
        off_t from = std::max<off_t>(0, padStart - 65536);
        readAt(buf, from, static_cast<size_t>(padStart - from));
        size_t kept = buf.find_last_not_of(' ');
        blanks = kept == std::string::npos;
        padStart = blanks ? from : from + static_cast<off_t>(kept) + 1;
    }
    if (padStart == tail || padStart < 7)
        return;
    readAt(buf, padStart - 7, 7);
    if (buf != "endobj\n")
        return;
    std::string head;
    readAt(head, 0, static_cast<size_t>(std::min<off_t>(size, 1024)));
    size_t dict = head.find("/Linearized");
    size_t key = head.find("/L ", dict);
    if (dict == std::string::npos || key == std::string::npos || head.find(">>", dict) < key)
        return;
    size_t digits = key + 3, digitsEnd = head.find_first_not_of("0123456789", digits);
    if (digitsEnd == std::string::npos || digitsEnd == digits)
        return;
    const off_t newSize = size - (tail - padStart);
    std::string length = std::to_string(newSize);
    if (length.size() > digitsEnd - digits)
        return;
    length.resize(digitsEnd - digits, ' ');
    std::string end;
    readAt(end, tail, static_cast<size_t>(size - tail));
    if (::pwrite(fd, end.data(), end.size(), padStart) != static_cast<ssize_t>(end.size()) ||
        ::ftruncate(fd, newSize) != 0 ||
        ::pwrite(fd, length.data(), length.size(), static_cast<off_t>(digits)) != static_cast<ssize_t>(length.size()))
        throw std::runtime_error(std::strerror(errno));
}

} // namespace

std::shared_ptr<QPDFLogger> silentLogger()
{
    auto logger = QPDFLogger::create();
    logger->setInfo(logger->discard());
    logger->setWarn(logger->discard());
    logger->setError(logger->discard());
    return logger;
}

namespace {

// Compressors are lent from a pool, not kept per thread: a thread_local with a
// destructor would pin this library, which is loaded and unloaded at run time.
class CompressorPool {
public:
    ~CompressorPool()
    {
        for (libdeflate_compressor* c : free_)
            libdeflate_free_compressor(c);
    }
    libdeflate_compressor* take()
    {
        {
            std::lock_guard lock(mutex_);
            if (!free_.empty()) {
                libdeflate_compressor* c = free_.back();
                free_.pop_back();
                return c;
            }
        }
        return libdeflate_alloc_compressor(9);
    }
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
    static CompressorPool pool;
    return pool;
}

} // namespace

std::string flateCompress(std::string_view data)
{
    // libdeflate: about twice zlib's speed and a smaller result at the same level.
    struct Lease {
        libdeflate_compressor* c = compressors().take();
        ~Lease()
        {
            if (c)
                compressors().give(c);
        }
    } lease;
    if (!lease.c)
        throw std::bad_alloc();
    std::string out(libdeflate_zlib_compress_bound(lease.c, data.size()), '\0');
    size_t n = libdeflate_zlib_compress(lease.c, data.data(), data.size(), out.data(), out.size());
    if (n == 0)
        throw std::runtime_error("compression failed");
    out.resize(n);
    return out;
}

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
        stream.setFilterOnWrite(false);
        return stream;
    }
    return newCompressedStream(pdf, flateCompress(data));
}

std::string pdfDateNow()
{
    std::time_t t = std::time(nullptr);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        long long v = std::strtoll(epoch, &end, 10);
        if (end && *end == '\0' && end != epoch)
            t = static_cast<std::time_t>(v);
    }
    std::tm tm{};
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
        if (::access(filename.c_str(), W_OK) != 0 ||
            ::access(directoryOf(filename).c_str(), W_OK) != 0)
            failReturnable("Couldn't open file '" + filename +
                           "' for writing: " + std::strerror(errno));
        return;
    }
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
    pdf_->setLogger(silentLogger());
    pdf_->setSuppressWarnings(true);
    pdf_->emptyPDF();
}

OutputDocument::~OutputDocument() = default;

void OutputDocument::setInfo(const std::string& key, const std::string& value)
{
    for (auto& entry : info_)
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    info_.emplace_back(key, value);
}

void OutputDocument::addPage(QPDFObjectHandle page)
{
    QPDFPageDocumentHelper(*pdf_).addPage(page, false);
}

void OutputDocument::setPageBox(QPDFObjectHandle page, const std::string& key, QPDFObjectHandle box)
{
    page.replaceKey(key, box);
    BoxUses& uses = pageBoxes_[box.unparse()];
    if (uses.pages.empty())
        uses.box = box;
    uses.pages.emplace_back(page, key);
}

QPDFObjectHandle OutputDocument::extGState(const std::map<std::string, double>& entries)
{
    std::string key;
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
    Layer layer{pdf_->makeIndirectObject(dict), visible};
    layers_.push_back(layer);
    return layer.ocg;
}

void OutputDocument::write()
{
    // qpdf holds each stream it writes in a buffer of its own, and a linearized
    // write does so twice. With glibc's default, sliding thresholds a heavy stack
    // of multi-megabyte images maps, faults in and returns fresh memory for every
    // such buffer, which costs more than the copying itself; keeping large
    // blocks on the heap lets them be reused.
    static std::once_flag allocatorTuned;
    std::call_once(allocatorTuned, [] {
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
    });

    auto trailer = pdf_->getTrailer();
    auto root = pdf_->getRoot();

    auto info = QPDFObjectHandle::newDictionary();
    for (const auto& [key, value] : info_)
        if (!value.empty())
            info.replaceKey("/" + key, QPDFObjectHandle::newUnicodeString(value));
    std::string date = pdfDateNow();
    info.replaceKey("/Producer", QPDFObjectHandle::newString(producerText));
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(date));
    info.replaceKey("/ModDate", QPDFObjectHandle::newString(date));
    trailer.replaceKey("/Info", pdf_->makeIndirectObject(info));

    if (!layers_.empty()) {
        auto all = QPDFObjectHandle::newArray();
        auto order = QPDFObjectHandle::newArray();
        auto off = QPDFObjectHandle::newArray();
        for (const auto& layer : layers_) {
            all.appendItem(layer.ocg);
            order.appendItem(layer.ocg);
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
    if (auto it = pageModes.find(options_.openMode); it != pageModes.end())
        root.replaceKey("/PageMode", QPDFObjectHandle::newName(it->second));

    if (inMemory())
        return;

    // A box named by one page stays in its dictionary, where it is shorter
    // than an object of its own.
    for (auto& [text, uses] : pageBoxes_)
        if (uses.pages.size() > 1) {
            auto shared = pdf_->makeIndirectObject(uses.box);
            for (auto& [page, key] : uses.pages)
                page.replaceKey(key, shared);
        }

    std::string dir = directoryOf(filename_);
    std::string tmpl = dir + "/." + baseName(filename_) + ".XXXXXX";
    std::vector<char> tmpName(tmpl.begin(), tmpl.end());
    tmpName.push_back('\0');
    int fd = ::mkstemp(tmpName.data());
    if (fd < 0)
        fail("Couldn't open file '" + filename_ + "' for writing: " + std::strerror(errno));
    std::string tmpPath(tmpName.data());
    ::fchmod(fd, 0644); // mkstemp makes 0600; the output is an ordinary file
    FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        ::unlink(tmpPath.c_str());
        fail("Couldn't open file '" + filename_ + "' for writing: " + std::strerror(errno));
    }
    try {
        IdentifyingFile output(file);
        QPDFWriter writer(*pdf_);
        writer.setOutputPipeline(&output);
        writer.setMinimumPDFVersion(options_.compatibility);
        writer.setStaticID(true);
        writer.setObjectStreamMode(options_.objectStreams ? qpdf_o_generate : qpdf_o_disable);
        writer.setLinearization(options_.linearize);
        writer.write();
        if (!output.writeId())
            throw std::runtime_error("the file ID was not written");
        if (options_.linearize)
            dropXrefPadding(::fileno(file));
        if (std::fflush(file) != 0 || std::ferror(file))
            throw std::runtime_error(std::strerror(errno));
        if (std::fclose(file) != 0) {
            file = nullptr;
            throw std::runtime_error(std::strerror(errno));
        }
        file = nullptr;
        if (::rename(tmpPath.c_str(), filename_.c_str()) != 0)
            throw std::runtime_error(std::strerror(errno));
    } catch (const std::exception& e) {
        if (file)
            std::fclose(file);
        ::unlink(tmpPath.c_str());
        fail("Couldn't write PDF file '" + filename_ + "': " + e.what());
    }
}

} // namespace pdfe
