/*
 * Defines the Masterpages token from its field list, with its own set kMasterpages.
 */
#include <pkg_pdflib_tokens/masterpages.h>

namespace tokens {

QV_TOKEN_DEFINE(Masterpages, QV_MASTERPAGES_FIELDS, token_sets::kMasterpages)

}  // namespace tokens
