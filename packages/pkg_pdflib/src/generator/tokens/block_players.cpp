/*
 * Writes PDFlib block definitions as POCA dictionaries and can draw their outlines on the page.
 * Blocks::onBegin creates the container dictionary and leaves its handle in the shared dictData. A
 * block definition builds its own dictionary in onBegin and hangs it into that container in onEnd,
 * so the container has to exist by then. Blocks::onEnd draws guide lines and labelled boxes from
 * the child tokens, not from the dictionaries.
 */
#include <pkg_pdflib/generator/tokens/block_players.h>
#include <pkg_pdflib_tokens/page.h>

#include <charconv>
#include <stdexcept>

#include "drawing_support.h"

using drawing_support::num;

namespace players {

namespace {

// A template because the block tokens are separate types that offer the same four accessors. The
// result is indexed throughout as 0 left, 1 bottom, 2 right, 3 top.
template <class Block>
Blocks::Box rectangleOf(const Block& block, ScriptableVariable& values) {
    const double llx = values.getDouble(block.llx());
    const double lly = values.getDouble(block.lly());
    const double urx = values.getDouble(block.urx());
    const double ury = values.getDouble(block.ury());
    return {llx, lly, urx, ury};
}

// "<name>_<number>": the order is the number plus 1.
long long orderOf(const std::string& name) {
    const auto underscore = name.find('_');
    // The second search starts behind the first hit, so "a_b_1" is refused just like "ab1".
    if (underscore == std::string::npos || name.find('_', underscore + 1) != std::string::npos) {
        throw std::runtime_error("Block-name " + name +
                                 " in 'pdfblock' tag does not contain a single underscore: name "
                                 "must follow format: <blockname>_<blocknumber>");
    }
    const std::string digits = name.substr(underscore + 1);
    long long number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // from_chars stops at the first character it cannot use, so the end pointer must be checked
    // too: "address_3" gives 4, while "address_3x" and "address_" throw. A number too large for
    // long long comes back as an error code.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        throw std::runtime_error("Block number '" + digits + "' of block " + name +
                                 " is not a whole number");
    }
    return number + 1;
}

}  // namespace

void Blocks::onBegin() {
    // Tested before anything is created, so a refused page leaves no container behind. Rectangles
    // are given by lower-left and upper-right corners, which assumes y growing upwards.
    if (controller().topdown) {
        throw std::runtime_error(
            "When creating poca blocks, the page must have the 'topdown=false' option set.");
    }
    const int container = wrapper().poca_new("containertype=dict usage=blocks");
    // Document::onEnd walks this list to delete the handles once the document is ended.
    // blockDictionary holds one handle at a time, so a later Blocks token takes over as the target
    // for insertions.
    dictData().pocaObjects.push_back(container);
    dictData().blockDictionary = container;
}

void Blocks::onEnd() {
    // The two switches are independent. Guide lines come first, so the labelled outlines lie on
    // top of them.
    if (showpageboxes()) _doDrawPageBoxes();
    if (!showlayout()) return;
    PdflibWrapper& w = wrapper();
    w.save();
    const auto font = dictData().fonts.find(fontname());
    if (font == dictData().fonts.end()) {
        throw std::runtime_error("Font '" + fontname() + "' not defined");
    }
    // The draw calls below show text without choosing a font, so this has to come before them.
    w.setfont(font->second, fontsize());
    _doDrawFitboxes(fontsize());
    _doDrawInfoboxes(fontsize());
    _doDrawTextboxes(fontsize());
    _doDrawImageboxes(fontsize());
    w.restore();
}

void Blocks::_doDrawPageBoxes() {
    PdflibWrapper& w = wrapper();
    w.save();
    w.setlinewidth(0.5669291338582678);
    w.setlinecap(2);
    w.setcolor("stroke", "cmyk", 0, 0, 1, 0.5);
    // The guide lines span the whole page, and its size is known only to the Page token; the
    // pointer cast gives null for another kind of parent or none.
    const auto* page = dynamic_cast<const tokens::Page*>(parent());
    if (page == nullptr) throw std::runtime_error("Page boxes need the blocks to stand on a Page");
    ScriptableVariable values(controller());
    const double width = values.getDouble(page->width());
    const double height = values.getDouble(page->height());
    for (const TokenPtr& child : children()) {
        // Guide lines are drawn for PDF blocks alone; the other kinds only get outlines.
        if (child->type() != TokenType::Pdfblock) continue;
        const Box box = rectangleOf(dynamic_cast<const tokens::Pdfblock&>(*child), values);
        _doDrawPageBox(box, {0, 0, width, height});
    }
    w.restore();
}

