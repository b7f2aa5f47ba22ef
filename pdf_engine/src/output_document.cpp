#include "output_document.h"

#include "engine_error.h"
#include "text_util.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>
#include <cerrno>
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

std::string baseNameOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* producerText = "pdfe 1.0 (10.0.0-compatible)";

} // namespace

std::shared_ptr<QPDFLogger> silentLogger()
{
    auto logger = QPDFLogger::create();
    logger->setInfo(logger->discard());
    logger->setWarn(logger->discard());
    logger->setError(logger->discard());
    return logger;
}

std::string flateCompress(std::string_view data)
{
    // A window and hash sized to the data: most streams here are a few hundred
    // bytes, and setting up the full-size state would cost more than the work.
    int windowBits = 9;
    while (windowBits < 15 && (size_t{1} << windowBits) < data.size() + 262)
        ++windowBits;
    int memLevel = std::clamp(windowBits - 7, 1, 8);
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, memLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("compression failed");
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

    std::string dir = directoryOf(filename_);
    std::string tmpl = dir + "/." + baseNameOf(filename_) + ".XXXXXX";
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
        QPDFWriter writer(*pdf_);
        writer.setOutputFile(filename_.c_str(), file, false);
        writer.setMinimumPDFVersion(options_.compatibility);
        writer.setDeterministicID(true);
        writer.setObjectStreamMode(options_.objectStreams ? qpdf_o_generate : qpdf_o_disable);
        writer.setLinearization(options_.linearize);
        writer.write();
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
