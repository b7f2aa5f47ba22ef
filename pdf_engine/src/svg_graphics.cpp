// Vector graphics files (SVG) placed as form XObjects: librsvg draws the file
// onto a cairo PDF surface in memory, and its one page becomes the form.
#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "instance.h"
#include "output_document.h"
#include "pdi.h"
#include "placed_objects.h"
#include "text_util.h"

namespace pdfe {
namespace {

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool looksLikeSvg(const std::string& path, const std::string& data) {
    std::string lower = toLower(path);
    auto endsWith = [&](const char* ext) {
        std::string e = ext;
        return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".svg") || endsWith(".svgz")) return true;
    return data.substr(0, 1024).find("<svg") != std::string::npos;
}

// The full renderer (librsvg, with cairo and glib) is loaded when the first
// SVG needs it: the plain drawings do without it, and its fifty-odd libraries
// would otherwise be loaded and relocated with the engine in every process.
// It is never unloaded (glib must not be initialised twice); nothing here has
// a destructor, so no exit handler is registered.
struct SvgRenderer {
    decltype(&rsvg_handle_new_from_data) newFromData = nullptr;
    decltype(&rsvg_handle_set_dpi) setDpi = nullptr;
    decltype(&rsvg_handle_get_intrinsic_size_in_pixels) intrinsicSizeInPixels = nullptr;
    decltype(&rsvg_handle_get_intrinsic_dimensions) intrinsicDimensions = nullptr;
    decltype(&rsvg_handle_render_document) renderDocument = nullptr;
    decltype(&g_object_unref) objectUnref = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    decltype(&cairo_pdf_surface_create_for_stream) pdfSurfaceForStream = nullptr;
    decltype(&cairo_create) create = nullptr;
    decltype(&cairo_destroy) destroy = nullptr;
    decltype(&cairo_surface_finish) surfaceFinish = nullptr;
    decltype(&cairo_surface_status) surfaceStatus = nullptr;
    decltype(&cairo_surface_destroy) surfaceDestroy = nullptr;
    decltype(&cairo_status_to_string) statusToString = nullptr;
    char error[256] = {};  // why it could not be loaded; empty when it was
};

const SvgRenderer& svgRenderer() {
    static const SvgRenderer renderer = [] {
        SvgRenderer r;
        // librsvg brings cairo, gobject and glib: their functions are found through it.
        void* lib = ::dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        auto find = [&](auto& fn, const char* name) {
            if (lib && !r.error[0]) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
                if (!fn) std::snprintf(r.error, sizeof r.error, "%s is missing", name);
            }
        };
        if (!lib) {
            const char* why = ::dlerror();
            std::snprintf(r.error, sizeof r.error, "%s", why ? why : "librsvg-2.so.2 not found");
        }
        find(r.newFromData, "rsvg_handle_new_from_data");
        find(r.setDpi, "rsvg_handle_set_dpi");
        find(r.intrinsicSizeInPixels, "rsvg_handle_get_intrinsic_size_in_pixels");
        find(r.intrinsicDimensions, "rsvg_handle_get_intrinsic_dimensions");
        find(r.renderDocument, "rsvg_handle_render_document");
        find(r.objectUnref, "g_object_unref");
        find(r.errorFree, "g_error_free");
        find(r.pdfSurfaceForStream, "cairo_pdf_surface_create_for_stream");
        find(r.create, "cairo_create");
        find(r.destroy, "cairo_destroy");
        find(r.surfaceFinish, "cairo_surface_finish");
        find(r.surfaceStatus, "cairo_surface_status");
        find(r.surfaceDestroy, "cairo_surface_destroy");
        find(r.statusToString, "cairo_status_to_string");
        return r;
    }();
    return renderer;
}

struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder() {
        if (error) svgRenderer().errorFree(error);
    }
    std::string message() const {
        return error && error->message ? error->message : "unknown error";
    }
};

}  // namespace

