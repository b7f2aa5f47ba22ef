/*
 * Defines Image from its field list, allowing only Border children.
 */
#include <pkg_pdflib_tokens/image.h>

namespace tokens {

QV_TOKEN_DEFINE(Image, QV_IMAGE_FIELDS, token_sets::kBorder)

}  // namespace tokens
