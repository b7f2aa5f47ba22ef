#pragma once

#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_LINE_FIELDS(F, R, X, C)         \
    R(llx, Dynamic, QV_ABSENT, OmitAbsent) \
    R(lly, Dynamic, QV_ABSENT, OmitAbsent) \
    R(urx, Dynamic, QV_ABSENT, OmitAbsent) \
    R(ury, Dynamic, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// A straight line between two points.
class Line : public ModelToken<Line, ITokenGraphics> {
    QV_TOKEN_BODY(Line, Line, QV_LINE_FIELDS)
};

}  // namespace tokens
