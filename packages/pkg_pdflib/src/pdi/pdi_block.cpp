/*
 * Reads the properties of one block on an imported PDF page and turns them into typed values. A
 * getter names a path suffix; the _pcos_ readers put the page and block index in front, look in a
 * cache keyed by the full path, and otherwise ask the document's wrapper for the object's type and
 * then its value. Helpers convert the raw text or number to flags, whole numbers and enums, and
 * the combined getters derive geometry and fit positions from the simple ones. Two maps gather the
 * results, are built on first use and are then kept.
 */
#include <pkg_core/logger.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/pdi_block.h>
#include <pkg_pdflib/pdi_document.h>
#include <pkg_pdflib/pdi_page.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

logging::Logger& blockLogger() { return logging::Logger::get("PdiBlock"); }

// Truncation toward zero that refuses what is not a finite number.
long long toWhole(double value) {
    // This test comes first because NaN compares false with everything and would slip through the
    // range check below.
    if (!std::isfinite(value)) {
        throw std::domain_error("Unsupported operation: " +
                                std::string(std::isnan(value) ? "NaN" : "Infinity") + ".toInt()");
    }
    // Dropping the fraction gives 2 for 2.9 and -2 for -2.9.
    const double truncated = std::trunc(value);
    // The bound is 2^63, one more than the largest long long, so it is refused on the upper side
    // with >=. On the lower side -2^63 itself still fits, hence the plain <. Casting a double
    // outside this range would be undefined behaviour.
    if (truncated >= 9.2233720368547758e18 || truncated < -9.2233720368547758e18) {
        throw std::domain_error("Unsupported operation: value out of integer range");
    }
    return static_cast<long long>(truncated);
}

// NaN wins; -0.0 is smaller than 0.0.
double smaller(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    // The two zeros compare equal, so the sign bit has to decide between them.
    if (a == b) return std::signbit(a) ? a : b;
    return a < b ? a : b;
}

// Mirror image of smaller: NaN in either argument gives NaN, and of the two zeros 0.0 is returned,
// whichever side it is on.
double larger(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    if (a == b) return std::signbit(a) ? b : a;
    return a > b ? a : b;
}

// Encodes one Unicode code point as UTF-8 text, so 44 gives a comma. Negative codes, codes above
// 0x10FFFF and the surrogate range 0xD800 to 0xDFFF are no characters and throw. The check has to
// run on the long long, since the cast to char32_t would wrap a negative or oversized code into
// another value.
std::string utf8(long long code) {
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        throw std::out_of_range("Invalid character code " + std::to_string(code));
    }
    std::string text;
    StringExtension::appendUtf8(text, static_cast<char32_t>(code));
    return text;
}

}  // namespace

// --- readers ---------------------------------------------------------------

std::string PdiBlock::fullPath(const std::string& suffix) const {
    // The suffix brings its own leading slash: page index 0, block index 2 and "/rect[3]" give
    // pages[0]/blocks[2]/rect[3]. The full path is also the cache key.
    return "pages[" + std::to_string(page_->pageIndex()) + "]/blocks[" + std::to_string(index_) +
           "]" + suffix;
}

// Returns the entry as text and remembers it in texts_. A missing entry becomes an empty string,
// which callers take as "not set", and that answer is cached as well. Any type other than string,
// name or boolean throws before anything is stored, so a later call asks the engine again.
std::string PdiBlock::_pcos_get_string(const std::string& suffix) {
    const std::string path = fullPath(suffix);
    if (auto it = texts_.find(path); it != texts_.end()) return it->second;
    PdiDocument& document = page_->document();
    // The "type:" prefix asks for the kind of object at the path instead of its value. It is asked
    // first so that a missing or unsuitable object is handled here and its value is never
    // requested.
    const std::string type = document.wrapper().pcos_get_string(document.handle(), "type:" + path);
    std::string value;
    if (type == "null") {
        value = "";
    } else if (type == "string" || type == "name" || type == "boolean") {
        value = document.wrapper().pcos_get_string(document.handle(), path);
    } else {
        throw std::runtime_error("Unknown type " + type);
    }
    texts_.emplace(path, value);
    return value;
}

// Numeric counterpart of _pcos_get_string, with its own cache, so a boolean entry can be read both
// as text and as a number without the two results mixing. Strings, names, arrays and other types
// throw and leave the cache untouched.
double PdiBlock::_pcos_get_number(const std::string& suffix) {
    const std::string path = fullPath(suffix);
    if (auto it = numbers_.find(path); it != numbers_.end()) return it->second;
    PdiDocument& document = page_->document();
    const std::string type = document.wrapper().pcos_get_string(document.handle(), "type:" + path);
    double value;
    if (type == "null") {
        // A missing entry reads as 0, so a caller that must tell it from a stored 0 has to look at
        // the type too.
        value = 0;
    } else if (type == "number" || type == "boolean") {
        value = document.wrapper().pcos_get_number(document.handle(), path);
    } else {
        throw std::runtime_error("Unknown type " + type);
    }
    // The engine answers the largest double for "no value"; later reads see 0.
    numbers_.emplace(path, value == std::numeric_limits<double>::max() ? 0.0 : value);
    return value;
}

