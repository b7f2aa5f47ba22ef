/*
 * Wraps one engine instance: the constructor loads the library, creates the handle and applies the
 * basic settings; the other methods mostly log, fetch the handle through h() and forward.
 * Differences between engine versions are settled here, by choosing another call or returning a
 * neutral value. Below version 10 a PLOP instance runs alongside, imported documents are open in
 * both, and pCOS reads go to PLOP. Otherwise pCOS answers are cached per document. After delete_
 * any method that needs the handle throws.
 */
#include <pkg_core/double_extension.h>
#include <pkg_core/qv_paths.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/option_text.h>
#include <pkg_pdflib/pdflib_error.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/plop_wrapper.h>
#include <pkg_pdflib_enums/error_policy.h>

#include <cmath>

namespace fs = std::filesystem;

void PdflibWrapper::HandleDeleter::operator()(PDF_s* handle) const noexcept {
    // After PdflibLoader::close there are no bindings left to call, so the deleter does nothing.
    // It also needs the loader to be alive, so the loader must outlive the handle.
    if (handle == nullptr || loader == nullptr || loader->bindings() == nullptr) return;
    // The operator is noexcept, so an exception leaving it would end the program.
    try {
        loader->bindings()->PDF_delete(handle);
    } catch (...) {
        // Nothing more can be done while releasing.
    }
}

PdflibWrapper::PdflibWrapper() : _logger(logging::Logger::get("PdflibWrapper")) {
    trace(_logger, "PdflibWrapper");
    _pdflib = std::make_unique<PdflibLoader>();
    const fs::path binFolder = PdflibLoader::_findBinFolder();
    // Must come before PDF_new, which is called through these bindings. The loader's collected
    // reasons become the exception text.
    if (_pdflib->bindings() == nullptr) {
        throw PdflibError("Cannot load the PDF engine: " + _pdflib->loadError());
    }
    // The handle is owned from here on, so if one of the settings below throws, the engine
    // instance is still deleted.
    handle_ = std::unique_ptr<PDF_s, HandleDeleter>(_pdflib->bindings()->PDF_new(),
                                                    HandleDeleter{_pdflib.get()});
    // Comes before the search paths, so that the engine already treats names as Unicode when it
    // receives them.
    set_option("filenamehandling=unicode");
    // From version 9 on text format and error policy are options; version 8 takes them as
    // parameters, where the text setting is called textformat.
    if (_pdflib->major >= 9) {
        set_option("stringformat=utf8");
        set_option("errorpolicy=" + std::string(keyword(ErrorPolicy::throwException)));
    } else {
        set_parameter("textformat", "utf8");
        set_parameter("errorpolicy", std::string(keyword(ErrorPolicy::throwException)));
    }
    const std::string cwd = fs::current_path().string();
    // The fourth entry is relative, so what it refers to depends on the working directory of the
    // process.
    const std::string searchPaths[] = {
        QVPaths::instance().fonts().string(),   "/usr/share/fonts", cwd, "../pkg_pdflib/bin/fonts",
        (binFolder / "bin" / "fonts").string(), cwd + "/bin/fonts",
    };
    // Each call adds one folder to the engine's search path. The inner braces from
    // bracedOptionText keep a folder with spaces together as one list item, as in searchpath={{/my
    // fonts}}.
    for (const std::string& folder : searchPaths)
        set_option("searchpath={" + bracedOptionText(folder) + "}");
    // Whether plop_ is set decides later how documents are opened and closed and where pCOS reads
    // go.
    if (_pdflib->major < 10) plop_ = std::make_unique<PlopWrapper>();
    _logger.log(logging::Level::INFO, [&] { return "PDFlib " + get_version() + " (wrapper)"; });
}

// Defined here, where PlopWrapper is a complete type, which unique_ptr needs in order to delete
// it.
PdflibWrapper::~PdflibWrapper() = default;

