/*
 * Defines the Mergepdf token from its field list, with its own set kMergepdf.
 */
#include <pkg_pdflib_tokens/mergepdf.h>

namespace tokens {

QV_TOKEN_DEFINE(Mergepdf, QV_MERGEPDF_FIELDS, token_sets::kMergepdf)

}  // namespace tokens