QPDFObjectHandle Instance::graphicsForm(Graphics& g) {
    OutputDocument& out = document();
    if (g.copiedSerial == out.serial()) return g.copied;
    if (g.copiedSerial >= 0 || (!g.drawing && !g.source))
        fail("Graphics file '" + g.path + "' was already placed in another document");
    QPDFObjectHandle& shared = out.drawingForm(g.data);
    if (!shared.isInitialized()) {
        if (g.drawing) {
            shared = drawingForm(*g.drawing);
        } else {
            // The source copies its stream data along with the objects, so it
            // can go at once: a page of barcodes would otherwise keep hundreds
            // of them alive.
            shared = out.pdf().copyForeignObject(g.form);
        }
    }
    g.copied = shared;
    g.copiedSerial = out.serial();
    // Only the form is placed from now on: the drawing and the file's bytes
    // would otherwise stay until the document ends, for every barcode of it.
    g.form = QPDFObjectHandle();
    g.source.reset();
    g.drawing.reset();
    g.data = std::string();
    return g.copied;
}

QPDFObjectHandle Instance::drawingForm(const SvgDrawing& drawing) {
    OutputDocument& out = document();
    ContentStream cs;
    // A drawing at its natural scale takes its turn of y into its numbers,
    // which is shorter than a matrix before them.
    const Matrix& m = drawing.toForm;
    const bool turnedInPlace = m.a == 1 && m.b == 0 && m.c == 0 && m.d == -1;
    if (!turnedInPlace) cs.matrix(m);
    auto fonts = QPDFObjectHandle::newDictionary();
    std::map<std::string, std::string> fontNames;  // by file
    const double* color = nullptr;
    // Consecutive text pieces (the digits under a barcode) share one text
    // object, and pieces along one baseline one string, moved by TJ numbers.
    bool inText = false;
    std::string textFont;
    double textSize = 0, lineX = 0, lineY = 0, penX = 0;
    ShownGlyphs shown;
    auto setColor = [&](const double* rgb) {
        if (color && std::equal(rgb, rgb + 3, color)) return;
        shown.writeTo(cs);
        cs.op({rgb[0], rgb[1], rgb[2]}, "rg");
        color = rgb;
    };
    for (const SvgItem& item : drawing.items) {
        if (item.shape) {
            if (inText) {
                shown.writeTo(cs);
                cs.op("ET");
            }
            inText = false;
            setColor(item.shape->rgb);
            if (turnedInPlace) {
                std::vector<PathSegment> segments = item.shape->segments;
                for (auto& seg : segments)
                    for (int i = 0; i < 6; i += 2) {
                        seg.v[i] += m.e;
                        seg.v[i + 1] = m.f - seg.v[i + 1];
                    }
                emitPath(cs, segments);
            } else {
                emitPath(cs, item.shape->segments);
            }
            cs.op("f");
            continue;
        }
        const SvgText& t = *item.text;
        Font& font = svgFont(t.family);
        auto glyphs = font.shape(decodeUtf8(t.text));
        if (glyphs.empty()) continue;
        double width = 0;
        for (const auto& g : glyphs) width += g.advance * t.size;
        double x = t.anchor == 'm' ? t.x - width / 2 : t.anchor == 'e' ? t.x - width : t.x;
        auto [it, added] = fontNames.emplace(font.path(), "F" + std::to_string(fontNames.size()));
        QPDFObjectHandle fontDict = font.use(out, glyphs);
        if (added) fonts.replaceKey("/" + it->second, fontDict);
        setColor(t.rgb);
        bool newFont = it->second != textFont || t.size != textSize;
        if (!inText) {
            cs.op("BT");
            cs.nameOp(it->second, formatNumber(t.size) + " Tf");
            if (turnedInPlace)
                cs.op({x + m.e, m.f - t.y}, "Td");
            else
                cs.op({1, 0, 0, -1, x, t.y}, "Tm");  // upright again under the form's turned y
        } else if (newFont || t.y != lineY) {
            shown.writeTo(cs);
            if (newFont) cs.nameOp(it->second, formatNumber(t.size) + " Tf");
            cs.op({x - lineX, lineY - t.y}, "Td");
        } else if (std::fabs(x - penX) >= 5e-7) {
            shown.kern((penX - x) / t.size * 1000);
        }
        if (!inText || newFont || t.y != lineY) {
            lineX = x;
            lineY = t.y;
        }
        inText = true;
        textFont = it->second;
        textSize = t.size;
        penX = x + width;
        shown.add(glyphs, 0, glyphs.size());
    }
    if (inText) {
        shown.writeTo(cs);
        cs.op("ET");
    }
    auto form = newFlateStream(out.pdf(), cs.data());
    auto dict = form.getDict();
    // The least a form needs (/Type is optional): a document can hold many drawings.
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    dict.replaceKey("/BBox", makeRectArray(Rect{0, 0, drawing.width, drawing.height}));
    if (fonts.getKeys().size() > 0) {
        auto resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/Font", fonts);
        dict.replaceKey("/Resources", out.sharedResources(resources));
    }
    return form;
}

