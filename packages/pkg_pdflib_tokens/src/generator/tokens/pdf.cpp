/*
 * Defines the Pdf token from its field list, with the set kBorder, as Svg does.
 */
#include <pkg_pdflib_tokens/pdf.h>

namespace tokens {

QV_TOKEN_DEFINE(Pdf, QV_PDF_FIELDS, token_sets::kBorder)

}  // namespace tokens
