/*
 * Defines the Makespotcolor token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/makespotcolor.h>

namespace tokens {

QV_TOKEN_DEFINE(Makespotcolor, QV_MAKESPOTCOLOR_FIELDS, token_sets::kNone)

}  // namespace tokens
