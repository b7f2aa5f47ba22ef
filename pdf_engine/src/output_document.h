#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pdfe {

struct DocumentOptions {
    std::string compatibility = "1.7";
    bool linearize = false;
    bool objectStreams = false;
    std::string openMode; // "", "layers", "none", "outlines", ...
};

class Font;
class PdiDocument;

// A font file used in the document: one dictionary and one subset for every
// text, drawing and font handle that uses the file.
struct UsedFont {
    const Font* font = nullptr; // the first font that used it, for its metrics
    QPDFObjectHandle dict;      // filled in when the document is finished
    std::map<unsigned, std::u32string> glyphs; // glyph id -> the text it stands for
};

struct Layer {
    QPDFObjectHandle ocg;
    bool initiallyVisible = true;
};

// The document being built: a qpdf object graph that is written once, whole,
// at the end. An empty file name makes a placeholder that is never written.
class OutputDocument {
public:
    OutputDocument(std::string filename, DocumentOptions options);
    ~OutputDocument();

    QPDF& pdf() { return *pdf_; }
    bool inMemory() const { return filename_.empty(); }
    const std::string& filename() const { return filename_; }
    int serial() const { return serial_; }
    const DocumentOptions& options() const { return options_; }

    void setInfo(const std::string& key, const std::string& value);
    void addPage(QPDFObjectHandle page);
    // Sets a box entry ("/TrimBox") of a page; a box that several pages give
    // alike is written once, as one object they all name.
    void setPageBox(QPDFObjectHandle page, const std::string& key, QPDFObjectHandle box);

    // One shared ExtGState object per distinct setting.
    QPDFObjectHandle extGState(const std::map<std::string, double>& entries);

    // One indirect object per distinct resource dictionary, named by the pages and
    // forms that use the same resources: written once, and in an object stream where
    // the document has them (page dictionaries of a linearized file stay outside).
    QPDFObjectHandle sharedResources(QPDFObjectHandle dict);

    // The form already made in this document for the same drawing (by its
    // source bytes), or an uninitialised handle for the caller to fill in.
    QPDFObjectHandle& drawingForm(const std::string& source) { return drawings_[source]; }

    // Font files by path, in the order of first use.
    UsedFont& usedFont(const std::string& path, bool& added);
    template <class F>
    void forEachUsedFont(F&& f)
    {
        for (const auto& path : usedFontOrder_)
            f(usedFonts_.at(path));
    }

    QPDFObjectHandle addLayer(const std::string& name, bool visible, const std::string& intent);

    // Keeps an imported document alive until the output is written; the copied
    // objects read their stream data from it at write time.
    void keepSource(std::shared_ptr<const PdiDocument> source) { sources_.emplace(source.get(), std::move(source)); }

    // Writes to an intermediate file beside the target, then renames it.
    void write();

private:
    // The steps of write().
    void addInfo();
    void addLayersAndPageMode();
    void shareRepeatedBoxes();
    void markStreamsWrittenAsStored();
    // Writes the document through qpdf with its file ID.
    void writeTo(FILE* file);

    std::string filename_;
    DocumentOptions options_;
    std::unique_ptr<QPDF> pdf_;
    int serial_;
    std::vector<std::pair<std::string, std::string>> info_;
    std::map<std::string, QPDFObjectHandle> extGStates_;
    std::map<std::string, QPDFObjectHandle> drawings_;
    std::map<std::string, QPDFObjectHandle> resources_;
    struct BoxUses {
        QPDFObjectHandle box;
        std::vector<std::pair<QPDFObjectHandle, std::string>> pages; // page, key
    };
    std::map<std::string, BoxUses> pageBoxes_; // by the box's text
    std::map<std::string, UsedFont> usedFonts_;
    std::vector<std::string> usedFontOrder_;
    std::vector<Layer> layers_;
    std::map<const PdiDocument*, std::shared_ptr<const PdiDocument>> sources_;
};

// Current time (or $SOURCE_DATE_EPOCH) as a PDF date in UTC.
std::string pdfDateNow();

// Throws unless `filename` can be created (a probe is made and removed).
void probeWritable(const std::string& filename);

std::shared_ptr<class QPDFLogger> silentLogger();

// A new stream holding `data` compressed once with Flate (a very short one is
// left plain). The writer passes
// Flate streams through as they are, so nothing is compressed again at write
// time (a linearized write would otherwise compress every plain stream in
// each of its passes).
QPDFObjectHandle newFlateStream(QPDF& pdf, std::string_view data);
// The same for data already compressed with flateCompress.
QPDFObjectHandle newCompressedStream(QPDF& pdf, const std::string& compressed);
std::string flateCompress(std::string_view data);

} // namespace pdfe
