/*
 * Defines the Triangle token from its field list, with token set kFillStroke.
 */
#include <pkg_pdflib_tokens/triangle.h>

namespace tokens {

QV_TOKEN_DEFINE(Triangle, QV_TRIANGLE_FIELDS, token_sets::kFillStroke)

}  // namespace tokens
