/*
 * Picks the text catalogue for a locale by its language part and returns one of two shared static
 * objects, which the caller must not delete.
 */
#include "pkg_locale/pkg_locale_text.h"

#include <stdexcept>
#include <string>

const PkgLocaleText& PkgLocaleText::forLocale(std::string_view locale) {
    static const PkgLocaleTextEn en;
    static const PkgLocaleTextNl nl;
    // "nl_NL" and "nl-BE" both give "nl"; without a separator the whole text is the language.
    std::string language(locale.substr(0, locale.find_first_of("_-")));
    if (language == "en") return en;
    if (language == "nl") return nl;
    throw std::invalid_argument("PkgLocaleText.delegate failed to load unsupported locale \"" +
                                std::string(locale) + "\".");
}
