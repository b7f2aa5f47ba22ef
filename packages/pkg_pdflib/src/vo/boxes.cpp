/*
 * Gives the box value types their text form, hashes and parsing. A placement builds its text and
 * hash from those of its position and size and adds its kind, so a MediaBox and a TrimBox with
 * equal numbers stay distinct. MediaBox::fromString goes the other way, from text with two corners
 * to an origin and a size.
 */
#include <pkg_core/double_extension.h>
#include <pkg_pdflib/box_placement.h>
#include <pkg_pdflib/box_position.h>
#include <pkg_pdflib/box_size.h>
#include <pkg_pdflib/media_box.h>
#include <pkg_pdflib/trim_box.h>

#include <charconv>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::size_t combine(std::size_t seed, std::size_t value) {
    // Mixing in shifted copies of the seed makes the result depend on order, so x 1, y 2 and x 2,
    // y 1 normally hash differently.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

std::size_t hashDouble(double value) { return std::hash<double>{}(value); }

}  // namespace

std::string BoxPosition::toString() const {
    return "BoxPosition(x: " + doubleToString(x) + ", y: " + doubleToString(y) + ")";
}

std::size_t BoxPosition::hash() const { return combine(hashDouble(x), hashDouble(y)); }

std::string BoxSize::toString() const {
    return "BoxSize(width: " + doubleToString(width) + ", height: " + doubleToString(height) + ")";
}

std::size_t BoxSize::hash() const { return combine(hashDouble(width), hashDouble(height)); }

BoxPlacement BoxPlacement::fromObjects(const BoxPosition& position, const BoxSize& size) {
    return BoxPlacement(position.x, position.y, size.width, size.height);
}

std::string BoxPlacement::toString() const {
    const char* name = kind_ == Kind::mediaBox  ? "MediaBox"
                       : kind_ == Kind::trimBox ? "TrimBox"
                                                : "BoxPlacement";
    return std::string(name) + "(position: " + position.toString() + ", size: " + size.toString() +
           ")";
}

std::size_t BoxPlacement::hash() const {
    return combine(combine(static_cast<std::size_t>(kind_), position.hash()), size.hash());
}

MediaBox MediaBox::fromString(std::string_view text) {
    std::string cleaned;
    for (char c : text) {
        if (c != '{' && c != '}') cleaned += c;
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t blank = cleaned.find(' ', start);
        // Each single blank separates, so two in a row leave an empty part that is rejected below.
        // For the last part blank is npos, and substr stops at the end of the text.
        parts.push_back(cleaned.substr(start, blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    // Parts after the fourth are ignored.
    if (parts.size() < 4) {
        throw std::invalid_argument("Invalid media box '" + std::string(text) +
                                    "': four numbers expected");
    }
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const std::string& part = parts[static_cast<std::size_t>(i)];
        const char* first = part.data();
        const char* last = part.data() + part.size();
        // std::from_chars does not accept a leading plus sign, so it is skipped here.
        if (first != last && *first == '+') ++first;
        auto [end, ec] = std::from_chars(first, last, v[i]);
        // Checking end against last rejects trailing characters: "842x" parses as 842 but stops
        // before the x.
        if (part.empty() || ec != std::errc() || end != last) {
            throw std::invalid_argument("Invalid media box '" + std::string(text) + "': '" + part +
                                        "' is not a number");
        }
    }
    // "10 20 110 220" becomes origin 10, 20 with width 100 and height 200.
    return MediaBox(v[0], v[1], v[2] - v[0], v[3] - v[1]);
}
