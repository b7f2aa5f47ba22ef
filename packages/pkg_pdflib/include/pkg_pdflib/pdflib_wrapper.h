#pragma once

#include <pkg_core/logger.h>
#include <pkg_core/qv_tracer_mixin.h>
#include <pkg_pdflib/pdflib_loader.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

class PlopWrapper;

// One engine instance: its own loader (and library reference), engine handle,
// PLOP instance below engine version 10, and pCOS caches. Every operation
// traces its name, passes texts as NUL-terminated UTF-8 with length 0 and
// returns the engine's result unchanged. With errorpolicy=exception (set by
// the constructor) an engine error propagates out of the operation as the
// engine's own std::runtime_error.
//
// After delete_() (or a failed load) every operation throws PdflibError.
class PdflibWrapper : public QVTracerMixin {
public:
    // Loads the engine, creates the handle, sets file-name handling, text
    // format, error policy and the six font search paths. Throws when the
    // library cannot be loaded; whatever was taken is released again.
    PdflibWrapper();
    ~PdflibWrapper();
    PdflibWrapper(const PdflibWrapper&) = delete;
    PdflibWrapper& operator=(const PdflibWrapper&) = delete;

    // Version getters (no trace).
    int get_majorversion();
    int get_minorversion();
    int get_revision();
    std::string get_version();

    // Settings.
    void set_option(const std::string& optlist);
    double get_option(const std::string& key, const std::string& optlist);
    void set_parameter(const std::string& key, const std::string& value);
    std::string get_parameter(const std::string& key, double modifier);
    std::string get_string(int index);
    void set_graphics_option(const std::string& optlist);
    std::string get_errmsg();
    // Releases the engine handle, the caches, the library reference and the
    // PLOP instance. A second call throws.
    void delete_();

    // Paths and painting.
    void moveto(double x, double y);
    void lineto(double x, double y);
    void arc(double x, double y, double r, double alpha, double beta);
    void arcn(double x, double y, double r, double alpha, double beta);
    void circle(double x, double y, double r);
    void ellipse(double x, double y, double rx, double ry);
    void closepath();
    void stroke();
    void fill();
    void fill_stroke();
    void closepath_stroke();
    void clip();
    int add_path_point(int path, double x, double y, const std::string& type,
                       const std::string& optlist);
    void draw_path(int path, double x, double y, const std::string& optlist);
    void delete_path(int path);

    // Graphics state and coordinate system.
    void save();
    void restore();
    void setlinewidth(double width);
    void setlinecap(int linecap);
    void setlinejoin(int linejoin);
    void setmiterlimit(double miter);
    int create_gstate(const std::string& optlist);
    void set_gstate(int gstate);
    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double phi);
    void skew(double alpha, double beta);

    // Colour.
    void setcolor(const std::string& fstype, const std::string& colorspace, double c1, double c2,
                  double c3, double c4);
    int makespotcolor(const std::string& spotname);

    // Text.
    int load_font(const std::string& fontname, const std::string& encoding,
                  const std::string& optlist);
    void setfont(int font, double fontsize);
    double info_font(int font, const std::string& keyword, const std::string& optlist);
    void show_xy(const std::string& text, double x, double y);
    int create_textflow(const std::string& text, const std::string& optlist);
    std::string fit_textflow(int textflow, double llx, double lly, double urx, double ury,
                             const std::string& optlist);
    double info_textflow(int textflow, const std::string& keyword);
    double info_matchbox(const std::string& boxname, int num, const std::string& keyword);

    // Images and graphics.
    int load_image(const std::string& filename);
    void fit_image(int image, const std::string& optlist);
    double info_image(int image, const std::string& keyword);
    int load_graphics(const std::string& filename);
    void fit_graphics(int graphics, const std::string& optlist);

    // Imported documents and pages.
    int open_pdi_document(const std::string& filename, const std::string& optlist);
    void close_pdi_document(int doc);
    int open_pdi_page(int doc, int pagenumber, const std::string& optlist);
    void fit_pdi_page(int page, const std::string& optlist);
    void close_pdi_page(int page);
    double info_pdi_page(int page, const std::string& keyword);
    int fill_textblock(int page, const std::string& blockname, const std::string& text,
                       const std::string& optlist);
    int fill_imageblock(int page, const std::string& blockname, int image,
                        const std::string& optlist);
    int fill_pdfblock(int page, const std::string& blockname, int contents,
                      const std::string& optlist);

    // pCOS, cached per document and path (through PLOP below version 10).
    double pcos_get_number(int doc, const std::string& path);
    std::string pcos_get_string(int doc, const std::string& path);

    // Documents, pages, layers, annotations, containers.
    int begin_document(const std::string& filename, const std::string& optlist);
    void end_document();
    void begin_page_ext(double width, double height, const std::string& optlist);
    void end_page_ext(const std::string& optlist);
    void set_info(const std::string& key, const std::string& value);
    int define_layer(const std::string& name, const std::string& optlist);
    void begin_layer(int layer);
    void end_layer();
    void create_annotation(double llx, double lly, double urx, double ury, const std::string& type,
                           const std::string& optlist);
    int poca_new(const std::string& optlist);
    void poca_insert(int container, const std::string& optlist);
    void poca_delete(int container);

    // State, read by the PDI model and by tests.
    PDF_s* handle() const { return handle_.get(); }
    PlopWrapper* plop() const { return plop_.get(); }
    const PdflibLoader& loader() const { return *_pdflib; }
    const std::map<int, int>& pdiToPlop() const { return pdiToPlop_; }
    const std::map<int, std::map<std::string, double>>& pcosNumbers() const { return pcosNumbers_; }
    const std::map<int, std::map<std::string, std::string>>& pcosStrings() const {
        return pcosStrings_;
    }

private:
    struct HandleDeleter {
        HandleDeleter() noexcept : loader(nullptr) {}
        explicit HandleDeleter(PdflibLoader* owner) noexcept : loader(owner) {}
        PdflibLoader* loader;
        void operator()(PDF_s* handle) const noexcept;
    };

    NativeLibrary& lib();
    PDF_s* h();

    logging::Logger& _logger;
    std::map<int, int> pdiToPlop_;
    std::map<int, std::map<std::string, double>> pcosNumbers_;
    std::map<int, std::map<std::string, std::string>> pcosStrings_;
    // Declared in release order: PLOP first, then the handle, then the loader.
    std::unique_ptr<PdflibLoader> _pdflib;
    std::unique_ptr<PDF_s, HandleDeleter> handle_;
    std::unique_ptr<PlopWrapper> plop_;
};
