/*
 * Parses colour texts and derives greys, contrast colours, an order and text forms from a colour.
 * Parsing strips the brackets and splits at commas: a single part is looked up as a name and then
 * read as hexadecimal, while several parts are read as channels. The derived results use the
 * clamped channels.
 */
#include <pkg_colors/color_conversions.h>
#include <pkg_colors/colors.h>
#include <pkg_colors/rgb.h>

#include <vector>

#include "number_text.h"

namespace {

// The second argument must already be lower case, since just the first is folded.
bool equalsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// Just above the double nearest 2.55: with 2.55 itself 50% would come out as 127.
constexpr double kPercentFactor = 2.5500000000000003;

int64_t readChannel(std::string_view part) {
    const size_t percent = part.rfind('%');
    if (percent != std::string_view::npos) {
        const auto value = colors_detail::parseFiniteDouble(part.substr(0, percent));
        // 50% gives slightly more than 127.5 and rounds to 128. 200% gives 510, which is stored as
        // it is and clamped on reading.
        return value ? colors_detail::roundToInt64(*value * kPercentFactor) : 0;
    }
    // Without a percent sign a whole number is needed: "0x10" reads 16, "1.5" reads 0.
    return colors_detail::parseInteger(part).value_or(0);
}

}  // namespace

RGB RGB::fromString(std::string_view text) {
    if (equalsIgnoringCase(text, "transparent")) return RGB(0, 0, 0, 0);
    if (text.empty()) text = "rgb(0,0,0)";

    // Whatever names the list ("rgb", "rgba", "hsl") is not looked at.
    if (const size_t open = text.find('('); open != std::string_view::npos) {
        // The brackets are cut independently, so a text missing one of them still parses.
        text = text.substr(open + 1);
    }
    if (const size_t close = text.find(')'); close != std::string_view::npos) {
        text = text.substr(0, close);
    }

    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t comma = text.find(',', start);
        // Without another comma the count is huge and substr() takes the rest. At least one part
        // is stored, even for an empty text, so parts.front() below is valid.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }

    if (parts.size() == 1) {
        std::string_view value = parts.front();
        if (!value.empty() && value.front() == '#') value.remove_prefix(1);
        const std::string hex = name2hex(value);
        // The view may point into hex, which lives until the call has returned.
        return HEX2RGB(hex.empty() ? value : std::string_view(hex));
    }
    // Two parts: the missing blue reads 0, like any unreadable part. A fourth part (alpha)
    // is ignored: parsed colours are opaque.
    const int64_t red = readChannel(parts[0]);
    const int64_t green = readChannel(parts[1]);
    const int64_t blue = parts.size() > 2 ? readChannel(parts[2]) : 0;
    return RGB(255, red, green, blue);
}

RGB RGB::monochrome() const {
    // Summed in this order and truncated: grey 128 gives 127.
    const double grey =
        ((0.299 * static_cast<double>(red())) + (0.587 * static_cast<double>(green()))) +
        (0.114 * static_cast<double>(blue()));
    const auto g = static_cast<int64_t>(grey);
    return RGB(alpha_, g, g, g);
}

RGB RGB::mostContrastingBlackOrWhite() const {
    // Pure red has grey 76 and gets white; yellow (255, 255, 0) has 225 and gets black.
    return monochrome().red() <= 160 ? RGB(255, 255, 255, 255) : RGB(255, 0, 0, 0);
}

int RGB::compareTo(const RGB& other) const {
    // Stored reds of 300 and 255 compare equal, as both read 255.
    const int64_t mine[] = {red(), green(), blue(), alpha_};
    const int64_t theirs[] = {other.red(), other.green(), other.blue(), other.alpha_};
    for (int i = 0; i < 4; ++i) {
        if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
    }
    return 0;
}

std::string RGB::toValues() const {
    return std::to_string(red()) + ", " + std::to_string(green()) + ", " + std::to_string(blue());
}

std::string RGB::toString() const { return "RGB(" + toValues() + ")"; }
