/*
 * Defines the Svg token from its field list, with the set kBorder, as Pdf does.
 */
#include <pkg_pdflib_tokens/svg.h>

namespace tokens {

QV_TOKEN_DEFINE(Svg, QV_SVG_FIELDS, token_sets::kBorder)

}  // namespace tokens
