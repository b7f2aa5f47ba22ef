/*
 * Defines Graphicsstate from its field list, allowing the drawing types below.
 */
#include <pkg_pdflib_tokens/graphicsstate.h>

namespace tokens {

QV_TOKEN_DEFINE(Graphicsstate, QV_GRAPHICSSTATE_FIELDS, token_sets::kGraphicsstate)

}  // namespace tokens