// Extends the four edges across the page. A box {50, 100, 200, 300} on a 595 x 842 page gives
// verticals at x 50 and 200 from 0 to 842, and horizontals at y 100 and 300 from 0 to 595.
void Blocks::_doDrawPageBox(const Box& box, const Box& page) {
    _doDrawLine(box[0], 0, box[0], page[3]);
    _doDrawLine(box[2], 0, box[2], page[3]);
    _doDrawLine(0, box[1], page[2], box[1]);
    _doDrawLine(0, box[3], page[2], box[3]);
}

void Blocks::_doDrawLine(double x1, double y1, double x2, double y2) {
    wrapper().moveto(x1, y1);
    wrapper().lineto(x2, y2);
    wrapper().stroke();
}

// Outlines the children of one kind in one colour. Both stroke and fill are set because the box is
// stroked while its label is painted with the fill colour. The label's font is inherited from the
// state that onEnd set up.
void Blocks::drawOutlines(TokenType kind, double r, double g, double b, double fontsize) {
    PdflibWrapper& w = wrapper();
    w.save();
    w.setlinewidth(0.75);
    w.setcolor("stroke", "rgb", r, g, b, 1);
    w.setcolor("fill", "rgb", r, g, b, 1);
    ScriptableVariable values(controller());
    for (const TokenPtr& child : children()) {
        if (child->type() != kind) continue;
        Box box;
        std::string label;
        // Generic so that one body serves the four unrelated block types; the switch below only
        // supplies the concrete type.
        const auto take = [&](const auto& block) {
            box = rectangleOf(block, values);
            label = block.name();
        };
        switch (kind) {
            case TokenType::Pdfblock:
                take(dynamic_cast<const tokens::Pdfblock&>(*child));
                break;
            case TokenType::Infoblock:
                take(dynamic_cast<const tokens::Infoblock&>(*child));
                break;
            case TokenType::Textblock:
                take(dynamic_cast<const tokens::Textblock&>(*child));
                break;
            // Anything not listed above is taken for an image block, so a new kind needs its own
            // case or the reference cast throws std::bad_cast.
            default:
                take(dynamic_cast<const tokens::Imageblock&>(*child));
                break;
        }
        _doDrawFitBox(box, label, fontsize);
    }
    w.restore();
}

void Blocks::_doDrawFitboxes(double s) { drawOutlines(TokenType::Pdfblock, 0, 0.31, 1, s); }
void Blocks::_doDrawInfoboxes(double s) { drawOutlines(TokenType::Infoblock, 1, 0.5, 0.5, s); }
void Blocks::_doDrawTextboxes(double s) { drawOutlines(TokenType::Textblock, 1, 0.22, 0.22, s); }
void Blocks::_doDrawImageboxes(double s) { drawOutlines(TokenType::Imageblock, 0, 0.5, 0, s); }

// The label sits inside the top left corner, 3 units from the edges. With left 50, top 300 and
// font size 10 its baseline starts at (53, 287).
void Blocks::_doDrawFitBox(const Box& box, const std::string& label, double fontsize) {
    _doDrawBox(box);
    _doDrawText(label, box[0] + 3, box[3] - 3 - fontsize);
}

void Blocks::_doDrawBox(const Box& box) {
    PdflibWrapper& w = wrapper();
    w.moveto(box[0], box[1]);
    w.lineto(box[0], box[3]);
    w.lineto(box[2], box[3]);
    w.lineto(box[2], box[1]);
    // Three sides are drawn explicitly; closing the path adds the bottom edge.
    w.closepath_stroke();
}

void Blocks::_doDrawText(const std::string& text, double x, double y) {
    wrapper().show_xy(text, x, y);
}

