#include "l10n/brima_preprocess_text.h"

#include <stdexcept>
#include <string>

bool BrimaPreprocessText::supports(std::string_view language) {
    return language == "en" || language == "nl";
}

const BrimaPreprocessText& BrimaPreprocessText::forLocale(std::string_view locale) {
    static const BrimaPreprocessTextEn en;
    static const BrimaPreprocessTextNl nl;
    const std::string_view language = locale.substr(0, locale.find_first_of("_-"));
    if (language == "en") return en;
    if (language == "nl") return nl;
    throw std::invalid_argument(
        "BrimaPreprocessText.delegate failed to load unsupported locale \"" + std::string(locale) +
        "\".");
}
