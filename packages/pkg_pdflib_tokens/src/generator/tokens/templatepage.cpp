/*
 * Defines the Templatepage token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/templatepage.h>

namespace tokens {

QV_TOKEN_DEFINE(Templatepage, QV_TEMPLATEPAGE_FIELDS, token_sets::kNone)

}  // namespace tokens
