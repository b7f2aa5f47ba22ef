/*
 * Defines Arc from its field list, allowing Fill and Stroke children.
 */
#include <pkg_pdflib_tokens/arc.h>

namespace tokens {

QV_TOKEN_DEFINE(Arc, QV_ARC_FIELDS, token_sets::kFillStroke)

}  // namespace tokens
