/*
 * Defines Blocks from its field list, allowing the four block types.
 */
#include <pkg_pdflib_tokens/blocks.h>

namespace tokens {

QV_TOKEN_DEFINE(Blocks, QV_BLOCKS_FIELDS, token_sets::kBlocks)

}  // namespace tokens
