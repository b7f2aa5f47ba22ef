/*
 * Defines Loadfont from its field list, as a leaf without children.
 */
#include <pkg_pdflib_tokens/loadfont.h>

namespace tokens {

QV_TOKEN_DEFINE(Loadfont, QV_LOADFONT_FIELDS, token_sets::kNone)

}  // namespace tokens
