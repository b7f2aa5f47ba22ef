/*
 * Defines the Makelayer token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/makelayer.h>

namespace tokens {

QV_TOKEN_DEFINE(Makelayer, QV_MAKELAYER_FIELDS, token_sets::kNone)

}  // namespace tokens
