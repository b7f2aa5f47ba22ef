/*
 * Defines the Pdfblock token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/pdfblock.h>

namespace tokens {

QV_TOKEN_DEFINE(Pdfblock, QV_PDFBLOCK_FIELDS, token_sets::kNone)

}  // namespace tokens