// Checked access to the bindings. Because it throws instead of returning null, callers can use the
// result directly.
NativeLibrary& PdflibWrapper::lib() {
    NativeLibrary* bindings = _pdflib ? _pdflib->bindings() : nullptr;
    if (bindings == nullptr) {
        // The load error is shown only if there never was a handle and the loader has reasons to
        // give; otherwise the instance has been deleted.
        throw PdflibError(handle_ || !_pdflib || _pdflib->loadError().empty()
                              ? "The PDF engine instance was deleted"
                              : "Cannot load the PDF engine: " + _pdflib->loadError());
    }
    return *bindings;
}

PDF_s* PdflibWrapper::h() {
    // Called for its check alone: after delete_ it throws here, before a null handle could be
    // passed to the engine.
    NativeLibrary& bindings = lib();
    (void)bindings;
    return handle_.get();
}

// --- version getters -------------------------------------------------------

int PdflibWrapper::get_majorversion() {
    // From version 10 on the loader's number is used, which needs no live instance. Below that the
    // engine itself is asked, and that throws after delete_.
    if (_pdflib->major >= 10) return _pdflib->major;
    return lib().PDF_get_majorversion();
}

int PdflibWrapper::get_minorversion() {
    if (_pdflib->major < 10) return lib().PDF_get_minorversion();
    return _pdflib->minor;
}

// Comes from the loader for all versions, so it reflects the configured version.
int PdflibWrapper::get_revision() { return _pdflib->revision; }

std::string PdflibWrapper::get_version() {
    const int major = get_majorversion();
    const int minor = get_minorversion();
    return std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(get_revision());
}

// --- settings --------------------------------------------------------------

void PdflibWrapper::set_option(const std::string& optlist) {
    trace(_logger, "set_option", optlist);
    PDF_s* p = h();
    // From version 9 on the option list goes to the engine unchanged.
    if (_pdflib->major >= 9) {
        lib().PDF_set_option(p, optlist.c_str());
        return;
    }
    // Engine 8 takes these settings as parameters, one key=value each.
    std::string key = StringExtension::beforeFirst(optlist, "=");
    std::string value = StringExtension::afterFirst(optlist, "=");
    // The newer name is mapped to the one version 8 knows, so callers can write
    // "stringformat=utf8" for all versions; version 8 receives textformat with the value utf8.
    if (StringExtension::equalsIgnoreCase(key, "stringformat")) key = "textformat";
    // A parameter value is plain text, so the braces of option list syntax are taken off.
    if (value.starts_with("{")) value = StringExtension::between(value, "{", "}");
    if (StringExtension::equalsIgnoreCase(key, "textformat") || StringExtension::equalsIgnoreCase(key, "errorpolicy") ||
        StringExtension::equalsIgnoreCase(key, "fontoutline")) {
        lib().PDF_set_parameter(p, key.c_str(), value.c_str());
    } else {
        // Other keys, such as searchpath, go to the engine as the complete original list, braces
        // included.
        lib().PDF_set_option(p, optlist.c_str());
    }
}

double PdflibWrapper::get_option(const std::string& key, const std::string& optlist) {
    trace(_logger, "get_option", [&] { return key + ", " + optlist; });
    PDF_s* p = h();
    // The answer is a number even for text options; those give a string index, which get_parameter
    // resolves with get_string.
    return lib().PDF_get_option(p, key.c_str(), optlist.c_str());
}

void PdflibWrapper::set_parameter(const std::string& key, const std::string& value) {
    trace(_logger, "set_parameter");
    PDF_s* p = h();
    lib().PDF_set_parameter(p, key.c_str(), value.c_str());
}

std::string PdflibWrapper::get_parameter(const std::string& key, double modifier) {
    trace(_logger, "get_parameter");
    PDF_s* p = h();
    // Below version 10 the engine returns the text itself. From 10 on the key is read as an
    // option, and modifier is not used.
    if (get_majorversion() < 10) return copyEngineText(lib().PDF_get_parameter(p, key.c_str(), modifier));
    const double v = get_option(key, "");
    // A negative answer means there is no string, so the result is empty.
    if (v >= 0) return get_string(static_cast<int>(std::trunc(v)));
    return "";
}

