/*
 * Defines the Skew token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/skew.h>

namespace tokens {

QV_TOKEN_DEFINE(Skew, QV_SKEW_FIELDS, token_sets::kNone)

}  // namespace tokens
