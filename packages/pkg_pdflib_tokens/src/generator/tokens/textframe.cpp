/*
 * Defines the Textframe token from its field list, with its own set kBorderCdata.
 */
#include <pkg_pdflib_tokens/textframe.h>

namespace tokens {

QV_TOKEN_DEFINE(Textframe, QV_TEXTFRAME_FIELDS, token_sets::kBorderCdata)

}  // namespace tokens
