/*
 * Defines Border from its field list, as a leaf without children.
 */
#include <pkg_pdflib_tokens/border.h>

namespace tokens {

QV_TOKEN_DEFINE(Border, QV_BORDER_FIELDS, token_sets::kNone)

}  // namespace tokens
