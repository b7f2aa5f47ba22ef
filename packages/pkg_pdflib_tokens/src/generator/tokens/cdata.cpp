/*
 * Defines Cdata from its field list; no child type is allowed.
 */
#include <pkg_pdflib_tokens/cdata.h>

namespace tokens {

QV_TOKEN_DEFINE(Cdata, QV_CDATA_FIELDS, token_sets::kNone)

}  // namespace tokens
