/*
 * Defines the Page token from its field list, with its own set kPage.
 */
#include <pkg_pdflib_tokens/page.h>

namespace tokens {

QV_TOKEN_DEFINE(Page, QV_PAGE_FIELDS, token_sets::kPage)

}  // namespace tokens
