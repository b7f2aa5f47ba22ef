/*
 * Stores a cell's look, with the common default look costing no allocation. The constructor leaves
 * fields_ empty when all five values equal the standard ones; otherwise it makes one constant
 * block.
 */
#include <pkg_spreadsheet/style.h>

namespace pkg_spreadsheet {

Style::Style() = default;

Style::Style(std::string align, std::string fontColor, std::string backgroundColor, bool bold,
             bool italic) {
    const Fields& standard = defaultFields();
    if (align == standard.align && fontColor == standard.fontColor &&
        backgroundColor == standard.backgroundColor && bold == standard.bold &&
        italic == standard.italic)
        return;
    fields_ = std::make_shared<const Fields>(
        Fields{std::move(align), std::move(fontColor), std::move(backgroundColor), bold, italic});
}

const Style::Fields& Style::defaultFields() {
    // Never destroyed: styles may be dropped after static destructors have run.
    static const Fields* const fields = new Fields{"left", "FF000000", "FFFFFFFF", false, false};
    return *fields;
}

const Style& Style::defaultStyle() {
    static const Style style;
    return style;
}

bool Style::operator==(const Style& other) const {
    // The same block, or none on both sides, settles it at once. Styles built separately have
    // separate blocks even when equal, so different pointers still need the comparison by value.
    if (fields_ == other.fields_) return true;
    return align() == other.align() && fontColor() == other.fontColor() &&
           backgroundColor() == other.backgroundColor() && bold() == other.bold() &&
           italic() == other.italic();
}

std::string Style::toString() const {
    return "Style(align=" + align() + ", fontColor=" + fontColor() +
           ", backgroundColor=" + backgroundColor() + ", bold=" + (bold() ? "true" : "false") +
           ", italic=" + (italic() ? "true" : "false") + ")";
}

}  // namespace pkg_spreadsheet
