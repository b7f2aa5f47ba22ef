#pragma once

#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_SHAPE_FIELDS(F, R, X, C)                   \
    F(points, List, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// A shape through a list of alternating x and y values.
class Shape : public ModelToken<Shape, ITokenGraphics> {
    QV_TOKEN_BODY(Shape, Shape, QV_SHAPE_FIELDS)
};

}  // namespace tokens
