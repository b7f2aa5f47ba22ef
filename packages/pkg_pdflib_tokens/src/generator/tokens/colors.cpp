/*
 * Defines Colors from its field list, allowing only Makespotcolor children.
 */
#include <pkg_pdflib_tokens/colors.h>

namespace tokens {

QV_TOKEN_DEFINE(Colors, QV_COLORS_FIELDS, token_sets::kColors)

}  // namespace tokens
