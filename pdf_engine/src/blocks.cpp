// Filling the blocks of an imported page: the block's rectangle, taken through
// the latest placement of that page on the current page, receives a text flow,
// an image or another imported page. The block's own properties are defaults.
#include "instance.h"
#include "pcos.h"
#include "pdf_number.h"
#include "text_util.h"

namespace pdfe {
namespace {

// These keys go to the fit step of fillTextblock. A key missing here is passed to createTextflow
// instead, so a new fit option has to be added to this list.
const std::initializer_list<std::string_view> textFitKeys = {
    "fitmethod",    "minfontsize", "verticalalign", "firstlinedist",
    "lastlinedist", "showborder",  "maxlines"};
const std::initializer_list<std::string_view> placeKeys = {"fitmethod", "position",   "orientate",
                                                           "scale",     "showborder", "matchbox"};

bool isOneOf(const std::string& key, std::initializer_list<std::string_view> keys) {
    for (auto k : keys)
        if (equalsIgnoreCase(key, k)) return true;
    return false;
}

// A block property as option-list text: numbers, names, strings, [n unit] pairs
// and number lists; anything else gives "".
std::string propertyText(QPDFObjectHandle v) {
    // Examples: the name /Helvetica gives Helvetica, the array [120 (%)] gives 120%, and [50 100]
    // gives {50 100}. Strings are put in braces so that spaces in them do not split the option.
    if (v.isNumber()) return formatNumber(numericValue(v));
    if (v.isName()) return v.getName().substr(1);
    if (v.isString()) return "{" + v.getUTF8Value() + "}";
    if (v.isBool()) return v.getBoolValue() ? "true" : "false";
    if (v.isArray()) {
        auto items = v.getArrayAsVector();
        if (items.size() == 2 && items[0].isNumber() && items[1].isString() &&
            items[1].getUTF8Value() == "%")
            return formatNumber(numericValue(items[0])) + "%";
        std::string out = "{";
        for (auto& item : items) {
            if (!item.isNumber()) return {};
            out += formatNumber(numericValue(item)) + " ";
        }
        // Drops the space after the last number. The size check keeps the opening brace for an
        // empty array, which becomes "{}".
        if (out.size() > 1) out.pop_back();
        return out + "}";
    }
    return {};
}

// Options from the block's properties named in `keys`, then the caller's list.
std::string withBlockDefaults(QPDFObjectHandle block, std::initializer_list<std::string_view> keys,
                              std::string_view optlist) {
    // Order carries the precedence: block properties come first and the caller's list last, so
    // that a repeated key can override the default. A block font size of 12 and a caller's
    // "fontsize=10" give "fontsize=12 fontsize=10".
    std::string out;
    for (auto key : keys) {
        auto v = block.getKey("/" + std::string(key));
        if (v.isNull()) continue;
        std::string text = propertyText(v);
        // A property in a form propertyText cannot express is left out, as "key=" without a value
        // would not be a usable option.
        if (!text.empty()) out += std::string(key) + "=" + text + " ";
    }
    return out + std::string(optlist);
}

}  // namespace

// Looks the block up by name and checks its type and rectangle. Those failures go through
// failReturnable, while a page that was not placed first is a usage error and goes through fail.
// The result holds the block's dictionary, its rectangle in the imported page's coordinates, and
// the matrix from there to the current user space.
Instance::PlacedBlock Instance::findBlock(int page, std::string_view name,
                                          std::string_view subtype) {
    requireScope(InPage);
    PdiPage& pg = pdiPages_.get(page);
    std::string where = "on page " + std::to_string(pg.pageNumber()) + " of '" + pg.path() + "'";
    auto blocks = pageBlocks(pg.pageObject());
    // A page without blocks yields a null object here, so the one dictionary check below covers
    // both that case and an unknown name.
    QPDFObjectHandle block = blocks.isDictionary() ? blocks.getKey("/" + std::string(name))
                                                   : QPDFObjectHandle::newNull();
    if (!block.isDictionary())
        failReturnable("Block '" + std::string(name) + "' not found " + where);
    auto type = block.getKey("/Subtype");
    std::string actual = type.isName() ? type.getName().substr(1) : "";
    if (!equalsIgnoreCase(actual, subtype))
        failReturnable("Block '" + std::string(name) + "' " + where + " is of type '" + actual +
                       "', not '" + std::string(subtype) + "'");
    auto rect = block.getKey("/Rect");
    if (!rect.isArray() || rect.getArrayNItems() != 4)
        failReturnable("Block '" + std::string(name) + "' " + where + " has no rectangle");
    double v[4];
    for (int i = 0; i < 4; ++i) {
        auto item = rect.getArrayItem(i);
        if (!item.isNumber())
            failReturnable("Block '" + std::string(name) + "' " + where + " has no rectangle");
        v[i] = numericValue(item);
    }
    PageBuilder& out = this->page();
    auto placed = out.pdiPlacements.find(page);
    if (placed == out.pdiPlacements.end())
        fail("Page " + std::to_string(pg.pageNumber()) + " of '" + pg.path() +
             "' must be placed on the current page before its blocks are filled (" + function_ +
             ")");
    PlacedBlock b;
    b.dict = block;
    // A PDF rectangle may name any two opposite corners, so they are sorted: [100 200 0 50]
    // becomes 0 50 100 200.
    b.rect = Rect{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]),
                  std::max(v[1], v[3])};
    // Concatenating this matrix with the current one gives back exactly the stored placement, so
    // the block lands on the imported page even if the user space has changed since. It holds only
    // while the current transformation stays as it is here, so the callers must emit it before
    // changing that.
    b.toUser = placed->second * out.state().ctm.inverted();
    return b;
}