// Returns the engine's type name unchanged and accepts whatever it is, unlike the two readers
// above. readColorSpace uses it to decide how a colour entry has to be read.
std::string PdiBlock::_pcos_get_type(const std::string& suffix) {
    const std::string path = fullPath(suffix);
    if (auto it = types_.find(path); it != types_.end()) return it->second;
    PdiDocument& document = page_->document();
    std::string type = document.wrapper().pcos_get_string(document.handle(), "type:" + path);
    types_.emplace(path, type);
    return type;
}

// Counts the elements of the block's position entry, the one path it serves.
// getVertFitPositionValue needs the count to know which element holds the vertical value.
long long PdiBlock::_pcos_get_length() {
    const std::string path = fullPath("/position");
    if (auto it = lengths_.find(path); it != lengths_.end()) return it->second;
    PdiDocument& document = page_->document();
    const long long length =
        toWhole(document.wrapper().pcos_get_number(document.handle(), "length:" + path));
    lengths_.emplace(path, length);
    return length;
}

// Drops the fraction, so 3.7 reads as 3. A missing entry gives 0, and a value that is not finite
// or does not fit a long long throws std::domain_error.
long long PdiBlock::readWhole(const std::string& suffix) {
    return toWhole(_pcos_get_number(suffix));
}

// Only the word "true", in any mix of case, counts as set. A missing entry and any other text give
// false, while an entry whose type _pcos_get_string refuses still throws.
bool PdiBlock::readFlag(const std::string& suffix) {
    const std::string text = _pcos_get_string(suffix);
    return !text.empty() && StringExtension::equalsIgnoreCase(text, "true");
}

// Maps the entry's text to an enum value by name. A missing or empty entry gives the fallback, and
// so does the one extra text a caller may pass in alsoFallback, for a spelling that means the same
// as the default.
template <NamedEnum E>
E PdiBlock::readEnum(const std::string& suffix, E fallback, const char* alsoFallback) {
    const std::string text = _pcos_get_string(suffix);
    // The null test must stay in front: comparing a std::string with a null character pointer is
    // undefined behaviour.
    if (text.empty() || (alsoFallback != nullptr && text == alsoFallback)) return fallback;
    return fromName<E>(text);
}

// A colour entry can be a bare name or an array whose first element names the colour space, so the
// type decides which path is read. For "/fillcolor[0]" holding an array, the name comes from
// "/fillcolor[0][0]". A missing colour counts as gray. Any other type is logged and reported as
// undefined instead of throwing.
ColorSpace PdiBlock::readColorSpace(const std::string& colorSuffix) {
    const std::string type = _pcos_get_type(colorSuffix);
    std::string text;
    if (type == "null") {
        return ColorSpace::gray;
    } else if (type == "name") {
        text = _pcos_get_string(colorSuffix);
    } else if (type == "array") {
        text = _pcos_get_string(colorSuffix + "[0]");
    } else {
        blockLogger().severe("Unhandled ColorSpace type " + type);
        return ColorSpace::undefined;
    }
    // Reached when the name is empty or the array has a null first element; both are treated like
    // a missing colour.
    if (text.empty()) return ColorSpace::gray;
    return fromName<ColorSpace>(text);
}

// Classifies an entry by its type alone, without reading the value. It asks the engine on each
// call and does not go through the types_ cache. The maxLines flag selects which answers get a
// fixed result before the type is looked up by name.
OptionType PdiBlock::readOptionKind(const std::string& suffix, bool maxLines) {
    PdiDocument& document = page_->document();
    const std::string type =
        document.wrapper().pcos_get_string(document.handle(), "type:" + fullPath(suffix));
    if (maxLines) {
        // For the line count a missing entry is reported as undefined, not as automatic, and
        // "auto" is left to the name lookup.
        if (type.empty() || type == "null") return OptionType::undefined;
    } else {
        // For the underline options a missing entry means the same as an explicit "auto".
        if (type.empty() || type == "null" || type == "auto") return OptionType::auto_;
        // The percent sign is mapped by hand here instead of being passed to the name lookup.
        if (type == "%") return OptionType::percentage;
    }
    return fromName<OptionType>(type);
}

// --- simple properties -----------------------------------------------------

