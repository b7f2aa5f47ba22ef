// Vector graphics files (SVG) placed as form XObjects: librsvg draws the file
// onto a cairo PDF surface in memory, and its one page becomes the form.
#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <fstream>
#include <iterator>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "instance.h"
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

struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder() {
        if (error) g_error_free(error);
    }
    std::string message() const {
        return error && error->message ? error->message : "unknown error";
    }
};

}  // namespace

QPDFObjectHandle Graphics::formFor(OutputDocument& out) {
    if (copiedSerial != out.serial()) {
        if (!source) fail("Graphics file '" + path + "' was already placed in another document");
        // The source copies its stream data along with the objects, so it can
        // go at once: a graphics handle ends with the document it is used in,
        // and a page of barcodes would otherwise keep hundreds of them alive.
        copied = out.pdf().copyForeignObject(form);
        copiedSerial = out.serial();
        form = QPDFObjectHandle();
        source.reset();
    }
    return copied;
}

int Instance::loadGraphics(std::string_view type, std::string_view filename,
                           std::string_view optlist) {
    auto opts = parseOptions(optlist);
    opts.allowOnly({"errorpolicy"});
    if (opts.has("errorpolicy")) returnPolicyOverride(opts);
    std::string t = toLower(type);
    if (t != "auto" && t != "svg")
        fail("Unsupported graphics type '" + std::string(type) + "' in " + function_);
    std::string path = resolveFile(std::string(filename));
    auto failFile = [&](const std::string& why) -> void {
        failReturnable("Couldn't load graphics file '" + std::string(filename) + "': " + why);
    };
    std::ifstream in(path, std::ios::binary);
    if (path.empty() || !in) failFile("file not found");
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!looksLikeSvg(path, data)) failFile("not an SVG file");

    GErrorHolder err;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.data()),
                                                   data.size(), &err.error);
    if (!handle) failFile("not a valid SVG file (" + err.message() + ")");
    auto unref = [](RsvgHandle* h) { g_object_unref(h); };
    std::unique_ptr<RsvgHandle, decltype(unref)> owner(handle, unref);
    rsvg_handle_set_dpi(handle, 96.0);

    // Natural size: width/height at 0.75 pt per px, else the viewBox in points.
    double w = 0, h = 0;
    gdouble pw = 0, ph = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &pw, &ph) && pw > 0 && ph > 0) {
        w = pw * 0.75;
        h = ph * 0.75;
    } else {
        gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
        RsvgLength lw{}, lh{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &viewBox);
        if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
            w = viewBox.width;
            h = viewBox.height;
        }
    }
    if (!(w > 0 && h > 0)) failFile("the SVG has no size (neither width/height nor viewBox)");

    std::string pdfData;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendToString, &pdfData, w, h);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, w, h};
    GErrorHolder renderErr;
    bool rendered = rsvg_handle_render_document(handle, cr, &viewport, &renderErr.error);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!rendered) failFile("the SVG could not be drawn (" + renderErr.message() + ")");
    if (status != CAIRO_STATUS_SUCCESS)
        failFile(std::string("the SVG could not be converted (") + cairo_status_to_string(status) +
                 ")");

    auto g = std::make_unique<Graphics>();
    g->path = path;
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
    auto opts = parseOptions(optlist);
    opts.allowOnly(
        {"boxsize", "fitmethod", "position", "orientate", "scale", "showborder", "matchbox"});
    Graphics& g = graphics_.get(handle);
    placeXObject(g.formFor(document()), false, g.width, g.height, x, y, opts, page().topdown());
}

}  // namespace pdfe
