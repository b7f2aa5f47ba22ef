/*
 * Lays out one stack of cards as a tree of PDFlib tokens and leaves the writing to the caller.
 * buildStack settles the folder and file name, then hands play a function that calls buildTree for
 * the path play chooses. buildTree works in millimetres from the stack's size text, and the
 * helpers turn these into points where a page is described. Nothing is kept between calls, so
 * stacks can be built side by side as long as their output files differ.
 */
#include "process/stack_pdf_builder.h"

#include <pkg_core/double_extension.h>
#include <pkg_core/file_extension.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib_tokens/all_tokens.h>

#include <cmath>

#include "constants/day_colors.h"
#include "services/text_util.h"

namespace fs = std::filesystem;
using namespace tokens;

namespace {

// Text that does not parse, or parses to infinity or NaN, counts as 65 mm, so a size like "axb"
// still gives a 65 x 65 sheet.
double sizePart(const std::string& text) {
    // A size out of range falls back as an unreadable one: no page of infinite size.
    const auto value = DoubleExtension::parseDouble(text);
    return value && std::isfinite(*value) ? *value : 65;
}

std::string pt(double mm) { return doubleToString(mm * kPointsPerMm); }

// Takes two opposite corners in mm, lower left then upper right, and gives the four numbers in
// points, the order PDFlib expects in a box option.
std::string box(double x1, double y1, double x2, double y2) {
    return pt(x1) + " " + pt(y1) + " " + pt(x2) + " " + pt(y2);
}

bool isType5(const ArtworkFile& file) { return file.pdfType == PdfType::type5; }

// The page reaches 5 mm past the trim on each side and the bleed 3 mm. For 65 x 65 the page is 75
// x 75 mm, the trim box runs from 5 to 70 and the bleed box from 2 to 73. The text frame starts at
// 2 and is 71 wide, so it covers the bleed box exactly; change these offsets together.
TokenPtr sheetPage(const StackPdfBuilder::Geometry& g, const std::string& frameName, const std::string& frameOptions,
                   const std::string& color, const std::string& text) {
    const double w = g.widthMm, h = g.heightMm;
    const std::string options = "topdown=false trimbox={" + box(5, 5, w + 5, h + 5) + "} bleedbox={" +
                                box(2, 2, w + 8, h + 8) + "}";
    return Page::make({.width = (w + 10) * kPointsPerMm,
                       .height = (h + 10) * kPointsPerMm,
                       .options = options,
                       .children = {Textframe::make({
                           .name = frameName,
                           .x = pt(2),
                           .y = pt(2),
                           .width = pt(w + 6),
                           .height = pt(h + 6),
                           .options = frameOptions,
                           .children = {Border::make({.borderThickness = 5 * kPointsPerMm, .borderColor = color}),
                                        Cdata::make({.text = text})},
                       })}});
}

}  // namespace

// "298x298" splits at the first x into 298 and 298; a size without an x is a square, so "100"
// gives 100 x 100.
StackPdfBuilder::Geometry StackPdfBuilder::geometry(const std::string& size) {
    // This size is half a millimetre wider than its text says, so it must be caught before the
    // split, which would give 162.
    if (size == "162x65") return {162.5, 65};
    const std::size_t x = size.find('x');
    if (x == std::string::npos) {
        const double w = sizePart(size);
        return {w, w};
    }
    return {sizePart(size.substr(0, x)), sizePart(size.substr(x + 1))};
}

// The two general keys win over the day. Stacks of the same size and day share a folder, so there
// only outputFileName keeps them apart. Only the last part goes through safeFileName, as the
// parent path holds separators that must stay.
fs::path StackPdfBuilder::stackFolder(const fs::path& stacksFolder, const PdfStack& stack) {
    const std::string suffix = stack.key == "ALL_STORES" ? "allstores" : stack.key == "MOD_RES" ? "reserves" : stack.day;
    return fs::path(stacksFolder.string() + "/" + safeFileName("stacks_" + stack.size + "_" + suffix));
}

