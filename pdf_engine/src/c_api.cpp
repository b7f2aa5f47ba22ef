// The exported C functions: each one enters the instance, runs the engine code
// and turns failures into the error policy's outcome.
#include "instance.h"
#include "text_util.h"

#include <qpdf/QPDFExc.hh>

#include <charconv>
#include <cmath>
#include <new>
#include <type_traits>

struct PDF_s {
    pdfe::Instance instance;
};
using PDF = PDF_s;

#define PDFE_API extern "C" __attribute__((visibility("default")))

namespace {

std::string_view sv(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// Texts with a length argument: 0 means NUL-terminated, a positive value a byte count.
std::string_view svLen(const char* s, int len)
{
    if (!s)
        return {};
    return len > 0 ? std::string_view(s, static_cast<size_t>(len)) : std::string_view(s);
}

void traceArg(std::string& out, const char* s)
{
    out += '"';
    out += s ? s : "";
    out += '"';
}
void traceArg(std::string& out, std::string_view s)
{
    out += '"';
    out += s;
    out += '"';
}
void traceArg(std::string& out, double v) { out += pdfe::formatNumber(v); }
void traceArg(std::string& out, int v) { out += std::to_string(v); }

// The largest magnitude a number may have in PDF: the integer limit of the
// readers, which whole numbers written without a decimal point must keep to.
constexpr double kPdfNumberLimit = 2147483647.0;

// Angles and scale factors never reach the output as they are (whole turns are
// dropped, and the transformation they make is checked itself).
bool writtenAsGiven(std::string_view fn, int position)
{
    if (fn == "PDF_rotate" || fn == "PDF_scale" || fn == "PDF_skew")
        return false;
    return !((fn == "PDF_arc" || fn == "PDF_arcn") && position >= 4);
}

std::string plainDecimal(double v)
{
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// A NaN or infinite argument would be written as 0 and the call would look
// successful, and a coordinate beyond what readers take would be written as it
// comes, so both are refused before anything is done with them.
template <class... Args>
void checkFinite(const char* fn, const Args&... args)
{
    [[maybe_unused]] int position = 0;
    [[maybe_unused]] auto check = [&](const auto& v) {
        ++position;
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, double>) {
            if (!std::isfinite(v))
                throw pdfe::EngineError("Argument " + std::to_string(position) + " of " + fn +
                                        " is not a finite number (" + (std::isnan(v) ? "NaN" : "infinity") +
                                        ")");
            if (std::fabs(v) > kPdfNumberLimit && writtenAsGiven(fn, position))
                throw pdfe::EngineError("Argument " + std::to_string(position) + " of " + fn + " (" +
                                        plainDecimal(v) + ") is beyond the PDF limit (a magnitude of at most 2147483647)");
        }
    };
    (check(args), ...);
}

// Checks the numbers of the call of the function the instance has entered,
// then logs the call with its arguments.
template <class... Args>
void enterCall(pdfe::Instance& in, const Args&... args)
{
    checkFinite(in.function(), args...);
    if (!in.log().enabled())
        return;
    std::string line = std::string(in.function()) + "(";
    bool first = true;
    ((line += first ? "" : ", ", first = false, traceArg(line, args)), ...);
    line += ")";
    in.log().line(line);
}

// Runs `body` for the exported function `fn` (its __func__). Under errorpolicy=return a
// returnable failure answers `failValue` (-1); every other failure throws an
// exception whose what() is the message get_errmsg answers afterwards.
template <class R, class Body>
R run(PDF* p, const char* fn, R failValue, Body&& body)
{
    if (!p)
        throw pdfe::EngineError(std::string("Function ") + fn + " called without an engine instance");
    pdfe::Instance& in = p->instance;
    in.enter(fn);
    std::string message;
    bool returnable = false;
    try {
        return body(in);
    } catch (const pdfe::EngineError& e) {
        message = e.what();
        returnable = e.returnable();
    } catch (const std::bad_alloc&) {
        message = std::string("Out of memory in ") + fn;
    } catch (const std::exception& e) {
        message = std::string("Error in ") + fn + ": " + e.what();
    }
    if (in.recordFailure(message, returnable))
        return failValue;
    throw pdfe::EngineError(message, returnable);
}

template <class Body>
void runVoid(PDF* p, const char* fn, Body&& body)
{
    run<int>(p, fn, -1, [&](pdfe::Instance& in) {
        body(in);
        return 0;
    });
}

} // namespace

// --- instance, options ---

PDFE_API PDF* PDF_new(void)
{
    try {
        return new PDF_s();
    } catch (...) {
        return nullptr;
    }
}

PDFE_API void PDF_delete(PDF* p)
{
    try {
        delete p;
    } catch (...) {
    }
}

PDFE_API void PDF_set_option(PDF* p, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, optlist);
        in.setOption(sv(optlist));
    });
}

