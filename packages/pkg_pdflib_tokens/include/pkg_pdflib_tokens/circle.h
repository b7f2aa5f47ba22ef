#pragma once

#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_CIRCLE_FIELDS(F, R, X, C)                     \
    F(x, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)      \
    F(y, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)      \
    F(radius, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(clip, Truth, false, false, Always)                 \
    C()

namespace tokens {

// A circle.
class Circle : public ModelToken<Circle, ITokenGraphics> {
    QV_TOKEN_BODY(Circle, Circle, QV_CIRCLE_FIELDS)
};

}  // namespace tokens
