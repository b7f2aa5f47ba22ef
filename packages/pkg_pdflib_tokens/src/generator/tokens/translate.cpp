/*
 * Defines the Translate token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/translate.h>

namespace tokens {

QV_TOKEN_DEFINE(Translate, QV_TRANSLATE_FIELDS, token_sets::kNone)

}  // namespace tokens
