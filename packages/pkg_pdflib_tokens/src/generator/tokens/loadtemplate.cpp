/*
 * Defines the Loadtemplate token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/loadtemplate.h>

namespace tokens {

QV_TOKEN_DEFINE(Loadtemplate, QV_LOADTEMPLATE_FIELDS, token_sets::kNone)

}  // namespace tokens
