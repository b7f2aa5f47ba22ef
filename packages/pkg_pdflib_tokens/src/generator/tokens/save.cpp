/*
 * Defines the Save token from its field list, with its own set kSave.
 */
#include <pkg_pdflib_tokens/save.h>

namespace tokens {

QV_TOKEN_DEFINE(Save, QV_SAVE_FIELDS, token_sets::kSave)

}  // namespace tokens
