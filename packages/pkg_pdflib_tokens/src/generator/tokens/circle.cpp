/*
 * Defines Circle from its field list, with Fill and Stroke allowed below.
 */
#include <pkg_pdflib_tokens/circle.h>

namespace tokens {

QV_TOKEN_DEFINE(Circle, QV_CIRCLE_FIELDS, token_sets::kFillStroke)

}  // namespace tokens
