/*
 * Defines Infoblock from its field list, as a leaf without children.
 */
#include <pkg_pdflib_tokens/infoblock.h>

namespace tokens {

QV_TOKEN_DEFINE(Infoblock, QV_INFOBLOCK_FIELDS, token_sets::kNone)

}  // namespace tokens
