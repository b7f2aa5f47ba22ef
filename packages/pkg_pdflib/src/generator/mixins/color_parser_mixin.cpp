#include <pkg_core/double_extension.h>
#include <pkg_core/int_extension.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/color_parser_mixin.h>
#include <pkg_pdflib/generator/scriptable_variable.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

double round6(double value) { return DoubleExtension::toPrecisionV1(value); }

std::optional<std::uint64_t> hex(std::string_view s) {
    if (s.empty() || s.size() > 16) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(d);
    }
    return value;
}

std::optional<double> doubleOf(const std::string& s) { return parseDecimal(s); }

// The parts of a functional notation: "f(a, b, c)" or "f a b c".
class Parts {
public:
    explicit Parts(const std::string& text) {
        parts_ = StringExtension::split(StringExtension::between(text, "(", ")"), ',');
        if (parts_.size() == 1) parts_ = StringExtension::split(StringExtension::afterFirst(text, " "), ' ');
    }
    const std::string& at(std::size_t index) const {
        if (index >= parts_.size()) {
            throw std::out_of_range("Colour component " + std::to_string(index) +
                                    " missing: only " + std::to_string(parts_.size()));
        }
        return parts_[index];
    }
    std::size_t size() const { return parts_.size(); }

private:
    std::vector<std::string> parts_;
};

double channel(const std::optional<long long>& value) {
    return value ? static_cast<double>(*value) : 0.0;
}

}  // namespace

RgbColor RgbColorParserMixin::parseRgb(const std::string& text, double alpha, double tint) {
    double r = 0, g = 0, b = 0;
    if (text.starts_with("#")) {
        auto pair = [&](std::size_t from) {
            return static_cast<double>(hex(std::string_view(text).substr(from, 2)).value_or(1));
        };
        if (text.size() == 9) {
            alpha = pair(1) / 255;
            r = pair(3);
            g = pair(5);
            b = pair(7);
        } else if (text.size() == 7) {
            r = pair(1);
            g = pair(3);
            b = pair(5);
        } else {
            const auto v = static_cast<std::uint32_t>(hex(text.substr(1)).value_or(0));
            const std::uint32_t a = (v >> 24) & 0xFF;
            r = (v >> 16) & 0xFF;
            g = (v >> 8) & 0xFF;
            b = v & 0xFF;
            if (a != 0) alpha = a / 255.0;
        }
    } else if (text.starts_with("argb")) {
        const Parts parts(text);
        alpha = doubleOf(parts.at(0)).value_or(1);
        r = channel(IntExtension::tryParse(parts.at(1)));
        g = channel(IntExtension::tryParse(parts.at(2)));
        b = channel(IntExtension::tryParse(parts.at(3)));
    } else if (text.starts_with("rgba")) {
        const Parts parts(text);
        r = channel(IntExtension::tryParse(parts.at(0)));
        g = channel(IntExtension::tryParse(parts.at(1)));
        b = channel(IntExtension::tryParse(parts.at(2)));
        alpha = doubleOf(parts.at(3)).value_or(1);
    } else if (text.starts_with("rgb")) {
        const Parts parts(text);
        r = channel(IntExtension::tryParse(parts.at(0)));
        g = channel(IntExtension::tryParse(parts.at(1)));
        b = channel(IntExtension::tryParse(parts.at(2)));
    } else {
        throw UnhandledColorError();
    }
    return RgbColor(round6(alpha), round6(tint), round6(r / 255), round6(g / 255), round6(b / 255));
}

CmykColor CmykColorParserMixin::parseCmyk(const std::string& text, double alpha, double tint) {
    if (!text.starts_with("cmyk")) throw UnhandledColorError();
    const Parts parts(text);
    const double c = doubleOf(parts.at(0)).value_or(0);
    const double m = doubleOf(parts.at(1)).value_or(0);
    const double y = doubleOf(parts.at(2)).value_or(0);
    const double k = doubleOf(parts.at(3)).value_or(0);
    return CmykColor(round6(alpha), round6(tint), round6(c), round6(m), round6(y), round6(k));
}

std::unique_ptr<IColor> ColorParserMixin::parseColor(const std::string& text, double alpha,
                                                     double tint) {
    // Each parser takes only its own notations; those it would refuse for the
    // first characters are not handed to it, so a usual colour throws nothing.
    if (text.starts_with("#") || text.starts_with("rgb") || text.starts_with("argb")) {
        try {
            return std::make_unique<RgbColor>(parseRgb(text, alpha, tint));
        } catch (...) {
        }
    }
    if (text.starts_with("cmyk")) {
        try {
            return std::make_unique<CmykColor>(parseCmyk(text, alpha, tint));
        } catch (...) {
        }
    }
    return std::make_unique<SpotColor>(alpha, tint, text);
}