std::string PdiBlock::getHorizontalTabPositionsPercentage() { return readText("/ruler[0]"); }
std::string PdiBlock::getExtraOptions() { return readText("/Custom/extraoptions"); }
double PdiBlock::getFillColorValue() { return readNumber("/fillcolor[0][0]"); }
std::string PdiBlock::getDefaultImage() { return readText("/defaultimage"); }
// Many measurements are stored as a pair: element 0 is read as a number by the Value getter and
// element 1 as text by the Percentage getter. Here leftindent[1] belongs with leftindent[0], read
// by getParagraphLeftIndentValue. Both getters of a pair must keep the same base name.
std::string PdiBlock::getParagraphLeftIndentPercentage() { return readText("/leftindent[1]"); }
std::string PdiBlock::getSpreadLimitPercentage() { return readText("/spreadlimit[1]"); }
// Kept under /Custom and read as a whole number, so a fraction is dropped and a missing order
// becomes 0.
long long PdiBlock::getOrder() { return readWhole("/Custom/order"); }
double PdiBlock::getParagraphRightIndentValue() { return readNumber("/rightindent[0]"); }
FontStyle PdiBlock::getFontStyle() {
    return readEnum<FontStyle>("/fontstyle", FontStyle::undefined);
}
double PdiBlock::getUnderlinePosition() { return readNumber("/underlineposition"); }
double PdiBlock::getFirstLineDistanceValue() { return readNumber("/firstlinedist[0]"); }
double PdiBlock::getLastLineDistanceValue() { return readNumber("/lastlinedist[0]"); }
std::string PdiBlock::getCharacterSpacingPercentage() { return readText("/charspacing[1]"); }
double PdiBlock::getNoFitLimitValue() { return readNumber("/nofitlimit[0]"); }
std::string PdiBlock::getParagraphFirstIndentPercentage() { return readText("/parindent[1]"); }
// A missing entry and a stored 0 both give 0; getMaxLinesType tells them apart, since it answers
// undefined for the missing one.
long long PdiBlock::getMaxLines() { return readWhole("/maxlines"); }
bool PdiBlock::getContinueTextflow() { return readFlag("/continuetextflow"); }
std::string PdiBlock::getStrokeColorName() { return readText("/strokecolor[0][1]"); }
std::string PdiBlock::getAlignmentCharacter() { return readText("/alignchar"); }
double PdiBlock::getStrokeColorValue() { return readNumber("/strokecolor[0][0]"); }
std::string PdiBlock::getFontName() { return readText("/fontname"); }
double PdiBlock::getMinimumTracking() { return readNumber("/Custom/Cmintracking"); }
// The rect entry holds two corners in the order llx, lly, urx, ury at indexes 0 to 3, so the upper
// y is element 3. The values are handed out as stored; getX, getY, getWidth and getHeight deal
// with swapped corners.
double PdiBlock::getURY() { return readNumber("/rect[3]"); }
std::string PdiBlock::getShrinkLimitPercentage() { return readText("/shrinklimit[1]"); }
double PdiBlock::getUnderlineWidth() { return readNumber("/underlinewidth"); }
double PdiBlock::getFontSize() { return readNumber("/fontsize"); }
std::string PdiBlock::getType() { return readText("/Type"); }
std::string PdiBlock::getScriptFile() { return readText("/Custom/scriptfile"); }
std::string PdiBlock::getFillColorName() { return readText("/fillcolor[0][1]"); }
bool PdiBlock::getStrikeout() { return readFlag("/strikeout"); }
AdjustMethod PdiBlock::getAdjustMethod() {
    return readEnum<AdjustMethod>("/adjustmethod", AdjustMethod::undefined);
}
std::string PdiBlock::getEncoding() { return readText("/encoding"); }
bool PdiBlock::getUnderline() { return readFlag("/underline"); }
double PdiBlock::getRotation() { return readNumber("/rotation"); }
std::string PdiBlock::getHorizontalScalingPercentage() { return readText("/horizscaling[1]"); }
// Separate from getLeadingValue: this one reads a single number under /Custom, the other the first
// element of the block's own leading pair.
double PdiBlock::getLeadingValue2() { return readNumber("/Custom/Cleading"); }
double PdiBlock::getLLX() { return readNumber("/rect[0]"); }
std::string PdiBlock::getExtraOptions2() { return readText("/Custom/Cextraoptions"); }
double PdiBlock::getLeadingValue() { return readNumber("/leading[0]"); }
double PdiBlock::getCharacterSpacingValue() { return readNumber("/charspacing[0]"); }
// The second element of the pair says how the first is meant. Both a missing element and a literal
// "%" give percentage, and other text is looked up by name.
FirstLineDistance PdiBlock::getFirstLineDistanceValueDescription() {
    return readEnum<FirstLineDistance>("/firstlinedist[1]", FirstLineDistance::percentage, "%");
}
bool PdiBlock::getEscapeSequence() { return readFlag("/escapesequence"); }
double PdiBlock::getWordSpacingValue() { return readNumber("/wordspacing[0]"); }
BlockSubType PdiBlock::getSubType() {
    return readEnum<BlockSubType>("/Subtype", BlockSubType::undefined);
}
Alignment PdiBlock::getAlignment() {
    return readEnum<Alignment>("/alignment", Alignment::undefined);
}
std::string PdiBlock::getMinimumWordSpacingPercentage() { return readText("/minspacing[1]"); }
std::string PdiBlock::getNoFitLimitPercentage() { return readText("/nofitlimit[1]"); }
std::string PdiBlock::getLeadingPercentage() { return readText("/leading[1]"); }
LastAlignment PdiBlock::getLastAlignment() {
    return readEnum<LastAlignment>("/lastalignment", LastAlignment::undefined);
}
double PdiBlock::getURX() { return readNumber("/rect[2]"); }
bool PdiBlock::getKerning() { return readFlag("/kerning"); }
std::string PdiBlock::getMaximumWordSpacingPercentage() { return readText("/maxspacing[1]"); }
double PdiBlock::getMinimumWordSpacingValue() { return readNumber("/minspacing[0]"); }
double PdiBlock::getShrinkLimitValue() { return readNumber("/shrinklimit[0]"); }
std::string PdiBlock::getParagraphRightIndentPercentage() { return readText("/rightindent[1]"); }
// Gives the raw text; getFitOrientation turns it into a direction.
std::string PdiBlock::getFitOrientationValue() { return readText("/orientate"); }
// The text "null" is accepted as "not set" here, in addition to a missing entry.
BoxUseType PdiBlock::getPDIuseBox() {
    return readEnum<BoxUseType>("/pdiusebox", BoxUseType::undefined, "null");
}
// The ruler entry is nested one level deeper than the other pairs: the value sits in ruler[0][0],
// while the percentage getter reads ruler[0]. Both are returned as text.
std::string PdiBlock::getHorizontalTabPositionsValue() { return readText("/ruler[0][0]"); }
bool PdiBlock::getFixedLeading() { return readFlag("/fixedleading"); }
double PdiBlock::getLLY() { return readNumber("/rect[1]"); }
double PdiBlock::getHorizFitPositionValue() { return readNumber("/position[0]"); }
bool PdiBlock::getOverline() { return readFlag("/overline"); }
std::string PdiBlock::getBlockClass() { return readText("/Custom/class"); }
std::string PdiBlock::getName() { return readText("/Name"); }
TabAlignment PdiBlock::getTabAlignment() {
    return readEnum<TabAlignment>("/tabalignment", TabAlignment::undefined);
}
std::string PdiBlock::getHorizontalTabSizePercentage() { return readText("/hortabsize[1]"); }
double PdiBlock::getHorizontalTabSizeValue() { return readNumber("/hortabsize[0]"); }
double PdiBlock::getSpreadLimitValue() { return readNumber("/spreadlimit[0]"); }
double PdiBlock::getTextRiseValue() { return readNumber("/textrise[0]"); }
bool PdiBlock::getTextflow() { return readFlag("/textflow"); }
double PdiBlock::getParagraphFirstIndentValue() { return readNumber("/parindent[0]"); }
std::string PdiBlock::getPSExtraFields() { return readText("/Custom/psextrafields"); }
double PdiBlock::getHorizontalScalingValue() { return readNumber("/horizscaling[0]"); }
HorTabMethod PdiBlock::getHorizontalTabMethod() {
    return readEnum<HorTabMethod>("/hortabmethod", HorTabMethod::undefined);
}
std::string PdiBlock::getWordSpacingPercentage() { return readText("/wordspacing[1]"); }
double PdiBlock::getMaximumWordSpacingValue() { return readNumber("/maxspacing[0]"); }
double PdiBlock::getMinHorizontalScalingValue() { return readNumber("/Custom/Cminhorizscaling"); }
// Unlike most enum getters here, a missing entry gives a usable method, nofit, and not undefined.
FitMethod PdiBlock::getFitMethod() { return readEnum<FitMethod>("/fitmethod", FitMethod::nofit); }
double PdiBlock::getItalicAngle() { return readNumber("/italicangle"); }
std::string PdiBlock::getDefaultPDF() { return readText("/defaultpdf"); }
std::string PdiBlock::getTextRisePercentage() { return readText("/textrise[1]"); }
std::string PdiBlock::getMacroFile() { return readText("/macrofile"); }
double PdiBlock::getParagraphLeftIndentValue() { return readNumber("/leftindent[0]"); }
// A block without a stamp entry reports none, so undefined does not appear as the default here.
StampDirection PdiBlock::getStampDirection() {
    return readEnum<StampDirection>("/stamp", StampDirection::none);
}
// Same rule as for the first line: a missing second element or "%" means percentage.
LastLineDistance PdiBlock::getLastLineDistanceValueDescription() {
    return readEnum<LastLineDistance>("/lastlinedist[1]", LastLineDistance::percentage, "%");
}

