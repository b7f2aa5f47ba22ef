#pragma once

#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_TRIANGLE_FIELDS(F, R, X, C)               \
    F(x, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)  \
    F(y, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)  \
    F(x2, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(y2, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(x3, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(y3, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// A triangle through three corners.
class Triangle : public ModelToken<Triangle, ITokenGraphics> {
    QV_TOKEN_BODY(Triangle, Triangle, QV_TRIANGLE_FIELDS)
};

}  // namespace tokens
