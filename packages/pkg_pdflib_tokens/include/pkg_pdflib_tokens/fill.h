#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_FILL_FIELDS(F, R, X, C) \
    F(alpha, Number, 1, 1, Always) \
    F(tint, Number, 1, 1, Always)  \
    R(color, Text, "", Always)     \
    C()

namespace tokens {

// Fills the shape it belongs to.
class Fill : public ModelToken<Fill, IToken> {
    QV_TOKEN_BODY(Fill, Fill, QV_FILL_FIELDS)
};

}  // namespace tokens