// --- combined properties ---------------------------------------------------

ColorSpace PdiBlock::getFillColorSpace() { return readColorSpace("/fillcolor[0]"); }
ColorSpace PdiBlock::getStrokeColorSpace() { return readColorSpace("/strokecolor[0]"); }

OptionType PdiBlock::getUnderlineWidthType() { return readOptionKind("/underlinewidth", false); }
OptionType PdiBlock::getUnderlinePositionType() {
    return readOptionKind("/underlineposition", false);
}
// The true flag makes a missing entry undefined, while the two underline getters above report it
// as automatic.
OptionType PdiBlock::getMaxLinesType() { return readOptionKind("/maxlines", true); }

// With two position elements the second is the vertical one. A single element serves both axes, so
// a position of [50] gives 50 horizontally and 50 vertically. Any other length gives 0, which
// getVertFitPosition reports as bottom.
double PdiBlock::getVertFitPositionValue() {
    switch (_pcos_get_length()) {
        case 2:
            return _pcos_get_number("/position[1]");
        case 1:
            return _pcos_get_number("/position[0]");
        default:
            return 0;
    }
}

// The named positions need an exact match with 0, 50 or 100; 49.9 is already other. A missing
// value therefore has to arrive as 0 to count as left.
HorizontalFitPosition PdiBlock::getHorizFitPosition() {
    const double value = getHorizFitPositionValue();
    if (value == 0) return HorizontalFitPosition::left;
    if (value == 50) return HorizontalFitPosition::center;
    if (value == 100) return HorizontalFitPosition::right;
    return HorizontalFitPosition::other;
}

