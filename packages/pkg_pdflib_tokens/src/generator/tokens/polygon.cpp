/*
 * Defines the Polygon token from its field list, with token set kFillStroke.
 */
#include <pkg_pdflib_tokens/polygon.h>

namespace tokens {

QV_TOKEN_DEFINE(Polygon, QV_POLYGON_FIELDS, token_sets::kFillStroke)

}  // namespace tokens
