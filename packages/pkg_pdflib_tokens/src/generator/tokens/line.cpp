/*
 * Defines Line from its field list, allowing Stroke but not Fill.
 */
#include <pkg_pdflib_tokens/line.h>

namespace tokens {

QV_TOKEN_DEFINE(Line, QV_LINE_FIELDS, token_sets::kStroke)

}  // namespace tokens
