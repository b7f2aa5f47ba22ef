/*
 * Defines the Textblock token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/textblock.h>

namespace tokens {

QV_TOKEN_DEFINE(Textblock, QV_TEXTBLOCK_FIELDS, token_sets::kNone)

}  // namespace tokens
