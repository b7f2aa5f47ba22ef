/*
 * Defines Annotation from its field list, allowing only CDATA children.
 */
#include <pkg_pdflib_tokens/annotation.h>

namespace tokens {

QV_TOKEN_DEFINE(Annotation, QV_ANNOTATION_FIELDS, token_sets::kCdata)

}  // namespace tokens
