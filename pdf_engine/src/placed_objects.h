#pragma once

#include "geometry.h"

#include <memory>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <optional>
#include <string>

#include "svg_drawing.h"

namespace pdfe {

class OutputDocument;

// A raster image read from a PNG or JPEG file, written once per document.
struct Image {
    std::string path;
    std::string type;  // "png" or "jpeg"
    int width = 0, height = 0;
    int components = 3;
    double resX = 0, resY = 0;  // dpi, 0 when the file gives none
    int orientation = 1;        // EXIF orientation 1-8
    bool adobeInverted = false;
    bool hasAlpha = false;
    std::string data;   // DCT stream (jpeg) or raw samples (png)
    std::string alpha;  // raw 8-bit alpha samples (png with transparency)
    std::string icc;    // colour profile of a PNG (iCCP), when it fits the samples

    int copiedSerial = -1;
    QPDFObjectHandle copied;
    QPDFObjectHandle xobjectFor(OutputDocument& out);
    // Orientations 5-8 show the samples turned a quarter: height x width.
    bool turned() const { return orientation >= 5; }
    // Natural size in points as shown, the orientation applied.
    double naturalWidth() const { return turned() ? storedHeight() : storedWidth(); }
    double naturalHeight() const { return turned() ? storedWidth() : storedHeight(); }
    // The cm that maps the image's unit square onto (0,0)-(naturalWidth, naturalHeight) upright.
    Matrix placement() const;
    // Size of the samples as stored, in points.
    double storedWidth() const { return resX > 0 ? width * 72.0 / resX : width; }
    double storedHeight() const { return resY > 0 ? height * 72.0 / resY : height; }
};

// A vector graphics file (SVG) placed as a form: a plain drawing is drawn
// straight into the document, anything else is turned into a one-page PDF by
// the full renderer first.
struct Graphics {
    std::string path;
    std::string data;  // the file's bytes: the same drawing placed again shares one form
    double width = 0, height = 0;  // natural size in points
    std::optional<SvgDrawing> drawing;
    std::shared_ptr<QPDF> source;
    QPDFObjectHandle form;  // in `source`

    int copiedSerial = -1;
    QPDFObjectHandle copied;
};

}  // namespace pdfe