PDFE_API double PDF_get_option(PDF* p, const char* keyword, const char* optlist)
{
    return run<double>(p, __func__, -1, [&](auto& in) {
        enterCall(in, keyword, optlist);
        return in.getOption(sv(keyword), sv(optlist));
    });
}

PDFE_API const char* PDF_get_string(PDF* p, int idx, const char* optlist)
{
    return run<const char*>(p, __func__, "", [&](auto& in) {
        enterCall(in, idx, optlist);
        return in.getString(idx, sv(optlist));
    });
}

PDFE_API const char* PDF_get_errmsg(PDF* p)
{
    return p ? p->instance.errmsg().c_str() : "";
}

// --- document, pages ---

PDFE_API int PDF_begin_document(PDF* p, const char* filename, int len, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, svLen(filename, len), optlist);
        return in.beginDocument(svLen(filename, len), sv(optlist));
    });
}

PDFE_API void PDF_end_document(PDF* p, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, optlist);
        in.endDocument(sv(optlist));
    });
}

PDFE_API void PDF_set_info(PDF* p, const char* key, const char* value)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, key, value);
        in.setInfo(sv(key), sv(value));
    });
}

PDFE_API void PDF_begin_page_ext(PDF* p, double width, double height, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, width, height, optlist);
        in.beginPage(width, height, sv(optlist));
    });
}

PDFE_API void PDF_end_page_ext(PDF* p, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, optlist);
        in.endPage(sv(optlist));
    });
}

// --- graphics state ---

PDFE_API void PDF_save(PDF* p)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in);
        in.save();
    });
}

PDFE_API void PDF_restore(PDF* p)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in);
        in.restore();
    });
}

PDFE_API void PDF_translate(PDF* p, double tx, double ty)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, tx, ty);
        in.concat(pdfe::Matrix::translation(tx, ty));
    });
}

PDFE_API void PDF_rotate(PDF* p, double degrees)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, degrees);
        in.concat(pdfe::rotation(degrees));
    });
}

PDFE_API void PDF_scale(PDF* p, double sx, double sy)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, sx, sy);
        if (sx == 0 || sy == 0)
            pdfe::fail("Scaling factor 0 in PDF_scale");
        in.concat(pdfe::Matrix::scaling(sx, sy));
    });
}

PDFE_API void PDF_skew(PDF* p, double alpha, double beta)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, alpha, beta);
        in.concat(pdfe::skewing(alpha, beta));
    });
}

PDFE_API void PDF_setlinewidth(PDF* p, double width)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, width);
        in.setLineWidth(width);
    });
}

PDFE_API void PDF_set_graphics_option(PDF* p, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, optlist);
        in.setGraphicsOption(sv(optlist));
    });
}

PDFE_API int PDF_create_gstate(PDF* p, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, optlist);
        return in.createGState(sv(optlist));
    });
}

PDFE_API void PDF_set_gstate(PDF* p, int gstate)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, gstate);
        in.setGState(gstate);
    });
}

// --- paths ---

PDFE_API void PDF_moveto(PDF* p, double x, double y)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, x, y);
        in.moveTo(x, y);
    });
}

PDFE_API void PDF_lineto(PDF* p, double x, double y)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, x, y);
        in.lineTo(x, y);
    });
}

PDFE_API void PDF_arc(PDF* p, double x, double y, double r, double alpha, double beta)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, x, y, r, alpha, beta);
        in.arc(x, y, r, alpha, beta, false);
    });
}

PDFE_API void PDF_arcn(PDF* p, double x, double y, double r, double alpha, double beta)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, x, y, r, alpha, beta);
        in.arc(x, y, r, alpha, beta, true);
    });
}

PDFE_API void PDF_circle(PDF* p, double x, double y, double r)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, x, y, r);
        in.circle(x, y, r);
    });
}

PDFE_API void PDF_ellipse(PDF* p, double x, double y, double rx, double ry)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, x, y, rx, ry);
        in.ellipse(x, y, rx, ry);
    });
}

