#pragma once

#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_POLYLINE_FIELDS(F, R, X, C)   \
    F(points, Text, "", "", Always)      \
    F(clip, Truth, false, false, Always) \
    C()

namespace tokens {

// An open line through x,y pairs.
class Polyline : public ModelToken<Polyline, ITokenGraphics> {
    QV_TOKEN_BODY(Polyline, Polyline, QV_POLYLINE_FIELDS)
};

}  // namespace tokens