// Members are reached through this-> because the base class depends on the template parameters.
template <class Model, BlockKind Kind>
void BlockDefinition<Model, Kind>::onBegin() {
    ScriptableVariable values(this->controller());
    const Blocks::Box box = rectangleOf(*this, values);
    const std::string& blockName = this->name();
    long long order = 0;
    // Only PDF block names must carry a number. It is parsed before the first poca_new, so a bad
    // name throws with nothing created.
    if constexpr (Kind == BlockKind::Pdf) order = orderOf(blockName);

    PdflibWrapper& w = this->wrapper();
    const auto insert = [&](int container, const std::string& options) {
        w.poca_insert(container, options);
    };
    // Kept in a member because onEnd needs the handle to register the block.
    dictionary = w.poca_new("containertype=dict usage=blocks type=name key=Type value=Block");
    // Nested containers are created first, since the parent refers to them by handle number
    // written as text.
    const int rect =
        w.poca_new("containertype=array usage=blocks type=float values={" + num(box[0]) + " " +
                   num(box[1]) + " " + num(box[2]) + " " + num(box[3]) + "}");
    insert(dictionary, "type=array key=Rect value=" + std::to_string(rect));
    insert(dictionary, "type=name key=Name value=" + bracedOptionText(blockName));
    // Info blocks are instantiated with the Text kind, so they are written as text blocks and
    // differ from them only in the outline colour.
    const char* subtype = Kind == BlockKind::Image  ? "Image"
                          : Kind == BlockKind::Text ? "Text"
                                                    : "PDF";
    insert(dictionary, std::string("type=name key=Subtype value=") + subtype);
    insert(dictionary, std::string("type=name key=fitmethod value=") +
                           (Kind == BlockKind::Pdf ? "nofit" : "auto"));
    insert(dictionary, "type=name key=orientate value=" + std::string(::name(this->orientate())));
    // if constexpr, not a plain if: the other block tokens need not have a defaultpdfpage() for
    // their instantiation to compile.
    if constexpr (Kind == BlockKind::Pdf) {
        insert(dictionary,
               "type=integer key=defaultpdfpage value=" + std::to_string(this->defaultpdfpage()));
    }
    const int position =
        w.poca_new(std::string("containertype=array usage=blocks type=float values=") +
                   (Kind == BlockKind::Text ? "{0 100}" : "{0 0}"));
    insert(dictionary, "type=array key=position value=" + std::to_string(position));
    const int custom =
        w.poca_new("containertype=dict usage=blocks type=name key=Type value=Custom");
    if constexpr (Kind == BlockKind::Pdf) {
        insert(custom, "type=name key=psmovelimit value=0");
        insert(custom, "type=name key=psborder value=0");
        insert(custom, "type=float key=mintracking value=0");
        insert(custom, "type=float key=minscaling value=0");
        insert(custom, "type=float key=outlinewidth value=0");
        insert(custom, "type=float key=psmindpi value=0");
        insert(custom, "type=integer key=order value=" + std::to_string(order));
        // The field is the full block name including its number suffix, not just the part before
        // the underscore.
        insert(custom, "type=string key=field value=" + bracedOptionText(blockName));
        // The braces keep both settings together as one string value: rotation 90 and bleed 3 give
        // {fitrotation=90.0 bleed=3.0}.
        insert(custom, "type=string key=extraoptions value={fitrotation=" +
                           num(this->fitboxrotate()) + " bleed=" + num(this->bleed()) + "}");
    } else {
        insert(custom, "type=string key=field value=" + bracedOptionText(blockName));
    }
    insert(dictionary, "type=dict key=Custom value=" + std::to_string(custom));
}

// Registers the finished dictionary under the block's name in whichever container is current in
// dictData.
template <class Model, BlockKind Kind>
void BlockDefinition<Model, Kind>::onEnd() {
    this->wrapper().poca_insert(this->dictData().blockDictionary,
                                "type=dict key=" + bracedOptionText(this->name()) +
                                    " direct=false value=" + std::to_string(dictionary));
}

// The member bodies exist only in this source file, so other translation units link against these
// instantiations; a new block type needs its own line here.
template class BlockDefinition<tokens::Imageblock, BlockKind::Image>;
template class BlockDefinition<tokens::Infoblock, BlockKind::Text>;
template class BlockDefinition<tokens::Textblock, BlockKind::Text>;
template class BlockDefinition<tokens::Pdfblock, BlockKind::Pdf>;

}  // namespace players
