#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_LAYER_FIELDS(F, R, X, C) \
    F(name, Text, "", "", Always)   \
    C()

namespace tokens {

// Draws its children into a named layer.
class Layer : public ModelToken<Layer, IToken> {
    QV_TOKEN_BODY(Layer, Layer, QV_LAYER_FIELDS)
};

}  // namespace tokens
