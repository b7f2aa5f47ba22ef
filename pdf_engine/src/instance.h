#pragma once

#include <functional>

#include "color.h"
#include "font.h"
#include "engine_log.h"
#include "fitting.h"
#include "handle_table.h"
#include "option_list.h"
#include "output_document.h"
#include "page_builder.h"
#include "pdi.h"
#include "placed_objects.h"
#include "poca.h"
#include "svg_path.h"
#include "textflow.h"

#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfe {

enum class Scope { Object = 0, Document = 1, Page = 2, Path = 3 };

// Allowed-scope masks for requireScope.
enum ScopeMask : unsigned {
    InObject = 1u << 0,
    InDocument = 1u << 1,
    InPage = 1u << 2,
    InPath = 1u << 3,
    InAny = 0xFu,
};

struct SpotColor {
    std::string name;
    QPDFObjectHandle colorSpace; // [/Separation /name alt fn]
    Color alternate;             // for tint 1
};

struct GState {
    std::map<std::string, double> entries;
};

struct LayerHandle {
    QPDFObjectHandle ocg;
};

// A path object: segments relative to the reference point of draw_path.
struct PathObject {
    std::vector<PathSegment> segments;
};

struct PdiDocumentHandle {
    std::shared_ptr<PdiDocument> doc;
};

// One engine instance (one PDF_new): all state lives here, nothing is global.
class Instance {
public:
    Instance();
    ~Instance();

    // --- call context (used by the C skin) ---
    void enter(const char* function);
    const char* function() const { return function_; }
    // Records the failure; answers true when the caller should return -1
    // instead of throwing.
    bool recordFailure(const std::string& message, bool returnable);
    const std::string& errmsg() const { return errmsg_; }
    EngineLog& log() { return log_; }
    OptionList parseOptions(std::string_view text) const;
    // errorpolicy given in the option list of a returnable function.
    void returnPolicyOverride(const OptionList& opts);

    // --- instance and options ---
    void setOption(std::string_view optlist);
    double getOption(std::string_view key, std::string_view optlist);
    const char* getString(int index, std::string_view optlist);
    int makeString(std::string text);
    Scope scope() const { return scope_; }
    void requireScope(unsigned mask) const;
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    const std::map<std::string, std::string>& fontOutlines() const { return fontOutlines_; }
    std::string resolveFile(const std::string& name) const;
    // A resource file found through the search paths, read whole. Fails
    // (returnable) with "Couldn't load <kind> file '<name>': file not found".
    struct ResourceFile {
        std::string path;
        std::string data;
    };
    ResourceFile readResourceFile(std::string_view filename, const std::string& kind) const;
    // The option list of a load_image or load_graphics call (errorpolicy only) and
    // its type, which must be one of `types` in any case.
    void checkLoadCall(std::string_view type, std::string_view optlist, std::initializer_list<std::string_view> types,
                       const std::string& kind);

    // --- document and pages ---
    int beginDocument(std::string_view filename, std::string_view optlist);
    void endDocument(std::string_view optlist);
    void setInfo(std::string_view key, std::string_view value);
    void beginPage(double width, double height, std::string_view optlist);
    void endPage(std::string_view optlist);
    OutputDocument& document();
    PageBuilder& page();

    // --- graphics ---
    void save();
    void restore();
    void concat(const Matrix& m);
    void setLineWidth(double w);
    void setGraphicsOption(std::string_view optlist);
    int createGState(std::string_view optlist);
    void setGState(int handle);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void arc(double x, double y, double r, double alpha, double beta, bool clockwise);
    void circle(double x, double y, double r);
    void ellipse(double x, double y, double rx, double ry);
    void closePath();
    void paint(std::string_view op); // "f", "S", "B", "s", "W n"
    int addPathPoint(int path, double x, double y, std::string_view type, std::string_view optlist);
    void drawPath(int path, double x, double y, std::string_view optlist);
    void deletePath(int path);
    void setColor(std::string_view fstype, std::string_view space, double c1, double c2, double c3,
                  double c4);
    void applyColor(const Color& color, bool stroke); // emits the operator on the page
    int makeSpotColor(std::string_view name);
    int spotByName(const std::string& name) const;
    Color parseColorOption(const OptionList& list, std::string_view key);
    int defineLayer(std::string_view name, std::string_view optlist);
    void beginLayer(int layer);
    void endLayer();

    // --- imported pages ---
    int openPdiDocument(std::string_view filename, std::string_view optlist);
    void closePdiDocument(int doc);
    int openPdiPage(int doc, int pageNumber, std::string_view optlist);
    void closePdiPage(int page);
    void fitPdiPage(int page, double x, double y, std::string_view optlist);
    double infoPdiPage(int page, std::string_view keyword, std::string_view optlist);
    double pcosGetNumber(int doc, std::string_view path);
    const char* pcosGetString(int doc, std::string_view path);

    // --- annotations and poca ---
    void createAnnotation(double llx, double lly, double urx, double ury, std::string_view type,
                          std::string_view optlist);
    int pocaNew(std::string_view optlist);
    void pocaInsert(int container, std::string_view optlist);
    void pocaDelete(int container, std::string_view optlist);
    QPDFObjectHandle pocaToObject(int container, QPDF& pdf, int depth = 0);