// The order of the children is the order of the document: fonts and styles first, because the
// sheets use them, then the top sheets, then the artwork with its separator. A null store is
// allowed; the sheet then shows the label instead of an address.
std::shared_ptr<Pdflib> StackPdfBuilder::buildTree(const std::string& description, const std::string& orderNumber,
                                                   const PdfStack& stack, const StoreInfo* store,
                                                   const std::string& weekNumber, const fs::path& file) {
    const Geometry g = geometry(stack.size);
    // The 162.5 mm and 298 mm sheets get 18 points, the 65 mm one 12.
    const std::string fontSize = g.widthMm > 65 ? "18" : "12";
    const bool general = stack.key == "ALL_STORES" || stack.key == "MOD_RES";
    const std::string color = dayColor(stack.day);

    std::size_t type5 = 0;
    for (const ArtworkFile& f : stack.files) type5 += isType5(f) ? 1 : 0;
    // A store's top sheet leaves out the type5 cards, which the separator counts: 10 files with 3
    // of type5 give 7 here and 3 there. The general stacks show all 10 on the top sheet. type5
    // counts a part of the same list, so the subtraction cannot go below zero.
    const std::size_t cards = general ? stack.files.size() : stack.files.size() - type5;

    const std::string head =
        "<pc>" + StringExtension::escapeMarkup(orderNumber) + " Brima weekpakket " + StringExtension::escapeMarkup(weekNumber) + "\n\n</pc>";
    // Texts from outside are escaped because the result is put between pc and pcb tags, where a
    // stray markup character would be read as a tag.
    const std::string label = stack.key == "ALL_STORES" ? "Handmatige actie kaarten, " + StringExtension::escapeMarkup(description)
                              : stack.key == "MOD_RES"  ? std::string("Reserve")
                                                        : StringExtension::escapeMarkup(stack.key);
    // Serves both the top sheet and the separator: the address or label in bold, then a line with
    // the number, the word and the size.
    auto block = [&](std::size_t number, const std::string& word) {
        const std::string count = "<pc>" + std::to_string(number) + " " + word + " " + StringExtension::escapeMarkup(stack.size) + "</pc>";
        if (general || !store) return "<pcb>" + label + "\n</pcb>" + count;
        return "<pcb>" + StringExtension::escapeMarkup(stack.key) + "\n" + StringExtension::escapeMarkup(store->address1) + "\n" +
               StringExtension::escapeMarkup(store->address2) + " " + StringExtension::escapeMarkup(store->address3) + "\n" + StringExtension::escapeMarkup(stack.day) +
               "\n\n</pcb>" + count;
    };

    // Ends with the brace that the pc and pcb style texts below open, so it must stay the last
    // piece of each.
    const std::string style = " leading=95% encoding=unicode charref=true alignment=left leftindent=8 rightindent=8 "
                              "avoidbreak=true}";
    TokenList children = {
        Fonts::make({.children = {Loadfont::make({.name = "ArialRegular", .filename = "Arial.ttf"}),
                                  Loadfont::make({.name = "ArialBold", .filename = "Arial Bold.ttf"})}}),
        Stylesheet::make({.children = {Cdata::make({.text = "pc {fontname=ArialRegular fontsize=" + fontSize + style}),
                                       Cdata::make({.text = "pcb {fontname=ArialBold fontsize=" + fontSize + style})}}),
    };
    const std::string topOptions =
        "minfontsize=5 showborder=false verticalalign=center fitmethod=auto firstlinedist=leading lastlinedist=10";
    // The 298x298 stacks get everything twice, top sheet and artwork, but the count on the sheet
    // stays the number of files: 4 files show 4 and are merged 8 times.
    const int topSheets = stack.size == "298x298" ? 2 : 1;
    for (int i = 0; i < topSheets; ++i) {
        children.push_back(sheetPage(g, "TF_1", topOptions, color, head + block(cards, "kaarten")));
    }
    bool separated = false;
    const int copies = stack.size == "298x298" ? 2 : 1;
    for (const ArtworkFile& f : stack.files) {
        // Comes at most once, before the first type5 file in the list. The files are not sorted
        // here, so it divides the two kinds only if the type5 files stand together at the end of
        // stack.files.
        if (isType5(f) && !separated && stack.key != "MOD_RES") {
            separated = true;
            children.push_back(sheetPage(g, "TF_type5_sep",
                                         "minfontsize=5 showborder=false verticalalign=center fitmethod=auto "
                                         "firstlinedist=leading",
                                         dayColor("nvt"), head + block(type5, "overzichtskaarten")));
        }
        // Copies of one file follow each other: A A B B, not A B A B.
        for (int c = 0; c < copies; ++c) {
            // Every page of the artwork file is taken, and the page adjusts to the artwork and its
            // boxes, so the geometry above shapes only the sheets.
            children.push_back(Mergepdf::make(
                {.filename = f.file.string(), .allpages = true, .mergeoptions = "adjustpage=true cloneboxes=true"}));
        }
    }
    auto root = Pdflib::make({.children = {Document::make(
                                  {.filename = file.string(),
                                   .options = "compatibility=1.7 optimize=true linearize=true objectstreams={other} "
                                              "openmode=layers",
                                   .children = std::move(children)})}});
    // Validated here, so the tree is checked before play gets it.
    root->doValidate();
    return root;
}

// The returned path is the final name. The file may not be there yet when play only prepares it
// aside and leaves the move for later.
fs::path StackPdfBuilder::buildStack(const std::string& description, const std::string& orderNumber,
                                     const fs::path& stacksFolder, const PdfStack& stack, const StoreInfo* store,
                                     const std::string& weekNumber, const Play& play) {
    const fs::path folder = stackFolder(stacksFolder, stack);
    fs::create_directories(folder);
    const fs::path file(folder.string() + "/" + stack.outputFileName());
    // The tree names writeTo, not file, so play can write elsewhere first. The function holds
    // references to this call's arguments, so play must use it before returning and not keep it.
    play(file, [&](const fs::path& writeTo) {
        return buildTree(description, orderNumber, stack, store, weekNumber, writeTo);
    });
    return file;
}
