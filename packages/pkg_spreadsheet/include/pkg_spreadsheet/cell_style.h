#pragma once

#include <string>

namespace pkg_spreadsheet {

// Colours of a decoded cell, 8 hex digits with alpha first; a background that does not
// resolve passes through as found ("gray125").
struct CellStyle {
    std::string foreground = "FF000000";
    std::string background = "FFFFFFFF";

    static const CellStyle& defaultStyle();

    bool operator==(const CellStyle&) const = default;
    std::string toString() const {
        return "CellStyle(foreground: " + foreground + ", background: " + background + ")";
    }
};

}  // namespace pkg_spreadsheet
