/*
 * Defines the Strokefillcontext token from its field list, with its own set kStrokefillcontext.
 */
#include <pkg_pdflib_tokens/strokefillcontext.h>

namespace tokens {

QV_TOKEN_DEFINE(Strokefillcontext, QV_STROKEFILLCONTEXT_FIELDS, token_sets::kStrokefillcontext)

}  // namespace tokens
