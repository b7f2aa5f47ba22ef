#pragma once

#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_RECTANGLE_FIELDS(F, R, X, C)                  \
    R(llx, Dynamic, QV_ABSENT, OmitAbsent)               \
    R(lly, Dynamic, QV_ABSENT, OmitAbsent)               \
    R(urx, Dynamic, QV_ABSENT, OmitAbsent)               \
    R(ury, Dynamic, QV_ABSENT, OmitAbsent)               \
    F(radius, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(clip, Truth, false, false, Always)                 \
    C()

namespace tokens {

// A rectangle between two corners, optionally with round corners.
class Rectangle : public ModelToken<Rectangle, ITokenGraphics> {
    QV_TOKEN_BODY(Rectangle, Rectangle, QV_RECTANGLE_FIELDS)
};

}  // namespace tokens
