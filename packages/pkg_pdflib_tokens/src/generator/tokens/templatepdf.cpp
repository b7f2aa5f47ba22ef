/*
 * Defines the Templatepdf token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/templatepdf.h>

namespace tokens {

QV_TOKEN_DEFINE(Templatepdf, QV_TEMPLATEPDF_FIELDS, token_sets::kNone)

}  // namespace tokens
