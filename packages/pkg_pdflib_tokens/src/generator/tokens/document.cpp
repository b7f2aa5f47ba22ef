/*
 * Defines Document from its field list, allowing pages and resource groups.
 */
#include <pkg_pdflib_tokens/document.h>

namespace tokens {

QV_TOKEN_DEFINE(Document, QV_DOCUMENT_FIELDS, token_sets::kDocument)

}  // namespace tokens
