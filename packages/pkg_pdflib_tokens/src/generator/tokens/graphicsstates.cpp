/*
 * Defines Graphicsstates from its field list, allowing only Makegraphicsstate children.
 */
#include <pkg_pdflib_tokens/graphicsstates.h>

namespace tokens {

QV_TOKEN_DEFINE(Graphicsstates, QV_GRAPHICSSTATES_FIELDS, token_sets::kGraphicsstates)

}  // namespace tokens