// Axis-parallel rectangles (every bar of a barcode) as "re", the rest as they
// come. A rectangle keeps the turn of its corners, so fills of several
// subpaths wind as before. Only one that a moveto or the end follows: "re"
// may start at another corner, and a segment after "h" starts where it ends.
void Instance::emitPath(ContentStream& cs, const std::vector<PathSegment>& segments) {
    for (size_t i = 0; i < segments.size();) {
        const PathSegment& m = segments[i];
        if (m.op == 'm' && i + 4 < segments.size() && segments[i + 1].op == 'l' && segments[i + 2].op == 'l' &&
            segments[i + 3].op == 'l' && segments[i + 4].op == 'h' &&
            (i + 5 == segments.size() || segments[i + 5].op == 'm')) {
            const auto& a = m.v;
            const auto& b = segments[i + 1].v;
            const auto& c = segments[i + 2].v;
            const auto& d = segments[i + 3].v;
            // Relative moves add up with rounding: "h w ... h -w" ends near, not on, the start.
            auto same = [](double p, double q) { return std::fabs(p - q) <= 1e-9 * std::max(1.0, std::fabs(p)); };
            bool across = same(a[1], b[1]) && same(b[0], c[0]) && same(c[1], d[1]) && same(d[0], a[0]);
            bool down = same(a[0], b[0]) && same(b[1], c[1]) && same(c[0], d[0]) && same(d[1], a[1]);
            if (across || down) {
                // "re" runs along x first: a rectangle that runs along y first starts at its fourth corner.
                if (across)
                    cs.op({a[0], a[1], c[0] - a[0], c[1] - a[1]}, "re");
                else
                    cs.op({d[0], d[1], a[0] - d[0], b[1] - a[1]}, "re");
                i += 5;
                continue;
            }
        }
        switch (m.op) {
        case 'm': cs.op({m.v[0], m.v[1]}, "m"); break;
        case 'l': cs.op({m.v[0], m.v[1]}, "l"); break;
        case 'c': cs.op({m.v[0], m.v[1], m.v[2], m.v[3], m.v[4], m.v[5]}, "c"); break;
        case 'h': cs.op("h"); break;
        }
        ++i;
    }
}

