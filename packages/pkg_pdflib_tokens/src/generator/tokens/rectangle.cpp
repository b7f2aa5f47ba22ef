/*
 * Defines the Rectangle token from its field list, with token set kFillStroke.
 */
#include <pkg_pdflib_tokens/rectangle.h>

namespace tokens {

QV_TOKEN_DEFINE(Rectangle, QV_RECTANGLE_FIELDS, token_sets::kFillStroke)

}  // namespace tokens
