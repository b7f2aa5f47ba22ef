#pragma once

#include <memory>
#include <string>

namespace pkg_spreadsheet {

// Immutable look of a sheet cell. Copies share one set of fields, so a grid of styles
// costs a handle per cell rather than three texts.
class Style {
public:
    // The default style ("left", "FF000000", "FFFFFFFF", false, false).
    Style();
    Style(std::string align, std::string fontColor, std::string backgroundColor, bool bold,
          bool italic);

    static const Style& defaultStyle();

    const std::string& align() const { return fields_->align; }
    const std::string& fontColor() const { return fields_->fontColor; }
    const std::string& backgroundColor() const { return fields_->backgroundColor; }
    bool bold() const { return fields_->bold; }
    bool italic() const { return fields_->italic; }

    bool operator==(const Style& other) const;
    // "Style(align=left, fontColor=FF000000, backgroundColor=FFFFFFFF, bold=false, italic=false)"
    std::string toString() const;

private:
    struct Fields {
        std::string align;
        std::string fontColor;
        std::string backgroundColor;
        bool bold;
        bool italic;
    };
    std::shared_ptr<const Fields> fields_;
};

}  // namespace pkg_spreadsheet