int Instance::fillTextblock(int page, std::string_view block, std::string_view text,
                            std::string_view optlist) {
    auto opts = parseOptions(optlist);
    // Applied before findBlock, since the lookup can end in failReturnable.
    if (opts.has("errorpolicy")) returnPolicyOverride(opts);
    PlacedBlock b = findBlock(page, block, "Text");
    // The caller's list splits into fit options and text options.
    std::string fitText, textOptions;
    // Each option is written back as text for the step that takes it, with its braces restored and
    // a bare option left without "=". From "fitmethod=auto fontsize=10 errorpolicy=return",
    // fitText gets "fitmethod=auto ", textOptions gets "fontsize=10 " and errorpolicy is dropped.
    for (const auto& item : opts.items()) {
        if (equalsIgnoreCase(item.key, "errorpolicy")) continue;
        std::string part = item.key;
        if (!item.bare) part += item.braced ? "={" + item.value + "}" : "=" + item.value;
        (isOneOf(item.key, textFitKeys) ? fitText : textOptions) += part + " ";
    }
    // A leading "<...>" list (always with '<' and '>') may set the begin character.
    std::string body(text), createOptions;
    // The list is taken off the text only if it sets begoptlistchar, and that option is moved to
    // the front. "<begoptlistchar=0x5b fontsize=9>Hi" leaves "Hi" as body and "begoptlistchar=0x5b
    // fontsize=9 " as options. Other leading lists stay in the text for createTextflow.
    if (!body.empty() && body[0] == '<') {
        size_t end = body.find('>');
        if (end != std::string::npos) {
            auto first = OptionList::parse(std::string_view(body).substr(1, end - 1), function_);
            if (first.has("begoptlistchar")) {
                createOptions = "begoptlistchar=" + first.getString("begoptlistchar", "0x3c") + " ";
                std::string rest;
                for (const auto& item : first.items())
                    if (!equalsIgnoreCase(item.key, "begoptlistchar")) {
                        rest += item.key;
                        if (!item.bare)
                            rest += item.braced ? "={" + item.value + "}" : "=" + item.value;
                        rest += " ";
                    }
                createOptions += rest;
                body = body.substr(end + 1);
            }
        }
    }
    static const std::initializer_list<std::string_view> textProps = {
        "fontname",      "fontsize", "encoding",   "alignment",
        "lastalignment", "leading",  "leftindent", "rightindent"};
    // From weakest to strongest: block properties, the list at the start of the text, the caller's
    // options.
    int tf = createTextflow(body,
                            withBlockDefaults(b.dict, textProps, "") + createOptions + textOptions);
    // Of the fit options only fitmethod has a default from the block; the others come from the
    // caller alone.
    auto fitOpts = parseOptions(withBlockDefaults(b.dict, {"fitmethod"}, fitText));
    auto& cs = this->page().content();
    // Opened only after the textflow and its options are ready, so an error in those leaves no
    // unmatched q in the page content. Between q and Q the block's own coordinates apply, which is
    // why the rectangle is passed untransformed.
    cs.op("q");
    cs.matrix(b.toUser);
    fitTextflowIn(tf, b.rect.llx, b.rect.lly, b.rect.urx, b.rect.ury, fitOpts, false);
    cs.op("Q");
    // The textflow's handle is returned, so the caller can go on using the flow after this block.
    return tf;
}

// Shared by image and PDF blocks. The content callback runs only once the block has been found, so
// a wrong block name is reported before anything is embedded in the document.
int Instance::fillXObjectBlock(int page, std::string_view block, std::string_view subtype,
                               std::string_view optlist,
                               const std::function<BlockContent()>& content) {
    auto opts = parseOptions(optlist);
    if (opts.has("errorpolicy")) returnPolicyOverride(opts);
    opts.allowOnly(
        {"fitmethod", "position", "orientate", "scale", "showborder", "matchbox", "errorpolicy"});
    PlacedBlock b = findBlock(page, block, subtype);
    const BlockContent c = content();
    // The box comes from the block's rectangle, and allowOnly above has already refused a boxsize
    // from the caller. A block 200 wide and 50 high adds " boxsize={200 50}", whose leading space
    // separates it from the caller's list.
    auto fit = parseOptions(
        withBlockDefaults(b.dict, {"fitmethod", "position", "orientate"}, optlist) + " boxsize={" +
        formatNumber(b.rect.width()) + " " + formatNumber(b.rect.height()) + "}");
    auto& cs = this->page().content();
    cs.op("q");
    cs.matrix(b.toUser);
    placeXObject(c.xobject, c.imageMatrix, c.width, c.height, b.rect.llx, b.rect.lly, fit, false);
    cs.op("Q");
    return 1;
}

int Instance::fillImageblock(int page, std::string_view block, int image,
                             std::string_view optlist) {
    // The lambda captures by reference, which is valid because fillXObjectBlock calls it before
    // returning and does not store it.
    return fillXObjectBlock(page, block, "Image", optlist, [&] {
        Image& img = images_.get(image);
        return BlockContent{img.xobjectFor(document()), img.placement(), img.naturalWidth(),
                            img.naturalHeight()};
    });
}

// Two page handles are involved: `page` is the placed page that holds the block, `contents` the
// imported page drawn into it.
int Instance::fillPdfblock(int page, std::string_view block, int contents,
                           std::string_view optlist) {
    return fillXObjectBlock(page, block, "PDF", optlist, [&] {
        PdiPage& pg = pdiPages_.get(contents);
        // An image comes with a placement matrix, but the imported page passes none and is
        // described by its form, width and height.
        return BlockContent{pg.formFor(document()), std::nullopt, pg.width(), pg.height()};
    });
}

}  // namespace pdfe
