/*
 * Defines Loadmasterpage from its field list, as a leaf without children.
 */
#include <pkg_pdflib_tokens/loadmasterpage.h>

namespace tokens {

QV_TOKEN_DEFINE(Loadmasterpage, QV_LOADMASTERPAGE_FIELDS, token_sets::kNone)

}  // namespace tokens
