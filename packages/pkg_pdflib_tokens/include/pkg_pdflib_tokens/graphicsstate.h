#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_GRAPHICSSTATE_FIELDS(F, R, X, C) \
    F(name, Text, "", "", Always)           \
    C()

namespace tokens {

// Applies a named graphics state to what follows.
class Graphicsstate : public ModelToken<Graphicsstate, IToken> {
    QV_TOKEN_BODY(Graphicsstate, Graphicsstate, QV_GRAPHICSSTATE_FIELDS)
};

}  // namespace tokens
