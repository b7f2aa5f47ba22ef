/*
 * Defines Imageblock from its field list, as a leaf without children.
 */
#include <pkg_pdflib_tokens/imageblock.h>

namespace tokens {

QV_TOKEN_DEFINE(Imageblock, QV_IMAGEBLOCK_FIELDS, token_sets::kNone)

}  // namespace tokens