std::string PdflibWrapper::get_string(int index) {
    trace(_logger, "get_string");
    PDF_s* p = h();
    // Version 8 has no such call here and reads the text as parameter "string", with the index as
    // modifier. The two methods do not call each other endlessly: get_parameter comes back here
    // only from version 10 on, and then this branch answers.
    if (_pdflib->major >= 9) return copyEngineText(lib().PDF_get_string(p, index, ""));
    return get_parameter("string", static_cast<double>(index));
}

void PdflibWrapper::set_graphics_option(const std::string& optlist) {
    trace(_logger, "set_graphics_option");
    PDF_s* p = h();
    lib().PDF_set_graphics_option(p, optlist.c_str());
}

std::string PdflibWrapper::get_errmsg() {
    trace(_logger, "get_errmsg");
    PDF_s* p = h();
    return copyEngineText(lib().PDF_get_errmsg(p));
}

// Ends the instance for good. A second call throws in h(), because the bindings are gone by then.
void PdflibWrapper::delete_() {
    trace(_logger, "delete");
    PDF_s* p = h();
    // Needs the bindings, so it runs before close(). The handle is then released without its
    // deleter, which would otherwise delete the same instance again.
    lib().PDF_delete(p);
    (void)handle_.release();
    // The cache keys are document handles of this instance and mean nothing once it is gone.
    pcosStrings_.clear();
    pcosNumbers_.clear();
    _pdflib->close();
    if (plop_) {
        // Released even when PLOP fails to delete its instance.
        std::unique_ptr<PlopWrapper> plop = std::move(plop_);
        plop->delete_();
    }
}

// --- paths and painting ----------------------------------------------------

