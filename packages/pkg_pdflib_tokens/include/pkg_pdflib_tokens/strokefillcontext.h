#pragma once

#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_STROKEFILLCONTEXT_FIELDS(F, R, X, C) C()

namespace tokens {

// Joins the shapes under it into one path.
class Strokefillcontext : public ModelToken<Strokefillcontext, ITokenGraphics> {
    QV_TOKEN_BODY(Strokefillcontext, Strokefillcontext, QV_STROKEFILLCONTEXT_FIELDS)
};

}  // namespace tokens
