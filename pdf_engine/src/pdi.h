#pragma once

#include "geometry.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pdfe {

class ReadAtInputSource;

// Where the stored bytes of a stream lie in its file.
struct StoredSpan {
    qpdf_offset_t start = 0;
    size_t length = 0;
};

// A page attribute looked up through the page tree (the page, then its
// parents); null when no node sets it.
QPDFObjectHandle inheritedKey(QPDFObjectHandle page, const std::string& key);

// An imported PDF file, read with qpdf. It stays readable until the output
// document that uses it has been written.
class PdiDocument {
public:
    // Throws a returnable error naming the file when it cannot be read.
    // A file up to `memoryLimit` bytes is read into memory at once; a larger
    // one is read from disk as needed, and `keepOpen` false releases its file
    // descriptor between reads.
    PdiDocument(const std::string& path, bool keepOpen, long long memoryLimit);
    ~PdiDocument();

    const std::string& path() const { return path_; }
    std::shared_ptr<QPDF> pdf() const { return pdf_; }
    const std::vector<QPDFObjectHandle>& pages() const { return pages_; }
    // True while a file descriptor is kept open for later reads.
    bool holdsFile() const { return holdsFile_; }
    // Bytes of the file held in memory.
    long long memoryHeld() const { return memoryHeld_; }
    // For a document closed while an output still needs its pages: lets go of
    // the file held in memory and of its descriptor; the rest is read from the
    // file when the output is written.
    void release();
    // The first error met reading the file (one cut short while it is read),
    // or "". qpdf only warns about such errors.
    const std::string& readFailure() const;

    // Where the stored bytes of `stream`, one of this document's, lie in the
    // file when qpdf passes them on as they are (never for an encrypted file);
    // found once per stream by following qpdf's own read of them.
    std::optional<StoredSpan> storedSpan(QPDFObjectHandle stream);
    // Passes `span` of the file to `pipeline` in one write: from memory while
    // the file is held there, else read from the file at once.
    void pipeSpan(const StoredSpan& span, Pipeline* pipeline) const;

private:
    std::string path_;
    std::shared_ptr<ReadAtInputSource> input_;
    bool holdsFile_ = false;
    long long memoryHeld_ = 0;
    std::shared_ptr<QPDF> pdf_;
    std::vector<QPDFObjectHandle> pages_;
    std::map<QPDFObjGen, std::optional<StoredSpan>> spans_;
};

// The boxes of an imported page with inherited values resolved.
struct PageBoxes {
    Rect media;
    std::optional<Rect> crop, bleed, trim, art;
    int rotate = 0; // normalised to 0, 90, 180, 270
};

PageBoxes readPageBoxes(QPDFObjectHandle page);

// Gives `form` (made from `page`) the page's one content stream as stored, so
// placing it neither decodes nor compresses the content again. A page with
// several content streams keeps the form's own data.
void useStoredPageContent(QPDFObjectHandle form, QPDFObjectHandle page);

// One page of an imported document prepared as a form XObject.
class PdiPage {
public:
    PdiPage(std::shared_ptr<PdiDocument> doc, int docHandle, int pageNumber, bool cloneBoxes,
            const std::string& useBox);

    int docHandle() const { return docHandle_; }
    int pageNumber() const { return pageNumber_; }
    bool cloneBoxes() const { return cloneBoxes_; }
    const PageBoxes& boxes() const { return boxes_; }
    const Rect& objectBox() const { return objectBox_; }
    // The imported page itself, and the form's matrix from its space.
    QPDFObjectHandle pageObject() const { return doc_->pages().at(static_cast<size_t>(pageNumber_ - 1)); }
    const Matrix& formMatrix() const { return formMatrix_; }
    const std::string& path() const { return doc_->path(); }

    // Size of the placed object: the chosen box, turned by /Rotate unless the
    // boxes are cloned (then the output page carries the rotation).
    double width() const;
    double height() const;

    // The form XObject in the output document `serial`, copied on first use.
    QPDFObjectHandle formFor(class OutputDocument& out);

private:
    std::shared_ptr<PdiDocument> doc_;
    int docHandle_;
    int pageNumber_;
    bool cloneBoxes_;
    PageBoxes boxes_;
    Rect objectBox_;
    Matrix formMatrix_;
    QPDFObjectHandle form_; // in the source document
    int copiedSerial_ = -1;
    QPDFObjectHandle copied_;
};

} // namespace pdfe
