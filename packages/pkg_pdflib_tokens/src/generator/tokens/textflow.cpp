/*
 * Defines the Textflow token from its field list, with token set kCdata.
 */
#include <pkg_pdflib_tokens/textflow.h>

namespace tokens {

QV_TOKEN_DEFINE(Textflow, QV_TEXTFLOW_FIELDS, token_sets::kCdata)

}  // namespace tokens
