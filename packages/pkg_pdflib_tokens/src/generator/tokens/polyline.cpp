/*
 * Defines the Polyline token from its field list, with token set kFillStroke.
 */
#include <pkg_pdflib_tokens/polyline.h>

namespace tokens {

QV_TOKEN_DEFINE(Polyline, QV_POLYLINE_FIELDS, token_sets::kFillStroke)

}  // namespace tokens
