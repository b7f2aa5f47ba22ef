/*
 * Defines the Shape token from its field list, with token set kFillStroke.
 */
#include <pkg_pdflib_tokens/shape.h>

namespace tokens {

QV_TOKEN_DEFINE(Shape, QV_SHAPE_FIELDS, token_sets::kFillStroke)

}  // namespace tokens