#define QV_TRACED(name)    \
    trace(_logger, #name); \
    PDF_s* p = h()

void PdflibWrapper::moveto(double x, double y) {
    // QV_TRACED logs the method name and declares p, the handle from h(). It therefore goes first
    // in a method, can be used once per scope, and stops the call with an exception if the
    // instance was deleted.
    QV_TRACED(moveto);
    lib().PDF_moveto(p, x, y);
}
void PdflibWrapper::lineto(double x, double y) {
    QV_TRACED(lineto);
    lib().PDF_lineto(p, x, y);
}
void PdflibWrapper::arc(double x, double y, double r, double alpha, double beta) {
    QV_TRACED(arc);
    lib().PDF_arc(p, x, y, r, alpha, beta);
}
// Takes the same arguments as arc but draws clockwise.
void PdflibWrapper::arcn(double x, double y, double r, double alpha, double beta) {
    QV_TRACED(arcn);
    lib().PDF_arcn(p, x, y, r, alpha, beta);
}
void PdflibWrapper::circle(double x, double y, double r) {
    QV_TRACED(circle);
    lib().PDF_circle(p, x, y, r);
}
void PdflibWrapper::ellipse(double x, double y, double rx, double ry) {
    QV_TRACED(ellipse);
    lib().PDF_ellipse(p, x, y, rx, ry);
}
void PdflibWrapper::closepath() {
    QV_TRACED(closepath);
    lib().PDF_closepath(p);
}
void PdflibWrapper::stroke() {
    QV_TRACED(stroke);
    lib().PDF_stroke(p);
}
void PdflibWrapper::fill() {
    QV_TRACED(fill);
    lib().PDF_fill(p);
}
void PdflibWrapper::fill_stroke() {
    QV_TRACED(fill_stroke);
    lib().PDF_fill_stroke(p);
}
void PdflibWrapper::closepath_stroke() {
    QV_TRACED(closepath_stroke);
    lib().PDF_closepath_stroke(p);
}
void PdflibWrapper::clip() {
    QV_TRACED(clip);
    lib().PDF_clip(p);
}
int PdflibWrapper::add_path_point(int path, double x, double y, const std::string& type,
                                  const std::string& optlist) {
    QV_TRACED(add_path_point);
    // The engine returns the path's handle, which goes into the next add_path_point and later into
    // draw_path and delete_path.
    return lib().PDF_add_path_point(p, path, x, y, type.c_str(), optlist.c_str());
}
void PdflibWrapper::draw_path(int path, double x, double y, const std::string& optlist) {
    QV_TRACED(draw_path);
    lib().PDF_draw_path(p, path, x, y, optlist.c_str());
}
void PdflibWrapper::delete_path(int path) {
    QV_TRACED(delete_path);
    lib().PDF_delete_path(p, path);
}

// --- graphics state --------------------------------------------------------

void PdflibWrapper::save() {
    // Must be matched by a restore, which brings back the coordinate system, colours and line
    // settings in force at this point.
    QV_TRACED(save);
    lib().PDF_save(p);
}
void PdflibWrapper::restore() {
    QV_TRACED(restore);
    lib().PDF_restore(p);
}
void PdflibWrapper::setlinewidth(double width) {
    QV_TRACED(setlinewidth);
    lib().PDF_setlinewidth(p, width);
}
void PdflibWrapper::setlinecap(int linecap) {
    QV_TRACED(setlinecap);
    // Up to version 8 the dedicated call is used; from 9 on the same setting goes in as a graphics
    // option, so 1 becomes "linecap=1".
    if (_pdflib->major <= 8) {
        lib().PDF_setlinecap(p, linecap);
    } else {
        // The temporary string lives until the call has returned, so the pointer from c_str() is
        // valid throughout.
        lib().PDF_set_graphics_option(p, ("linecap=" + std::to_string(linecap)).c_str());
    }
}
void PdflibWrapper::setlinejoin(int linejoin) {
    QV_TRACED(setlinejoin);
    // Same split by version as in setlinecap.
    if (_pdflib->major <= 8) {
        lib().PDF_setlinejoin(p, linejoin);
    } else {
        lib().PDF_set_graphics_option(p, ("linejoin=" + std::to_string(linejoin)).c_str());
    }
}
void PdflibWrapper::setmiterlimit(double miter) {
    QV_TRACED(setmiterlimit);
    if (_pdflib->major <= 8) {
        lib().PDF_setmiterlimit(p, miter);
    } else {
        // The option list is text, so the number is converted first; engines up to 8 receive the
        // double itself.
        lib().PDF_set_graphics_option(p, ("miterlimit=" + doubleToString(miter)).c_str());
    }
}
int PdflibWrapper::create_gstate(const std::string& optlist) {
    QV_TRACED(create_gstate);
    // Only creates the state; it has no effect on the page until its handle is passed to
    // set_gstate.
    return lib().PDF_create_gstate(p, optlist.c_str());
}
void PdflibWrapper::set_gstate(int gstate) {
    QV_TRACED(set_gstate);
    lib().PDF_set_gstate(p, gstate);
}
void PdflibWrapper::translate(double tx, double ty) {
    QV_TRACED(translate);
    // Like scale, rotate and skew, this changes the current coordinate system and builds on
    // earlier changes, so the order of such calls matters. A surrounding save and restore limits
    // the effect.
    lib().PDF_translate(p, tx, ty);
}
void PdflibWrapper::scale(double sx, double sy) {
    QV_TRACED(scale);
    lib().PDF_scale(p, sx, sy);
}
void PdflibWrapper::rotate(double phi) {
    QV_TRACED(rotate);
    lib().PDF_rotate(p, phi);
}
void PdflibWrapper::skew(double alpha, double beta) {
    QV_TRACED(skew);
    lib().PDF_skew(p, alpha, beta);
}

// --- colour ----------------------------------------------------------------

void PdflibWrapper::setcolor(const std::string& fstype, const std::string& colorspace, double c1,
                             double c2, double c3, double c4) {
    QV_TRACED(setcolor);
    // How many of c1 to c4 count depends on the colour space. For a spot colour, c1 is the handle
    // from makespotcolor and c2 the tint.
    lib().PDF_setcolor(p, fstype.c_str(), colorspace.c_str(), c1, c2, c3, c4);
}
int PdflibWrapper::makespotcolor(const std::string& spotname) {
    QV_TRACED(makespotcolor);
    return lib().PDF_makespotcolor(p, spotname.c_str(), 0);
}

// --- text ------------------------------------------------------------------

int PdflibWrapper::load_font(const std::string& fontname, const std::string& encoding,
                             const std::string& optlist) {
    QV_TRACED(load_font);
    // The 0 is the length of the name and tells the engine to read up to the terminating zero
    // byte. The other calls here that pass a length do the same, so text with an embedded zero
    // byte would be cut off there.
    return lib().PDF_load_font(p, fontname.c_str(), 0, encoding.c_str(), optlist.c_str());
}
void PdflibWrapper::setfont(int font, double fontsize) {
    QV_TRACED(setfont);
    lib().PDF_setfont(p, font, fontsize);
}
double PdflibWrapper::info_font(int font, const std::string& keyword, const std::string& optlist) {
    QV_TRACED(info_font);
    // For text keywords the number is a string index for get_string, and -1 means there is none;
    // _queryFonts treats the answers this way.
    return lib().PDF_info_font(p, font, keyword.c_str(), optlist.c_str());
}
void PdflibWrapper::show_xy(const std::string& text, double x, double y) {
    QV_TRACED(show_xy);
    lib().PDF_show_xy(p, text.c_str(), x, y);
}
int PdflibWrapper::create_textflow(const std::string& text, const std::string& optlist) {
    QV_TRACED(create_textflow);
    return lib().PDF_create_textflow(p, text.c_str(), 0, optlist.c_str());
}
std::string PdflibWrapper::fit_textflow(int textflow, double llx, double lly, double urx,
                                        double ury, const std::string& optlist) {
    QV_TRACED(fit_textflow);
    // The text says why the engine stopped, for example "_boxfull" when the box was filled before
    // the text ended, so a caller can tell whether to place the rest in another box.
    return copyEngineText(lib().PDF_fit_textflow(p, textflow, llx, lly, urx, ury, optlist.c_str()));
}
double PdflibWrapper::info_textflow(int textflow, const std::string& keyword) {
    QV_TRACED(info_textflow);
    // Answers about the placed text describe the most recent fit_textflow of this handle.
    return lib().PDF_info_textflow(p, textflow, keyword.c_str());
}
double PdflibWrapper::info_matchbox(const std::string& boxname, int num,
                                    const std::string& keyword) {
    QV_TRACED(info_matchbox);
    // The 0 before num is the length of boxname. num is the instance, counted from 1, or 0 for
    // queries such as "count".
    return lib().PDF_info_matchbox(p, boxname.c_str(), 0, num, keyword.c_str());
}

// --- images and graphics ---------------------------------------------------

int PdflibWrapper::load_image(const std::string& filename) {
    QV_TRACED(load_image);
    // "auto" leaves it to the engine to recognise the file format.
    return lib().PDF_load_image(p, "auto", filename.c_str(), 0, "");
}
void PdflibWrapper::fit_image(int image, const std::string& optlist) {
    QV_TRACED(fit_image);
    // The reference point is fixed at (0, 0), so any offset, box or scaling has to come through
    // optlist. fit_graphics and fit_pdi_page work the same way.
    lib().PDF_fit_image(p, image, 0.0, 0.0, optlist.c_str());
}
double PdflibWrapper::info_image(int image, const std::string& keyword) {
    QV_TRACED(info_image);
    return lib().PDF_info_image(p, image, keyword.c_str(), "");
}
int PdflibWrapper::load_graphics(const std::string& filename) {
    QV_TRACED(load_graphics);
    return lib().PDF_load_graphics(p, "auto", filename.c_str(), 0, "");
}
void PdflibWrapper::fit_graphics(int graphics, const std::string& optlist) {
    QV_TRACED(fit_graphics);
    lib().PDF_fit_graphics(p, graphics, 0.0, 0.0, optlist.c_str());
}

// --- imported documents and pages -----------------------------------------

int PdflibWrapper::open_pdi_document(const std::string& filename, const std::string& optlist) {
    QV_TRACED(open_pdi_document);
    const int doc = lib().PDF_open_pdi_document(p, filename.c_str(), 0, optlist.c_str());
    // The file is opened a second time in PLOP and the two handles are paired, because pCOS reads
    // and close_pdi_document find the PLOP document through this map.
    if (plop_) pdiToPlop_[doc] = plop_->open_document(filename);
    return doc;
}

void PdflibWrapper::close_pdi_document(int doc) {
    QV_TRACED(close_pdi_document);
    // The engine may give the same number to a document opened later, which would then be served
    // the old answers.
    pcosStrings_.erase(doc);
    pcosNumbers_.erase(doc);
    lib().PDF_close_pdi_document(p, doc);
    if (plop_) {
        auto it = pdiToPlop_.find(doc);
        // Each document opened while PLOP is active has an entry, so a missing one means the
        // handle did not come from open_pdi_document or was closed before.
        if (it == pdiToPlop_.end()) {
            throw PdflibError("No PLOP document for PDI document " + std::to_string(doc));
        }
        plop_->close_document(it->second);
        pdiToPlop_.erase(it);
    }
}

int PdflibWrapper::open_pdi_page(int doc, int pagenumber, const std::string& optlist) {
    QV_TRACED(open_pdi_page);
    // Pages are counted from 1. The returned handle is what fit_pdi_page, info_pdi_page and the
    // block filling methods take as page.
    return lib().PDF_open_pdi_page(p, doc, pagenumber, optlist.c_str());
}
void PdflibWrapper::fit_pdi_page(int page, const std::string& optlist) {
    QV_TRACED(fit_pdi_page);
    lib().PDF_fit_pdi_page(p, page, 0.0, 0.0, optlist.c_str());
}
void PdflibWrapper::close_pdi_page(int page) {
    QV_TRACED(close_pdi_page);
    lib().PDF_close_pdi_page(p, page);
}
double PdflibWrapper::info_pdi_page(int page, const std::string& keyword) {
    QV_TRACED(info_pdi_page);
    return lib().PDF_info_pdi_page(p, page, keyword.c_str(), "");
}
int PdflibWrapper::fill_textblock(int page, const std::string& blockname, const std::string& text,
                                  const std::string& optlist) {
    QV_TRACED(fill_textblock);
    // The block is looked up by name on an imported page, so the page must still be open. The two
    // methods below have the same need and take the handle of a loaded image or of another
    // imported page as contents.
    return lib().PDF_fill_textblock(p, page, blockname.c_str(), text.c_str(), 0, optlist.c_str());
}
int PdflibWrapper::fill_imageblock(int page, const std::string& blockname, int image,
                                   const std::string& optlist) {
    QV_TRACED(fill_imageblock);
    return lib().PDF_fill_imageblock(p, page, blockname.c_str(), image, optlist.c_str());
}
int PdflibWrapper::fill_pdfblock(int page, const std::string& blockname, int contents,
                                 const std::string& optlist) {
    QV_TRACED(fill_pdfblock);
    return lib().PDF_fill_pdfblock(p, page, blockname.c_str(), contents, optlist.c_str());
}

// --- pCOS ------------------------------------------------------------------

double PdflibWrapper::pcos_get_number(int doc, const std::string& path) {
    QV_TRACED(pcos_get_number);
    // With PLOP active the read goes to its copy of the document, under PLOP's own handle, and is
    // not cached here.
    if (plop_) {
        finest(_logger, [&] { return "pdflib->plop->pcos_get_number(" + path + ")"; });
        auto it = pdiToPlop_.find(doc);
        if (it == pdiToPlop_.end()) {
            throw PdflibError("No PLOP document for PDI document " + std::to_string(doc));
        }
        return plop_->pcos_get_number(it->second, path);
    }
    finest(_logger, [&] { return "pdflib->pcos_get_number(" + path + ")"; });
    // Creates an empty cache for the document on its first read.
    auto& cache = pcosNumbers_[doc];
    // An imported document does not change while it is open, so an answer stays valid until
    // close_pdi_document drops it. Asking twice for the same path costs one engine call.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    double value;
    if (_pdflib->major >= 10) {
        value = lib().PDF_pcos_get_number(p, doc, path.c_str());
    } else {
        value = lib().PDF_get_pdi_value(p, path.c_str(), doc, -1, 0);
    }
    // Stored only after the engine has answered, so a read that throws is tried afresh next time.
    cache.emplace(path, value);
    return value;
}

std::string PdflibWrapper::pcos_get_string(int doc, const std::string& path) {
    QV_TRACED(pcos_get_string);
    // Same route as in pcos_get_number: PLOP if active, otherwise the cache, then the engine.
    // Texts have a cache of their own, so one path may be read both as number and as text.
    if (plop_) {
        finest(_logger, [&] { return "pdflib->plop->pcos_get_string(" + path + ")"; });
        auto it = pdiToPlop_.find(doc);
        if (it == pdiToPlop_.end()) {
            throw PdflibError("No PLOP document for PDI document " + std::to_string(doc));
        }
        return plop_->pcos_get_string(it->second, path);
    }
    finest(_logger, [&] { return "pdflib->pcos_get_string(" + path + ")"; });
    auto& cache = pcosStrings_[doc];
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string value;
    if (_pdflib->major >= 10) {
        value = copyEngineText(lib().PDF_pcos_get_string(p, doc, path.c_str()));
    } else {
        int length = 0;
        value = copyEngineText(lib().PDF_get_pdi_parameter(p, path.c_str(), doc, -1, 0, &length));
    }
    cache.emplace(path, value);
    return value;
}

// --- documents, pages, layers, annotations, containers ---------------------

int PdflibWrapper::begin_document(const std::string& filename, const std::string& optlist) {
    trace(_logger, "begin_document");
    // Written out instead of using QV_TRACED so that a missing handle is logged before h() runs.
    // This line only logs; it does not stop the call.
    if (!handle_) error(_logger, "begin document handle is null");
    PDF_s* p = h();
    return lib().PDF_begin_document(p, filename.c_str(), 0, optlist.c_str());
}
void PdflibWrapper::end_document() {
    QV_TRACED(end_document);
    lib().PDF_end_document(p, "");
}
void PdflibWrapper::begin_page_ext(double width, double height, const std::string& optlist) {
    QV_TRACED(begin_page_ext);
    // Opens the page that drawing calls then go to, until end_page_ext closes it; pages are not
    // nested.
    lib().PDF_begin_page_ext(p, width, height, optlist.c_str());
}
void PdflibWrapper::end_page_ext(const std::string& optlist) {
    QV_TRACED(end_page_ext);
    lib().PDF_end_page_ext(p, optlist.c_str());
}
void PdflibWrapper::set_info(const std::string& key, const std::string& value) {
    QV_TRACED(set_info);
    lib().PDF_set_info(p, key.c_str(), value.c_str());
}
int PdflibWrapper::define_layer(const std::string& name, const std::string& optlist) {
    QV_TRACED(define_layer);
    // Returns the handle for begin_layer; defining a layer puts nothing into it yet.
    return lib().PDF_define_layer(p, name.c_str(), 0, optlist.c_str());
}
void PdflibWrapper::begin_layer(int layer) {
    QV_TRACED(begin_layer);
    // Content drawn from here on belongs to this layer until end_layer.
    lib().PDF_begin_layer(p, layer);
}
void PdflibWrapper::end_layer() {
    QV_TRACED(end_layer);
    lib().PDF_end_layer(p);
}
void PdflibWrapper::create_annotation(double llx, double lly, double urx, double ury,
                                      const std::string& type, const std::string& optlist) {
    QV_TRACED(create_annotation);
    lib().PDF_create_annotation(p, llx, lly, urx, ury, type.c_str(), optlist.c_str());
}
int PdflibWrapper::poca_new(const std::string& optlist) {
    QV_TRACED(poca_new);
    // Containers are used from version 9 on. For version 8 the result is -1, and poca_insert and
    // poca_delete do nothing there, so callers can run the same steps with any engine.
    if (get_majorversion() <= 8) return -1;
    return lib().PDF_poca_new(p, optlist.c_str());
}
void PdflibWrapper::poca_insert(int container, const std::string& optlist) {
    QV_TRACED(poca_insert);
    if (get_majorversion() > 8) lib().PDF_poca_insert(p, container, optlist.c_str());
}
void PdflibWrapper::poca_delete(int container) {
    QV_TRACED(poca_delete);
    // The option makes the engine delete containers nested inside this one as well, so their
    // handles must not be used afterwards.
    if (get_majorversion() > 8) lib().PDF_poca_delete(p, container, "recursive=true");
}
