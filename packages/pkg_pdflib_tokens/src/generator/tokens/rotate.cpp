/*
 * Defines the Rotate token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/rotate.h>

namespace tokens {

QV_TOKEN_DEFINE(Rotate, QV_ROTATE_FIELDS, token_sets::kNone)

}  // namespace tokens
