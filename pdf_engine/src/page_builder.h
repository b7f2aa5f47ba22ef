#pragma once

#include "color.h"
#include "content_stream.h"
#include "geometry.h"
#include "svg_path.h"

#include <qpdf/QPDFObjectHandle.hh>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pdfe {

class OutputDocument;

// The engine's own view of the graphics state; saved and restored with q/Q.
// A page starts from PDF's default state, so an operator that would set what
// is in force already is left out.
struct GraphicsState {
    Matrix ctm; // user space -> page space
    Color fill;
    Color stroke;
    double lineWidth = 1, miterLimit = 10;
    int lineCap = 0, lineJoin = 0;
    std::string dash = "[] 0";
    double fillAlpha = 1, strokeAlpha = 1;
    int font = -1; // set with setfont
    double fontSize = 0;
};

// A named box recorded by a placement (matchbox option), corners in user space.
struct Matchbox {
    std::string name;
    double x[4], y[4]; // lower-left first, counter-clockwise
};

// A page under construction: content, resources, boxes, annotations.
class PageBuilder {
public:
    PageBuilder(OutputDocument& doc, Rect mediaBox, bool topdown);

    ContentStream& content() { return content_; }
    OutputDocument& document() { return doc_; }

    // Resource name for `obj` in the category ("XObject", "ExtGState",
    // "ColorSpace", "Properties"); the same object keeps one name.
    std::string resourceName(const std::string& category, QPDFObjectHandle obj);

    void setBox(const std::string& name, const Rect& box) { boxes_[name] = box; }
    void removeBox(const std::string& name) { boxes_.erase(name); }
    std::optional<Rect> box(const std::string& name) const;
    void setRotate(int degrees) { rotate_ = degrees; }
    void addAnnotation(QPDFObjectHandle annot) { annotations_.push_back(annot); }
    void setPieceInfo(QPDFObjectHandle pieceInfo) { pieceInfo_ = pieceInfo; }

    bool topdown() const { return topdown_; }
    double topdownHeight() const { return topdownHeight_; }

    GraphicsState& state() { return state_; }
    void save();
    bool restore(); // false when nothing is saved
    size_t saveDepth() const { return saved_.size(); }

    // Path construction state: the path is written as it comes, and kept
    // with where it starts in the content.
    bool pathOpen = false;
    size_t pathStart = 0;
    std::vector<PathSegment> path;
    bool hasCurrentPoint = false;
    double currentX = 0, currentY = 0;
    double subpathX = 0, subpathY = 0;
    int openLayers = 0;
    std::vector<Matchbox> matchboxes;
    // Latest placement of each imported page handle: its page space -> this page's space.
    std::map<int, Matrix> pdiPlacements;

    // Finishes the page dictionary and adds it to the document.
    void finish();

private:
    OutputDocument& doc_;
    ContentStream content_;
    std::map<std::string, Rect> boxes_;
    int rotate_ = 0;
    bool topdown_;
    double topdownHeight_ = 0;
    GraphicsState state_;
    std::vector<GraphicsState> saved_;
    struct Resource {
        std::string name;
        QPDFObjectHandle obj;
    };
    std::map<std::string, std::vector<Resource>> resources_;
    std::vector<QPDFObjectHandle> annotations_;
    std::optional<QPDFObjectHandle> pieceInfo_;
};

QPDFObjectHandle makeNumber(double v);
QPDFObjectHandle makeRectArray(const Rect& r);
QPDFObjectHandle numberArray(std::initializer_list<double> values);

} // namespace pdfe