// Values grow upward: 0 is the bottom and 100 the top. As on the horizontal axis, anything but the
// three exact values is other.
VerticalFitPosition PdiBlock::getVertFitPosition() {
    const double value = getVertFitPositionValue();
    if (value == 0) return VerticalFitPosition::bottom;
    if (value == 50) return VerticalFitPosition::middle;
    if (value == 100) return VerticalFitPosition::top;
    return VerticalFitPosition::other;
}

// Builds the combined position by joining the two axis names with an underscore and looking the
// result up. The names of the two axis enums and of FitPosition must therefore stay matched,
// horizontal part first; renaming one alone breaks the lookup.
FitPosition PdiBlock::getFitPosition() {
    const HorizontalFitPosition horizontal = getHorizFitPosition();
    const VerticalFitPosition vertical = getVertFitPosition();
    // One unnamed axis makes the whole position other: 50 across and 30 up has no combined name,
    // so the lookup is skipped. getFitPositionValues still gives the exact numbers.
    if (horizontal == HorizontalFitPosition::other || vertical == VerticalFitPosition::other) {
        return FitPosition::other;
    }
    return fromName<FitPosition>(std::string(name(horizontal)) + "_" + std::string(name(vertical)));
}

// Holds exactly two numbers, horizontal then vertical, so a stored single-element position of [50]
// comes back as 50 and 50.
std::vector<double> PdiBlock::getFitPositionValues() {
    const double horizontal = getHorizFitPositionValue();
    return {horizontal, getVertFitPositionValue()};
}

// Compares the text with the four compass names regardless of case. A missing entry means north,
// and text that matches none of them gives undefined, without going through fromName as readEnum
// does.
FitOrientation PdiBlock::getFitOrientation() {
    const std::string text = getFitOrientationValue();
    if (text.empty()) return FitOrientation::north;
    for (FitOrientation direction : {FitOrientation::north, FitOrientation::east,
                                     FitOrientation::south, FitOrientation::west}) {
        if (StringExtension::equalsIgnoreCase(text, name(direction))) return direction;
    }
    return FitOrientation::undefined;
}

// The entry is a number used as an index into the enum, so the order of the TextRendering values
// matters. A missing entry gives index 0. The fraction is dropped before the check, so 8.9 passes
// as 8 while 9 throws.
TextRendering PdiBlock::getTextRendering() {
    const long long position = toWhole(_pcos_get_number("/textrendering"));
    if (position < 0 || position > 8) {
        throw std::out_of_range("Text rendering " + std::to_string(position) +
                                " not in range 0..8");
    }
    return fromIndex<TextRendering>(position);
}

// The character is stored as a numeric code, not as text. Code 0, which is also what a missing
// entry reads as, gives a full stop; 44 gives a comma. A code outside the Unicode range makes utf8
// throw.
std::string PdiBlock::getTabAlignmentCharacter() {
    const double code = _pcos_get_number("/tabalignchar");
    if (code == 0) return ".";
    return utf8(toWhole(code));
}

// A custom field name wins over the block's own name, which is the fallback when the custom entry
// is missing or empty. getName is called in both cases.
std::string PdiBlock::getField() {
    const std::string field = _pcos_get_string("/Custom/field");
    const std::string blockName = getName();
    return field.empty() ? blockName : field;
}

// Takes the left edge even if the corners are stored swapped: llx 200 and urx 50 give 50. The
// first corner is read into a local because C++ leaves the order of function arguments open; this
// way the lower corner is always read first. The getters below follow the same pattern.
double PdiBlock::getX() {
    const double llx = getLLX();
    return smaller(llx, getURX());
}

// Turns the stored y, which counts up from the page bottom, into a distance down from the page top
// to the box's upper edge. With a page height of 842, lly 100 and ury 150, the result is 842 - 150
// = 692.
double PdiBlock::getY() {
    const double pageHeight = page_->getHeight();
    const double lly = getLLY();
    return pageHeight - larger(lly, getURY());
}

// The larger edge minus the smaller one, so swapped corners still give a positive width: llx 200
// and urx 50 give 150.
double PdiBlock::getWidth() {
    const double llx = getLLX();
    const double urx = getURX();
    return llx > urx ? llx - urx : urx - llx;
}

// Like getWidth, independent of which corner is stored first, so it agrees with the edge that getY
// picks.
double PdiBlock::getHeight() {
    const double lly = getLLY();
    const double ury = getURY();
    return lly > ury ? lly - ury : ury - lly;
}

