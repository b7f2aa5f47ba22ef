#include <pkg_spreadsheet/style.h>

namespace pkg_spreadsheet {

Style::Style() : fields_(defaultStyle().fields_) {}

Style::Style(std::string align, std::string fontColor, std::string backgroundColor, bool bold,
             bool italic)
    : fields_(std::make_shared<const Fields>(Fields{std::move(align), std::move(fontColor),
                                                    std::move(backgroundColor), bold, italic})) {}

const Style& Style::defaultStyle() {
    static const Style style("left", "FF000000", "FFFFFFFF", false, false);
    return style;
}

bool Style::operator==(const Style& other) const {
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