    // --- fonts, text, images, graphics files, blocks ---
    int loadFont(std::string_view name, std::string_view encoding, std::string_view optlist);
    void setFont(int font, double size);
    double infoFont(int font, std::string_view keyword, std::string_view optlist);
    void showXY(std::string_view text, double x, double y);
    int createTextflow(std::string_view text, std::string_view optlist);
    const char* fitTextflow(int tf, double llx, double lly, double urx, double ury, std::string_view optlist);
    double infoTextflow(int tf, std::string_view keyword);
    int loadImage(std::string_view type, std::string_view filename, std::string_view optlist);
    void fitImage(int image, double x, double y, std::string_view optlist);
    double infoImage(int image, std::string_view keyword, std::string_view optlist);
    double infoMatchbox(std::string_view name, int num, std::string_view keyword);
    int loadGraphics(std::string_view type, std::string_view filename, std::string_view optlist);
    void fitGraphics(int graphics, double x, double y, std::string_view optlist);
    int fillTextblock(int page, std::string_view block, std::string_view text, std::string_view optlist);
    int fillImageblock(int page, std::string_view block, int image, std::string_view optlist);
    int fillPdfblock(int page, std::string_view block, int contents, std::string_view optlist);

    // Font by the resolution order: loaded, fontoutline, file on the search
    // paths, fontconfig. Throws (returnable) when nothing matches.
    int findOrLoadFont(const std::string& name, const std::string& encoding);
    // A font that has `c` when `font` lacks it: a loaded one, else one fontconfig
    // finds; -1 when there is none.
    int fallbackFont(int font, char32_t c);
    Font& font(int handle) { return fonts_.get(handle); }
    // Fonts used in `doc` get their subsets before it is written.
    void finishFonts(OutputDocument& doc);
    // The font an SVG drawing's text names, found the way the full SVG renderer
    // finds it (a document embeds each font file once, whoever uses it).
    Font& svgFont(const std::string& family);
    bool plainTextDrawable(const SvgDrawing& drawing);

    // The option lists inside text flows (style macros and their uses) repeat from
    // flow to flow: each is read once per document.
    const OptionList& flowOptions(std::string_view text, std::string_view function) {
        return flowOptions_.get(text, function);
    }
    FlowOptionCache& flowOptionCache() { return flowOptions_; }
    const MacroTable& macroDefinitions(const std::string& value);

private:
    // Places an XObject by the fitting rules at (x, y); an image's unit square
    // goes through `imageMatrix` first (Image::placement).
    // The options of fit_image and fit_graphics, checked.
    OptionList placementOptions(std::string_view optlist);
    // "q", the move to the reference point, the clip and border of the fitting
    // box, the object's matrices, "Do" and "Q": an object placed by a fit_* call.
    static void writePlacement(ContentStream& cs, const std::string& name, double x, double y, bool topdown,
                               const FitResult& r, bool showBorder, const std::optional<Matrix>& innerMatrix);
    void placeXObject(QPDFObjectHandle xobj, const std::optional<Matrix>& imageMatrix, double w0, double h0,
                      double x, double y, const OptionList& opts, bool topdown);
    const char* fitTextflowIn(int tf, double llx, double lly, double urx, double ury, const OptionList& opts,
                              bool topdown);
    // A block of an imported page placed on the current page: its dictionary, its
    // rectangle and the matrix from the block's space to the current user space.
    struct PlacedBlock {
        QPDFObjectHandle dict;
        Rect rect;
        Matrix toUser;
    };
    PlacedBlock findBlock(int page, std::string_view name, std::string_view subtype);
    // What an image or PDF block places: its form and natural size.
    struct BlockContent {
        QPDFObjectHandle xobject;
        std::optional<Matrix> imageMatrix;
        double width;
        double height;
    };
    int fillXObjectBlock(int page, std::string_view block, std::string_view subtype,
                         std::string_view optlist, const std::function<BlockContent()>& content);
    void endLayersOnPage();
    QPDFObjectHandle graphicsForm(Graphics& g);
    QPDFObjectHandle drawingForm(const SvgDrawing& drawing);
    static void emitPath(ContentStream& cs, const std::vector<PathSegment>& segments);
    void emitPathSegments(const PathObject& path, double dx, double dy, bool close);
    void appendPathSegments(const PathObject& path, double dx, double dy, bool close);

    const char* function_ = "";
    std::string errmsg_;
    bool returnPolicy_ = false;
    std::optional<bool> callReturnPolicy_;
    EngineLog log_;

    Scope scope_ = Scope::Object;
    std::vector<std::string> searchPaths_;
    std::map<std::string, std::string> fontOutlines_;
    std::vector<std::string> stringRing_;
    size_t nextRingSlot_ = 0;
    std::string returned_; // text answered by pcos_get_string

    std::unique_ptr<OutputDocument> doc_;
    std::unique_ptr<PageBuilder> page_;
    Color documentFill_; // colour set in document scope (alternate for spot colours)

    HandleTable<GState> gstates_{"graphics state"};
    HandleTable<SpotColor> spots_{"spot colour"};
    HandleTable<LayerHandle> layers_{"layer"};
    HandleTable<PathObject> paths_{"path"};
    HandleTable<PdiDocumentHandle> pdiDocs_{"PDI document"};
    HandleTable<PdiPage> pdiPages_{"PDI page"};
    HandleTable<PocaContainer> pocas_{"poca container"};
    HandleTable<Font> fonts_{"font"};
    std::map<std::pair<std::string, std::string>, int> fontsByName_;
    std::map<char32_t, int> fallbackFonts_;                    // fontconfig's answer by character
    std::map<std::string, std::string> svgFontFiles_;          // by family
    std::map<std::string, std::unique_ptr<Font>> svgFonts_;    // by file
    HandleTable<Textflow> textflows_{"textflow"};
    FlowOptionCache flowOptions_;
    std::map<std::string, MacroTable, std::less<>> macroLists_; // by definition text
    HandleTable<Image> images_{"image"};
    HandleTable<Graphics> graphics_{"graphics"};
    std::string fitResult_;
    int openPdiFiles_ = 0;
    long long pdiMemory_ = 0;    // bytes of imported files held in memory
    std::vector<bool> keptOpen_; // per PDI document handle
};

} // namespace pdfe
