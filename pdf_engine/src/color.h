#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace pdfe {

enum class ColorSpaceKind { Gray, RGB, CMYK, Spot };

struct Color {
    ColorSpaceKind space = ColorSpaceKind::Gray;
    std::array<double, 4> c{0, 0, 0, 0}; // gray: c[0]; rgb: c[0..2]; cmyk: c[0..3]; spot: c[0] = tint
    int spot = -1;                        // spot colour handle

    bool operator==(const Color&) const = default;
};

// Parses "{cmyk 0 0 0 1}", "{rgb 1 0 0}", "{gray 0}", "{spotname {Silver} 1.0}",
// "{spot <handle> <tint>}". `spotByName` answers the handle of a spot colour
// made earlier (-1 when unknown), `spotExists` checks a handle. Throws with
// `what` (e.g. "option 'fillcolor' in PDF_draw_path") in the message.
Color parseColor(std::string_view text, const std::string& what,
                 const std::function<int(const std::string&)>& spotByName,
                 const std::function<bool(int)>& spotExists);

} // namespace pdfe
