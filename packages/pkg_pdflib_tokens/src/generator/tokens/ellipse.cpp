/*
 * Defines Ellipse from its field list, allowing Fill and Stroke children.
 */
#include <pkg_pdflib_tokens/ellipse.h>

namespace tokens {

QV_TOKEN_DEFINE(Ellipse, QV_ELLIPSE_FIELDS, token_sets::kFillStroke)

}  // namespace tokens
