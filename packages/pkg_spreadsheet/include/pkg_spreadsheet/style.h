#pragma once

#include <memory>
#include <string>

namespace pkg_spreadsheet {

// Immutable look of a sheet cell. Copies share one set of fields, so a grid of styles
// costs a handle per cell rather than three texts; the default look needs no fields of
// its own, so the usual cell's handle is copied and dropped without counting.
class Style {
public:
    // The default style ("left", "FF000000", "FFFFFFFF", false, false).
    Style();
    Style(std::string align, std::string fontColor, std::string backgroundColor, bool bold,
          bool italic);

    static const Style& defaultStyle();

    const std::string& align() const { return fields().align; }
    const std::string& fontColor() const { return fields().fontColor; }
    const std::string& backgroundColor() const { return fields().backgroundColor; }
    bool bold() const { return fields().bold; }
    bool italic() const { return fields().italic; }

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
    static const Fields& defaultFields();
    const Fields& fields() const { return fields_ ? *fields_ : defaultFields(); }
    std::shared_ptr<const Fields> fields_;  // null for the default look
};

}  // namespace pkg_spreadsheet