PDFE_API void PDF_closepath(PDF* p)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in);
        in.closePath();
    });
}

PDFE_API void PDF_fill(PDF* p)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in);
        in.paint("f");
    });
}

PDFE_API void PDF_stroke(PDF* p)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in);
        in.paint("S");
    });
}

PDFE_API void PDF_fill_stroke(PDF* p)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in);
        in.paint("B");
    });
}

PDFE_API void PDF_closepath_stroke(PDF* p)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in);
        in.paint("s");
    });
}

PDFE_API void PDF_clip(PDF* p)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in);
        in.paint("W n");
    });
}

PDFE_API int PDF_add_path_point(PDF* p, int path, double x, double y, const char* type, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, path, x, y, type, optlist);
        return in.addPathPoint(path, x, y, sv(type), sv(optlist));
    });
}

PDFE_API void PDF_draw_path(PDF* p, int path, double x, double y, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, path, x, y, optlist);
        in.drawPath(path, x, y, sv(optlist));
    });
}

PDFE_API void PDF_delete_path(PDF* p, int path)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, path);
        in.deletePath(path);
    });
}

// --- colour, layers ---

PDFE_API void PDF_setcolor(PDF* p, const char* fstype, const char* colorspace, double c1, double c2, double c3,
                           double c4)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, fstype, colorspace, c1, c2, c3, c4);
        in.setColor(sv(fstype), sv(colorspace), c1, c2, c3, c4);
    });
}

PDFE_API int PDF_makespotcolor(PDF* p, const char* spotname, int reserved)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, spotname, reserved);
        return in.makeSpotColor(svLen(spotname, reserved));
    });
}

PDFE_API int PDF_define_layer(PDF* p, const char* name, int len, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, svLen(name, len), optlist);
        return in.defineLayer(svLen(name, len), sv(optlist));
    });
}

PDFE_API void PDF_begin_layer(PDF* p, int layer)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, layer);
        in.beginLayer(layer);
    });
}

PDFE_API void PDF_end_layer(PDF* p)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in);
        in.endLayer();
    });
}

// --- fonts and text ---

PDFE_API int PDF_load_font(PDF* p, const char* fontname, int len, const char* encoding, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, svLen(fontname, len), encoding, optlist);
        return in.loadFont(svLen(fontname, len), sv(encoding), sv(optlist));
    });
}

PDFE_API void PDF_setfont(PDF* p, int font, double fontsize)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, font, fontsize);
        in.setFont(font, fontsize);
    });
}

PDFE_API double PDF_info_font(PDF* p, int font, const char* keyword, const char* optlist)
{
    return run<double>(p, __func__, -1, [&](auto& in) {
        enterCall(in, font, keyword, optlist);
        return in.infoFont(font, sv(keyword), sv(optlist));
    });
}

PDFE_API void PDF_show_xy(PDF* p, const char* text, double x, double y)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, text, x, y);
        in.showXY(sv(text), x, y);
    });
}

PDFE_API int PDF_create_textflow(PDF* p, const char* text, int len, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, svLen(text, len), optlist);
        return in.createTextflow(svLen(text, len), sv(optlist));
    });
}

PDFE_API const char* PDF_fit_textflow(PDF* p, int textflow, double llx, double lly, double urx, double ury,
                                      const char* optlist)
{
    return run<const char*>(p, __func__, "", [&](auto& in) {
        enterCall(in, textflow, llx, lly, urx, ury, optlist);
        return in.fitTextflow(textflow, llx, lly, urx, ury, sv(optlist));
    });
}

PDFE_API double PDF_info_textflow(PDF* p, int textflow, const char* keyword)
{
    return run<double>(p, __func__, -1, [&](auto& in) {
        enterCall(in, textflow, keyword);
        return in.infoTextflow(textflow, sv(keyword));
    });
}

// --- images, graphics files, matchboxes ---

PDFE_API int PDF_load_image(PDF* p, const char* imagetype, const char* filename, int len, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, imagetype, svLen(filename, len), optlist);
        return in.loadImage(sv(imagetype), svLen(filename, len), sv(optlist));
    });
}

PDFE_API void PDF_fit_image(PDF* p, int image, double x, double y, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, image, x, y, optlist);
        in.fitImage(image, x, y, sv(optlist));
    });
}

