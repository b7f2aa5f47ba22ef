/*
 * Defines Fonts from its field list, allowing only Loadfont children.
 */
#include <pkg_pdflib_tokens/fonts.h>

namespace tokens {

QV_TOKEN_DEFINE(Fonts, QV_FONTS_FIELDS, token_sets::kFonts)

}  // namespace tokens
