/*
 * Defines the Stylesheet token from its field list, with token set kCdata.
 */
#include <pkg_pdflib_tokens/stylesheet.h>

namespace tokens {

QV_TOKEN_DEFINE(Stylesheet, QV_STYLESHEET_FIELDS, token_sets::kCdata)

}  // namespace tokens
