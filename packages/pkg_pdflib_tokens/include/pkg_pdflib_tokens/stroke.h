#pragma once

#include <pkg_pdflib_enums/line_cap.h>
#include <pkg_pdflib_enums/line_join.h>
#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_STROKE_FIELDS(F, R, X, C)                                      \
    F(weight, Dynamic, 1.0, 1.0, Always)                                  \
    F(linecap, Enum<LineCap>, LineCap::butt, LineCap::butt, Always)       \
    F(linejoin, Enum<LineJoin>, LineJoin::miter, LineJoin::miter, Always) \
    F(miterLimit, Number, 4, 4, Always)                                   \
    F(alpha, Number, 1, 1, Always)                                        \
    F(tint, Number, 1, 1, Always)                                         \
    R(color, Text, "", Always)                                            \
    F(dashArray, Text, "", "", Always)                                    \
    C()

namespace tokens {

// Strokes the shape it belongs to.
class Stroke : public ModelToken<Stroke, IToken> {
    QV_TOKEN_BODY(Stroke, Stroke, QV_STROKE_FIELDS)
};

}  // namespace tokens
