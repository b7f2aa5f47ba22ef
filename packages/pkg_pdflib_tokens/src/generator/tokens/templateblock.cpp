/*
 * Defines the Templateblock token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/templateblock.h>

namespace tokens {

QV_TOKEN_DEFINE(Templateblock, QV_TEMPLATEBLOCK_FIELDS, token_sets::kNone)

}  // namespace tokens
