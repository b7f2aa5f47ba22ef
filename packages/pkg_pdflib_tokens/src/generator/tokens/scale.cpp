/*
 * Defines the Scale token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/scale.h>

namespace tokens {

QV_TOKEN_DEFINE(Scale, QV_SCALE_FIELDS, token_sets::kNone)

}  // namespace tokens