// The top-left corner, with y measured from the page top as getY computes it, and not one of the
// corners stored in rect.
BoxPosition PdiBlock::getPosition() {
    const double x = getX();
    return BoxPosition(x, getY());
}

BoxSize PdiBlock::getSize() {
    const double width = getWidth();
    return BoxSize(width, getHeight());
}

// Combines the derived position and size, so swapped corners are already evened out. The position
// is read before the size.
BoxPlacement PdiBlock::getPlacement() {
    const BoxPosition position = getPosition();
    return BoxPlacement::fromObjects(position, getSize());
}

// The four stored numbers in the order llx, lly, urx, ury. They are neither swapped into order nor
// turned to count from the page top, so they can differ from what getX and getY report.
std::vector<double> PdiBlock::getBlockCoordinates() {
    const double llx = getLLX();
    const double lly = getLLY();
    const double urx = getURX();
    return {llx, lly, urx, getURY()};
}

// --- maps ------------------------------------------------------------------

const BlockDim& PdiBlock::getBlockDim() {
    // Later calls return the same object, so the getters run only for the first successful build.
    if (blockDim_) return *blockDim_;
    // The map is filled in a local and moved into the member at the end. If a getter throws
    // halfway, blockDim_ stays empty and the next call starts over instead of returning half a
    // map.
    auto dim = std::make_unique<BlockDim>();
    dim->set("Type", getType());
    // The enum is stored by its name as plain text here, while the property table wraps enums in
    // EnumValue.
    dim->set("SubType", std::string(name(getSubType())));
    dim->set("llx", getLLX());
    dim->set("lly", getLLY());
    dim->set("urx", getURX());
    dim->set("ury", getURY());
    dim->set("Name", getName());
    // Equal to Name above when the block has no custom field entry.
    dim->set("Field", getField());
    dim->set("Width", getWidth());
    dim->set("Height", getHeight());
    // The cast selects the whole-number alternative of BlockValue explicitly, whatever integer
    // type the page index has.
    dim->set("PageIndex", static_cast<long long>(page_->pageIndex()));
    blockDim_ = std::move(dim);
    return *blockDim_;
}