// Text the named family cannot show (CJK in a Latin font) is left to the full
// renderer, which falls back through fontconfig to a font that has it.
bool Instance::plainTextDrawable(const SvgDrawing& drawing) {
    for (const SvgItem& item : drawing.items) {
        if (!item.text) continue;
        try {
            int missing = 0;
            svgFont(item.text->family).shape(decodeUtf8(item.text->text), &missing);
            if (missing > 0) return false;
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

int Instance::loadGraphics(std::string_view type, std::string_view filename,
                           std::string_view optlist) {
    checkLoadCall(type, optlist, {"auto", "svg"}, "graphics");
    auto [path, data] = readResourceFile(filename, "graphics");
    auto failFile = [&](const std::string& why) -> void {
        failReturnable("Couldn't load graphics file '" + std::string(filename) + "': " + why);
    };
    if (!looksLikeSvg(path, data)) failFile("not an SVG file");
    auto drawing = readPlainSvg(data);
    if (drawing && !plainTextDrawable(*drawing)) drawing.reset();
    if (drawing) {
        auto g = std::make_unique<Graphics>();
        g->path = path;
        g->width = drawing->width;
        g->height = drawing->height;
        g->drawing = std::move(drawing);
        g->data = std::move(data);
        return graphics_.add(std::move(g));
    }

    const SvgRenderer& rsvg = svgRenderer();
    if (rsvg.error[0]) failFile(std::string("the SVG renderer is not available (") + rsvg.error + ")");
    GErrorHolder err;
    RsvgHandle* handle =
        rsvg.newFromData(reinterpret_cast<const guint8*>(data.data()), data.size(), &err.error);
    if (!handle) failFile("not a valid SVG file (" + err.message() + ")");
    auto unref = [](RsvgHandle* h) { svgRenderer().objectUnref(h); };
    std::unique_ptr<RsvgHandle, decltype(unref)> owner(handle, unref);
    rsvg.setDpi(handle, 96.0);

    // Natural size: width/height at 0.75 pt per px, else the viewBox in points.
    double w = 0, h = 0;
    gdouble pw = 0, ph = 0;
    if (rsvg.intrinsicSizeInPixels(handle, &pw, &ph) && pw > 0 && ph > 0) {
        w = pw * 0.75;
        h = ph * 0.75;
    } else {
        gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
        RsvgLength lw{}, lh{};
        RsvgRectangle viewBox{};
        rsvg.intrinsicDimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &viewBox);
        if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
            w = viewBox.width;
            h = viewBox.height;
        }
    }
    if (!(w > 0 && h > 0)) failFile("the SVG has no size (neither width/height nor viewBox)");

    std::string pdfData;
    cairo_surface_t* surface = rsvg.pdfSurfaceForStream(appendToString, &pdfData, w, h);
    cairo_t* cr = rsvg.create(surface);
    RsvgRectangle viewport{0, 0, w, h};
    GErrorHolder renderErr;
    bool rendered = rsvg.renderDocument(handle, cr, &viewport, &renderErr.error);
    rsvg.destroy(cr);
    rsvg.surfaceFinish(surface);
    cairo_status_t status = rsvg.surfaceStatus(surface);
    rsvg.surfaceDestroy(surface);
    if (!rendered) failFile("the SVG could not be drawn (" + renderErr.message() + ")");
    if (status != CAIRO_STATUS_SUCCESS)
        failFile(std::string("the SVG could not be converted (") + rsvg.statusToString(status) +
                 ")");

    auto g = std::make_unique<Graphics>();
    g->path = path;
    g->data = std::move(data);
    g->width = w;
    g->height = h;
    try {
        g->source = std::make_shared<QPDF>();
        g->source->setLogger(silentLogger());
        g->source->setSuppressWarnings(true);
        auto input = std::make_shared<BufferInputSource>(path, pdfData);
        g->source->processInputSource(input);
        g->source->setImmediateCopyFrom(true);
        auto pages = g->source->getAllPages();
        if (pages.empty()) failFile("the SVG gave no page");
        g->form = QPDFPageObjectHelper(pages.front()).getFormXObjectForPage();
        useStoredPageContent(g->form, pages.front());
    } catch (const EngineError&) {
        throw;
    } catch (const std::exception& e) {
        failFile(std::string("the SVG could not be imported (") + e.what() + ")");
    }
    return graphics_.add(std::move(g));
}

void Instance::fitGraphics(int handle, double x, double y, std::string_view optlist) {
    requireScope(InPage);
    auto opts = placementOptions(optlist);
    Graphics& g = graphics_.get(handle);
    placeXObject(graphicsForm(g), std::nullopt, g.width, g.height, x, y, opts, page().topdown());
}

}  // namespace pdfe
