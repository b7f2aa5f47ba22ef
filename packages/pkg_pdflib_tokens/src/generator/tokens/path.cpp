/*
 * Defines the Path token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/path.h>

namespace tokens {

QV_TOKEN_DEFINE(Path, QV_PATH_FIELDS, token_sets::kNone)

}  // namespace tokens