PDFE_API double PDF_info_image(PDF* p, int image, const char* keyword, const char* optlist)
{
    return run<double>(p, __func__, -1, [&](auto& in) {
        enterCall(in, image, keyword, optlist);
        return in.infoImage(image, sv(keyword), sv(optlist));
    });
}

PDFE_API double PDF_info_matchbox(PDF* p, const char* boxname, int len, int num, const char* keyword)
{
    return run<double>(p, __func__, -1, [&](auto& in) {
        enterCall(in, svLen(boxname, len), num, keyword);
        return in.infoMatchbox(svLen(boxname, len), num, sv(keyword));
    });
}

PDFE_API int PDF_load_graphics(PDF* p, const char* type, const char* filename, int len, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, type, svLen(filename, len), optlist);
        return in.loadGraphics(sv(type), svLen(filename, len), sv(optlist));
    });
}

PDFE_API void PDF_fit_graphics(PDF* p, int graphics, double x, double y, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, graphics, x, y, optlist);
        in.fitGraphics(graphics, x, y, sv(optlist));
    });
}

// --- imported documents ---

PDFE_API int PDF_open_pdi_document(PDF* p, const char* filename, int len, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, svLen(filename, len), optlist);
        return in.openPdiDocument(svLen(filename, len), sv(optlist));
    });
}

PDFE_API void PDF_close_pdi_document(PDF* p, int doc)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, doc);
        in.closePdiDocument(doc);
    });
}

PDFE_API int PDF_open_pdi_page(PDF* p, int doc, int pagenumber, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, doc, pagenumber, optlist);
        return in.openPdiPage(doc, pagenumber, sv(optlist));
    });
}

PDFE_API void PDF_close_pdi_page(PDF* p, int page)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, page);
        in.closePdiPage(page);
    });
}

PDFE_API void PDF_fit_pdi_page(PDF* p, int page, double x, double y, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, page, x, y, optlist);
        in.fitPdiPage(page, x, y, sv(optlist));
    });
}

PDFE_API double PDF_info_pdi_page(PDF* p, int page, const char* keyword, const char* optlist)
{
    return run<double>(p, __func__, -1, [&](auto& in) {
        enterCall(in, page, keyword, optlist);
        return in.infoPdiPage(page, sv(keyword), sv(optlist));
    });
}

PDFE_API double PDF_pcos_get_number(PDF* p, int doc, const char* path)
{
    return run<double>(p, __func__, -1, [&](auto& in) {
        enterCall(in, doc, path);
        return in.pcosGetNumber(doc, sv(path));
    });
}

PDFE_API const char* PDF_pcos_get_string(PDF* p, int doc, const char* path)
{
    return run<const char*>(p, __func__, "", [&](auto& in) {
        enterCall(in, doc, path);
        return in.pcosGetString(doc, sv(path));
    });
}

// --- blocks ---

PDFE_API int PDF_fill_textblock(PDF* p, int page, const char* blockname, const char* text, int len,
                                const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, page, blockname, svLen(text, len), optlist);
        return in.fillTextblock(page, sv(blockname), svLen(text, len), sv(optlist));
    });
}

PDFE_API int PDF_fill_imageblock(PDF* p, int page, const char* blockname, int image, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, page, blockname, image, optlist);
        return in.fillImageblock(page, sv(blockname), image, sv(optlist));
    });
}

PDFE_API int PDF_fill_pdfblock(PDF* p, int page, const char* blockname, int contents, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, page, blockname, contents, optlist);
        return in.fillPdfblock(page, sv(blockname), contents, sv(optlist));
    });
}

// --- poca containers, annotations ---

PDFE_API int PDF_poca_new(PDF* p, const char* optlist)
{
    return run<int>(p, __func__, -1, [&](auto& in) {
        enterCall(in, optlist);
        return in.pocaNew(sv(optlist));
    });
}

PDFE_API void PDF_poca_insert(PDF* p, int container, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, container, optlist);
        in.pocaInsert(container, sv(optlist));
    });
}

PDFE_API void PDF_poca_delete(PDF* p, int container, const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, container, optlist);
        in.pocaDelete(container, sv(optlist));
    });
}

PDFE_API void PDF_create_annotation(PDF* p, double llx, double lly, double urx, double ury, const char* type,
                                    const char* optlist)
{
    runVoid(p, __func__, [&](auto& in) {
        enterCall(in, llx, lly, urx, ury, type, optlist);
        in.createAnnotation(llx, lly, urx, ury, sv(type), sv(optlist));
    });
}