namespace {

// Ties a key to a function that reads its value from a given block. A plain function pointer is
// enough because the lambdas in the table capture nothing. Their spelled-out BlockValue return
// type is required, since otherwise each lambda would return the getter's own type and not convert
// to this pointer.
struct PropertyRow {
    const char* key;
    BlockValue (*read)(PdiBlock&);
};

// The property map's keys in their fixed order, each with its getter.
const PropertyRow kProperties[] = {
    {"horizontaltabpositionspercentage",
     [](PdiBlock& b) -> BlockValue { return b.getHorizontalTabPositionsPercentage(); }},
    {"fillcolorspace",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getFillColorSpace()); }},
    {"extraoptions", [](PdiBlock& b) -> BlockValue { return b.getExtraOptions(); }},
    {"fitposition", [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getFitPosition()); }},
    {"fillcolorvalue", [](PdiBlock& b) -> BlockValue { return b.getFillColorValue(); }},
    {"defaultimage", [](PdiBlock& b) -> BlockValue { return b.getDefaultImage(); }},
    {"paragraphleftindentpercentage",
     [](PdiBlock& b) -> BlockValue { return b.getParagraphLeftIndentPercentage(); }},
    {"spreadlimitpercentage",
     [](PdiBlock& b) -> BlockValue { return b.getSpreadLimitPercentage(); }},
    {"order", [](PdiBlock& b) -> BlockValue { return b.getOrder(); }},
    {"paragraphrightindentvalue",
     [](PdiBlock& b) -> BlockValue { return b.getParagraphRightIndentValue(); }},
    {"fontstyle", [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getFontStyle()); }},
    {"underlineposition", [](PdiBlock& b) -> BlockValue { return b.getUnderlinePosition(); }},
    {"underlinewidthtype",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getUnderlineWidthType()); }},
    {"firstlinedistancevalue",
     [](PdiBlock& b) -> BlockValue { return b.getFirstLineDistanceValue(); }},
    {"horizfitposition",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getHorizFitPosition()); }},
    {"lastlinedistancevalue",
     [](PdiBlock& b) -> BlockValue { return b.getLastLineDistanceValue(); }},
    {"characterspacingpercentage",
     [](PdiBlock& b) -> BlockValue { return b.getCharacterSpacingPercentage(); }},
    {"nofitlimitvalue", [](PdiBlock& b) -> BlockValue { return b.getNoFitLimitValue(); }},
    {"paragraphfirstindentpercentage",
     [](PdiBlock& b) -> BlockValue { return b.getParagraphFirstIndentPercentage(); }},
    {"maxlines", [](PdiBlock& b) -> BlockValue { return b.getMaxLines(); }},
    {"continuetextflow", [](PdiBlock& b) -> BlockValue { return b.getContinueTextflow(); }},
    {"strokecolorname", [](PdiBlock& b) -> BlockValue { return b.getStrokeColorName(); }},
    {"alignmentcharacter", [](PdiBlock& b) -> BlockValue { return b.getAlignmentCharacter(); }},
    {"strokecolorvalue", [](PdiBlock& b) -> BlockValue { return b.getStrokeColorValue(); }},
    {"fontname", [](PdiBlock& b) -> BlockValue { return b.getFontName(); }},
    {"vertfitposition",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getVertFitPosition()); }},
    {"minimumtracking", [](PdiBlock& b) -> BlockValue { return b.getMinimumTracking(); }},
    {"ury", [](PdiBlock& b) -> BlockValue { return b.getURY(); }},
    {"shrinklimitpercentage",
     [](PdiBlock& b) -> BlockValue { return b.getShrinkLimitPercentage(); }},
    {"width", [](PdiBlock& b) -> BlockValue { return b.getWidth(); }},
    {"underlinewidth", [](PdiBlock& b) -> BlockValue { return b.getUnderlineWidth(); }},
    {"fontsize", [](PdiBlock& b) -> BlockValue { return b.getFontSize(); }},
    {"type", [](PdiBlock& b) -> BlockValue { return b.getType(); }},
    {"size", [](PdiBlock& b) -> BlockValue { return b.getSize(); }},
    {"scriptfile", [](PdiBlock& b) -> BlockValue { return b.getScriptFile(); }},
    {"fillcolorname", [](PdiBlock& b) -> BlockValue { return b.getFillColorName(); }},
    {"strikeout", [](PdiBlock& b) -> BlockValue { return b.getStrikeout(); }},
    {"adjustmethod", [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getAdjustMethod()); }},
    {"maxlinestype", [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getMaxLinesType()); }},
    {"encoding", [](PdiBlock& b) -> BlockValue { return b.getEncoding(); }},
    {"underline", [](PdiBlock& b) -> BlockValue { return b.getUnderline(); }},
    {"rotation", [](PdiBlock& b) -> BlockValue { return b.getRotation(); }},
    {"horizontalscalingpercentage",
     [](PdiBlock& b) -> BlockValue { return b.getHorizontalScalingPercentage(); }},
    {"leadingvalue2", [](PdiBlock& b) -> BlockValue { return b.getLeadingValue2(); }},
    {"field", [](PdiBlock& b) -> BlockValue { return b.getField(); }},
    {"llx", [](PdiBlock& b) -> BlockValue { return b.getLLX(); }},
    {"extraoptions2", [](PdiBlock& b) -> BlockValue { return b.getExtraOptions2(); }},
    {"leadingvalue", [](PdiBlock& b) -> BlockValue { return b.getLeadingValue(); }},
    {"characterspacingvalue",
     [](PdiBlock& b) -> BlockValue { return b.getCharacterSpacingValue(); }},
    {"firstlinedistancevaluedescription",
     [](PdiBlock& b) -> BlockValue {
         // EnumValue::of wraps the enum so that it fits BlockValue and can be rendered through its
         // own toString.
         return EnumValue::of(b.getFirstLineDistanceValueDescription());
     }},
    {"escapesequence", [](PdiBlock& b) -> BlockValue { return b.getEscapeSequence(); }},
    {"wordspacingvalue", [](PdiBlock& b) -> BlockValue { return b.getWordSpacingValue(); }},
    {"x", [](PdiBlock& b) -> BlockValue { return b.getX(); }},
    {"tabalignmentcharacter",
     [](PdiBlock& b) -> BlockValue { return b.getTabAlignmentCharacter(); }},
    {"height", [](PdiBlock& b) -> BlockValue { return b.getHeight(); }},
    {"subtype", [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getSubType()); }},
    {"position", [](PdiBlock& b) -> BlockValue { return b.getPosition(); }},
    {"alignment", [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getAlignment()); }},
    {"minimumwordspacingpercentage",
     [](PdiBlock& b) -> BlockValue { return b.getMinimumWordSpacingPercentage(); }},
    {"textrendering",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getTextRendering()); }},
    {"nofitlimitpercentage", [](PdiBlock& b) -> BlockValue { return b.getNoFitLimitPercentage(); }},
    {"leadingpercentage", [](PdiBlock& b) -> BlockValue { return b.getLeadingPercentage(); }},
    {"lastalignment",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getLastAlignment()); }},
    {"urx", [](PdiBlock& b) -> BlockValue { return b.getURX(); }},
    {"kerning", [](PdiBlock& b) -> BlockValue { return b.getKerning(); }},
    {"strokecolorspace",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getStrokeColorSpace()); }},
    {"maximumwordspacingpercentage",
     [](PdiBlock& b) -> BlockValue { return b.getMaximumWordSpacingPercentage(); }},
    {"minimumwordspacingvalue",
     [](PdiBlock& b) -> BlockValue { return b.getMinimumWordSpacingValue(); }},
    {"shrinklimitvalue", [](PdiBlock& b) -> BlockValue { return b.getShrinkLimitValue(); }},
    {"fitpositionvalues", [](PdiBlock& b) -> BlockValue { return b.getFitPositionValues(); }},
    {"paragraphrightindentpercentage",
     [](PdiBlock& b) -> BlockValue { return b.getParagraphRightIndentPercentage(); }},
    {"placement", [](PdiBlock& b) -> BlockValue { return b.getPlacement(); }},
    {"fitorientationvalue", [](PdiBlock& b) -> BlockValue { return b.getFitOrientationValue(); }},
    {"pdiusebox", [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getPDIuseBox()); }},
    {"horizontaltabpositionsvalue",
     [](PdiBlock& b) -> BlockValue { return b.getHorizontalTabPositionsValue(); }},
    {"fixedleading", [](PdiBlock& b) -> BlockValue { return b.getFixedLeading(); }},
    {"lly", [](PdiBlock& b) -> BlockValue { return b.getLLY(); }},
    {"horizfitpositionvalue",
     [](PdiBlock& b) -> BlockValue { return b.getHorizFitPositionValue(); }},
    {"overline", [](PdiBlock& b) -> BlockValue { return b.getOverline(); }},
    {"blockclass", [](PdiBlock& b) -> BlockValue { return b.getBlockClass(); }},
    {"name", [](PdiBlock& b) -> BlockValue { return b.getName(); }},
    {"tabalignment", [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getTabAlignment()); }},
    {"horizontaltabsizepercentage",
     [](PdiBlock& b) -> BlockValue { return b.getHorizontalTabSizePercentage(); }},
    {"horizontaltabsizevalue",
     [](PdiBlock& b) -> BlockValue { return b.getHorizontalTabSizeValue(); }},
    {"y", [](PdiBlock& b) -> BlockValue { return b.getY(); }},
    {"spreadlimitvalue", [](PdiBlock& b) -> BlockValue { return b.getSpreadLimitValue(); }},
    {"index", [](PdiBlock& b) -> BlockValue { return static_cast<long long>(b.index()); }},
    {"textrisevalue", [](PdiBlock& b) -> BlockValue { return b.getTextRiseValue(); }},
    {"blockcoordinates", [](PdiBlock& b) -> BlockValue { return b.getBlockCoordinates(); }},
    {"textflow", [](PdiBlock& b) -> BlockValue { return b.getTextflow(); }},
    {"paragraphfirstindentvalue",
     [](PdiBlock& b) -> BlockValue { return b.getParagraphFirstIndentValue(); }},
    {"psextrafields", [](PdiBlock& b) -> BlockValue { return b.getPSExtraFields(); }},
    {"fitorientation",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getFitOrientation()); }},
    {"horizontalscalingvalue",
     [](PdiBlock& b) -> BlockValue { return b.getHorizontalScalingValue(); }},
    {"horizontaltabmethod",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getHorizontalTabMethod()); }},
    {"wordspacingpercentage",
     [](PdiBlock& b) -> BlockValue { return b.getWordSpacingPercentage(); }},
    {"maximumwordspacingvalue",
     [](PdiBlock& b) -> BlockValue { return b.getMaximumWordSpacingValue(); }},
    {"minhorizontalscalingvalue",
     [](PdiBlock& b) -> BlockValue { return b.getMinHorizontalScalingValue(); }},
    {"fitmethod", [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getFitMethod()); }},
    {"underlinepositiontype",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getUnderlinePositionType()); }},
    {"italicangle", [](PdiBlock& b) -> BlockValue { return b.getItalicAngle(); }},
    {"defaultpdf", [](PdiBlock& b) -> BlockValue { return b.getDefaultPDF(); }},
    {"vertfitpositionvalue", [](PdiBlock& b) -> BlockValue { return b.getVertFitPositionValue(); }},
    {"textrisepercentage", [](PdiBlock& b) -> BlockValue { return b.getTextRisePercentage(); }},
    {"macrofile", [](PdiBlock& b) -> BlockValue { return b.getMacroFile(); }},
    {"paragraphleftindentvalue",
     [](PdiBlock& b) -> BlockValue { return b.getParagraphLeftIndentValue(); }},
    {"stampdirection",
     [](PdiBlock& b) -> BlockValue { return EnumValue::of(b.getStampDirection()); }},
    {"lastlinedistancevaluedescription",
     [](PdiBlock& b)
         -> BlockValue { return EnumValue::of(b.getLastLineDistanceValueDescription()); }},
};

}  // namespace

// Runs the getter of each table row once and keeps the finished map for later calls. Because the
// whole table is read, one unusable entry, such as a text rendering of 9, makes the entire call
// throw even if the caller wants a different property; the single getters remain usable in that
// case.
const BlockProps& PdiBlock::getBlockProps() {
    if (blockProps_) return *blockProps_;
    auto props = std::make_unique<BlockProps>();
    // Rows are added in table order, which is the order keys() returns. If two rows shared a key,
    // the later value would replace the earlier one in the earlier one's place.
    for (const PropertyRow& row : kProperties) props->set(row.key, row.read(*this));
    // Stored only after the last row has succeeded, so a failed build leaves nothing behind in
    // blockProps_.
    blockProps_ = std::move(props);
    return *blockProps_;
}
