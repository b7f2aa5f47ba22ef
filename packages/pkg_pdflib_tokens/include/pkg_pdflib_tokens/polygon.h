#pragma once

#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_POLYGON_FIELDS(F, R, X, C) \
    F(points, Text, "", "", Always)   \
    C()

namespace tokens {

// A closed polygon through x,y pairs.
class Polygon : public ModelToken<Polygon, ITokenGraphics> {
    QV_TOKEN_BODY(Polygon, Polygon, QV_POLYGON_FIELDS)
};

}  // namespace tokens
