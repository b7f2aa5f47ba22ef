/*
 * Defines the Stroke token from its field list, with token set kNone.
 */
#include <pkg_pdflib_tokens/stroke.h>

namespace tokens {

QV_TOKEN_DEFINE(Stroke, QV_STROKE_FIELDS, token_sets::kNone)

}  // namespace tokens
