#pragma once

// Colour texts to engine colours: "#RRGGBB", "#AARRGGBB", other hash forms, rgb(),
// rgba(), argb(), cmyk() (with commas, or blanks after the prefix), else a spot colour
// of that name. Players that paint inherit it.

#include <pkg_pdflib/generator/cmyk_color.h>
#include <pkg_pdflib/generator/rgb_color.h>
#include <pkg_pdflib/generator/spot_color.h>

#include <memory>
#include <stdexcept>
#include <string>

// "Unhandled color" when the text is not of the notation asked for.
class UnhandledColorError : public std::invalid_argument {
public:
    UnhandledColorError() : std::invalid_argument("Unhandled color") {}
};

class RgbColorParserMixin {
public:
    // Throws UnhandledColorError, or std::out_of_range for too few components.
    static RgbColor parseRgb(const std::string& text, double alpha, double tint);
};

class CmykColorParserMixin {
public:
    static CmykColor parseCmyk(const std::string& text, double alpha, double tint);
};

class ColorParserMixin : public RgbColorParserMixin, public CmykColorParserMixin {
public:
    // Never fails: what is neither RGB nor CMYK becomes a spot colour of that name.
    static std::unique_ptr<IColor> parseColor(const std::string& text, double alpha, double tint);
};
