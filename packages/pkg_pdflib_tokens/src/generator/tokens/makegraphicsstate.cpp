/*
 * Defines the Makegraphicsstate token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/makegraphicsstate.h>

namespace tokens {

QV_TOKEN_DEFINE(Makegraphicsstate, QV_MAKEGRAPHICSSTATE_FIELDS, token_sets::kNone)

}  // namespace tokens
