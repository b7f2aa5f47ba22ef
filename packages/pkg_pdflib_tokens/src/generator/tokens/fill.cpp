/*
 * Defines Fill from its field list, as a leaf without children.
 */
#include <pkg_pdflib_tokens/fill.h>

namespace tokens {

QV_TOKEN_DEFINE(Fill, QV_FILL_FIELDS, token_sets::kNone)

}  // namespace tokens
