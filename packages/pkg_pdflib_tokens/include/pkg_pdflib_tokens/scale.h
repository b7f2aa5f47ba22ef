#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_SCALE_FIELDS(F, R, X, C)  \
    F(sx, Dynamic, 1.0, 1.0, Always) \
    F(sy, Dynamic, 1.0, 1.0, Always) \
    C()

namespace tokens {

// Scales the coordinate system.
class Scale : public ModelToken<Scale, IToken> {
    QV_TOKEN_BODY(Scale, Scale, QV_SCALE_FIELDS)
};

}  // namespace tokens
