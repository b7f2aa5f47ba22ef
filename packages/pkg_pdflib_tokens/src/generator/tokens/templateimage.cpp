/*
 * Defines the Templateimage token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/templateimage.h>

namespace tokens {

QV_TOKEN_DEFINE(Templateimage, QV_TEMPLATEIMAGE_FIELDS, token_sets::kNone)

}  // namespace tokens
