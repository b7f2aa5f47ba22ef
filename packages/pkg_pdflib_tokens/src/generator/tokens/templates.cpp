/*
 * Defines the Templates token from its field list, with its own set kTemplates.
 */
#include <pkg_pdflib_tokens/templates.h>

namespace tokens {

QV_TOKEN_DEFINE(Templates, QV_TEMPLATES_FIELDS, token_sets::kTemplates)

}  // namespace tokens
