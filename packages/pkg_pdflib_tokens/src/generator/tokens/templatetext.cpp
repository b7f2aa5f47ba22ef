/*
 * Defines the Templatetext token from its field list, with token set kCdata.
 */
#include <pkg_pdflib_tokens/templatetext.h>

namespace tokens {

QV_TOKEN_DEFINE(Templatetext, QV_TEMPLATETEXT_FIELDS, token_sets::kCdata)

}  // namespace tokens
